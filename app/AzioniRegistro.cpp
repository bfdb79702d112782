#include "AzioniRegistro.h"

#include "Esportazione.h"
#include "Impostazioni.h"
#include "Rapporto.h"
#include "Registro.h"
#include "Server.h"

#include <QStringDecoder>

#include <cstdio>

namespace {

using Azione = RigaDiComando::Azione;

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

// 0 for an empty string, else the failure told.
int Esito(const QString &errore)
{
    return errore.isEmpty() ? 0 : Fallita(errore);
}

int Sbagliata(const QString &perche)
{
    Scrivi(stderr, QStringLiteral("trilvano: ") + perche +
                       QStringLiteral("\nPer l'elenco delle opzioni: trilvano --help\n"));
    return 2;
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

std::optional<QString> NomeDallaRiga(const std::string &valore, QString *errore)
{
    const std::optional<QString> scritto = Testo(valore);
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

int EsportaSullUscita(Registro &registro)
{
    const QString errore = ScriviRisposteCsv(registro, [](const QByteArray &byte) {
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
        nome = NomeDallaRiga(riga.valore, &errore);
        if (!nome)
            return Sbagliata(errore);
    }
    if (riga.azione == Azione::Rapporto && riga.bambino) {
        QString errore;
        nome = NomeDallaRiga(*riga.bambino, &errore);
        if (!nome)
            return Sbagliata(errore);
    }
    std::optional<QString> file;
    if (riga.azione == Azione::EsportaRisposte || riga.azione == Azione::Rapporto) {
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
                                             : Esito(EsportaRisposteCsv(registro, *file));
        break;
    case Azione::Rapporto: {
        RichiestaRapporto richiesta;
        richiesta.bambino = nome.value_or(QString());
        // Checked when the line was read: one of the four.
        const std::string periodo = riga.periodo.value_or("tutto");
        richiesta.periodo = periodo == "oggi"        ? Periodo::Oggi
                            : periodo == "settimana" ? Periodo::Settimana
                            : periodo == "mese"      ? Periodo::Mese
                                                     : Periodo::Tutto;
        richiesta.classeDalServer = conServer;
        esito = Esito(ScriviRapportoPdf(registro, richiesta, *file, false));
        break;
    }
    case Azione::Avvia:
    case Azione::Aiuto:
    case Azione::Versione:
    case Azione::Frasi:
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
