/*
 * Turns recorded answers into what a teacher reads: a table for the class, and for one child a
 * page with totals, trends, frequent mistakes, sessions and a line of advice. The common thread is
 * the column number, the position of an exercise in Esercizi(), which IndiceEsercizio finds from a
 * row's screen and type. Rows of an unlisted exercise get -1 and stay out of the figures by
 * exercise, though totals and sessions still count them. Raccolta gathers answers one by one and
 * cifre() closes the sums. InizioPeriodo only supplies a starting instant; no calculation here
 * filters rows by it.
 */
#include "Analisi.h"

#include "NumeriInLettere.h"

#include <QHash>
#include <QMap>
#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace {

// The median as the header defines it: the lower middle one of an even count.
qint64 Mediana(std::vector<qint64> &tempi)
{
    if (tempi.empty())
        return -1;
    // Four times give index 1 and five give index 2. The size is unsigned, so the subtraction
    // relies on the empty case having returned already.
    const auto mezzo = tempi.begin() + qsizetype(tempi.size() - 1) / 2;
    // Only the element at mezzo is put in its sorted place, which is cheaper than a full sort but
    // leaves the caller's vector reordered.
    std::nth_element(tempi.begin(), mezzo, tempi.end());
    return *mezzo;
}

// The figures of a set of answers, gathered one answer at a time.
struct Raccolta {
    qint64 risposte = 0;
    qint64 giuste = 0;
    std::vector<qint64> tempi;
    qint64 ultimoIstante = 0;
    // Points into the row last chosen instead of copying its text for each answer, so the rows
    // must stay alive and unmoved until cifre() has run.
    const QString *ultima = nullptr;

    void aggiungi(const RigaRegistro &riga)
    {
        ++risposte;
        if (riga.giusta)
            ++giuste;
        tempi.push_back(riga.millisecondi);
        // Equal moments: the later row, as the registro reads them oldest first.
        if (!ultima || riga.istante >= ultimoIstante) {
            ultimoIstante = riga.istante;
            ultima = &riga.momento;
        }
    }

    // Not const, because finding the median reorders tempi; the counts are untouched and more
    // answers may still be added afterwards. With no answers the median is -1 and the last moment
    // keeps its default.
    Cifre cifre()
    {
        Cifre c;
        c.risposte = risposte;
        c.giuste = giuste;
        c.medianaMs = Mediana(tempi);
        if (ultima)
            c.ultima = *ultima;
        return c;
    }
};

// A share as a whole percentage, rounded to the nearest (a half up), in integers so that
// 0.845 is never 84 by a float's error.
qint64 Percento(qint64 giuste, qint64 risposte)
{
    // Adding half the divisor before dividing does the rounding: 169 of 200 gives 34000 / 400 =
    // 85, and 1 of 3 gives 203 / 6 = 33. The number of answers must be above zero, which callers
    // check first.
    return (giuste * 200 + risposte) / (2 * risposte);
}

// The article before a percentage as it is read aloud: "l'80%", "l'11%", "il 45%".
QString ConArticolo(qint64 percento)
{
    // These are the numbers from 0 to 100 whose Italian names begin with a vowel: uno, otto,
    // undici and the eighties.
    const bool vocale =
        percento == 1 || percento == 8 || percento == 11 || (percento >= 80 && percento <= 89);
    return (vocale ? QStringLiteral("l'") : QStringLiteral("il ")) + QString::number(percento) +
           QLatin1Char('%');
}

// "una volta", "due volte" ... "dieci volte", then digits: "12 volte".
QString Volte(qint64 n)
{
    if (n == 1)
        return QStringLiteral("una volta");
    if (n >= 2 && n <= 10)
        return LettereDi(n).toLower() + QStringLiteral(" volte");
    return QStringLiteral("%1 volte").arg(n);
}

// Answers an exercise needs before the advice weighs it: fewer say too little of a child.
constexpr qint64 RisposteBastano = 10;
// The advice's bar for "well learned", the same as the table's top band.
constexpr qint64 PercentoBene = 80;

// Looks up the column of a screen and a type, remembering the last one: the registro's rows
// come in runs of the same exercise.
class Colonne {
public:
    int di(const RigaRegistro &riga)
    {
        // A result of -1 is remembered like any other, so a run of rows from an unlisted exercise
        // searches the list only once.
        if (riga.schermata != schermata_ || riga.tipo != tipo_) {
            schermata_ = riga.schermata;
            tipo_ = riga.tipo;
            indice_ = IndiceEsercizio(schermata_, tipo_);
        }
        return indice_;
    }

private:
    QString schermata_;
    QString tipo_;
    int indice_ = -1;
};

} // namespace

QString NomePeriodo(Periodo periodo)
{
    switch (periodo) {
    case Periodo::Oggi:
        return QStringLiteral("oggi");
    case Periodo::Settimana:
        return QStringLiteral("questa settimana");
    case Periodo::Mese:
        return QStringLiteral("questo mese");
    // Leaves the switch for the final return, which also gives a value outside the enumeration a
    // name.
    case Periodo::Tutto:
        break;
    }
    return QStringLiteral("tutto");
}

qint64 InizioPeriodo(Periodo periodo, const QDateTime &adesso)
{
    QDate giorno = adesso.date();
    switch (periodo) {
    case Periodo::Oggi:
        break;
    case Periodo::Settimana:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days, a
        // Sunday six and a Monday none.
        giorno = giorno.addDays(1 - giorno.dayOfWeek());
        break;
    case Periodo::Mese:
        giorno = QDate(giorno.year(), giorno.month(), 1);
        break;
    case Periodo::Tutto:
        // Zero is the start of the epoch, a fixed lower bound that needs no calendar work.
        return 0;
    }
    // The same clock as `adesso`: its zone, its fixed offset or the system's local time.
    QDateTime inizio = adesso;
    inizio.setDate(giorno);
    inizio.setTime(QTime(0, 0));
    // Where a zone skips midnight (a summer time change at 00:00), the day starts at the first
    // moment it has.
    for (int minuti = 30; !inizio.isValid() && minuti <= 180; minuti += 30) {
        // Each try starts again from `adesso`, so nothing of the invalid value is carried over.
        // The tries go 00:30, 01:00 and so on up to 03:00, and stop at the first time that exists.
        inizio = adesso;
        inizio.setDate(giorno);
        inizio.setTime(QTime(0, 0).addSecs(minuti * 60));
    }
    return inizio.toMSecsSinceEpoch();
}

const QList<Esercizio> &Esercizi()
{
    // The order matters beyond display: a position here is the column in the table, the index kept
    // in trends and mistakes, and the last tie-break in the advice. A screen with several types
    // needs one entry for each, with the type spelled as the rows hold it once trimmed. The list
    // is built on first use and then shared by reference.
    static const QList<Esercizio> esercizi = {
        {QStringLiteral("Form7"),
         {},
         QStringLiteral("scrivi il numero in cifre"),
         QStringLiteral("in cifre")},
        {QStringLiteral("Form8"),
         {},
         QStringLiteral("scrivi il numero in lettere"),
         QStringLiteral("in lettere")},
        {QStringLiteral("Form4"),
         {},
         QStringLiteral("dal numero all'abaco (fino a 9)"),
         QStringLiteral("all'abaco")},
        {QStringLiteral("Form5"),
         {},
         QStringLiteral("dall'abaco al numero in lettere (fino a 9)"),
         QStringLiteral("abaco→lettere")},
        {QStringLiteral("Form6"),
         {},
         QStringLiteral("dall'abaco al numero in cifre (fino a 9)"),
         QStringLiteral("abaco→cifre")},
        {QStringLiteral("Form15"), {}, QStringLiteral("> < ="), QStringLiteral("> < =")},
        {QStringLiteral("Form17"),
         {},
         QStringLiteral("trova il numero in mezzo"),
         QStringLiteral("in mezzo")},
        {QStringLiteral("Form18"),
         {},
         QStringLiteral("trova il numero davanti"),
         QStringLiteral("davanti")},
        {QStringLiteral("Form19"),
         {},
         QStringLiteral("trova il numero dietro"),
         QStringLiteral("dietro")},
        {QStringLiteral("Form12"),
         {},
         QStringLiteral("trova la torre in mezzo"),
         QStringLiteral("torre in mezzo")},
        {QStringLiteral("Form13"),
         {},
         QStringLiteral("trova la torre successiva"),
         QStringLiteral("torre dopo")},
        {QStringLiteral("Form14"),
         {},
         QStringLiteral("trova la torre precedente"),
         QStringLiteral("torre prima")},
        {QStringLiteral("Form26"), QStringLiteral("trova la somma"),
         QStringLiteral("addizioni: trova la somma"), QStringLiteral("+ somma")},
        {QStringLiteral("Form26"), QStringLiteral("trova un addendo"),
         QStringLiteral("addizioni: trova un addendo"), QStringLiteral("+ addendo")},
        {QStringLiteral("Form26"), QStringLiteral("misti"), QStringLiteral("addizioni: misti"),
         QStringLiteral("+ misti")},
        {QStringLiteral("Form27"), QStringLiteral("trova il resto"),
         QStringLiteral("sottrazioni: trova il resto"), QStringLiteral("− resto")},
        {QStringLiteral("Form27"), QStringLiteral("trova un numero"),
         QStringLiteral("sottrazioni: trova un numero"), QStringLiteral("− numero")},
    };
    return esercizi;
}

int IndiceEsercizio(const QString &schermata, const QString &tipo)
{
    const QList<Esercizio> &esercizi = Esercizi();
    // The menu keeps one type with a space at its end; the screen reports it trimmed, and an
    // older row may hold it whole.
    const QString tipoPulito = tipo.trimmed();
    // For a screen with types, a type that matches no entry runs through to -1 rather than falling
    // into a neighbouring column.
    for (int i = 0; i < esercizi.size(); ++i) {
        const Esercizio &e = esercizi[i];
        if (e.schermata != schermata)
            continue;
        // The screens without types are one column whatever the row says of a type.
        if (e.tipo.isEmpty() || e.tipo == tipoPulito)
            return i;
    }
    return -1;
}

// The pointers must not be null, and the rows need to live only for this call, since cifre()
// copies the one text it keeps. An empty list gives zero counts and a median of -1.
Cifre CalcolaCifre(const QList<const RigaRegistro *> &righe)
{
    Raccolta raccolta;
    raccolta.tempi.reserve(size_t(righe.size()));
    for (const RigaRegistro *riga : righe)
        raccolta.aggiungi(*riga);
    return raccolta.cifre();
}

TabellaClasse CalcolaTabella(const QList<Bambino> &classe, const QList<RigaRegistro> &righe)
{
    const int colonne = int(Esercizi().size());
    // Maps a child's id to the row position in `classe`, so that each answer finds its row without
    // a search through the class.
    QHash<QUuid, int> righeDi;
    righeDi.reserve(classe.size());
    for (int i = 0; i < classe.size(); ++i)
        righeDi.insert(classe[i].id, i);
    // The index just past the last child: with 25 children the rows are 0 to 24 and the answers
    // without a child go to row 25, hence the extra element in the vectors below.
    const int senzaNome = int(classe.size());

    // One more row for the answers of nobody, dropped at the end when empty.
    std::vector<std::vector<Raccolta>> celle(size_t(senzaNome + 1),
                                             std::vector<Raccolta>(size_t(colonne)));
    std::vector<Raccolta> totali(size_t(senzaNome + 1));
    Colonne colonna;
    for (const RigaRegistro &riga : righe) {
        int r = senzaNome;
        if (!riga.bambino.isNull()) {
            const auto trovato = righeDi.constFind(riga.bambino);
            // A child no longer in the class (removed on another computer of a lab): not a
            // row of this class, and not "senza nome" either.
            if (trovato == righeDi.constEnd())
                continue;
            r = *trovato;
        }
        // Added before the column is looked up, so a child's total may exceed the sum of the cells
        // when some answers belong to no listed exercise.
        totali[size_t(r)].aggiungi(riga);
        const int c = colonna.di(riga);
        if (c >= 0)
            celle[size_t(r)][size_t(c)].aggiungi(riga);
    }

    TabellaClasse tabella;
    tabella.bambini = classe;
    const bool conSenzaNome = totali[size_t(senzaNome)].risposte > 0;
    if (conSenzaNome) {
        Bambino nessuno;
        nessuno.nome = QStringLiteral("senza nome");
        nessuno.risposte = totali[size_t(senzaNome)].risposte;
        tabella.bambini.append(nessuno);
    }
    // Stops short of the extra row when it is empty, keeping bambini, celle and totali the same
    // length and in the same order.
    const int quante = senzaNome + (conSenzaNome ? 1 : 0);
    tabella.celle.reserve(quante);
    tabella.totali.reserve(quante);
    for (int r = 0; r < quante; ++r) {
        QList<Cifre> riga;
        riga.reserve(colonne);
        // Taken by non-const reference because cifre() reorders the times. A cell without answers
        // is still appended, so each row has one entry per column.
        for (Raccolta &cella : celle[size_t(r)])
            riga.append(cella.cifre());
        tabella.celle.append(riga);
        tabella.totali.append(totali[size_t(r)].cifre());
    }
    return tabella;
}

QString TestoQuota(const Cifre &cifre)
{
    // Must come before Percento, which divides by the number of answers.
    if (cifre.risposte <= 0)
        return QStringLiteral("—");
    return QStringLiteral("%1%").arg(Percento(cifre.giuste, cifre.risposte));
}

int FasciaQuota(const Cifre &cifre)
{
    if (cifre.risposte <= 0)
        return 0;
    // On the percentage shown, so that a cell reading "80%" is never in the band below.
    const qint64 percento = Percento(cifre.giuste, cifre.risposte);
    // 159 answers of 200 are 79.5%, shown as 80% and so placed in band 3; likewise 99 of 200 show
    // as 50% and reach band 2.
    if (percento < 50)
        return 1;
    if (percento < PercentoBene)
        return 2;
    return 3;
}

QList<Andamento> CalcolaAndamento(const QList<RigaRegistro> &righe)
{
    const int colonne = int(Esercizi().size());
    // QMap keeps its keys sorted, so the points come out in order of day whatever the order of the
    // rows. A day without answers has no point at all.
    std::vector<QMap<QDate, Punto>> giorni(static_cast<size_t>(colonne));
    Colonne colonna;
    // The day is the first ten characters of the moment as kept; runs of one day are common.
    QString ultimoTesto;
    QDate ultimoGiorno;
    for (const RigaRegistro &riga : righe) {
        const int c = colonna.di(riga);
        if (c < 0)
            continue;
        const QStringView testo = QStringView(riga.momento).left(10);
        // The date is parsed only when the text changes. A text that cannot be parsed is
        // remembered too, with an invalid day, and its rows are skipped below.
        if (testo != ultimoTesto) {
            ultimoTesto = testo.toString();
            ultimoGiorno = QDate::fromString(ultimoTesto, Qt::ISODate);
        }
        if (!ultimoGiorno.isValid())
            continue;
        Punto &punto = giorni[size_t(c)][ultimoGiorno];
        punto.giorno = ultimoGiorno;
        ++punto.risposte;
        if (riga.giusta)
            ++punto.giuste;
    }
    QList<Andamento> andamento;
    for (int c = 0; c < colonne; ++c) {
        // Exercises never answered are left out, so a position in the result is not a column;
        // linea.esercizio carries the column instead.
        if (giorni[size_t(c)].isEmpty())
            continue;
        Andamento linea;
        linea.esercizio = c;
        linea.punti = giorni[size_t(c)].values();
        andamento.append(linea);
    }
    return andamento;
}

QList<DomandaSbagliata> PiuSbagliate(const QList<RigaRegistro> &righe, int quante)
{
    struct Voce {
        DomandaSbagliata domanda;
        qint64 ultimoSbaglio = 0;
        int ordine = 0;
    };
    // Holds positions in `voci` rather than pointers, because appending to the list may move its
    // elements.
    QHash<QPair<int, QString>, int> indice;
    QList<Voce> voci;
    Colonne colonna;
    for (const RigaRegistro &riga : righe) {
        const int c = colonna.di(riga);
        if (c < 0)
            continue;
        // The column is part of the key, so the same question text in two exercises is counted
        // apart.
        const QPair<int, QString> chiave(c, riga.domanda);
        auto trovato = indice.find(chiave);
        if (trovato == indice.end()) {
            Voce nuova;
            nuova.domanda.esercizio = c;
            nuova.domanda.domanda = riga.domanda;
            // Taken from the first row seen for this question; later rows do not change it.
            nuova.domanda.attesa = riga.rispostaAttesa;
            nuova.ordine = int(voci.size());
            trovato = indice.insert(chiave, int(voci.size()));
            voci.append(nuova);
        }
        Voce &voce = voci[*trovato];
        // Counts right answers as well, while sbagliate below counts only wrong ones: three tries
        // with one mistake give 3 and 1.
        ++voce.domanda.volte;
        if (riga.giusta)
            continue;
        ++voce.domanda.sbagliate;
        // The maximum makes the latest mistake come out right even if the rows are not in time
        // order.
        voce.ultimoSbaglio = std::max(voce.ultimoSbaglio, riga.istante);
        QList<Sbaglio> &date = voce.domanda.date;
        // Answers are compared exactly as typed, so a difference in case or spacing makes a
        // separate entry.
        const auto data = std::find_if(date.begin(), date.end(), [&riga](const Sbaglio &s) {
            return s.risposta == riga.rispostaData;
        });
        if (data != date.end())
            ++data->volte;
        else
            date.append({riga.rispostaData, 1});
    }

    QList<Voce> sbagliate;
    for (Voce &voce : voci) {
        if (voce.domanda.sbagliate == 0)
            continue;
        // Stable: answers given equally often stay in the order first given.
        std::stable_sort(voce.domanda.date.begin(), voce.domanda.date.end(),
                         [](const Sbaglio &a, const Sbaglio &b) { return a.volte > b.volte; });
        // The entry may be moved from, since `voci` is not read again after this loop.
        sbagliate.append(std::move(voce));
    }
    // Most mistakes first, then the most recent mistake, then first appearance. `ordine` is
    // unique, so two entries never tie and the plain sort always gives the same list.
    std::sort(sbagliate.begin(), sbagliate.end(), [](const Voce &a, const Voce &b) {
        if (a.domanda.sbagliate != b.domanda.sbagliate)
            return a.domanda.sbagliate > b.domanda.sbagliate;
        if (a.ultimoSbaglio != b.ultimoSbaglio)
            return a.ultimoSbaglio > b.ultimoSbaglio;
        return a.ordine < b.ordine;
    });
    QList<DomandaSbagliata> risultato;
    // The cut comes after the sort, so the worst questions survive it; a `quante` of zero or less
    // gives an empty list.
    for (int i = 0; i < sbagliate.size() && i < quante; ++i)
        risultato.append(sbagliate[i].domanda);
    return risultato;
}

QString DescriviSbaglio(const DomandaSbagliata &domanda)
{
    // The first few answers given say the mistake; a long tail only hides it.
    constexpr int Mostrate = 4;
    QStringList pezzi;
    qint64 altre = 0;
    // Relies on the answers arriving most frequent first, as PiuSbagliate leaves them. With counts
    // 5, 3, 2, 1, 1, 1 the first four are written out and the last two are summed into "altro due
    // volte".
    for (int i = 0; i < domanda.date.size(); ++i) {
        const Sbaglio &s = domanda.date[i];
        if (i >= Mostrate) {
            altre += s.volte;
            continue;
        }
        // An answer of nothing but spaces would look like empty quotes, so it is worded as
        // "niente"; other answers are quoted with their spaces kept.
        const QString data = s.risposta.trimmed().isEmpty()
                                 ? QStringLiteral("niente")
                                 : QStringLiteral("«%1»").arg(s.risposta);
        pezzi << data + QLatin1Char(' ') + Volte(s.volte);
    }
    QString testo =
        QStringLiteral("«%1» risposto ").arg(domanda.domanda) + pezzi.join(QStringLiteral(", "));
    if (altre > 0)
        testo += QStringLiteral(", altro ") + Volte(altre);
    return testo;
}

QList<Sessione> CalcolaSessioni(const QList<RigaRegistro> &righe)
{
    struct Voce {
        Sessione sessione;
        qint64 primo = 0;
        qint64 ultimo = 0;
    };
    // Answers are grouped by session id alone, so rows that share an id form one session even when
    // they are not consecutive.
    QHash<QUuid, int> indice;
    QList<Voce> voci;
    for (const RigaRegistro &riga : righe) {
        auto trovato = indice.constFind(riga.sessione);
        if (trovato == indice.constEnd()) {
            Voce nuova;
            nuova.sessione.id = riga.sessione;
            nuova.sessione.inizio = riga.momento;
            nuova.sessione.fine = riga.momento;
            nuova.primo = riga.istante;
            nuova.ultimo = riga.istante;
            trovato = indice.insert(riga.sessione, int(voci.size()));
            voci.append(nuova);
        }
        // The reference is taken only after any append, which could have moved the list's
        // elements.
        Voce &voce = voci[*trovato];
        ++voce.sessione.risposte;
        if (riga.giusta)
            ++voce.sessione.giuste;
        // Together with the test below, this finds both ends whatever the row order. For equal
        // instants the start keeps the earlier row and the end takes the later one.
        if (riga.istante < voce.primo) {
            voce.primo = riga.istante;
            voce.sessione.inizio = riga.momento;
        }
        if (riga.istante >= voce.ultimo) {
            voce.ultimo = riga.istante;
            voce.sessione.fine = riga.momento;
        }
    }
    // The newest session comes first; sessions that start at the same instant stay in the order
    // they were met.
    std::stable_sort(voci.begin(), voci.end(),
                     [](const Voce &a, const Voce &b) { return a.primo > b.primo; });
    QList<Sessione> sessioni;
    sessioni.reserve(voci.size());
    for (Voce &voce : voci) {
        // Measured from the first answer to the last, so a session with a single answer lasts 0
        // and the time spent on its first question is not included.
        voce.sessione.durataMs = voce.ultimo - voce.primo;
        sessioni.append(voce.sessione);
    }
    return sessioni;
}

// Looks for the weakest exercise with enough answers and advises practising it when it is below
// the bar. Otherwise it praises, and adds the next exercise to try if one is still untried or has
// few answers.
QString Consiglio(const QList<RigaRegistro> &righe)
{
    if (righe.isEmpty())
        return QStringLiteral("Ancora nessuna risposta.");
    const int colonne = int(Esercizi().size());
    std::vector<qint64> risposte(static_cast<size_t>(colonne), 0);
    std::vector<qint64> giuste(static_cast<size_t>(colonne), 0);
    Colonne colonna;
    for (const RigaRegistro &riga : righe) {
        const int c = colonna.di(riga);
        if (c < 0)
            continue;
        ++risposte[size_t(c)];
        if (riga.giusta)
            ++giuste[size_t(c)];
    }
    // The weakest exercise among those with enough answers: the lowest share; with equal
    // shares the one with more answers (the surer figure), then the first column.
    int debole = -1;
    int provati = 0;
    for (int c = 0; c < colonne; ++c) {
        const qint64 n = risposte[size_t(c)];
        if (n < RisposteBastano)
            continue;
        // Counts the exercises that were weighed, which later chooses between the singular and the
        // plural praise.
        ++provati;
        if (debole < 0) {
            debole = c;
            continue;
        }
        const qint64 nd = risposte[size_t(debole)];
        // giuste/n < giusteD/nd, in integers.
        const qint64 sinistra = giuste[size_t(c)] * nd;
        // Multiplying crosswise avoids division: 7 of 10 against 15 of 20 compares 140 with 150,
        // so the first is weaker. For 8 of 10 and 16 of 20 both sides are 160, and the one with 20
        // answers is taken.
        const qint64 destra = giuste[size_t(debole)] * n;
        if (sinistra < destra || (sinistra == destra && n > nd))
            debole = c;
    }
    const auto nome = [](int c) {
        return QStringLiteral("«%1»").arg(Esercizi()[c].nome);
    };
    if (debole < 0) {
        // The total given is that of all rows, including those of exercises outside the list.
        return QStringLiteral("Ancora poche risposte per un consiglio: nessun esercizio ne ha "
                              "almeno %1 (in tutto %2).")
            .arg(RisposteBastano)
            .arg(righe.size());
    }
    const qint64 n = risposte[size_t(debole)];
    const qint64 percento = Percento(giuste[size_t(debole)], n);
    // The weakest exercise decides for all: if even its rounded share reaches the bar, so do the
    // others weighed, which is what lets the praise below say "tutti".
    if (percento < PercentoBene) {
        return QStringLiteral("Da esercitare: %1, giuste %2 di %3 risposte.")
            .arg(nome(debole), ConArticolo(percento))
            .arg(n);
    }
    // Each arg call fills the lowest-numbered markers still left, so the calls must follow the
    // numbering in the text.
    QString lode = provati == 1
                       ? QStringLiteral("Bene: %1 è giusto %2 di %3 risposte.")
                             .arg(nome(debole), ConArticolo(percento))
                             .arg(n)
                       : QStringLiteral("Bene: tutti i %1 esercizi con almeno %2 risposte sono "
                                        "giusti all'%3% o più (il più basso, %4, %5 di %6).")
                             .arg(provati)
                             .arg(RisposteBastano)
                             .arg(PercentoBene)
                             .arg(nome(debole), ConArticolo(percento))
                             .arg(n);
    // Something new next: the first exercise never tried, else the one tried least.
    int nuovo = -1;
    for (int c = 0; c < colonne && nuovo < 0; ++c) {
        if (risposte[size_t(c)] == 0)
            nuovo = c;
    }
    if (nuovo >= 0)
        return lode + QStringLiteral(" Da provare: %1, mai fatto.").arg(nome(nuovo));
    int meno = -1;
    for (int c = 0; c < colonne; ++c) {
        // Only exercises below the threshold qualify, and the strict comparison keeps the first
        // column when two have equally few answers. If none qualifies, the praise stands alone.
        if (risposte[size_t(c)] < RisposteBastano &&
            (meno < 0 || risposte[size_t(c)] < risposte[size_t(meno)]))
            meno = c;
    }
    if (meno >= 0) {
        // Between 1 and 9 here, as an exercise with no answers has already returned above.
        const qint64 poche = risposte[size_t(meno)];
        return lode + QStringLiteral(" Da provare di più: %1, %2.")
                          .arg(nome(meno), poche == 1
                                               ? QStringLiteral("una sola risposta")
                                               : QStringLiteral("solo %1 risposte").arg(poche));
    }
    return lode;
}

// Each row is counted as this child's without looking at its `bambino` field, so the caller must
// pass only the rows of that child, already limited to the period wanted.
PaginaBambino CalcolaPagina(const Bambino &bambino, const QList<RigaRegistro> &righe)
{
    PaginaBambino pagina;
    pagina.bambino = bambino;
    const int colonne = int(Esercizi().size());
    std::vector<Raccolta> perEsercizio(static_cast<size_t>(colonne));
    Raccolta totale;
    totale.tempi.reserve(size_t(righe.size()));
    Colonne colonna;
    for (const RigaRegistro &riga : righe) {
        totale.aggiungi(riga);
        const int c = colonna.di(riga);
        if (c >= 0)
            perEsercizio[size_t(c)].aggiungi(riga);
    }
    pagina.totale = totale.cifre();
    // One entry per column, in the order of Esercizi(), including exercises without answers.
    for (Raccolta &r : perEsercizio)
        pagina.perEsercizio.append(r.cifre());
    // From here each part makes its own pass over the same rows and shares no state with the
    // others, so their order is free.
    pagina.andamento = CalcolaAndamento(righe);
    pagina.sbagliate = PiuSbagliate(righe);
    pagina.sessioni = CalcolaSessioni(righe);
    pagina.consiglio = Consiglio(righe);
    return pagina;
}
