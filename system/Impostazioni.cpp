#include "Impostazioni.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

const QString NomeFile = QStringLiteral("trilvano/trilvano.conf");
const QString Chiave = QStringLiteral("registro/archivio");

QString Decodificato(QStringView testo)
{
    return QUrl::fromPercentEncoding(testo.toUtf8());
}

// The XDG base folders are absolute; a relative one is to be ignored.
bool Assoluta(const QString &cartella)
{
    return !cartella.isEmpty() && QDir::isAbsolutePath(cartella);
}

} // namespace

bool ContienePassword(const QString &uri)
{
    const QString testo = uri.trimmed();
    const qsizetype schema = testo.indexOf(QLatin1String("://"));
    if (schema < 0) {
        // The key=value form of libpq: only a password keyword would matter here.
        return testo.contains(QLatin1String("password"), Qt::CaseInsensitive);
    }
    QStringView resto = QStringView(testo).mid(schema + 3);
    qsizetype fine = resto.size();
    for (qsizetype i = 0; i < resto.size(); ++i) {
        if (resto[i] == u'/' || resto[i] == u'?' || resto[i] == u'#') {
            fine = i;
            break;
        }
    }
    const QStringView autorita = resto.left(fine);
    const qsizetype chiocciola = autorita.lastIndexOf(u'@');
    if (chiocciola >= 0 && autorita.left(chiocciola).contains(u':'))
        return true;
    const qsizetype domanda = resto.indexOf(u'?');
    if (domanda >= 0) {
        for (const QStringView coppia : resto.mid(domanda + 1).split(u'&')) {
            const QStringView chiave = coppia.left(coppia.indexOf(u'='));
            if (Decodificato(chiave).trimmed().compare(QLatin1String("password"),
                                                       Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QStringList FileImpostazioni()
{
    QStringList file;
    QString casa = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!Assoluta(casa))
        casa = QDir::homePath() + QStringLiteral("/.config");
    file << casa + u'/' + NomeFile;
    QStringList sistema;
    for (const QString &cartella :
         qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (Assoluta(cartella))
            sistema << cartella;
    }
    if (sistema.isEmpty())
        sistema << QStringLiteral("/etc/xdg");
    for (const QString &cartella : std::as_const(sistema))
        file << cartella + u'/' + NomeFile;
    return file;
}

SceltaArchivio ScegliArchivio(const QString &daRigaDiComando)
{
    SceltaArchivio scelta;
    if (!daRigaDiComando.isEmpty()) {
        scelta.origine = QStringLiteral("riga di comando");
        if (ContienePassword(daRigaDiComando)) {
            scelta.errore = QStringLiteral(
                "l'URI dell'archivio sulla riga di comando contiene una password, che ogni "
                "utente di questo computer vedrebbe nell'elenco dei processi: toglila e "
                "scrivila in ~/.pgpass");
            return scelta;
        }
        scelta.server = daRigaDiComando.trimmed();
        return scelta;
    }

    for (const QString &percorso : FileImpostazioni()) {
        const QFileInfo info(percorso);
        if (!info.exists())
            continue;
        if (!info.isReadable()) {
            scelta.origine = percorso;
            scelta.errore =
                QStringLiteral("il file delle impostazioni %1 non si può leggere").arg(percorso);
            return scelta;
        }
        // Read on its own, never through QSettings' search of the system's folders.
        QSettings impostazioni(percorso, QSettings::IniFormat);
        if (impostazioni.status() != QSettings::NoError) {
            scelta.origine = percorso;
            scelta.errore =
                QStringLiteral("il file delle impostazioni %1 non è scritto bene").arg(percorso);
            return scelta;
        }
        if (!impostazioni.contains(Chiave))
            continue;
        scelta.origine = percorso;
        // An unquoted value with commas comes back as a list.
        const QVariant valore = impostazioni.value(Chiave);
        const QString uri =
            (valore.typeId() == QMetaType::QStringList ? valore.toStringList().join(u',')
                                                       : valore.toString())
                .trimmed();
        if (ContienePassword(uri)) {
            struct stat stato {};
            if (::stat(QFile::encodeName(percorso).constData(), &stato) != 0 ||
                (stato.st_mode & 077) != 0) {
                scelta.errore =
                    QStringLiteral("il file delle impostazioni %1 contiene la password del "
                                   "server ma anche altri utenti lo possono leggere: rendilo "
                                   "leggibile solo a te (chmod 600) o scrivi la password in "
                                   "~/.pgpass")
                        .arg(percorso);
                return scelta;
            }
        }
        scelta.server = uri;
        return scelta;
    }
    return scelta;
}

// --- the class's settings and the teacher's PIN ----------------------------------------------

namespace {

const QString GruppoClasse = QStringLiteral("classe");
const QString GruppoInsegnante = QStringLiteral("insegnante");

// A value as QSettings gives it back: a text, or a list when it had commas and no quotes.
QString ComeTesto(const QVariant &valore)
{
    return valore.typeId() == QMetaType::QStringList ? valore.toStringList().join(u',')
                                                     : valore.toString();
}

// Each settings file that can be read, the one that wins first, read on its own (never through
// QSettings' search of the system's folders). A file that is there but cannot be read is told.
struct FileLetto {
    QString percorso;
    std::unique_ptr<QSettings> impostazioni;
};

std::vector<FileLetto> FileLeggibili(QStringList *avvisi)
{
    std::vector<FileLetto> letti;
    for (const QString &percorso : FileImpostazioni()) {
        const QFileInfo info(percorso);
        if (!info.exists())
            continue;
        if (!info.isReadable()) {
            if (avvisi)
                *avvisi << QStringLiteral("il file delle impostazioni %1 non si può leggere: "
                                          "non se ne tiene conto")
                               .arg(percorso);
            continue;
        }
        auto impostazioni = std::make_unique<QSettings>(percorso, QSettings::IniFormat);
        if (impostazioni->status() != QSettings::NoError) {
            if (avvisi)
                *avvisi << QStringLiteral("il file delle impostazioni %1 non è scritto bene: "
                                          "non se ne tiene conto")
                               .arg(percorso);
            continue;
        }
        letti.push_back({percorso, std::move(impostazioni)});
    }
    return letti;
}

// A flag: "true" or "false", in any case, spaces around allowed.
std::optional<bool> Interruttore(const QString &testo)
{
    const QString t = testo.trimmed().toLower();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The text of a value between double quotes, as QSettings reads it back.
QString TraVirgolette(const QString &testo)
{
    QString uscita = QStringLiteral("\"");
    for (const QChar c : testo) {
        switch (c.unicode()) {
        case '"':
            uscita += QLatin1String("\\\"");
            break;
        case '\\':
            uscita += QLatin1String("\\\\");
            break;
        case '\n':
            uscita += QLatin1String("\\n");
            break;
        case '\r':
            uscita += QLatin1String("\\r");
            break;
        case '\t':
            uscita += QLatin1String("\\t");
            break;
        default:
            uscita += c;
        }
    }
    return uscita + u'"';
}

// The text of a line without the spaces around it and the end of line.
QByteArray Pulita(const QByteArray &riga)
{
    return riga.trimmed();
}

// The group a line opens ("[classe]" opens "classe"), if it opens one.
std::optional<QByteArray> GruppoDi(const QByteArray &riga)
{
    const QByteArray t = Pulita(riga);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const qsizetype fine = t.indexOf(']');
    if (fine < 0)
        return std::nullopt;
    return t.mid(1, fine - 1).trimmed();
}

// The key a line sets ("suoni = true" sets "suoni"), if it sets one.
std::optional<QByteArray> ChiaveDi(const QByteArray &riga)
{
    const QByteArray t = Pulita(riga);
    if (t.isEmpty() || t.front() == ';' || t.front() == '#' || t.front() == '[')
        return std::nullopt;
    const qsizetype uguale = t.indexOf('=');
    if (uguale <= 0)
        return std::nullopt;
    return t.left(uguale).trimmed();
}

// Creates the folders of `cartella` that are missing, readable by their owner only.
bool CreaCartelle(const QString &cartella)
{
    const QString assoluta = QDir::cleanPath(cartella);
    QString percorso;
    for (const QString &parte : assoluta.split(u'/', Qt::SkipEmptyParts)) {
        percorso += u'/' + parte;
        if (QFileInfo(percorso).isDir())
            continue;
        const QByteArray nome = QFile::encodeName(percorso);
        if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(assoluta).isDir();
}

// Sets the keys `valori` (already written as the INI format wants them) in the group `gruppo`
// of the user's settings file. Every other line stays as it was, byte for byte: comments, the
// other groups, and values such as the server's address that QSettings would write back in its
// own way (quotes, lists, escapes). The file is replaced whole (never half written) and made
// readable by its owner only, in a folder of the same kind.
QString ScriviNelGruppo(const QString &gruppo, const QList<std::pair<QString, QString>> &valori)
{
    const QString percorso = FileImpostazioni().constFirst();
    const QFileInfo info(percorso);
    if (!CreaCartelle(info.absolutePath()))
        return QStringLiteral("la cartella %1 non si può creare").arg(info.absolutePath());
    // The program's own folder holds the teacher's PIN: its owner only, whatever it was.
    if (::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700) != 0)
        return QStringLiteral("la cartella %1 non si può rendere privata").arg(info.absolutePath());

    QList<QByteArray> righe;
    if (info.exists()) {
        QFile vecchio(percorso);
        if (!vecchio.open(QIODevice::ReadOnly))
            return QStringLiteral("il file delle impostazioni %1 non si può leggere").arg(percorso);
        righe = vecchio.readAll().split('\n');
        // The last newline leaves an empty piece, not a line.
        if (!righe.isEmpty() && righe.constLast().isEmpty())
            righe.removeLast();
    }

    const QByteArray nomeGruppo = gruppo.toUtf8();
    std::map<QByteArray, QByteArray> nuove;
    for (const auto &[chiave, valore] : valori)
        nuove[chiave.toUtf8()] = chiave.toUtf8() + '=' + valore.toUtf8();

    QList<QByteArray> uscita;
    int volte = 0; // how many times the group opened so far
    bool nelGruppo = false;
    qsizetype fineGruppo = -1; // where its missing keys go: after the first opening's last key
    bool continua = false;     // a line that ends with a backslash goes on in the next one
    bool salta = false;        // the line being replaced, with what continues it
    for (const QByteArray &riga : std::as_const(righe)) {
        if (continua) {
            continua = Pulita(riga).endsWith('\\');
            if (!salta) {
                uscita << riga;
                if (nelGruppo && volte == 1)
                    fineGruppo = uscita.size();
            }
            continue;
        }
        salta = false;
        if (const auto aperto = GruppoDi(riga)) {
            nelGruppo = *aperto == nomeGruppo;
            volte += nelGruppo ? 1 : 0;
            uscita << riga;
            if (nelGruppo && volte == 1)
                fineGruppo = uscita.size();
            continue;
        }
        continua = Pulita(riga).endsWith('\\');
        const auto chiave = ChiaveDi(riga);
        const auto nuova = nelGruppo && chiave ? nuove.find(*chiave) : nuove.end();
        if (nuova != nuove.end()) {
            // The key's first line takes the new value; a later one of the same key goes.
            salta = true;
            if (!nuova->second.isEmpty()) {
                uscita << nuova->second;
                nuova->second.clear();
                if (volte == 1)
                    fineGruppo = uscita.size();
            }
            continue;
        }
        uscita << riga;
        if (nelGruppo && volte == 1 && chiave)
            fineGruppo = uscita.size();
    }

    QList<QByteArray> mancanti;
    for (const auto &[chiave, valore] : valori) {
        QByteArray &riga = nuove[chiave.toUtf8()];
        if (!riga.isEmpty())
            mancanti << riga;
    }
    if (fineGruppo >= 0) {
        for (qsizetype i = 0; i < mancanti.size(); ++i)
            uscita.insert(fineGruppo + i, mancanti[i]);
    } else if (!mancanti.isEmpty()) {
        if (!uscita.isEmpty() && !Pulita(uscita.constLast()).isEmpty())
            uscita << QByteArray();
        uscita << '[' + nomeGruppo + ']';
        uscita << mancanti;
    }

    QSaveFile nuovo(percorso);
    if (!nuovo.open(QIODevice::WriteOnly))
        return QStringLiteral("il file delle impostazioni %1 non si può scrivere").arg(percorso);
    // Before a byte is written: the PIN's hash is for the owner's eyes only.
    if (::fchmod(nuovo.handle(), 0600) != 0) {
        nuovo.cancelWriting();
        return QStringLiteral("il file delle impostazioni %1 non si può rendere privato")
            .arg(percorso);
    }
    for (const QByteArray &riga : std::as_const(uscita))
        nuovo.write(riga + '\n');
    if (!nuovo.commit())
        return QStringLiteral("il file delle impostazioni %1 non si può scrivere").arg(percorso);
    return {};
}

} // namespace

ImpostazioniClasse LeggiImpostazioniClasse(const QStringList &schermate, QStringList *avvisi)
{
    ImpostazioniClasse risultato;
    const std::vector<FileLetto> letti = FileLeggibili(avvisi);
    // One line for a value that is not allowed, naming where it is; the key then goes on to
    // the next file.
    const auto avvisa = [avvisi](const QString &percorso, const QString &chiave,
                                 const QString &valore, const QString &perche) {
        if (avvisi)
            *avvisi << QStringLiteral("il file delle impostazioni %1 ha in [classe] %2=«%3», che "
                                      "non vale (%4): non se ne tiene conto")
                           .arg(percorso, chiave, valore, perche);
    };
    // The first file that holds a valid value of the key decides; `leggi` says whether the
    // text is one, and keeps it.
    const auto cerca = [&](const QString &chiave, const auto &leggi) {
        for (const FileLetto &file : letti) {
            const QString completa = GruppoClasse + u'/' + chiave;
            if (!file.impostazioni->contains(completa))
                continue;
            const QString testo = ComeTesto(file.impostazioni->value(completa));
            const QString perche = leggi(testo);
            if (perche.isEmpty())
                return;
            avvisa(file.percorso, chiave, testo, perche);
        }
    };

    cerca(QStringLiteral("nascosti"), [&](const QString &testo) {
        QStringList nomi;
        QStringList sconosciuti;
        for (const QString &pezzo : testo.split(u',')) {
            const QString nome = pezzo.trimmed();
            if (nome.isEmpty())
                continue;
            const qsizetype trovato = schermate.indexOf(nome);
            if (trovato < 0)
                sconosciuti << nome;
            else if (!nomi.contains(nome))
                nomi << nome;
        }
        if (!sconosciuti.isEmpty()) {
            return (sconosciuti.size() == 1 ? QStringLiteral("%1 non è un esercizio del menù")
                                            : QStringLiteral("%1 non sono esercizi del menù"))
                .arg(sconosciuti.join(QLatin1String(", ")));
        }
        risultato.nascosti = nomi;
        return QString();
    });
    cerca(QStringLiteral("modalita"), [&](const QString &testo) {
        const QString t = testo.trimmed().toLower();
        if (t == QLatin1String("attendi"))
            risultato.attendi = true;
        else if (t == QLatin1String("prosegui"))
            risultato.attendi = false;
        else
            return QStringLiteral("si scrive attendi o prosegui");
        return QString();
    });
    for (const auto &[chiave, campo] :
         {std::pair{QStringLiteral("suoni"), &ImpostazioniClasse::suoni},
          std::pair{QStringLiteral("voce"), &ImpostazioniClasse::voce},
          std::pair{QStringLiteral("incoraggia"), &ImpostazioniClasse::incoraggia},
          std::pair{QStringLiteral("esci"), &ImpostazioniClasse::esci}}) {
        cerca(chiave, [&, campo = campo](const QString &testo) {
            const std::optional<bool> valore = Interruttore(testo);
            if (!valore)
                return QStringLiteral("si scrive true o false");
            risultato.*campo = *valore;
            return QString();
        });
    }
    return risultato;
}

QString ScriviImpostazioniClasse(const ImpostazioniClasse &impostazioni)
{
    const auto flag = [](bool valore) {
        return valore ? QStringLiteral("true") : QStringLiteral("false");
    };
    return ScriviNelGruppo(
        GruppoClasse,
        {{QStringLiteral("nascosti"),
          TraVirgolette(impostazioni.nascosti.join(QLatin1String(", ")))},
         {QStringLiteral("modalita"),
          impostazioni.attendi ? QStringLiteral("attendi") : QStringLiteral("prosegui")},
         {QStringLiteral("suoni"), flag(impostazioni.suoni)},
         {QStringLiteral("voce"), flag(impostazioni.voce)},
         {QStringLiteral("incoraggia"), flag(impostazioni.incoraggia)},
         {QStringLiteral("esci"), flag(impostazioni.esci)}});
}

QString LeggiPinCifrato()
{
    for (const FileLetto &file : FileLeggibili(nullptr)) {
        const QString pin =
            ComeTesto(file.impostazioni->value(GruppoInsegnante + QStringLiteral("/pin")))
                .trimmed();
        if (!pin.isEmpty())
            return pin;
    }
    return {};
}

QString ScriviPinCifrato(const QString &cifrato)
{
    return ScriviNelGruppo(GruppoInsegnante, {{QStringLiteral("pin"), TraVirgolette(cifrato)}});
}
