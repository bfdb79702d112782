#pragma once

#include <QString>

// The check of a number typed in digits: only "0" to "9" count, every other character is
// dropped, and a text without any digit is wrong. Digit strings are compared, so any length is
// fine.
bool LeggiNumeroScritto(const QString &testo, qint64 atteso);
