#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class Registro;

// Comma-separated values as RFC 4180 writes them, in UTF-8: a field is quoted when it holds a
// comma, a double quote, a carriage return or a line feed, and its quotes are doubled; every
// record, the last one too, ends with CR LF. The data are written exactly as they are: a field
// that starts with "=", "+", "-" or "@" is not altered, so a spreadsheet may have to be told
// to read such a column as text.

QString CampoCsv(const QString &campo);

// One record, with its CR LF.
QByteArray RigaCsv(const QStringList &campi);

// The columns of the answers' export, in this order; the registro gives its rows the same way.
const QStringList &ColonneRisposte();

// Takes the next bytes of what is being written; false when they could not be written.
using Uscita = std::function<bool(const QByteArray &)>;

// Every answer as CSV through `uscita`, header first; an empty string when all went out, else
// what went wrong, in Italian. The header waits for the first row or for the end, so that an
// archive that cannot be read leaves the output empty rather than with half an export.
QString ScriviRisposteCsv(Registro &registro, const Uscita &uscita);

// Writes a file of children's names and answers: readable by its owner only, and either whole
// or not there. `contenuto` gets where to write and returns an empty string when it wrote it
// all, else what went wrong. The file is written beside its final place under a hidden name,
// made safe on the disk, then given its name. An existing file (or a link, never followed) is
// left alone unless `sostituisci`, when it is replaced in one step. Returns an empty string
// when done, else what went wrong, in Italian, and nothing new is left in the folder.
QString ScriviFileRiservato(const QString &file, bool sostituisci,
                            const std::function<QString(const Uscita &)> &contenuto);

// The registro's CSV export into `file`, which must not exist yet.
QString EsportaRisposteCsv(Registro &registro, const QString &file);
