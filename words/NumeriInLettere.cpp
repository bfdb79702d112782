#include "NumeriInLettere.h"

#include <limits>

const std::array<QString, 31> &LettereNumeri()
{
    static const std::array<QString, 31> tabella = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("UNO"),
        QStringLiteral("DUE"),
        QStringLiteral("TRE"),
        QStringLiteral("QUATTRO"),
        QStringLiteral("CINQUE"),
        QStringLiteral("SEI"),
        QStringLiteral("SETTE"),
        QStringLiteral("OTTO"),
        QStringLiteral("NOVE"),
        QStringLiteral("DIECI"),
        QStringLiteral("UNDICI"),
        QStringLiteral("DODICI"),
        QStringLiteral("TREDICI"),
        QStringLiteral("QUATTORDICI"),
        QStringLiteral("QUINDICI"),
        QStringLiteral("SEDICI"),
        QStringLiteral("DICIASSETTE"),
        QStringLiteral("DICIOTTO"),
        QStringLiteral("DICIANNOVE"),
        QStringLiteral("VENTI"),
        QStringLiteral("TRENTA"),
        QStringLiteral("QUARANTA"),
        QStringLiteral("CINQUANTA"),
        QStringLiteral("SESSANTA"),
        QStringLiteral("SETTANTA"),
        QStringLiteral("OTTANTA"),
        QStringLiteral("NOVANTA"),
        QString(),
        QString(),
    };
    return tabella;
}

namespace {

// Fixed-point scale of the numbers named: four decimal places.
constexpr qint64 Scala = 10000;

const QString &Parola(int indice)
{
    return LettereNumeri()[static_cast<std::size_t>(indice)];
}

// Appends the words of one group of three digits, 1 to 999.
void AggiungiGruppo(QString &s, int g)
{
    int r = g;
    if (r > 99) {
        const int h = r / 100;
        r -= 100 * h;
        if (h != 1)
            s += Parola(h + 1);
        s += QStringLiteral("CENTO");
    }
    if (r <= 20) {
        // 11 to 19 are words of their own, and 20 is simply "VENTI".
        s += Parola(r + 1);
        return;
    }
    const int t = r / 10;
    s += Parola(t + 19);
    const int u = r - 10 * t;
    // The tens lose their final vowel before a vowel: VENTUNO, VENTOTTO.
    if (u == 1 || u == 8)
        s.chop(1);
    s += Parola(u + 1);
}

// The words of a whole number v >= 0; empty for 0.
QString NomeIntero(qint64 v)
{
    QString s;
    qint64 potenza = 1'000'000'000;
    for (int i = 3; i >= 0; --i, potenza /= 1000) {
        const qint64 g = v / potenza;
        if (g <= 0)
            continue;
        v -= g * potenza;
        if (g >= 1000) {
            // Only the billions can get here (v >= 10^12): they have no larger
            // group to spill into, so they are counted in words of their own.
            s += NomeIntero(g);
            s += QStringLiteral("MILIARDI");
            continue;
        }
        AggiungiGruppo(s, static_cast<int>(g));
        if (i == 0)
            continue;
        if (g == 1) {
            // A single one fuses with its group name: MILLE, not UNOMILA.
            s.chop(3);
            s += i == 3   ? QStringLiteral("UNMILIARDO")
                 : i == 2 ? QStringLiteral("UNMILIONE")
                          : QStringLiteral("MILLE");
        } else {
            s += i == 3   ? QStringLiteral("MILIARDI")
                 : i == 2 ? QStringLiteral("MILIONI")
                          : QStringLiteral("MILA");
        }
    }
    return s;
}

QString Zero()
{
    return QStringLiteral("ZERO");
}

} // namespace

QString NumeroInLettere(qint64 &n)
{
    if (n <= 0)
        return Zero();
    const qint64 intero = n / Scala;
    n -= intero * Scala;
    const QString s = NomeIntero(intero);
    return s.isEmpty() ? Zero() : s;
}

QString LettereDi(qint64 numero)
{
    // Zero and below are "ZERO" anyway; answering here also keeps the most
    // negative numbers from overflowing in the fixed-point copy.
    if (numero <= 0)
        return Zero();
    if (numero > std::numeric_limits<qint64>::max() / Scala)
        return NomeIntero(numero);
    qint64 copia = numero * Scala;
    return NumeroInLettere(copia);
}

qint16 MaiuscolaTasto(qint16 &k)
{
    if (k >= 97 && k <= 122)
        k = static_cast<qint16>(k - 32);
    return k;
}

bool ConfrontaInLettere(const QString &testo, qint64 numero)
{
    const QChar spazio(u' ');
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo.at(inizio) == spazio)
        ++inizio;
    while (fine > inizio && testo.at(fine - 1) == spazio)
        --fine;
    return QStringView(testo).sliced(inizio, fine - inizio) == LettereDi(numero);
}
