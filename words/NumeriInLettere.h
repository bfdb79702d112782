#pragma once

// Italian number words, in capitals and without spaces ("VENTUNO", "DUEMILA"):
// the text shown by the screens that read a number in words, and the expected
// answer of the screens that ask the child to write one.

#include <QString>
#include <QtGlobal>

#include <array>

// The word table used to build the names, 31 entries:
//   0        empty (never used)
//   1        "" (no units)
//   2..20    the word for v (1..19) at index v + 1
//   21..28   the word for the tens t * 10 (20..90) at index t + 19
//   29, 30   empty (never used)
// It never changes, so it is one constant table rather than one filled per call.
const std::array<QString, 31> &LettereNumeri();

// Names the whole part of n, a fixed-point number holding the value times
// 10,000 (7 is 70,000). The words are joined without spaces; the tens lose their
// final vowel before "UNO" and "OTTO" ("VENTOTTO"), "CENTO" never does
// ("CENTOUNO"); a group equal to 1 is "MILLE", "UNMILIONE", "UNMILIARDO", while a
// larger group ending in 1 keeps its "UNO" ("VENTUNOMILA"). The fraction is
// dropped; zero, negative numbers and values below 1 give "ZERO".
//
// n is consumed: on return it holds what is left after the whole groups were
// taken away, i.e. its fractional part when n > 0, and n unchanged when n <= 0.
// Callers that must keep their value pass a copy.
//
// The names are meant for 0 to 999,999,999,999. Beyond that the billions group
// reaches 1000 or more, and it is then named by the same rules as a whole number,
// followed by "MILIARDI": 1,000,000,000,000 is "MILLEMILIARDI", 2,000,000,000,000
// is "DUEMILAMILIARDI". So every qint64 has a defined name.
QString NumeroInLettere(qint64 &n);

// NumeroInLettere of a whole number, on a fixed-point copy, so numero is left
// alone. A number too large for the fixed-point copy (above 922,337,203,685,477)
// is named directly by the same rules instead of overflowing.
QString LettereDi(qint64 numero);

// Turns the key code of a lower-case letter "a".."z" (97..122) into its capital
// (65..90) and writes it back into k; any other code, accented letters included,
// is left unchanged. Returns k after that step.
qint16 MaiuscolaTasto(qint16 &k);

// Judges a number typed in words: the text, with the spaces (U+0020 only) at both
// ends removed, must equal LettereDi(numero) character for character, upper and
// lower case distinct. Tabs and other blanks are not trimmed.
bool ConfrontaInLettere(const QString &testo, qint64 numero);
