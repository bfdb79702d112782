// The printed report and the chart: answers of known figures kept through the real registro in
// a real SQLite file, the PDF written by the real writer and read back by pdftotext.
#include "Analisi.h"
#include "ClasseDiProva.h"
#include "Grafico.h"
#include "Rapporto.h"
#include "Registro.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr auto SoloProprietario =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

std::filesystem::perms Permessi(const QString &file)
{
    return std::filesystem::symlink_status(file.toStdString()).permissions();
}

// The text of a PDF as pdftotext lays it out: one line of the page, one line of text.
QString Testo(const QString &pdf)
{
    const QString lettore = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (lettore.isEmpty())
        return {};
    QProcess processo;
    processo.start(lettore, {QStringLiteral("-layout"), QStringLiteral("-enc"),
                             QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!processo.waitForFinished(60000) || processo.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pdftotext failed: ") +
                                QString::fromUtf8(processo.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// The cells of a child's row of the class table, after the name: the share of each column and
// of the total, as the text reader found them on the name's line.
QStringList CelleDi(const QString &testo, const QString &nome, QString *sotto = nullptr)
{
    const QStringList linee = testo.split(u'\n');
    for (qsizetype i = 0; i < linee.size(); ++i) {
        const QString linea = linee[i].trimmed();
        if (!linea.startsWith(nome + QStringLiteral("  ")))
            continue;
        if (sotto)
            *sotto = linee.value(i + 1);
        return linea.mid(nome.size())
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return {};
}

struct Dato {
    const char *bambino; // empty: nobody chosen
    int giorno;          // of March 2026
    int esercizio;
    const char *domanda;
    const char *attesa;
    const char *data;
};

// What every test works on: three children and a row of nobody's answers, answers of figures
// known by construction.
//  Nicolò, 2 March: column 0 three right of four; column 15 (a Form27 type) one right of
//  five. Nicolò, 3 March: column 15 one right of five.
//  Anna Maria, 3 March: column 12 (a Form26 type) two right of two.
//  Zoe: none. Nobody: one wrong on column 0.
const QList<Dato> &Dati()
{
    static const QList<Dato> dati{
        {"Nicolò", 2, 0, "4 ___ 6", "5", "5"},
        {"Nicolò", 2, 0, "1 ___ 3", "2", "2"},
        {"Nicolò", 2, 0, "4 ___ 6", "5", "3"},
        {"Nicolò", 2, 0, "7 ___ 9", "8", "8"},
        {"Nicolò", 2, 15, "7 - 3 = ___", "4", "4"},
        {"Nicolò", 2, 15, "7 - 3 = ___", "4", "5"},
        {"Nicolò", 2, 15, "7 - 3 = ___", "4", "5"},
        {"Nicolò", 2, 15, "2 + 2 = ___", "4", "3"},
        {"Nicolò", 2, 15, "7 - 3 = ___", "4", "5"},
        {"Nicolò", 3, 15, "7 - 3 = ___", "4", "5"},
        {"Nicolò", 3, 15, "7 - 3 = ___", "4", "4"},
        {"Nicolò", 3, 15, "7 - 3 = ___", "4", "6"},
        {"Nicolò", 3, 15, "2 + 2 = ___", "4", "3"},
        {"Nicolò", 3, 15, "7 - 3 = ___", "4", "5"},
        {"Anna Maria", 3, 12, "3 + 4 = ___", "7", "7"},
        {"Anna Maria", 3, 12, "2 + 5 = ___", "7", "7"},
        {"", 3, 0, "2 ___ 4", "3", "1"},
    };
    return dati;
}

// Seventeen dashes and the total's, with the given cells set.
QStringList Riga(const QList<std::pair<int, QString>> &celle, const QString &totale)
{
    QStringList riga(Esercizi().size() + 1, QStringLiteral("—"));
    for (const auto &[colonna, testo] : celle)
        riga[colonna] = testo;
    riga.last() = totale;
    return riga;
}

} // namespace

class TestRapporto : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void classe();
    void classeDiOggi();
    void bambino();
    void fileRiservato();
    void fileGiaPresente();
    void bambinoSconosciuto();
    void cartellaImpossibile_data();
    void cartellaImpossibile();
    void classeSuPiuPagine();
    void classeDiProva();
    void descrizione();
    void cartaScelta_data();
    void cartaScelta();
    void grafico();

private:
    QString file(const QString &nome) const { return cartella.filePath(nome); }
    // Writes the report and reads it back; empty (and the test failed) when it could not.
    QString scriviELeggi(const RichiestaRapporto &richiesta, const QString &nome);

    QTemporaryDir cartella;
    std::unique_ptr<Registro> registro;
    QDateTime adesso;
    QList<RigaRegistro> righeNicolo;
};

void TestRapporto::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) reads the reports back");
    QVERIFY(cartella.isValid());
    registro = std::make_unique<Registro>(
        Registro::Luogo{cartella.filePath(QStringLiteral("registro.sqlite")), {}, 2000});
    for (const char *nome : {"Nicolò", "Anna Maria", "Zoe"})
        QCOMPARE(registro->aggiungiBambino(QString::fromUtf8(nome)), QString());
    QHash<QString, QUuid> id;
    for (const Bambino &b : registro->classe())
        id.insert(b.nome, b.id);
    QCOMPARE(id.size(), 3);

    QHash<QString, QUuid> sessione;
    for (qsizetype i = 0; i < Dati().size(); ++i) {
        const Dato &d = Dati()[i];
        const QString nome = QString::fromUtf8(d.bambino);
        Risposta r;
        // 09:00 and a minute an answer, at Rome's winter offset.
        r.momento =
            QDateTime(QDate(2026, 3, d.giorno), QTime(9, 0).addSecs(60 * int(i)), QTimeZone(3600));
        r.bambino = nome.isEmpty() ? QUuid() : id.value(nome);
        const QString chiave = nome + QString::number(d.giorno);
        if (!sessione.contains(chiave))
            sessione.insert(chiave, QUuid::createUuid());
        r.sessione = sessione.value(chiave);
        r.schermata = Esercizi()[d.esercizio].schermata;
        r.tipo = Esercizi()[d.esercizio].tipo;
        r.domanda = QString::fromUtf8(d.domanda);
        r.rispostaAttesa = QString::fromUtf8(d.attesa);
        r.rispostaData = QString::fromUtf8(d.data);
        r.giusta = r.rispostaAttesa == r.rispostaData;
        r.millisecondi = 1000 + 100 * i;
        registro->tieni(r);
    }
    registro->svuota();
    adesso = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    FiltroRisposte filtro;
    filtro.bambino = id.value(QStringLiteral("Nicolò"));
    QCOMPARE(registro->risposte(filtro, &righeNicolo), QString());
    QCOMPARE(righeNicolo.size(), 14);
}

QString TestRapporto::scriviELeggi(const RichiestaRapporto &richiesta, const QString &nome)
{
    const QString errore = ScriviRapportoPdf(*registro, richiesta, file(nome), false);
    if (!errore.isEmpty()) {
        QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
        return {};
    }
    return Testo(file(nome));
}

void TestRapporto::classe()
{
    RichiestaRapporto richiesta;
    richiesta.adesso = adesso;
    const QString testo = scriviELeggi(richiesta, QStringLiteral("classe.pdf"));
    QVERIFY(!testo.isEmpty());
    QVERIFY2(testo.contains(QStringLiteral("Trilvano — rapporto della classe")), qPrintable(testo));
    QVERIFY2(testo.contains(QStringLiteral("Periodo: tutto, dal 2 marzo 2026 al 5 marzo 2026")),
             qPrintable(testo));
    QVERIFY(testo.contains(QStringLiteral("Scritto il 5 marzo 2026 alle 10:00")));

    QString sotto;
    QCOMPARE(
        CelleDi(testo, QStringLiteral("Nicolò"), &sotto),
        Riga({{0, QStringLiteral("75%")}, {15, QStringLiteral("20%")}}, QStringLiteral("36%")));
    // Under the shares, how many answers, in the same order.
    QCOMPARE(sotto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
             QStringList({"(4)", "(10)", "(14)"}));
    QCOMPARE(CelleDi(testo, QStringLiteral("Anna Maria")),
             Riga({{12, QStringLiteral("100%")}}, QStringLiteral("100%")));
    QCOMPARE(CelleDi(testo, QStringLiteral("Zoe")), Riga({}, QStringLiteral("—")));
    QCOMPARE(CelleDi(testo, QStringLiteral("senza nome")),
             Riga({{0, QStringLiteral("0%")}}, QStringLiteral("0%")));
}

// Only today's answers: Nicolò's second day, nobody's answer, Anna Maria's.
void TestRapporto::classeDiOggi()
{
    RichiestaRapporto richiesta;
    richiesta.periodo = Periodo::Oggi;
    richiesta.adesso = QDateTime(QDate(2026, 3, 3), QTime(18, 0));
    const QString testo = scriviELeggi(richiesta, QStringLiteral("oggi.pdf"));
    QVERIFY(!testo.isEmpty());
    QVERIFY2(testo.contains(QStringLiteral("Periodo: oggi, dal 3 marzo 2026 al 3 marzo 2026")),
             qPrintable(testo));
    QString sotto;
    QCOMPARE(CelleDi(testo, QStringLiteral("Nicolò"), &sotto),
             Riga({{15, QStringLiteral("20%")}}, QStringLiteral("20%")));
    QCOMPARE(sotto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
             QStringList({"(5)", "(5)"}));
    QCOMPARE(CelleDi(testo, QStringLiteral("Anna Maria")),
             Riga({{12, QStringLiteral("100%")}}, QStringLiteral("100%")));
}

void TestRapporto::bambino()
{
    RichiestaRapporto richiesta;
    // As a teacher may type it.
    richiesta.bambino = QStringLiteral("nicolò");
    richiesta.adesso = adesso;
    const QString testo = scriviELeggi(richiesta, QStringLiteral("nicolo.pdf"));
    QVERIFY(!testo.isEmpty());
    const QString semplice = testo.simplified();
    QVERIFY2(testo.contains(QStringLiteral("Trilvano — rapporto di Nicolò")), qPrintable(testo));
    QVERIFY(testo.contains(QStringLiteral("Periodo: tutto, dal 2 marzo 2026 al 5 marzo 2026")));
    QVERIFY(testo.contains(QStringLiteral("Risposte: 14, giuste: 5 (36%).")));
    QVERIFY(!testo.contains(QStringLiteral("Anna Maria")));

    // The figures per exercise, on the exercise's line.
    const QRegularExpression riga15(
        QRegularExpression::escape(Esercizi()[15].nome) +
        QStringLiteral("\\s+10\\s+2\\s+20%\\s+[0-9,]+ s\\s+3 mar 2026"));
    QVERIFY2(riga15.match(testo).hasMatch(), qPrintable(testo));
    const QRegularExpression riga0(QRegularExpression::escape(Esercizi()[0].nome) +
                                   QStringLiteral("\\s+4\\s+3\\s+75%"));
    QVERIFY2(riga0.match(testo).hasMatch(), qPrintable(testo));

    // The question most often missed first, with what was answered and how often.
    const qsizetype sbagliate = semplice.indexOf(QStringLiteral("Domande più sbagliate"));
    QVERIFY(sbagliate > 0);
    const QString dopo = semplice.mid(sbagliate);
    const qsizetype prima = dopo.indexOf(QStringLiteral("«7 - 3 = ___» risposto «5»"));
    const qsizetype seconda = dopo.indexOf(QStringLiteral("«2 + 2 = ___» risposto «3»"));
    QVERIFY2(prima > 0 && seconda > prima, qPrintable(dopo));
    QVERIFY(dopo.contains(QStringLiteral("(sbagliata 6 volte su 8)")));
    QVERIFY(dopo.contains(QStringLiteral("(sbagliata 2 volte su 2)")));
    const QList<DomandaSbagliata> piu = PiuSbagliate(righeNicolo);
    QVERIFY(!piu.isEmpty());
    QVERIFY2(semplice.contains(DescriviSbaglio(piu.first()).simplified()),
             qPrintable(DescriviSbaglio(piu.first())));

    // The advice as the area says it, and what it comes from.
    const QString consiglio = Consiglio(righeNicolo).simplified();
    QVERIFY(!consiglio.isEmpty());
    QVERIFY2(semplice.contains(consiglio), qPrintable(consiglio));

    // The two sessions, the newest first.
    const qsizetype sessioni = semplice.lastIndexOf(QStringLiteral("Sessioni"));
    QVERIFY(sessioni > 0);
    const QString elenco = semplice.mid(sessioni);
    const qsizetype terzo = elenco.indexOf(QStringLiteral("3 marzo 2026 09:09"));
    const qsizetype secondo = elenco.indexOf(QStringLiteral("2 marzo 2026 09:00"));
    QVERIFY2(terzo > 0 && secondo > terzo, qPrintable(elenco));

    // The chart: each exercise with answers by name, and its scale.
    const qsizetype andamento = semplice.indexOf(QStringLiteral("Andamento giorno per giorno"));
    QVERIFY(andamento > 0);
    const QString grafico = semplice.mid(andamento, sbagliate - andamento);
    QVERIFY2(grafico.contains(Esercizi()[0].nome) && grafico.contains(Esercizi()[15].nome) &&
                 grafico.contains(QStringLiteral("80%")) &&
                 grafico.contains(QStringLiteral("2 mar")),
             qPrintable(grafico));
}

// Children's names and answers: the owner's only, whatever the umask.
void TestRapporto::fileRiservato()
{
    RichiestaRapporto richiesta;
    const mode_t prima = ::umask(0);
    const QString errore =
        ScriviRapportoPdf(*registro, richiesta, file(QStringLiteral("riservato.pdf")), false);
    ::umask(prima);
    QCOMPARE(errore, QString());
    QCOMPARE(Permessi(file(QStringLiteral("riservato.pdf"))), SoloProprietario);
}

void TestRapporto::fileGiaPresente()
{
    QTemporaryDir qui;
    const QString altrui = qui.filePath(QStringLiteral("altrui.pdf"));
    QFile scritto(altrui);
    QVERIFY(scritto.open(QIODevice::WriteOnly));
    scritto.write("di qualcun altro\n");
    scritto.close();
    RichiestaRapporto richiesta;

    QString errore = ScriviRapportoPdf(*registro, richiesta, altrui, false);
    QVERIFY2(errore.contains(QStringLiteral("il file «%1» esiste già").arg(altrui)),
             qPrintable(errore));
    QVERIFY(scritto.open(QIODevice::ReadOnly));
    QCOMPARE(scritto.readAll(), QByteArray("di qualcun altro\n"));
    scritto.close();

    // A link is never followed: refused even when it leads nowhere.
    const QString bersaglio = qui.filePath(QStringLiteral("bersaglio.pdf"));
    const QString collegamento = qui.filePath(QStringLiteral("collegamento.pdf"));
    QVERIFY(QFile::link(bersaglio, collegamento));
    errore = ScriviRapportoPdf(*registro, richiesta, collegamento, false);
    QVERIFY2(errore.contains(QStringLiteral("esiste già")), qPrintable(errore));
    QVERIFY(!QFile::exists(bersaglio));

    // Told to replace (the teacher said so in the file dialog): replaced whole, the owner's
    // only; a link is replaced itself, the file it leads to is left as it was.
    QCOMPARE(ScriviRapportoPdf(*registro, richiesta, altrui, true), QString());
    QVERIFY(scritto.open(QIODevice::ReadOnly));
    QVERIFY(scritto.readAll().startsWith("%PDF-"));
    scritto.close();
    QCOMPARE(Permessi(altrui), SoloProprietario);
    QFile fuori(bersaglio);
    QVERIFY(fuori.open(QIODevice::WriteOnly));
    fuori.write("lontano\n");
    fuori.close();
    QCOMPARE(ScriviRapportoPdf(*registro, richiesta, collegamento, true), QString());
    QVERIFY(!QFileInfo(collegamento).isSymLink());
    QVERIFY(fuori.open(QIODevice::ReadOnly));
    QCOMPARE(fuori.readAll(), QByteArray("lontano\n"));

    // Nothing left beside them.
    QCOMPARE(QDir(qui.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"altrui.pdf", "bersaglio.pdf", "collegamento.pdf"}));
}

void TestRapporto::bambinoSconosciuto()
{
    RichiestaRapporto richiesta;
    richiesta.bambino = QStringLiteral("Pippo");
    QTemporaryDir qui;
    QCOMPARE(ScriviRapportoPdf(*registro, richiesta, qui.filePath(QStringLiteral("p.pdf")), false),
             QStringLiteral("nessun bambino di nome «Pippo»"));
    QVERIFY(QDir(qui.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestRapporto::cartellaImpossibile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("errore");
    // Even root cannot make a file in /proc.
    QTest::newRow("no file can be made there") << "/proc/trilvano.pdf"
                                               << "non posso scrivere nella cartella «/proc»";
    QTest::newRow("no such folder")
        << cartella.filePath(QStringLiteral("manca/r.pdf")) << "la cartella non esiste";
}

void TestRapporto::cartellaImpossibile()
{
    QFETCH(QString, file);
    QFETCH(QString, errore);
    const QString detto = ScriviRapportoPdf(*registro, RichiestaRapporto(), file, false);
    QVERIFY2(detto.contains(errore), qPrintable(detto));
    QVERIFY(!QFile::exists(file));
}

// More children than a page holds: every one of them, on the pages that follow, under the
// headings again.
void TestRapporto::classeSuPiuPagine()
{
    QTemporaryDir qui;
    Registro grande({qui.filePath(QStringLiteral("registro.sqlite")), {}, 2000});
    QStringList nomi;
    for (int i = 1; i <= 40; ++i) {
        nomi << QStringLiteral("Bambino %1").arg(i, 2, 10, QChar(u'0'));
        QCOMPARE(grande.aggiungiBambino(nomi.last()), QString());
    }
    const QString pdf = qui.filePath(QStringLiteral("classe.pdf"));
    QCOMPARE(ScriviRapportoPdf(grande, RichiestaRapporto(), pdf, false), QString());
    const QString testo = Testo(pdf);
    for (const QString &nome : nomi)
        QCOMPARE(CelleDi(testo, nome), Riga({}, QStringLiteral("—")));
    QVERIFY(testo.contains(QStringLiteral("pagina 2")));
    QVERIFY(testo.count(QStringLiteral("in tutto")) >= 2);
    // In the order of the class, page after page.
    qsizetype dove = 0;
    for (const QString &nome : nomi) {
        const qsizetype qui = testo.indexOf(nome, dove);
        QVERIFY2(qui >= dove, qPrintable(nome));
        dove = qui;
    }
}

// A cell of the test class as the table must read it: the share rounded to the nearest, a half
// up; a dash without answers.
QString Quota(const ClasseDiProva::Cella &cella)
{
    if (cella.risposte == 0)
        return QStringLiteral("—");
    return QStringLiteral("%1%").arg(
        qint64(std::floor(double(cella.giuste) * 100.0 / double(cella.risposte) + 0.5)));
}

// The test class: every child's row, every cell, on the pages it takes; one child's report
// with the question the rules make the most missed.
void TestRapporto::classeDiProva()
{
    QTemporaryDir qui;
    const QDateTime ora(QDate(2026, 3, 20), QTime(18, 0));
    const ClasseDiProva prova(qui.filePath(QStringLiteral("registro.sqlite")), ora);
    QVERIFY2(prova.errore.isEmpty(), qPrintable(prova.errore));
    Registro classe({qui.filePath(QStringLiteral("registro.sqlite")), {}, 2000});
    RichiestaRapporto richiesta;
    richiesta.adesso = ora;
    const QString pdf = qui.filePath(QStringLiteral("classe.pdf"));
    QCOMPARE(ScriviRapportoPdf(classe, richiesta, pdf, false), QString());
    const QString testo = Testo(pdf);
    QVERIFY(!testo.isEmpty());
    QCOMPARE(prova.bambini.size(), ClasseDiProva::Bambini + 1);
    for (int k = 0; k < prova.bambini.size(); ++k) {
        const QString nome =
            prova.bambini[k].id.isNull() ? QStringLiteral("senza nome") : prova.bambini[k].nome;
        QStringList attese;
        for (int c = 0; c < ClasseDiProva::Colonne; ++c)
            attese << Quota(prova.cella(k, c));
        attese << Quota(prova.totale(k));
        QString sotto;
        QCOMPARE(CelleDi(testo, nome, &sotto), attese);
        QStringList conte;
        for (int c = 0; c < ClasseDiProva::Colonne; ++c)
            if (prova.cella(k, c).risposte > 0)
                conte << QStringLiteral("(%1)").arg(prova.cella(k, c).risposte);
        conte << QStringLiteral("(%1)").arg(prova.totale(k).risposte);
        QCOMPARE(sotto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                 conte);
    }

    // A child with a weak column: its most missed question leads the list.
    const auto debole = std::find_if(prova.bambini.begin(), prova.bambini.end(),
                                     [](const ClasseDiProva::Bambino &b) { return b.debole >= 0; });
    QVERIFY(debole != prova.bambini.end());
    QList<ClasseDiProva::Domanda> domande = debole->domande;
    std::stable_sort(domande.begin(), domande.end(),
                     [](const ClasseDiProva::Domanda &a, const ClasseDiProva::Domanda &b) {
                         return a.sbagliate != b.sbagliate ? a.sbagliate > b.sbagliate
                                                           : a.ultimoSbaglio > b.ultimoSbaglio;
                     });
    QVERIFY(!domande.isEmpty() && domande.first().sbagliate > 0);
    richiesta.bambino = debole->nome;
    const QString suo = qui.filePath(QStringLiteral("bambino.pdf"));
    QCOMPARE(ScriviRapportoPdf(classe, richiesta, suo, false), QString());
    const QString semplice = Testo(suo).simplified();
    QVERIFY(semplice.contains(QStringLiteral("Trilvano — rapporto di ") + debole->nome));
    const qsizetype elenco = semplice.indexOf(QStringLiteral("Domande più sbagliate"));
    QVERIFY(elenco > 0);
    const QString primo =
        QStringLiteral("• %1: «%2» risposto")
            .arg(Esercizi()[domande.first().esercizio].nome, domande.first().domanda);
    QVERIFY2(semplice.indexOf(primo, elenco) > elenco, qPrintable(primo));
    QVERIFY(semplice.indexOf(QStringLiteral("(sbagliata %1 volte su %2)")
                                 .arg(domande.first().sbagliate)
                                 .arg(domande.first().volte),
                             elenco) > elenco);
    // Every session, the newest first.
    const QLocale italiano(QLocale::Italian);
    qsizetype dove = semplice.lastIndexOf(QStringLiteral("Sessioni"));
    QVERIFY(dove > 0);
    for (const ClasseDiProva::Sessione &s : debole->sessioni) {
        const QString riga = italiano.toString(QDate::fromString(s.inizio.left(10), Qt::ISODate),
                                               QStringLiteral("d MMMM yyyy")) +
                             u' ' + s.inizio.mid(11, 5);
        const qsizetype qui = semplice.indexOf(riga, dove);
        QVERIFY2(qui > dove, qPrintable(riga));
        dove = qui;
    }
}

void TestRapporto::cartaScelta_data()
{
    QTest::addColumn<QString>("bambino");
    QTest::addColumn<int>("orientamento");
    QTest::newRow("the class, across the page") << "" << int(QPageLayout::Landscape);
    QTest::newRow("a child, upright") << "Zoe" << int(QPageLayout::Portrait);
}

// The paper chosen in the print dialog (US Letter here) is the paper drawn on: the report sets
// only how it lies and its margins.
void TestRapporto::cartaScelta()
{
    QFETCH(QString, bambino);
    QFETCH(int, orientamento);
    QBuffer memoria;
    QVERIFY(memoria.open(QIODevice::WriteOnly));
    QPdfWriter stampante(&memoria);
    stampante.setPageSize(QPageSize(QPageSize::Letter));
    RichiestaRapporto richiesta;
    richiesta.bambino = bambino;
    richiesta.adesso = adesso;
    QCOMPARE(DisegnaRapporto(*registro, richiesta, stampante), QString());
    QCOMPARE(stampante.pageLayout().pageSize().id(), QPageSize::Letter);
    QCOMPARE(int(stampante.pageLayout().orientation()), orientamento);
    QVERIFY(memoria.size() > 0);
}

void TestRapporto::descrizione()
{
    Andamento andamento;
    andamento.esercizio = 3;
    andamento.punti = {{QDate(2026, 3, 2), 2, 1}, {QDate(2026, 3, 3), 4, 3}};
    Andamento altro;
    altro.esercizio = 14;
    altro.punti = {{QDate(2026, 12, 1), 5, 5}};
    QCOMPARE(GraficoAndamento::Descrizione({andamento, altro}),
             Esercizi()[3].nome + QStringLiteral(": 2 marzo 50%, 3 marzo 75%; ") +
                 Esercizi()[14].nome + QStringLiteral(": 1 dicembre 100%."));
    QCOMPARE(GraficoAndamento::Descrizione({}),
             QStringLiteral("Nessuna risposta in questo periodo."));
}

// The widget: the same routine on screen, its points for a screen reader, a size in lines of
// its font.
void TestRapporto::grafico()
{
    Andamento andamento;
    andamento.esercizio = 0;
    andamento.punti = {{QDate(2026, 3, 2), 4, 1}, {QDate(2026, 3, 4), 4, 4}};
    GraficoAndamento grafico;
    QFont font = grafico.font();
    font.setPixelSize(12);
    grafico.setFont(font);
    const QSize vuoto = grafico.sizeHint();
    grafico.imposta({andamento}, QDate(2026, 3, 1), QDate(2026, 3, 5));
    QCOMPARE(grafico.accessibleName(), QStringLiteral("Andamento"));
    QCOMPARE(grafico.accessibleDescription(), GraficoAndamento::Descrizione({andamento}));
    QVERIFY(grafico.accessibleDescription().contains(QStringLiteral("4 marzo 100%")));
    const QSize piccolo = grafico.sizeHint();
    QVERIFY(piccolo.width() >= vuoto.width() && piccolo.height() > 0);
    font.setPixelSize(24);
    grafico.setFont(font);
    const QSize grande = grafico.sizeHint();
    QVERIFY2(grande.width() > piccolo.width() * 3 / 2 && grande.height() > piccolo.height() * 3 / 2,
             qPrintable(QStringLiteral("%1x%2 then %3x%4")
                            .arg(piccolo.width())
                            .arg(piccolo.height())
                            .arg(grande.width())
                            .arg(grande.height())));

    // Painted: the markers are the chart's dark ink; without points there is none.
    grafico.resize(grande);
    const auto inchiostro = [](const QImage &immagine) {
        qsizetype scuri = 0;
        for (int y = 0; y < immagine.height(); ++y)
            for (int x = 0; x < immagine.width(); ++x) {
                const QColor c = immagine.pixelColor(x, y);
                scuri += c.blue() > c.red() + 40 && c.value() < 160;
            }
        return scuri;
    };
    const qsizetype conPunti = inchiostro(grafico.grab().toImage());
    grafico.imposta({}, QDate(2026, 3, 1), QDate(2026, 3, 5));
    QCOMPARE(inchiostro(grafico.grab().toImage()), 0);
    QVERIFY(conPunti > 0);
    QCOMPARE(grafico.accessibleDescription(),
             QStringLiteral("Nessuna risposta in questo periodo."));
}

QTEST_MAIN(TestRapporto)
#include "tst_rapporto.moc"
