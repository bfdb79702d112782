/*
 * Builds a made-up class with weeks of answers, stores them through a Registro, and adds up the
 * same answers in memory, so that a test can compare what the program reports with figures worked
 * out apart from it. The constructor first plans the answers day by day, by modular arithmetic on
 * child, day and column, then writes the plan, then turns it into the lists held for each child.
 * The query methods read those lists, so they are meaningful only when `errore` is empty. Apart
 * from the session ids nothing is random: the same "now" gives the same answers.
 */
#include "ClasseDiProva.h"

#include "NumeriInLettere.h"
#include "Registro.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>

namespace {

// The screens and types of the seventeen columns, in the menu's order (as the teacher's area
// lists them; written out here so that the fixture does not lean on the code it checks).
struct Colonna {
    const char *schermata;
    const char *tipo;
};
// A row's position is the column number used everywhere below, and the cases of QuesitoDi follow
// the same order. Form26 and Form27 fill several rows, told apart only by `tipo`.
constexpr Colonna ColonneDiProva[ClasseDiProva::Colonne] = {
    {"Form7", ""},
    {"Form8", ""},
    {"Form4", ""},
    {"Form5", ""},
    {"Form6", ""},
    {"Form15", ""},
    {"Form17", ""},
    {"Form18", ""},
    {"Form19", ""},
    {"Form12", ""},
    {"Form13", ""},
    {"Form14", ""},
    {"Form26", "trova la somma"},
    {"Form26", "trova un addendo"},
    {"Form26", "misti"},
    {"Form27", "trova il resto"},
    {"Form27", "trova un numero"},
};

struct Quesito {
    QString domanda;
    QString attesa;
    // The wrong answer: one more than expected, or one less.
    QString sbagliata;
};

QString Numero(int n)
{
    return QString::number(n);
}

// Question q (0-5) of column c, as the screens would write it, and a wrong answer to it.
Quesito QuesitoDi(int c, int q, bool piuUno)
{
    // Here a runs from 2 to 9 and b from 1 to 5, so a wrong answer of one less never drops below
    // zero: the lowest is b - 1 = 0. Both a and n grow with q, which keeps the six questions of a
    // column distinct.
    const int a = 2 + q + c % 3;
    const int b = 1 + (2 * q + c) % 5;
    const int d = piuUno ? 1 : -1;
    const int n = 10 + 7 * q + c;
    switch (c) {
    case 0:
        return {LettereDi(n), Numero(n), Numero(n + d)};
    case 1:
        return {Numero(n), LettereDi(n), LettereDi(n + d)};
    case 2:
    case 4:
        return {QStringLiteral("abaco: %1").arg(a), Numero(a), Numero(a + d)};
    case 3:
        return {QStringLiteral("abaco: %1").arg(a), LettereDi(a), LettereDi(a + d)};
    case 5: {
        static const QStringList segni = {QStringLiteral("<"), QStringLiteral("="),
                                          QStringLiteral(">")};
        // a < a + 1, a = a, a > a - 1.
        const int s = q % 3;
        // The second number is a + 1, a or a - 1 as s is 0, 1 or 2, matching the sign at segni[s].
        // The wrong sign is a neighbour in the circle; the added 3 keeps the index positive: s = 0
        // and d = -1 give 2, ">".
        return {QStringLiteral("%1 ___ %2").arg(a).arg(a + 1 - s), segni[s],
                segni[(s + 3 + d) % 3]};
    }
    case 6:
        return {QStringLiteral("%1 ___ %2").arg(a).arg(a + 2), Numero(a + 1), Numero(a + 1 + d)};
    case 7:
        return {QStringLiteral("___ %1").arg(a), Numero(a - 1), Numero(a - 1 + d)};
    case 8:
        return {QStringLiteral("%1 ___").arg(a), Numero(a + 1), Numero(a + 1 + d)};
    case 9:
        return {QStringLiteral("torri: %1 ___ %2").arg(a).arg(a + 2), Numero(a + 1),
                Numero(a + 1 + d)};
    case 10:
        return {QStringLiteral("torri: %1 ___").arg(a), Numero(a + 1), Numero(a + 1 + d)};
    case 11:
        return {QStringLiteral("torri: ___ %1").arg(a), Numero(a - 1), Numero(a - 1 + d)};
    case 12:
        return {QStringLiteral("%1 + %2 = ___").arg(a).arg(b), Numero(a + b), Numero(a + b + d)};
    case 13:
        return {QStringLiteral("%1 + ___ = %2").arg(a).arg(a + b), Numero(b), Numero(b + d)};
    case 14:
        return {QStringLiteral("___ + %1 = %2").arg(b).arg(a + b), Numero(a), Numero(a + d)};
    case 15:
        return {QStringLiteral("%1 - %2 = ___").arg(a + b).arg(b), Numero(a), Numero(a + d)};
    default:
        return {QStringLiteral("%1 - ___ = %2").arg(a + b).arg(a), Numero(b), Numero(b + d)};
    }
}

// Marks the children who do well everywhere: numbers 7, 15, 23 and so on.
bool Lode(int k)
{
    return k % 8 == 7;
}

// The column a child does badly in, or -1 for a Lode child, which no column equals. Child 0 gets
// column 1, child 3 column 16. The 17 here and in the constructor is the number of rows in
// ColonneDiProva and has to change with it.
int Debole(int k)
{
    return Lode(k) ? -1 : (5 * k + 1) % 17;
}

// Right answers out of each ten.
int GiustePerDieci(int k, int c)
{
    if (Lode(k))
        return 9;
    // Outside the weak column the rate runs from 5 to 10, so where (k + c) % 6 is 5 the child
    // makes no mistakes at all.
    return c == Debole(k) ? 2 : 5 + (k + c) % 6;
}

// One answer before it is written. `bambino` is an index into `bambini`, equal to Bambini for
// nobody, and `sessione` an index into the constructor's idSessioni.
struct Pianificata {
    int bambino = 0;
    int colonna = 0;
    QDateTime momento;
    Quesito quesito;
    bool giusta = false;
    qint64 ms = 0;
    int sessione = 0;
};

// A run of consecutive answers in one column; each child's session is made of two.
struct Blocco {
    int colonna;
    int risposte;
};

} // namespace

// The constructor takes the first Bambini names and later finds each child's id by name, so the
// list must be at least that long and hold no repeats.
QStringList ClasseDiProva::Nomi()
{
    return {QStringLiteral("Anna"),           QStringLiteral("Bruno"),
            QStringLiteral("Chiara"),         QStringLiteral("Davide D'Amico"),
            QStringLiteral("Élodie"),         QStringLiteral("Fabio"),
            QStringLiteral("Giulia"),         QStringLiteral("Ilaria"),
            QStringLiteral("Jacopo"),         QStringLiteral("Karim"),
            QStringLiteral("Lorenzo"),        QStringLiteral("Marta"),
            QStringLiteral("Niccolò"),        QStringLiteral("Noemi"),
            QStringLiteral("Olivia"),         QStringLiteral("Pietro"),
            QStringLiteral("Rebecca"),        QStringLiteral("Sofia"),
            QStringLiteral("Tommaso"),        QStringLiteral("Ugo"),
            QStringLiteral("Viola"),          QStringLiteral("Zoe"),
            QStringLiteral("Maria Teresa"),   QStringLiteral("Nicolò"),
            QStringLiteral("Gioia Dell'Orto")};
}

ClasseDiProva::ClasseDiProva(const QString &file, const QDateTime &adesso_) : adesso(adesso_)
{
    const QStringList nomi = Nomi();
    // Children, then nobody.
    for (int k = 0; k <= Bambini; ++k) {
        Bambino b;
        b.nome = k < Bambini ? nomi[k] : QString();
        // One empty list for each column, so that voci[c] can be indexed even where nothing was
        // answered.
        for (int c = 0; c < Colonne; ++c)
            b.voci.append(QList<Voce>());
        if (k < Bambini) {
            b.debole = Debole(k);
            // For a Lode child the columns drawn below are reduced modulo 15, which keeps column
            // 15 empty.
            b.maiProvato = Lode(k) ? 15 : -1;
        }
        bambini.append(b);
    }

    const auto alle = [this](const QDate &giorno, int ora, int minuto) {
        // On the clock of "now": its zone, its offset or the local time.
        QDateTime t = adesso;
        t.setDate(giorno);
        t.setTime(QTime(ora, minuto));
        return t;
    };

    // The answers, in time order for each child (the count j of a column follows it).
    QList<Pianificata> piano;
    // How many answers each child, and nobody in the last row, has given so far in each column.
    // This count picks the question, the outcome and the time taken.
    QList<QList<int>> contate(Bambini + 1, QList<int>(Colonne, 0));
    QList<QUuid> idSessioni;
    const QDate oggi = adesso.date();
    // From the oldest day to today, o being the number of days ago.
    for (int o = Giorni - 1; o >= 0; --o) {
        const QDate giorno = oggi.addDays(-o);
        for (int k = 0; k < Bambini; ++k) {
            // Each child is away one day in five: child 0 when o is 2, 7, 12.
            if ((k + o) % 5 == 2)
                continue;
            // Keeps the session's number s beside its start, because the sort below may swap the
            // two while the choice of columns still depends on s.
            struct Inizio {
                int s;
                QDateTime quando;
            };
            QList<Inizio> sessioni;
            const int quante = (k + o) % 3 == 0 ? 2 : 1;
            for (int s = 0; s < quante; ++s) {
                // Starts fall between 8:00 and 18:49. The hour wraps at 11, so the second session
                // can come first: for child 0 with o = 6, session 0 starts at 14:06 and session 1
                // at 8:06.
                QDateTime quando = alle(giorno, 8 + (3 * k + o + 5 * s) % 11, (7 * k + o) % 50);
                // Ten past midnight puts answers close to the change of day, where a date taken on
                // another clock could differ.
                if (s == 0 && (k + o) % 11 == 0)
                    quando = alle(giorno, 0, 10);
                sessioni.append({s, quando});
            }
            std::sort(sessioni.begin(), sessioni.end(),
                      [](const Inizio &x, const Inizio &y) { return x.quando < y.quando; });
            for (const Inizio &inizio : sessioni) {
                int c1 = (k + 2 * o + inizio.s) % 17;
                // On even days the first session goes to the weak column, which therefore gathers
                // plenty of answers.
                if (!Lode(k) && inizio.s == 0 && o % 2 == 0)
                    c1 = Debole(k);
                // The step is 3 to 7 columns, so the two blocks of a session never share one, even
                // after the reduction modulo 15.
                int c2 = (c1 + 3 + k % 5) % 17;
                if (Lode(k)) {
                    c1 %= 15;
                    c2 %= 15;
                }
                // Each block has 8 to 16 answers. At 15 seconds apart a session lasts under eight
                // minutes, so it neither crosses midnight nor runs into the child's other session,
                // hours away.
                const Blocco blocchi[2] = {{c1, 8 + (k + o + c1) % 9}, {c2, 8 + (k + o + c2) % 9}};
                const int n = blocchi[0].risposte + blocchi[1].risposte;
                // Left out whole when it would not end before "now".
                if (inizio.quando.addSecs(15 * (n - 1)) >= adesso)
                    continue;
                // The id and the counts are taken only for a session that is kept, so one left out
                // leaves no gap in either.
                const int sessione = int(idSessioni.size());
                idSessioni.append(QUuid::createUuid());
                int i = 0;
                for (const Blocco &blocco : blocchi) {
                    for (int r = 0; r < blocco.risposte; ++r, ++i) {
                        const int c = blocco.colonna;
                        const int j = contate[k][c]++;
                        const int q = j % 6;
                        Pianificata p;
                        p.bambino = k;
                        p.colonna = c;
                        p.momento = inizio.quando.addSecs(15 * i);
                        // The six questions come round in turn. The wrong answer is one more for
                        // two rounds, then one less for the third: j = 0 to 11 add one, j = 12 to
                        // 17 take one away.
                        p.quesito = QuesitoDi(c, q, (j / 6) % 3 != 2);
                        // In the weak column question 0 is wrong every time, even where the rate
                        // would allow it: j = 0 is wrong, j = 1 right, j = 30 wrong again.
                        p.giusta = j % 10 < GiustePerDieci(k, c) && !(c == Debole(k) && q == 0);
                        // Between 1000 and 4836 milliseconds, varied so that the median depends on
                        // which answers are selected.
                        p.ms = 1000 + 137 * ((7 * j + 3 * k + c) % 29);
                        p.sessione = sessione;
                        piano.append(p);
                    }
                }
            }
        }
        // Every third day has a session of 15 answers at noon with no child chosen, kept only if
        // its last answer, at 12:03:30, comes before "now".
        if (o % 3 == 1) {
            const int c = o % 17;
            const QDateTime mezzogiorno = alle(giorno, 12, 0);
            if (mezzogiorno.addSecs(15 * 14) < adesso) {
                const int sessione = int(idSessioni.size());
                idSessioni.append(QUuid::createUuid());
                for (int i = 0; i < 15; ++i) {
                    const int j = contate[Bambini][c]++;
                    Pianificata p;
                    p.bambino = Bambini;
                    p.colonna = c;
                    p.momento = mezzogiorno.addSecs(15 * i);
                    p.quesito = QuesitoDi(c, j % 6, true);
                    // The first of every three is wrong, so questions 0 and 3 are never answered
                    // rightly here.
                    p.giusta = j % 3 != 0;
                    p.ms = 1000 + 137 * ((7 * j + 3 * Bambini + c) % 29);
                    p.sessione = sessione;
                    piano.append(p);
                }
            }
        }
    }

    QElapsedTimer cronometro;
    cronometro.start();
    {
        // The registro lives only in this block: its destructor has run by the time the stopwatch
        // is read, so closing it counts in msCostruzione. Planning the answers does not.
        Registro registro(Registro::Luogo{file, {}, 2000});
        for (int k = 0; k < Bambini && errore.isEmpty(); ++k) {
            const QString esito = registro.aggiungiBambino(bambini[k].nome);
            if (!esito.isEmpty())
                errore = QStringLiteral("%1: %2").arg(bambini[k].nome, esito);
        }
        QHash<QString, QUuid> idDi;
        // The leading :: picks the registro's own Bambino, not the nested type of the same name.
        for (const ::Bambino &b : registro.classe())
            idDi.insert(b.nome, b.id);
        for (int k = 0; k < Bambini && errore.isEmpty(); ++k) {
            bambini[k].id = idDi.value(bambini[k].nome);
            if (bambini[k].id.isNull())
                errore = QStringLiteral("%1 non è nella classe").arg(bambini[k].nome);
        }
        // Without every child's id the answers could not be assigned, so nothing is written and
        // the figures stay empty.
        if (!errore.isEmpty())
            return;
        for (const Pianificata &p : piano) {
            Risposta r;
            r.momento = p.momento;
            r.bambino = bambini[p.bambino].id;
            r.sessione = idSessioni[p.sessione];
            r.schermata = QString::fromLatin1(ColonneDiProva[p.colonna].schermata);
            r.tipo = QString::fromLatin1(ColonneDiProva[p.colonna].tipo);
            r.domanda = p.quesito.domanda;
            r.rispostaAttesa = p.quesito.attesa;
            r.rispostaData = p.giusta ? p.quesito.attesa : p.quesito.sbagliata;
            r.giusta = p.giusta;
            r.millisecondi = p.ms;
            registro.tieni(r);
        }
        registro.svuota();
        // Read after svuota, once the queue has been dealt with, so that it covers the whole
        // batch. An error found here does not stop the figures below from being filled from the
        // plan.
        const Registro::Condizione condizione = registro.condizione();
        if (condizione.perse > 0)
            errore = QStringLiteral("%1 risposte perse").arg(condizione.perse);
        else if (!condizione.avvisi.isEmpty())
            errore = condizione.avvisi.join(QLatin1Char(' '));
    }
    msCostruzione = cronometro.elapsed();
    risposte = piano.size();

    // What was written, as plain figures.
    QList<QHash<QPair<int, QString>, int>> domandaDi(Bambini + 1);
    // From a session's number in the plan to its place in its child's list. One map serves
    // everybody, since a session belongs to a single child.
    QHash<int, int> sessioneDi;
    QHash<QUuid, qint64> inizioDi;
    for (const Pianificata &p : piano) {
        Bambino &b = bambini[p.bambino];
        Voce v;
        v.giorno = p.momento.date();
        v.istante = p.momento.toMSecsSinceEpoch();
        v.momento = MomentoIso(p.momento);
        v.giusta = p.giusta;
        v.ms = p.ms;
        b.voci[p.colonna].append(v);

        // The column is part of the key because different columns can write the same text: "abaco:
        // 5" occurs in columns 2, 3 and 4, and column 3 expects it in letters.
        const QPair<int, QString> chiave(p.colonna, p.quesito.domanda);
        if (!domandaDi[p.bambino].contains(chiave)) {
            domandaDi[p.bambino].insert(chiave, int(b.domande.size()));
            b.domande.append({p.colonna, p.quesito.domanda, p.quesito.attesa, 0, 0, 0, {}});
        }
        Domanda &d = b.domande[domandaDi[p.bambino].value(chiave)];
        ++d.volte;
        if (!p.giusta) {
            ++d.sbagliate;
            d.ultimoSbaglio = std::max(d.ultimoSbaglio, v.istante);
            // Wrong answers are tallied by their text, so a question has at most two entries: one
            // more and one less, or the two other signs.
            auto data = std::find_if(d.date.begin(), d.date.end(), [&p](const Data &x) {
                return x.risposta == p.quesito.sbagliata;
            });
            if (data == d.date.end())
                d.date.append({p.quesito.sbagliata, 1});
            else
                ++data->volte;
        }

        if (!sessioneDi.contains(p.sessione)) {
            sessioneDi.insert(p.sessione, int(b.sessioni.size()));
            Sessione s;
            s.id = idSessioni[p.sessione];
            s.inizio = v.momento;
            inizioDi.insert(s.id, v.istante);
            b.sessioni.append(s);
        }
        Sessione &s = b.sessioni[sessioneDi.value(p.sessione)];
        // Answers come 15 seconds apart in time order: the last one seen ends it.
        s.fine = v.momento;
        // Computed before the count goes up, so it measures from the first answer to this one: 0
        // for the first, 30000 for the third.
        s.durataMs = 15000 * s.risposte;
        ++s.risposte;
        if (p.giusta)
            ++s.giuste;
    }
    for (Bambino &b : bambini) {
        // Newest session first. The order comes from inizioDi, as the session itself holds its
        // start only as text.
        std::sort(b.sessioni.begin(), b.sessioni.end(),
                  [&inizioDi](const Sessione &x, const Sessione &y) {
                      return inizioDi.value(x.id) > inizioDi.value(y.id);
                  });
    }
}

// Sums up any selection of answers, in whatever order; an empty one gives a Cella left at its
// defaults.
ClasseDiProva::Cella ClasseDiProva::Figure(QList<Voce> voci)
{
    Cella cella;
    if (voci.isEmpty())
        return cella;
    cella.risposte = voci.size();
    qint64 ultimo = 0;
    QList<qint64> tempi;
    for (const Voce &v : voci) {
        if (v.giusta)
            ++cella.giuste;
        tempi.append(v.ms);
        // The moments have to be compared because totale passes the answers column by column, not
        // in time order. On a tie the later one in the list wins.
        if (cella.ultima.isEmpty() || v.istante >= ultimo) {
            ultimo = v.istante;
            cella.ultima = v.momento;
        }
    }
    std::sort(tempi.begin(), tempi.end());
    // With an even count this takes the lower of the two middle times, not their average: of 1000,
    // 1137, 1274 and 1411 it gives 1137.
    cella.medianaMs = tempi[(tempi.size() - 1) / 2];
    return cella;
}

// Counts answers from the day `dal` onwards, that day included; an invalid date means no limit.
// The indexes are not checked: `bambino` may go up to Bambini, which stands for nobody.
ClasseDiProva::Cella ClasseDiProva::cella(int bambino, int colonna, const QDate &dal) const
{
    QList<Voce> scelte;
    for (const Voce &v : bambini[bambino].voci[colonna]) {
        if (!dal.isValid() || v.giorno >= dal)
            scelte.append(v);
    }
    return Figure(scelte);
}

// Gathers the single answers of all columns before summing up, since a median cannot be worked out
// from the medians of the cells.
ClasseDiProva::Cella ClasseDiProva::totale(int bambino, const QDate &dal) const
{
    QList<Voce> scelte;
    for (const QList<Voce> &colonna : bambini[bambino].voci) {
        for (const Voce &v : colonna) {
            if (!dal.isValid() || v.giorno >= dal)
                scelte.append(v);
        }
    }
    return Figure(scelte);
}

// Relies on each column's answers being in time order: a new point starts whenever the date
// changes. Days without answers have no point.
QList<ClasseDiProva::Giorno> ClasseDiProva::giorni(int bambino, int colonna) const
{
    QList<Giorno> punti;
    for (const Voce &v : bambini[bambino].voci[colonna]) {
        if (punti.isEmpty() || punti.last().giorno != v.giorno)
            punti.append({v.giorno, 0, 0});
        ++punti.last().risposte;
        if (v.giusta)
            ++punti.last().giuste;
    }
    return punti;
}

// The position in `bambini`, or -1 when no entry has this id.
int ClasseDiProva::indiceDi(const QUuid &id) const
{
    for (int i = 0; i < bambini.size(); ++i) {
        if (bambini[i].id == id)
            return i;
    }
    return -1;
}
