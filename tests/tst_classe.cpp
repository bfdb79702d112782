/*
 * Checks the registro and the analysis functions against a class whose figures are known
 * beforehand. initTestCase must succeed first: it has ClasseDiProva fill one SQLite file, then
 * opens a Registro on that same file, and the other slots share both objects. Those slots take
 * rows or children from registro_, mostly pass them to a function such as CalcolaTabella or
 * CalcolaSessioni, and compare the result with what classe_ expects. A fixed moment stands in for
 * the clock, so the periods do not depend on the day of the run.
 */
#include "Analisi.h"
#include "ClasseDiProva.h"
#include "Registro.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>

// The test class written through the real registro into a real SQLite file, read back through
// it and through the teacher's area's figures, against the figures the class was made with.

namespace {

// The first difference between a cell as computed and as made, empty when none.
QString Differenza(const Cifre &trovate, const ClasseDiProva::Cella &attese)
{
    if (trovate.risposte != attese.risposte)
        return QStringLiteral("risposte %1, attese %2").arg(trovate.risposte).arg(attese.risposte);
    if (trovate.giuste != attese.giuste)
        return QStringLiteral("giuste %1, attese %2").arg(trovate.giuste).arg(attese.giuste);
    if (trovate.medianaMs != attese.medianaMs)
        return QStringLiteral("mediana %1, attesa %2").arg(trovate.medianaMs).arg(attese.medianaMs);
    // The two-string arg fills both markers in one pass, so a percent sign inside the first value
    // could not be taken for the second marker.
    if (trovate.ultima != attese.ultima)
        return QStringLiteral("ultima %1, attesa %2").arg(trovate.ultima, attese.ultima);
    return {};
}

// Whole percentage with halves rounded up, in integers only: 1 of 8 is 12.5 and gives (200 + 8) /
// 16 = 13. With risposte at zero it would divide by zero, so consiglio first checks for at least
// 10 answers.
qint64 Percento(qint64 giuste, qint64 risposte)
{
    return (giuste * 200 + risposte) / (2 * risposte);
}

} // namespace

class TestClasse : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this slot by its name, once, before the tests.
    void initTestCase();
    void costruzione();
    void tabella_data();
    void tabella();
    void andamento();
    void piuSbagliate();
    void sessioni();
    void consiglio();
    void pagina();

private:
    QList<RigaRegistro> risposteDi(const QUuid &bambino);

    // Declared first, so destroyed last: registro_ and classe_ are gone before the temporary
    // folder and the database in it are removed.
    QTemporaryDir cartella_;
    // Friday 10 April 2026, 17:30 in Rome: the 30 days go back to 12 March, across the change
    // to summer time on 29 March; the week began on Monday 6 April, the month on 1 April.
    const QDateTime adesso_{QDate(2026, 4, 10), QTime(17, 30), QTimeZone("Europe/Rome")};
    std::unique_ptr<ClasseDiProva> classe_;
    std::unique_ptr<Registro> registro_;
};

void TestClasse::initTestCase()
{
    QVERIFY(cartella_.isValid());
    QVERIFY(adesso_.isValid());
    // filePath only joins the names and creates nothing, so the trilvano folder does not exist yet
    // when ClasseDiProva gets the path.
    const QString file = cartella_.filePath(QStringLiteral("trilvano/registro.sqlite"));
    classe_ = std::make_unique<ClasseDiProva>(file, adesso_);
    // A failed check here makes QTest skip the tests, which is why they can use classe_ and
    // registro_ without looking for null.
    QVERIFY2(classe_->errore.isEmpty(), qPrintable(classe_->errore));
    qInfo("la classe di prova: %lld risposte scritte in %lld ms", classe_->risposte,
          classe_->msCostruzione);
    registro_ = std::make_unique<Registro>(Registro::Luogo{file, {}, 2000});
}

// All the answers of one child, over every period, since the filter sets no first day. QVERIFY
// cannot be used here because it leaves with a bare return, so an error is only logged and the
// caller's comparisons have to fail on the rows it gets.
QList<RigaRegistro> TestClasse::risposteDi(const QUuid &bambino)
{
    QList<RigaRegistro> righe;
    FiltroRisposte filtro;
    filtro.bambino = bambino;
    const QString errore = registro_->risposte(filtro, &righe);
    if (!errore.isEmpty())
        qWarning("%s", qPrintable(errore));
    return righe;
}

void TestClasse::costruzione()
{
    // About 20,000 answers, every child with some, and some of nobody.
    QVERIFY2(classe_->risposte > 18000 && classe_->risposte < 22000,
             qPrintable(QString::number(classe_->risposte)));
    const QList<Bambino> bambini = registro_->bambini();
    QCOMPARE(bambini.size(), ClasseDiProva::Bambini);
    qint64 tutte = 0;
    for (const Bambino &b : bambini) {
        // Children are matched by id, so the order in which the registro lists them does not
        // matter.
        const int k = classe_->indiceDi(b.id);
        QVERIFY2(k >= 0 && k < ClasseDiProva::Bambini, qPrintable(b.nome));
        QCOMPARE(b.nome, classe_->bambini[k].nome);
        QCOMPARE(b.risposte, classe_->totale(k).risposte);
        QVERIFY(b.risposte > 0);
        tutte += b.risposte;
    }
    // The index one past the last child stands for the answers of nobody. bambini() leaves these
    // out, so they must be added for the sum to reach the whole.
    const qint64 diNessuno = classe_->totale(ClasseDiProva::Bambini).risposte;
    QVERIFY(diNessuno > 0);
    QCOMPARE(tutte + diNessuno, classe_->risposte);
    // Keeps an accent and an apostrophe among the names, characters that a fault in encoding or
    // quoting would spoil.
    QVERIFY(ClasseDiProva::Nomi().contains(QStringLiteral("Niccolò")));
    QVERIFY(ClasseDiProva::Nomi().contains(QStringLiteral("Davide D'Amico")));
}

// QTest runs tabella once for each row made here. The first days are written by hand, not taken
// from InizioPeriodo, so that a mistake in that function shows up as a difference.
void TestClasse::tabella_data()
{
    QTest::addColumn<int>("periodo");
    // The period's first day, as the calendar says.
    QTest::addColumn<QDate>("dal");

    QTest::newRow("oggi") << int(Periodo::Oggi) << QDate(2026, 4, 10);
    QTest::newRow("questa settimana") << int(Periodo::Settimana) << QDate(2026, 4, 6);
    QTest::newRow("questo mese") << int(Periodo::Mese) << QDate(2026, 4, 1);
    // An invalid date means no lower limit, and tabella then expects every answer written.
    QTest::newRow("tutto") << int(Periodo::Tutto) << QDate();
}

void TestClasse::tabella()
{
    QFETCH(int, periodo);
    QFETCH(QDate, dal);
    QList<RigaRegistro> righe;
    FiltroRisposte filtro;
    filtro.dal = InizioPeriodo(Periodo(periodo), adesso_);
    QCOMPARE(registro_->risposte(filtro, &righe), QString());
    const TabellaClasse t = CalcolaTabella(registro_->classe(), righe);

    // Each child has a row even without answers in the period, but the row of nobody is expected
    // only when it has some.
    const bool conNessuno = classe_->totale(ClasseDiProva::Bambini, dal).risposte > 0;
    QCOMPARE(t.bambini.size(), ClasseDiProva::Bambini + (conNessuno ? 1 : 0));
    // The sizes are checked before the loop because it indexes celle and totali by the rows of
    // bambini.
    QCOMPARE(t.celle.size(), t.bambini.size());
    QCOMPARE(t.totali.size(), t.bambini.size());
    qint64 nelPeriodo = 0;
    for (int r = 0; r < t.bambini.size(); ++r) {
        // A null id marks the row of nobody, which takes the extra index Bambini.
        const int k =
            t.bambini[r].id.isNull() ? ClasseDiProva::Bambini : classe_->indiceDi(t.bambini[r].id);
        QVERIFY2(k >= 0, qPrintable(t.bambini[r].nome));
        if (k == ClasseDiProva::Bambini)
            QCOMPARE(t.bambini[r].nome, QStringLiteral("senza nome"));
        QCOMPARE(t.celle[r].size(), ClasseDiProva::Colonne);
        for (int c = 0; c < ClasseDiProva::Colonne; ++c) {
            const QString d = Differenza(t.celle[r][c], classe_->cella(k, c, dal));
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("riga %1, colonna %2 (%3): %4")
                                                 .arg(r)
                                                 .arg(c)
                                                 .arg(Esercizi()[c].breve, d)));
        }
        // Totals need their own comparison: a median cannot be derived from the medians of the
        // columns.
        const QString d = Differenza(t.totali[r], classe_->totale(k, dal));
        QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("riga %1, totale: %2").arg(r).arg(d)));
        nelPeriodo += t.totali[r].risposte;
    }
    // Every period holds answers, and fewer than the one around it.
    QVERIFY(nelPeriodo > 0);
    if (dal.isValid())
        QVERIFY(nelPeriodo < classe_->risposte);
    else
        QCOMPARE(nelPeriodo, classe_->risposte);
}

// CalcolaAndamento must give one line for each column that has answers, in column order. With days
// only in columns 0 and 2, a[0] is column 0 and a[1] is column 2, so linea moves on only when a
// column is not skipped.
void TestClasse::andamento()
{
    for (int k = 0; k < ClasseDiProva::Bambini; ++k) {
        const QList<Andamento> a = CalcolaAndamento(risposteDi(classe_->bambini[k].id));
        int linea = 0;
        for (int c = 0; c < ClasseDiProva::Colonne; ++c) {
            const QList<ClasseDiProva::Giorno> attesi = classe_->giorni(k, c);
            if (attesi.isEmpty())
                continue;
            QVERIFY2(linea < a.size(), qPrintable(classe_->bambini[k].nome));
            QCOMPARE(a[linea].esercizio, c);
            QCOMPARE(a[linea].punti.size(), attesi.size());
            for (int i = 0; i < attesi.size(); ++i) {
                QCOMPARE(a[linea].punti[i].giorno, attesi[i].giorno);
                QCOMPARE(a[linea].punti[i].risposte, attesi[i].risposte);
                QCOMPARE(a[linea].punti[i].giuste, attesi[i].giuste);
            }
            ++linea;
        }
        // Catches lines left over after the last expected one.
        QCOMPARE(a.size(), linea);
    }
}

void TestClasse::piuSbagliate()
{
    for (int k = 0; k < ClasseDiProva::Bambini; ++k) {
        const ClasseDiProva::Bambino &b = classe_->bambini[k];
        const QList<DomandaSbagliata> s = PiuSbagliate(risposteDi(b.id));

        // The made questions in the documented order: most missed, then the latest mistake.
        QList<ClasseDiProva::Domanda> attese;
        for (const ClasseDiProva::Domanda &d : b.domande) {
            if (d.sbagliate > 0)
                attese.append(d);
        }
        // A stable sort keeps questions that tie on both keys in the order they were made, so
        // PiuSbagliate must settle ties the same way.
        std::stable_sort(attese.begin(), attese.end(),
                         [](const ClasseDiProva::Domanda &x, const ClasseDiProva::Domanda &y) {
                             if (x.sbagliate != y.sbagliate)
                                 return x.sbagliate > y.sbagliate;
                             return x.ultimoSbaglio > y.ultimoSbaglio;
                         });
        // At most ten come back: 12 missed questions give 10, and 3 give 3.
        QCOMPARE(s.size(), std::min<qsizetype>(10, attese.size()));
        for (int i = 0; i < s.size(); ++i) {
            const ClasseDiProva::Domanda &d = attese[i];
            QCOMPARE(s[i].esercizio, d.esercizio);
            QCOMPARE(s[i].domanda, d.domanda);
            QCOMPARE(s[i].attesa, d.attesa);
            QCOMPARE(s[i].sbagliate, d.sbagliate);
            QCOMPARE(s[i].volte, d.volte);
            // Sorted in a copy because b is const. The given answers go from most to least
            // frequent, equal counts keep their order, and none may be cut from the list.
            QList<ClasseDiProva::Data> date = d.date;
            std::stable_sort(date.begin(), date.end(),
                             [](const ClasseDiProva::Data &x, const ClasseDiProva::Data &y) {
                                 return x.volte > y.volte;
                             });
            QCOMPARE(s[i].date.size(), date.size());
            for (int j = 0; j < date.size(); ++j) {
                QCOMPARE(s[i].date[j].risposta, date[j].risposta);
                QCOMPARE(s[i].date[j].volte, date[j].volte);
            }
        }
        // By the rules, a child's weak column asks a question that is always missed: it leads.
        if (b.debole >= 0) {
            QCOMPARE(s[0].esercizio, b.debole);
            QCOMPARE(s[0].sbagliate, s[0].volte);
        }
        // Reads s[0] and its first answer for every child, so each child in the made class needs
        // at least one mistake.
        const QString frase = DescriviSbaglio(s[0]);
        QVERIFY2(
            frase.startsWith(
                QStringLiteral("«%1» risposto «%2» ").arg(s[0].domanda, s[0].date[0].risposta)),
            qPrintable(frase));
    }
}

// Sessions are compared position by position, so CalcolaSessioni must return them in the order of
// b.sessioni as well as with the same figures.
void TestClasse::sessioni()
{
    for (int k = 0; k < ClasseDiProva::Bambini; ++k) {
        const ClasseDiProva::Bambino &b = classe_->bambini[k];
        const QList<Sessione> s = CalcolaSessioni(risposteDi(b.id));
        QCOMPARE(s.size(), b.sessioni.size());
        for (int i = 0; i < s.size(); ++i) {
            QCOMPARE(s[i].id, b.sessioni[i].id);
            QCOMPARE(s[i].inizio, b.sessioni[i].inizio);
            QCOMPARE(s[i].fine, b.sessioni[i].fine);
            QCOMPARE(s[i].durataMs, b.sessioni[i].durataMs);
            QCOMPARE(s[i].risposte, b.sessioni[i].risposte);
            QCOMPARE(s[i].giuste, b.sessioni[i].giuste);
        }
    }
}

void TestClasse::consiglio()
{
    int lodati = 0;
    for (int k = 0; k < ClasseDiProva::Bambini; ++k) {
        const ClasseDiProva::Bambino &b = classe_->bambini[k];
        const QString frase = Consiglio(risposteDi(b.id));
        // A negative debole means the child was made without a weak column, so praise is expected
        // instead of an exercise to practise.
        if (b.debole < 0) {
            ++lodati;
            QVERIFY2(frase.startsWith(QStringLiteral("Bene: ")), qPrintable(frase));
            QVERIFY2(frase.endsWith(QStringLiteral(" Da provare: «sottrazioni: trova il resto», "
                                                   "mai fatto.")),
                     qPrintable(frase));
            continue;
        }
        // The weak column by the rules is the weakest by the figures, among those with 10.
        const ClasseDiProva::Cella debole = classe_->cella(k, b.debole);
        QVERIFY(debole.risposte >= 10);
        for (int c = 0; c < ClasseDiProva::Colonne; ++c) {
            const ClasseDiProva::Cella altra = classe_->cella(k, c);
            // Compares two fractions by cross-multiplying, with no rounding: 7 of 10 against 3 of
            // 12 is 84 > 30. The comparison is strict, so a tie with the weak column fails, since
            // the advice could then name either one.
            if (c != b.debole && altra.risposte >= 10)
                QVERIFY(altra.giuste * debole.risposte > debole.giuste * altra.risposte);
        }
        const qint64 percento = Percento(debole.giuste, debole.risposte);
        // Read aloud: "l'11%", "il 25%".
        const bool vocale = percento == 1 || percento == 8 || percento == 11;
        // The first arg fills %1 and %2, the next two fill %3 and %4 in turn. With 3 right of 12,
        // the middle reads "giuste il 25% di 12 risposte".
        QCOMPARE(frase, QStringLiteral("Da esercitare: «%1», giuste %2%3% di %4 risposte.")
                            .arg(Esercizi()[b.debole].nome,
                                 vocale ? QStringLiteral("l'") : QStringLiteral("il "))
                            .arg(percento)
                            .arg(debole.risposte));
    }
    // Makes sure the praise branch really ran, and for the expected number of children.
    QCOMPARE(lodati, 3);
}

void TestClasse::pagina()
{
    // The list is kept in a variable because primo refers to an element inside it.
    const QList<Bambino> classe = registro_->classe();
    const Bambino &primo = classe.constFirst();
    const int k = classe_->indiceDi(primo.id);
    const PaginaBambino p = CalcolaPagina(primo, risposteDi(primo.id));
    QCOMPARE(p.bambino.nome, classe_->bambini[k].nome);
    QCOMPARE(Differenza(p.totale, classe_->totale(k)), QString());
    QCOMPARE(p.perEsercizio.size(), ClasseDiProva::Colonne);
    for (int c = 0; c < ClasseDiProva::Colonne; ++c)
        QCOMPARE(Differenza(p.perEsercizio[c], classe_->cella(k, c)), QString());
    // The count is enough here, as sessioni already compares the contents.
    QCOMPARE(p.sessioni.size(), classe_->bambini[k].sessioni.size());
    // Holds only while the first child has at least ten missed questions, the limit that
    // piuSbagliate checks.
    QCOMPARE(p.sbagliate.size(), 10);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestClasse)
#include "tst_classe.moc"
