#include "Pin.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace {

const QLatin1String Prefisso("pbkdf2-sha256");
// About 0.1-0.2 s for one check in a release build on the project's machines (see
// tools/misura): slow enough that trying every 4-digit PIN from a copied settings file takes
// half an hour, quick enough for the gate.
constexpr int Iterazioni = 120000;
// Kept texts outside these bounds are refused: a smaller count is too weak to be ours, a larger
// one would hang the gate.
constexpr qint64 IterazioniMinime = 1000;
constexpr qint64 IterazioniMassime = 10000000;
constexpr int ByteSale = 16;
constexpr int ByteChiave = 32;

std::optional<QByteArray> Base64(const QString &testo)
{
    const auto risultato =
        QByteArray::fromBase64Encoding(testo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns any non-Latin-1 character into '?', which the decoder refuses.
    if (!risultato || testo.isEmpty())
        return std::nullopt;
    return *risultato;
}

// Every byte is looked at, whatever the first difference: the time says nothing of where.
bool UgualiInTempoCostante(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diversi = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diversi |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diversi == 0;
}

} // namespace

bool PinValido(const QString &pin)
{
    if (pin.size() < 4 || pin.size() > 8)
        return false;
    for (const QChar c : pin) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &sale, int iterazioni,
                        int lunghezza)
{
    if (iterazioni < 1 || lunghezza < 1)
        return {};
    // One object keyed once: each round only resets the message, not the key's pads.
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
    QByteArray chiave;
    chiave.reserve(lunghezza);
    for (quint32 blocco = 1; chiave.size() < lunghezza; ++blocco) {
        const char indice[4] = {char(blocco >> 24), char(blocco >> 16), char(blocco >> 8),
                                char(blocco)};
        hmac.reset();
        hmac.addData(sale);
        hmac.addData(indice, 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        // Plain pointers in the hot loop: the array's checked access costs more than the XOR.
        char *somma = t.data();
        const qsizetype byte = t.size();
        for (int i = 1; i < iterazioni; ++i) {
            hmac.reset();
            hmac.addData(u.constData(), byte);
            u = hmac.result();
            const char *ultimo = u.constData();
            for (qsizetype j = 0; j < byte; ++j)
                somma[j] = char(somma[j] ^ ultimo[j]);
        }
        chiave += t.left(lunghezza - chiave.size());
    }
    return chiave;
}

QString CifraPin(const QString &pin)
{
    QByteArray sale(ByteSale, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sale.data()),
                                          ByteSale / int(sizeof(quint32)));
    const QByteArray chiave = Pbkdf2Sha256(pin.toUtf8(), sale, Iterazioni, ByteChiave);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Prefisso)
        .arg(Iterazioni)
        .arg(QString::fromLatin1(sale.toBase64()), QString::fromLatin1(chiave.toBase64()));
}

bool VerificaPin(const QString &pin, const QString &cifrato)
{
    const QStringList parti = cifrato.split(QLatin1Char('$'));
    if (parti.size() != 4 || parti[0] != Prefisso)
        return false;
    // Digits only: no sign, no spaces, no other script's digits.
    const QString &numero = parti[1];
    if (numero.isEmpty() || numero.size() > 9)
        return false;
    for (const QChar c : numero) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const qint64 iterazioni = numero.toLongLong();
    if (iterazioni < IterazioniMinime || iterazioni > IterazioniMassime)
        return false;
    const std::optional<QByteArray> sale = Base64(parti[2]);
    const std::optional<QByteArray> chiave = Base64(parti[3]);
    // Only keys of our length: a shorter one would be a prefix of ours, and let a copied text be
    // cut down to be cheaper to attack.
    if (!sale || !chiave || sale->size() < 8 || sale->size() > 64 || chiave->size() != ByteChiave)
        return false;
    // A malformed PIN is still hashed, so that the time does not tell the rule apart.
    const QByteArray calcolata =
        Pbkdf2Sha256(pin.toUtf8(), *sale, int(iterazioni), int(chiave->size()));
    return UgualiInTempoCostante(calcolata, *chiave) && PinValido(pin);
}
