#pragma once

#include "RigaDiComando.h"

#include <QString>

// The registro's actions of the command line (AzioneSulRegistro), done without a display:
// a QCoreApplication must exist, no QApplication (for --rapporto, a QGuiApplication on the
// offscreen platform: the report's text needs the fonts). Output for a person or a script on
// standard output, what went wrong on standard error, both in UTF-8. Returns the exit status: 0
// done, 1 the action failed, 2 the command line was wrong.
int EseguiAzioneRegistro(const RigaDiComando &riga);

// The school's server for the program's window (empty: the local file). A wrong choice is
// told once on standard error, and the program then keeps its answers in the local file: a
// child at the screen must not find it closed.
QString ServerDelProgramma(const RigaDiComando &riga);
