/*
 * Builds the Italian sentences to be spoken, each as a key paired with its text. The public
 * functions take numbers, a flag, a screen name or a child's name; they form the key from a tag
 * and digits or a hash, and the text from a template with its numbers in words. TutteLeFrasi calls
 * those same functions over fixed ranges, so a listed key and text cannot drift from what a single
 * call returns. The lists of captions and answer words are constant and no count is kept here: the
 * caller passes the one that varies the praise. A new kind of sentence, or a wider range, has to
 * be added to TutteLeFrasi by hand.
 */
#include "Frasi.h"

#include "NumeriInLettere.h"

#include <QCryptographicHash>

#include <array>

namespace {

// The ranges the screens draw from; the catalogue holds every sentence they can ask for.
constexpr int MassimoCifra = 9;

// The order matters: the key fills the first member of Frase and the text the second, and both are
// strings, so a swap would still compile.
Frase Crea(const QString &chiave, const QString &testo)
{
    return {chiave, testo};
}

// The tag and the digits joined by a hyphen: "dopo" and 4 give "dopo-4". The tag is what keeps
// apart two kinds of sentence that carry the same number.
QString Chiave(const char *tipo, int a)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(tipo)).arg(a);
}

QString Chiave(const char *tipo, int a, int b)
{
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(tipo)).arg(a).arg(b);
}

// A sentence starts with a capital, also when it starts with a number.
QString Maiuscola(QString testo)
{
    // An empty string has no first character to write to, so it is returned as it came.
    if (!testo.isEmpty())
        testo[0] = testo[0].toUpper();
    return testo;
}

// "un mattoncino", "tre mattoncini".
QString Mattoncini(int quanti)
{
    // One is a case of its own because Italian shortens the numeral before this noun and makes the
    // noun singular; every other count, zero included, takes the plural.
    return quanti == 1 ? QStringLiteral("un mattoncino")
                       : NumeroDetto(quanti) + QStringLiteral(" mattoncini");
}

// One row per button: the screen name is compared as Latin-1 and also goes into the key, while the
// caption is read as UTF-8.
struct BottoneMenu {
    const char *schermata;
    const char *testo;
};

// The menu's exercise buttons as a child hears them: their captions, with the signs said.
const std::array<BottoneMenu, 14> BottoniMenu = {{
    {"Form7", "Scrivi il numero in cifre"},
    {"Form8", "Scrivi il numero in lettere"},
    {"Form4", "Dal numero all'abaco"},
    {"Form5", "Dall'abaco al numero in lettere"},
    {"Form6", "Dall'abaco al numero in cifre"},
    {"Form15", "Maggiore, minore o uguale"},
    {"Form17", "Trova il numero in mezzo"},
    {"Form18", "Trova il numero davanti"},
    {"Form19", "Trova il numero dietro"},
    {"Form26", "Addizioni"},
    {"Form27", "Sottrazioni"},
    {"Form12", "Trova la torre in mezzo"},
    {"Form13", "Trova la torre successiva"},
    {"Form14", "Trova la torre precedente"},
}};

// The position of a word is part of its key ("lode-1" is "Bravo!"), so reordering the list would
// pair existing recordings with other words; a new word belongs at the end.
const std::array<const char *, 4> Lodi = {"Bravo!", "Giusto!", "Benissimo!", "Esatto!"};
const std::array<const char *, 2> Riprove = {"Riprova!", "Prova ancora!"};

// The index of `volta` in a list of `quanti`, for any count, negative too.
std::size_t Turno(int volta, std::size_t quanti)
{
    // The length is made signed first, or a negative count would be converted to unsigned before
    // the division. With four words, -1 gives -1 % 4 = -1, then -1 + 4 = 3, the last index. The
    // list must not be empty, since n divides.
    const int n = int(quanti);
    return std::size_t(((volta % n) + n) % n);
}

} // namespace

QString NumeroDetto(int numero)
{
    return LettereDi(numero).toLower();
}

// The key keeps digits and the text gets words: 4 and 6 give "tra-4-6" and "quattro e sei". Both
// numbers are filled in by a single arg() call.
Frase FraseTra(int prima, int dopo)
{
    return Crea(Chiave("tra", prima, dopo), QStringLiteral("Scrivi il numero che sta tra %1 e %2")
                                                .arg(NumeroDetto(prima), NumeroDetto(dopo)));
}

Frase FraseDopo(int prima)
{
    return Crea(Chiave("dopo", prima),
                QStringLiteral("Scrivi il numero che viene dopo %1").arg(NumeroDetto(prima)));
}

Frase FrasePrima(int dopo)
{
    return Crea(Chiave("prima", dopo),
                QStringLiteral("Scrivi il numero che viene prima di %1").arg(NumeroDetto(dopo)));
}

// The heights go through Mattoncini, so a tower of one reads in the singular. The "torre-" tags
// keep these keys apart from those of the number runs, which can hold the same numbers.
Frase FraseTorreTra(int sinistra, int destra)
{
    return Crea(Chiave("torre-tra", sinistra, destra),
                QStringLiteral("Costruisci la torre che sta tra la torre di %1 e la torre di %2")
                    .arg(Mattoncini(sinistra), Mattoncini(destra)));
}

Frase FraseTorreDopo(int sinistra)
{
    return Crea(Chiave("torre-dopo", sinistra),
                QStringLiteral("Costruisci la torre che viene dopo la torre di %1")
                    .arg(Mattoncini(sinistra)));
}

Frase FraseTorrePrima(int destra)
{
    return Crea(Chiave("torre-prima", destra),
                QStringLiteral("Costruisci la torre che viene prima della torre di %1")
                    .arg(Mattoncini(destra)));
}

Frase FraseAbaco(int palline)
{
    // The noun is feminine, so one needs "una" and cannot come from NumeroDetto; zero takes the
    // plural.
    const QString quante = palline == 1 ? QStringLiteral("una pallina")
                                        : NumeroDetto(palline) + QStringLiteral(" palline");
    return Crea(Chiave("abaco", palline), QStringLiteral("Metti sull'abaco ") + quante);
}

Frase FraseContaPalline(bool inLettere)
{
    return inLettere ? Crea(QStringLiteral("conta-lettere"),
                            QStringLiteral("Conta le palline sull'abaco e scrivi il numero in "
                                           "lettere"))
                     : Crea(QStringLiteral("conta-cifre"),
                            QStringLiteral("Conta le palline sull'abaco e scrivi il numero in "
                                           "cifre"));
}

// The flag tells how the child writes, not how the number is shown: true asks for digits.
Frase FraseScriviNumero(bool inCifre)
{
    return inCifre ? Crea(QStringLiteral("scrivi-cifre"),
                          QStringLiteral("Scrivi in cifre il numero che leggi"))
                   : Crea(QStringLiteral("scrivi-lettere"),
                          QStringLiteral("Scrivi in lettere il numero che vedi"));
}

Frase FraseConfronto(int primo, int secondo)
{
    return Crea(Chiave("confronto", primo, secondo),
                QStringLiteral("Quale segno va tra %1 e %2?")
                    .arg(NumeroDetto(primo), NumeroDetto(secondo)));
}

Frase FraseSomma(int a, int b)
{
    return Crea(Chiave("somma", a, b),
                QStringLiteral("Quanto fa %1 più %2?").arg(NumeroDetto(a), NumeroDetto(b)));
}

Frase FraseAddendoDopo(int a, int c)
{
    // The text opens with a number, which NumeroDetto gives in lower case, hence Maiuscola.
    return Crea(
        Chiave("piu-quanto", a, c),
        Maiuscola(QStringLiteral("%1 più quanto fa %2?").arg(NumeroDetto(a), NumeroDetto(c))));
}

// The tag mirrors that of FraseAddendoDopo because the numbers can coincide: 3 and 7 give
// "quanto-piu-3-7" here and "piu-quanto-3-7" there, two different questions.
Frase FraseAddendoPrima(int b, int c)
{
    return Crea(Chiave("quanto-piu", b, c),
                QStringLiteral("Quanto più %1 fa %2?").arg(NumeroDetto(b), NumeroDetto(c)));
}

Frase FraseDifferenza(int a, int b)
{
    return Crea(Chiave("differenza", a, b),
                QStringLiteral("Quanto fa %1 meno %2?").arg(NumeroDetto(a), NumeroDetto(b)));
}

Frase FraseSottraendo(int a, int c)
{
    return Crea(
        Chiave("meno-quanto", a, c),
        Maiuscola(QStringLiteral("%1 meno quanto fa %2?").arg(NumeroDetto(a), NumeroDetto(c))));
}

Frase FraseMinuendo(int b, int c)
{
    return Crea(Chiave("quanto-meno", b, c),
                QStringLiteral("Quanto meno %1 fa %2?").arg(NumeroDetto(b), NumeroDetto(c)));
}

Frase FraseLode(int volta)
{
    // The key is made from the wrapped index, not from the count, so the keys stay as few as the
    // words: a count of 5 gives index 1, "lode-2" and "Giusto!".
    const std::size_t i = Turno(volta, Lodi.size());
    return Crea(Chiave("lode", int(i) + 1), QString::fromUtf8(Lodi[i]));
}

Frase FraseRiprova(int volta)
{
    const std::size_t i = Turno(volta, Riprove.size());
    return Crea(Chiave("riprova", int(i) + 1), QString::fromUtf8(Riprove[i]));
}

Frase FraseAvvio()
{
    return Crea(QStringLiteral("avvio"), QStringLiteral("Ciao! Tocca Avvio per cominciare."));
}

Frase FraseChiSei()
{
    return Crea(QStringLiteral("chi-sei"), QStringLiteral("Chi sei? Tocca il tuo nome."));
}

Frase FraseMenu()
{
    return Crea(QStringLiteral("menu"), QStringLiteral("Scegli un esercizio."));
}

Frase FraseEsercizio(const QString &schermata)
{
    for (const BottoneMenu &bottone : BottoniMenu) {
        // The match is exact, case included; only the key is lowered, so "Form26" gives
        // "menu-form26" while "form26" finds nothing.
        if (schermata == QLatin1String(bottone.schermata))
            return Crea(QStringLiteral("menu-") + schermata.toLower(),
                        QString::fromUtf8(bottone.testo));
    }
    return {};
}

Frase FraseInsegnante()
{
    return Crea(QStringLiteral("menu-insegnante"), QStringLiteral("Area dell'insegnante"));
}

Frase FraseEsciMenu()
{
    return Crea(QStringLiteral("menu-esci"), QStringLiteral("Esci dal programma"));
}

Frase FraseCambiaBambino()
{
    return Crea(QStringLiteral("menu-cambia-bambino"), QStringLiteral("Cambia bambino"));
}

Frase FraseAttende()
{
    return Crea(QStringLiteral("menu-attende"),
                QStringLiteral("Aspetta il bottone avanti dopo ogni risposta giusta"));
}

Frase FraseProsegue()
{
    return Crea(QStringLiteral("menu-prosegue"),
                QStringLiteral("Va avanti da solo dopo ogni risposta giusta"));
}

Frase FraseUscita()
{
    return Crea(QStringLiteral("esci-programma"), QStringLiteral("Vuoi uscire dal programma?"));
}

Frase FraseTornaAlMenu()
{
    return Crea(QStringLiteral("torna-menu"), QStringLiteral("Vuoi tornare al menù?"));
}

namespace {

// A recording file named after the child would put the name on the disk and in any list of
// files: the key only tells one name from another.
QString Impronta(const QString &nome)
{
    // Sixteen hex digits are the first 64 bits of the hash. The same spelling always gives the
    // same key, but a change of case or accent gives another. Changing the length or the hash
    // would leave recordings already named by the old key unmatched.
    return QString::fromLatin1(
        QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

Frase FraseNome(const QString &nome)
{
    return Crea(QStringLiteral("nome-") + Impronta(nome), nome);
}

// Shares the hash with FraseNome under another tag, so one name has two separate keys.
Frase FraseSaluto(const QString &nome)
{
    return Crea(QStringLiteral("saluto-") + Impronta(nome),
                QStringLiteral("Ciao, ") + nome + QStringLiteral("! Scegli un esercizio."));
}

// Nothing here removes duplicates: each key comes out once only because the loops never repeat a
// tag with the same numbers.
QList<Frase> TutteLeFrasi()
{
    QList<Frase> frasi;
    // The runs: the missing number 1..8 between its neighbours, the next after 0..8, the one
    // before 2..9.
    for (int n = 1; n <= 8; ++n)
        frasi << FraseTra(n - 1, n + 1);
    // Here n is the number shown, not the answer: it stops at 8 so that the answer stays within 9.
    for (int n = 0; n <= 8; ++n)
        frasi << FraseDopo(n);
    for (int n = 2; n <= MassimoCifra; ++n)
        frasi << FrasePrima(n);
    // The towers: the child's tower 2..8 between towers one brick lower and higher.
    for (int n = 1; n <= 7; ++n)
        frasi << FraseTorreTra(n, n + 2) << FraseTorreDopo(n) << FraseTorrePrima(n + 2);
    for (int n = 0; n <= MassimoCifra; ++n)
        frasi << FraseAbaco(n);
    frasi << FraseContaPalline(true) << FraseContaPalline(false) << FraseScriviNumero(true)
          << FraseScriviNumero(false);
    // All 100 ordered pairs, equal ones included: 3 and 5 is a different question, with a
    // different key, from 5 and 3.
    for (int a = 0; a <= MassimoCifra; ++a) {
        for (int b = 0; b <= MassimoCifra; ++b)
            frasi << FraseConfronto(a, b);
    }
    // Additions: a sum of 4..9, its first addend shown never 0.
    for (int c = 4; c <= MassimoCifra; ++c) {
        // One pass makes the three forms. With c = 7 and a = 3 they are 3 + 4 = ___, 3 + ___ = 7
        // and ___ + 3 = 7: in the last, a stands as the second addend. No sum repeats across
        // values of c, since its two addends fix c.
        for (int a = 1; a <= c; ++a)
            frasi << FraseSomma(a, c - a) << FraseAddendoDopo(a, c) << FraseAddendoPrima(a, c);
    }
    // Subtractions from 1..9: taken away 0..a, any result; a result 0..a-1 when the number taken
    // away is asked; a result at least 1 when the first number is.
    for (int a = 1; a <= MassimoCifra; ++a) {
        for (int b = 0; b <= a; ++b)
            frasi << FraseDifferenza(a, b);
        // Stopping before a keeps the number to be found, a - c, at least 1: from 7 the results 0
        // to 6 ask for 7 down to 1.
        for (int c = 0; c < a; ++c)
            frasi << FraseSottraendo(a, c);
        // ___ - b = c: the first number is a, b what was taken away.
        for (int c = 1; c <= a; ++c)
            frasi << FraseMinuendo(a - c, c);
    }
    // Counts below the list's length pass through Turno unchanged, so each word is taken once.
    for (std::size_t i = 0; i < Lodi.size(); ++i)
        frasi << FraseLode(int(i));
    for (std::size_t i = 0; i < Riprove.size(); ++i)
        frasi << FraseRiprova(int(i));
    frasi << FraseAvvio() << FraseChiSei() << FraseMenu();
    // Driven by the same table that FraseEsercizio searches, so each name is found and a new row
    // enters the catalogue by itself.
    for (const BottoneMenu &bottone : BottoniMenu)
        frasi << FraseEsercizio(QString::fromLatin1(bottone.schermata));
    frasi << FraseInsegnante() << FraseEsciMenu() << FraseCambiaBambino() << FraseAttende()
          << FraseProsegue() << FraseUscita() << FraseTornaAlMenu();
    return frasi;
}
