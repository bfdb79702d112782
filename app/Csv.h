#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Comma-separated values as RFC 4180 writes them, in UTF-8: a field is quoted when it holds a
// comma, a double quote, a carriage return or a line feed, and its quotes are doubled; every
// record, the last one too, ends with CR LF. The data are written exactly as they are: a field
// that starts with "=", "+", "-" or "@" is not altered, so a spreadsheet may have to be told
// to read such a column as text.

QString CampoCsv(const QString &campo);

// One record, with its CR LF.
QByteArray RigaCsv(const QStringList &campi);
