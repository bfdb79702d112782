// The check of a number typed in words, with the letters turned to capitals as they are typed:
// the words of the number are right with any spaces at both ends and any case of typed
// letters; everything else is wrong, pasted small letters included.

#include "Comune.h"
#include "LettoreParole.h"
#include "NumeriInLettere.h"

#include <limits>

namespace {

// Only the spaces U+0020 at both ends are taken away.
QString SenzaSpaziAgliEstremi(const QString &testo)
{
    qsizetype inizio = 0, fine = testo.size();
    while (inizio < fine && testo[inizio] == u' ')
        ++inizio;
    while (fine > inizio && testo[fine - 1] == u' ')
        --fine;
    return testo.mid(inizio, fine - inizio);
}

// What the box holds after the child typed `tasti` one key at a time.
QString Digitato(const QString &tasti)
{
    QString box;
    for (const QChar c : tasti) {
        qint16 codice = qint16(c.unicode());
        MaiuscolaTasto(codice);
        box += QChar(char16_t(quint16(codice)));
    }
    return box;
}

// The words of the number, written by the program and read back apart from it.
QString Parole(qint64 numero)
{
    const QString parole = LettereDi(numero);
    const auto letto = lettore::Leggi(parole);
    VERIFICA(letto && *letto == (numero > 0 ? uint64_t(numero) : 0), numero, parole);
    return parole;
}

void Giudica(const QString &box, qint64 numero, const QString &parole)
{
    VERIFICA(ConfrontaInLettere(box, numero) == (SenzaSpaziAgliEstremi(box) == parole), numero,
             box);
}

// Every key code: "a" to "z" become capitals, written back into the caller's variable; any
// other code stays.
void ProvaMaiuscolaTasto()
{
    for (int k = -32768; k <= 32767; ++k) {
        qint16 codice = qint16(k);
        const qint16 atteso = (k >= 97 && k <= 122) ? qint16(k - 32) : qint16(k);
        const qint16 reso = MaiuscolaTasto(codice);
        VERIFICA(reso == atteso && codice == atteso, k, QString());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ProvaMaiuscolaTasto();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t quanti)
{
    const Ingresso ingresso = Dividi(dati, quanti);
    const qint64 numero = ingresso.numero;
    const QString parole = Parole(numero);
    const QByteArray &scelte = ingresso.byte;
    const auto scelta = [&scelte](qsizetype i) {
        return scelte.isEmpty() ? 0 : int(uchar(scelte[i % scelte.size()]));
    };

    // The fuzzer's own text, typed and pasted.
    Giudica(Digitato(ingresso.testo), numero, parole);
    Giudica(ingresso.testo, numero, parole);
    Giudica(ComeUtf16(ingresso.byte), numero, parole);

    // Right: the words in any mix of small and capital letters typed, with spaces around.
    QString tasti(scelta(0) % 4, u' ');
    for (qsizetype i = 0; i < parole.size(); ++i)
        tasti += scelta(i + 1) % 2 ? parole[i].toLower() : parole[i];
    tasti += QString(scelta(1) % 4, u' ');
    VERIFICA(ConfrontaInLettere(Digitato(tasti), numero), numero, tasti);

    // Wrong: the same small letters pasted, a space or a blank inside, a blank that is not a
    // space around, a letter more, less or changed, a sign after, the next number's words.
    VERIFICA(!ConfrontaInLettere(parole.toLower(), numero), numero, parole.toLower());
    const qsizetype dove = 1 + scelta(2) % qMax<qsizetype>(1, parole.size() - 1);
    for (const QString &blank : {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"),
                                 QStringLiteral("\u00a0"), QStringLiteral("\u3000")}) {
        QString dentro = parole;
        dentro.insert(dove, blank);
        VERIFICA(!ConfrontaInLettere(dentro, numero), numero, dentro);
        if (blank != QLatin1String(" ")) {
            VERIFICA(!ConfrontaInLettere(blank + parole, numero), numero, blank + parole);
            VERIFICA(!ConfrontaInLettere(parole + blank, numero), numero, parole + blank);
        }
    }
    QString cambiata = parole;
    const qsizetype posto = scelta(3) % parole.size();
    cambiata[posto] =
        QChar(char16_t(u'A' + (cambiata[posto].unicode() - u'A' + 1 + scelta(4) % 25) % 26));
    VERIFICA(!ConfrontaInLettere(cambiata, numero), numero, cambiata);
    VERIFICA(!ConfrontaInLettere(QString(parole).remove(posto, 1), numero), numero, parole);
    VERIFICA(!ConfrontaInLettere(parole + u'.', numero), numero, parole);
    VERIFICA(!ConfrontaInLettere(parole + parole.back(), numero), numero, parole);
    if (numero >= 0 && numero < std::numeric_limits<qint64>::max())
        VERIFICA(!ConfrontaInLettere(Parole(numero + 1), numero), numero, Parole(numero + 1));
    return 0;
}
