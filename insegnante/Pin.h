#pragma once

#include <QByteArray>
#include <QString>

// The teacher's PIN: 4 to 8 digits 0-9 (ASCII only: no other script's digits, no spaces).
bool PinValido(const QString &pin);

// The PIN as it is kept: "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>", with a
// fresh random salt each time, so that two computers with the same PIN keep different texts.
QString CifraPin(const QString &pin);
// Whether `pin` is the one kept in `cifrato`; false for a text not in the form above: another
// prefix, bad base64, a salt outside 8-64 bytes, a key other than 32 bytes, or an iteration
// count outside 1000-10,000,000 (refused before any work, so a doctored file cannot hang the
// gate). The comparison takes the same time wherever the keys differ.
bool VerificaPin(const QString &pin, const QString &cifrato);

// PBKDF2 with HMAC-SHA-256, `lunghezza` bytes of key.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &sale, int iterazioni,
                        int lunghezza);
