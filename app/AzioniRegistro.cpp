#include "AzioniRegistro.h"

#include "Csv.h"
#include "Impostazioni.h"
#include "Registro.h"
#include "Server.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Azione = RigaDiComando::Azione;

// The columns of the export, in this order; the registro gives its rows the same way.
const QStringList &Intestazione()
{
    static const QStringList colonne{QStringLiteral("momento"),
                                     QStringLiteral("bambino"),
                                     QStringLiteral("sessione"),
                                     QStringLiteral("schermata"),
                                     QStringLiteral("tipo"),
                                     QStringLiteral("domanda"),
                                     QStringLiteral("risposta_attesa"),
                                     QStringLiteral("risposta_data"),
                                     QStringLiteral("esito"),
                                     QStringLiteral("millisecondi")};
    return colonne;
}

// In UTF-8 whatever the locale: a terminal of today and a script both read it.
void Scrivi(std::FILE *dove, const QString &testo)
{
    const QByteArray byte = testo.toUtf8();
    std::fwrite(byte.constData(), 1, static_cast<std::size_t>(byte.size()), dove);
}

int Fallita(const QString &perche)
{
    Scrivi(stderr, QStringLiteral("trilvano: ") + perche + u'\n');
    return 1;
}

int Sbagliata(const QString &perche)
{
    Scrivi(stderr, QStringLiteral("trilvano: ") + perche +
                       QStringLiteral("\nPer l'elenco delle opzioni: trilvano --help\n"));
    return 2;
}

// The system's reason in Italian for the failures a teacher can mend; else the C library's.
QString MotivoDiSistema(int errore)
{
    switch (errore) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la cartella non esiste");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("spazio esaurito");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    default:
        return QString::fromLocal8Bit(std::strerror(errore));
    }
}

// The argument as text, refused when its bytes are not UTF-8: a name must be kept as the
// teacher wrote it, never with a replacement character in it.
std::optional<QString> Testo(const std::string &argomento)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8(QByteArrayView(argomento.data(), qsizetype(argomento.size())));
    if (utf8.hasError())
        return std::nullopt;
    return testo;
}

std::optional<QString> NomeDallaRiga(const RigaDiComando &riga, QString *errore)
{
    const std::optional<QString> scritto = Testo(riga.valore);
    if (!scritto) {
        *errore = QStringLiteral("il nome non è testo UTF-8");
        return std::nullopt;
    }
    QString motivo;
    std::optional<QString> nome = NomeBambino(*scritto, &motivo);
    if (!nome)
        *errore = QStringLiteral("il nome «%1» non va bene: %2").arg(*scritto, motivo);
    return nome;
}

// As the registro tells names apart: «nicolò» is Nicolò.
std::optional<Bambino> Cerca(Registro &registro, const QString &nome, bool conServer)
{
    for (const Bambino &b : registro.bambini(conServer))
        if (b.nome.toCaseFolded() == nome.toCaseFolded())
            return b;
    return std::nullopt;
}

// Every answer through `scrivi`, header first; an empty string when all went out. The header
// waits for the first row or for the end, so that an archive that cannot be read leaves
// standard output empty rather than with half an export.
QString ScriviRisposte(Registro &registro, const std::function<bool(const QByteArray &)> &scrivi)
{
    bool intestato = false;
    QString errore;
    const auto scriviRiga = [&](const QStringList &campi) {
        if (!intestato) {
            intestato = true;
            if (!scrivi(RigaCsv(Intestazione())))
                errore = QStringLiteral("scrittura non riuscita");
        }
        if (errore.isEmpty() && !scrivi(RigaCsv(campi)))
            errore = QStringLiteral("scrittura non riuscita");
    };
    const QString letto = registro.perOgniRisposta([&](const QStringList &campi) {
        if (!errore.isEmpty())
            return;
        // A row that does not fit the header would shift every column after it.
        if (campi.size() != Intestazione().size())
            errore = QStringLiteral("il registro ha dato una riga di %1 colonne invece di %2")
                         .arg(campi.size())
                         .arg(Intestazione().size());
        else
            scriviRiga(campi);
    });
    if (!letto.isEmpty())
        return letto;
    if (errore.isEmpty() && !intestato && !scrivi(RigaCsv(Intestazione())))
        errore = QStringLiteral("scrittura non riuscita");
    return errore;
}

bool ScriviTutto(int fd, const QByteArray &byte)
{
    const char *dati = byte.constData();
    qsizetype resto = byte.size();
    while (resto > 0) {
        const ssize_t scritti = ::write(fd, dati, static_cast<std::size_t>(resto));
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return false;
        dati += scritti;
        resto -= scritti;
    }
    return true;
}

// The new name of `temporaneo` becomes `destinazione`, unless something already has that name:
// the check and the rename are one step of the kernel, so no file that appeared meanwhile is
// overwritten. Where the file system cannot do that, a hard link does the same.
int RinominaSenzaSovrascrivere(const QByteArray &temporaneo, const QByteArray &destinazione)
{
    if (::renameat2(AT_FDCWD, temporaneo.constData(), AT_FDCWD, destinazione.constData(),
                    RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(temporaneo.constData(), destinazione.constData()) != 0)
        return errno;
    ::unlink(temporaneo.constData());
    return 0;
}

// Children's names and answers: the file is its owner's only, and either whole or not there.
// It is written beside its final place under a hidden name, made safe on the disk, then given
// its name. An existing file is never overwritten: it may be another export, or not ours.
int EsportaInFile(Registro &registro, const QString &file)
{
    const QFileInfo destinazione(file);
    if (destinazione.exists() || destinazione.isSymLink())
        return Fallita(QStringLiteral("il file «%1» esiste già: non lo sovrascrivo").arg(file));
    const QString cartella = destinazione.absolutePath();
    QByteArray modello = QFile::encodeName(cartella + QStringLiteral("/.") +
                                           destinazione.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp makes the file with mode 0600 whatever the umask allows beyond it.
    const int fd = ::mkostemp(modello.data(), O_CLOEXEC);
    if (fd < 0)
        return Fallita(QStringLiteral("non posso scrivere nella cartella «%1»: %2")
                           .arg(cartella, MotivoDiSistema(errno)));
    int erroreDiSistema = 0;
    QString errore = ScriviRisposte(registro, [&](const QByteArray &byte) {
        if (ScriviTutto(fd, byte))
            return true;
        erroreDiSistema = errno;
        return false;
    });
    if (errore.isEmpty() && (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0)) {
        erroreDiSistema = errno;
        errore = QStringLiteral("scrittura non riuscita");
    }
    if (::close(fd) != 0 && errore.isEmpty()) {
        erroreDiSistema = errno;
        errore = QStringLiteral("scrittura non riuscita");
    }
    if (errore.isEmpty()) {
        erroreDiSistema = RinominaSenzaSovrascrivere(modello, QFile::encodeName(file));
        if (erroreDiSistema == EEXIST)
            errore = QStringLiteral("il file «%1» esiste già: non lo sovrascrivo").arg(file);
        else if (erroreDiSistema != 0)
            errore = QStringLiteral("non posso dare il nome «%1» al file").arg(file);
    }
    if (!errore.isEmpty()) {
        ::unlink(modello.constData());
        if (erroreDiSistema != 0 && erroreDiSistema != EEXIST)
            errore += QStringLiteral(" (") + MotivoDiSistema(erroreDiSistema) + u')';
        return Fallita(errore);
    }
    // The new name itself is safe on the disk only with its folder.
    const int fdCartella =
        ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdCartella >= 0) {
        ::fsync(fdCartella);
        ::close(fdCartella);
    }
    return 0;
}

int EsportaSullUscita(Registro &registro)
{
    const QString errore = ScriviRisposte(registro, [](const QByteArray &byte) {
        return std::fwrite(byte.constData(), 1, static_cast<std::size_t>(byte.size()), stdout) ==
               static_cast<std::size_t>(byte.size());
    });
    // A full disk or a closed pipe behind standard output shows here at the latest.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fallita(QStringLiteral("scrittura sull'uscita standard non riuscita"));
    return errore.isEmpty() ? 0 : Fallita(errore);
}

int Elenca(Registro &registro, bool conServer)
{
    // With a server, its class as it is now, not the copy kept for a start without it.
    const QList<Bambino> classe = registro.bambini(conServer);
    const Registro::Condizione condizione = registro.condizione();
    if (conServer && !condizione.serverRaggiunto)
        return Fallita(QStringLiteral("il server non risponde"));
    // An empty class and a file that could not be opened look alike; the registro has said
    // why on standard error, and the status must say it too.
    if (classe.isEmpty() && !condizione.avvisi.isEmpty())
        return 1;
    for (const Bambino &b : classe)
        Scrivi(stdout, QStringLiteral("%1\t%2\t%3\n").arg(b.nome, b.figura).arg(b.risposte));
    return std::fflush(stdout) == 0 && !std::ferror(stdout)
               ? 0
               : Fallita(QStringLiteral("scrittura sull'uscita standard non riuscita"));
}

int Aggiungi(Registro &registro, const QString &nome)
{
    const QString errore = registro.aggiungiBambino(nome);
    if (!errore.isEmpty())
        return Fallita(errore);
    // Adding refreshed the copy of a server's class.
    const std::optional<Bambino> aggiunto = Cerca(registro, nome, false);
    Scrivi(stdout, QStringLiteral("Aggiunto: ") + nome +
                       (aggiunto ? u' ' + aggiunto->figura : QString()) + u'\n');
    return 0;
}

int Rimuovi(Registro &registro, const QString &nome, bool conServer)
{
    const std::optional<Bambino> prima = Cerca(registro, nome, conServer);
    const QString errore = registro.rimuoviBambino(nome);
    if (!errore.isEmpty())
        return Fallita(errore);
    if (prima)
        Scrivi(stdout, QStringLiteral("Rimosso: %1 %2, con %3 %4\n")
                           .arg(prima->nome, prima->figura)
                           .arg(prima->risposte)
                           .arg(prima->risposte == 1 ? QStringLiteral("risposta")
                                                     : QStringLiteral("risposte")));
    else
        Scrivi(stdout, QStringLiteral("Rimosso: ") + nome + u'\n');
    return 0;
}

} // namespace

int EseguiAzioneRegistro(const RigaDiComando &riga)
{
    // What can be judged without the archive is judged first: a wrong line touches nothing.
    std::optional<QString> nome;
    if (riga.azione == Azione::AggiungiBambino || riga.azione == Azione::RimuoviBambino) {
        QString errore;
        nome = NomeDallaRiga(riga, &errore);
        if (!nome)
            return Sbagliata(errore);
    }
    std::optional<QString> file;
    if (riga.azione == Azione::EsportaRisposte) {
        file = Testo(riga.valore);
        if (!file)
            return Sbagliata(QStringLiteral("il nome del file non è testo UTF-8"));
    }
    std::optional<QString> uri;
    if (riga.archivio) {
        uri = Testo(*riga.archivio);
        if (!uri)
            return Sbagliata(QStringLiteral("l'URI dell'archivio non è testo UTF-8"));
    }

    const SceltaArchivio scelta = ScegliArchivio(uri.value_or(QString()));
    if (!scelta.errore.isEmpty())
        return riga.archivio ? Sbagliata(scelta.errore) : Fallita(scelta.errore);
    // A URI that no server could answer is told as it is, not as a server that is away.
    QString uriSbagliato;
    if (!scelta.server.isEmpty() && !LeggiUriServer(scelta.server, &uriSbagliato)) {
        if (riga.archivio)
            return Sbagliata(uriSbagliato);
        return Fallita(QStringLiteral("l'archivio scelto in %1 non si può usare: %2")
                           .arg(scelta.origine, uriSbagliato));
    }

    // The registro itself tells on standard error what happened to its file, once.
    Registro registro({FileRegistroPredefinito(), scelta.server, 2000});
    const bool conServer = !scelta.server.isEmpty();
    int esito = 1;
    switch (riga.azione) {
    case Azione::AggiungiBambino:
        esito = Aggiungi(registro, *nome);
        break;
    case Azione::Bambini:
        esito = Elenca(registro, conServer);
        break;
    case Azione::RimuoviBambino:
        esito = Rimuovi(registro, *nome, conServer);
        break;
    case Azione::EsportaRisposte:
        esito = *file == QStringLiteral("-") ? EsportaSullUscita(registro)
                                             : EsportaInFile(registro, *file);
        break;
    case Azione::Avvia:
    case Azione::Aiuto:
    case Azione::Versione:
    case Azione::Errore:
        return Sbagliata(QStringLiteral("nessuna azione sul registro"));
    }
    return esito;
}

QString ServerDelProgramma(const RigaDiComando &riga)
{
    const std::optional<QString> uri =
        riga.archivio ? Testo(*riga.archivio) : std::optional<QString>(QString());
    if (!uri) {
        Scrivi(stderr, QStringLiteral("trilvano: l'URI dell'archivio non è testo UTF-8; le "
                                      "risposte restano in questo computer\n"));
        return {};
    }
    const SceltaArchivio scelta = ScegliArchivio(*uri);
    if (!scelta.errore.isEmpty()) {
        Scrivi(stderr, QStringLiteral("trilvano: ") + scelta.errore +
                           QStringLiteral("; le risposte restano in questo computer\n"));
        return {};
    }
    return scelta.server;
}
