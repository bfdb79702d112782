#include "Impostazioni.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <sys/stat.h>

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
