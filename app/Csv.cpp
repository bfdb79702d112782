/*
 * Builds one CSV record: RigaCsv passes each field through CampoCsv, joins the results with commas
 * and encodes the whole line.
 */
#include "Csv.h"

QString CampoCsv(const QString &campo)
{
    const bool daVirgolettare = campo.contains(u',') || campo.contains(u'"') ||
                                campo.contains(u'\r') || campo.contains(u'\n');
    if (!daVirgolettare)
        return campo;
    QString virgolettato = campo;
    // Doubled before the outer quotes are added, which must stay single: a"b becomes "a""b".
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
