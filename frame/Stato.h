#pragma once

#include <QtGlobal>

// What every screen shares for one run of the program.
struct Stato {
    qint16 ContaEsatti = 0;
    qint16 ContaErrati = 0;
    qint16 NumeroDaTrovare = 0;
    bool AttendiBottone = true;
};

// A counter stops at the top of its 16-bit range instead of wrapping to a negative number.
inline qint16 ContaUnoInPiu(qint16 contatore)
{
    return contatore < 32767 ? qint16(contatore + 1) : contatore;
}
