#pragma once

#include "Analisi.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;
class Registro;

// What a printed report is of.
struct RichiestaRapporto {
    // A child's name; empty for the whole class.
    QString bambino;
    Periodo periodo = Periodo::Tutto;
    QDateTime adesso = QDateTime::currentDateTime();
    // With a school's server, the class as the server has it now rather than this computer's
    // copy: for the command line, which has no copy refreshed yet. Never from the GUI thread
    // (the server may be away).
    bool classeDalServer = false;
};

// Reads the registro and paints the report page after page onto `dispositivo` (a QPdfWriter,
// or a QPrinter from the system's print dialog): for the class, its table; for a child, the
// figures, the chart, the questions most often missed, the sessions and what to practise.
// Empty string when done, else what went wrong, in Italian.
QString DisegnaRapporto(Registro &registro, const RichiestaRapporto &richiesta,
                        QPagedPaintDevice &dispositivo);

// The same into a PDF file, readable by its owner only (children's names and answers). An
// existing file is replaced only when `sostituisci` (a teacher who said so in the file
// dialog); the command line never replaces one.
QString ScriviRapportoPdf(Registro &registro, const RichiestaRapporto &richiesta,
                          const QString &file, bool sostituisci);
