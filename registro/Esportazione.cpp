/*
 * Exports the answers as CSV and writes private files so that a name on the disk appears only with
 * its whole content. Rows flow from the registro through the CSV formatting into an output
 * function that takes bytes and says whether they were written. The file writer supplies that
 * function over a temporary file in the destination's folder, then flushes it, renames it and
 * flushes the folder, in that order. On a failure before the rename succeeds the temporary file is
 * removed and the reason returned as text; empty text means success.
 */
#include "Esportazione.h"

#include "Registro.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString CampoCsv(const QString &campo)
{
    // Only a field with a comma, a quote or a line break needs quoting. Quotes inside are doubled:
    // a "b" becomes "a ""b""".
    const bool daVirgolettare = campo.contains(u',') || campo.contains(u'"') ||
                                campo.contains(u'\r') || campo.contains(u'\n');
    if (!daVirgolettare)
        return campo;
    QString virgolettato = campo;
    virgolettato.replace(u'"', QStringLiteral("\"\""));
    return u'"' + virgolettato + u'"';
}

QByteArray RigaCsv(const QStringList &campi)
{
    QString riga;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (i > 0)
            riga += u',';
        riga += CampoCsv(campi[i]);
    }
    riga += QStringLiteral("\r\n");
    return riga.toUtf8();
}

const QStringList &ColonneRisposte()
{
    // This order is the order of the columns in the file, and the registro's rows have to follow
    // it: only their number is checked, not their meaning.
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

QString ScriviRisposteCsv(Registro &registro, const Uscita &uscita)
{
    // The header waits for the first row, so that a registro failing before it gives any row
    // leaves the output untouched.
    bool intestato = false;
    QString errore;
    const auto scriviRiga = [&](const QStringList &campi) {
        if (!intestato) {
            intestato = true;
            if (!uscita(RigaCsv(ColonneRisposte())))
                errore = QStringLiteral("scrittura non riuscita");
        }
        if (errore.isEmpty() && !uscita(RigaCsv(campi)))
            errore = QStringLiteral("scrittura non riuscita");
    };
    // The callback returns nothing and so cannot stop the reading: after the first error the
    // remaining rows are passed over, and that error is kept.
    const QString letto = registro.perOgniRisposta([&](const QStringList &campi) {
        if (!errore.isEmpty())
            return;
        // A row that does not fit the header would shift every column after it.
        if (campi.size() != ColonneRisposte().size())
            errore = QStringLiteral("il registro ha dato una riga di %1 colonne invece di %2")
                         .arg(campi.size())
                         .arg(ColonneRisposte().size());
        else
            scriviRiga(campi);
    });
    if (!letto.isEmpty())
        return letto;
    // No rows is not a failure: the file then holds the header alone.
    if (errore.isEmpty() && !intestato && !uscita(RigaCsv(ColonneRisposte())))
        errore = QStringLiteral("scrittura non riuscita");
    return errore;
}

namespace {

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

bool ScriviTutto(int fd, const QByteArray &byte)
{
    const char *dati = byte.constData();
    qsizetype resto = byte.size();
    // write() may take only part of the bytes: of 10,000 it may accept 4096, and the loop goes on
    // with the other 5904. A call interrupted by a signal is repeated. Empty input succeeds
    // without a call.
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
    // Only these two errors mean that the kernel or the file system lacks this kind of rename.
    // Others, such as EEXIST when the name is taken, are the real answer and go back to the
    // caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // link() also refuses a name that exists. For a moment the file has both names, until the
    // temporary one is removed.
    if (::link(temporaneo.constData(), destinazione.constData()) != 0)
        return errno;
    ::unlink(temporaneo.constData());
    return 0;
}

// rename() replaces a link itself, never the file it points to.
int RinominaSostituendo(const QByteArray &temporaneo, const QByteArray &destinazione)
{
    return ::rename(temporaneo.constData(), destinazione.constData()) == 0 ? 0 : errno;
}

QString EsisteGia(const QString &file)
{
    return QStringLiteral("il file «%1» esiste già: non lo sovrascrivo").arg(file);
}

} // namespace

QString ScriviFileRiservato(const QString &file, bool sostituisci,
                            const std::function<QString(const Uscita &)> &contenuto)
{
    const QFileInfo destinazione(file);
    // exists() follows links and is false for one that points nowhere, hence the separate question
    // about the link itself.
    if (!sostituisci && (destinazione.exists() || destinazione.isSymLink()))
        return EsisteGia(file);
    const QString cartella = destinazione.absolutePath();
    // The temporary file lies in the same folder because a rename cannot cross file systems. For
    // "dati.csv" the pattern is ".dati.csv.XXXXXX"; mkostemp writes the chosen letters into
    // `modello` itself, which from then on holds the real name.
    QByteArray modello = QFile::encodeName(cartella + QStringLiteral("/.") +
                                           destinazione.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp makes the file with mode 0600 whatever the umask allows beyond it, and never
    // through a link (O_EXCL).
    const int fd = ::mkostemp(modello.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("non posso scrivere nella cartella «%1»: %2")
            .arg(cartella, MotivoDiSistema(errno));
    int erroreDiSistema = 0;
    QString errore = contenuto([&](const QByteArray &byte) {
        if (ScriviTutto(fd, byte))
            return true;
        // Saved at once, since later system calls may overwrite errno.
        erroreDiSistema = errno;
        return false;
    });
    // The content must reach the disk before the rename: after a power cut the final name could
    // otherwise stand on an incomplete file. fchmod gives back owner permissions that an unusual
    // umask may have taken away.
    if (errore.isEmpty() && (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0)) {
        erroreDiSistema = errno;
        errore = QStringLiteral("scrittura non riuscita");
    }
    // Closed even after a failure, so that the descriptor does not leak; an earlier error keeps
    // precedence over one from close().
    if (::close(fd) != 0 && errore.isEmpty()) {
        erroreDiSistema = errno;
        errore = QStringLiteral("scrittura non riuscita");
    }
    if (errore.isEmpty()) {
        const QByteArray nome = QFile::encodeName(file);
        erroreDiSistema = sostituisci ? RinominaSostituendo(modello, nome)
                                      : RinominaSenzaSovrascrivere(modello, nome);
        if (erroreDiSistema == EEXIST)
            errore = EsisteGia(file);
        else if (erroreDiSistema != 0)
            errore = QStringLiteral("non posso dare il nome «%1» al file").arg(file);
    }
    // The single way out for failures once the temporary file exists. The system's reason is added
    // only where there is one, and not for EEXIST, whose message is already complete.
    if (!errore.isEmpty()) {
        ::unlink(modello.constData());
        if (erroreDiSistema != 0 && erroreDiSistema != EEXIST)
            errore += QStringLiteral(" (") + MotivoDiSistema(erroreDiSistema) + u')';
        return errore;
    }
    // The new name itself is safe on the disk only with its folder.
    const int fdCartella =
        ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no error: the file already has its name and content.
    if (fdCartella >= 0) {
        ::fsync(fdCartella);
        ::close(fdCartella);
    }
    return {};
}

QString EsportaRisposteCsv(Registro &registro, const QString &file)
{
    // Passing false means that an export does not replace an existing file.
    return ScriviFileRiservato(file, false, [&registro](const Uscita &uscita) {
        return ScriviRisposteCsv(registro, uscita);
    });
}
