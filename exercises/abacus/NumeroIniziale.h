#pragma once

#include <QString>

// The number at the start of a text, as the screen that reads the abacus in digits takes it.
// It is kept as decimal digits, never as a binary number, so that it compares exactly:
// «7.0000000000000000001» is not 7, and a text of any length is read without overflow.
struct NumeroLetto {
    bool negativo = false;
    // The digits before the point, without leading zeros ("" for zero).
    QString intera;
    // The digits after the point, without trailing zeros ("" for a whole number).
    QString decimali;

    // True when the number is exactly `numero`.
    bool vale(qint64 numero) const;
    // The number written plainly: "7", "-0.5", "0".
    QString testo() const;
};

// Reads the number at the start of `testo`:
// - spaces, tabs and line feeds are skipped wherever they stand, also between digits
//   («7 7» reads as 77); every other blank (carriage return, form feed, no-break space...)
//   is an ordinary character and stops the reading;
// - then an optional sign "+" or "-", then the digits "0" to "9" with at most one "."
//   before, among or after them («.5» is 0.5, «7.» is 7);
// - the reading stops at the first character that cannot continue the number, and what was
//   read so far is the value; a text that does not begin with a number reads as 0.
// There is no exponent and no hexadecimal or octal prefix: «7e0» reads as 7, «0x7» and
// «&H7» as 0, «017» as 17. Digits of other scripts stop the reading like letters. Minus zero
// is zero.
NumeroLetto LeggiNumeroIniziale(const QString &testo);
