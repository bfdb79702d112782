/*
 * Builds the teacher's area as one screen with two stacked pages: a gate, and behind it four tabs
 * for the class table, one child, the list of children and the settings. The tabs are built empty;
 * entering, changing tab or changing the period leads to a loader that reads the registry again
 * and refills that tab's controls. Actions on a child go to the registry by name, report through a
 * dialog and then reload the list. Settings are loaded once on entry and written at each change.
 * Loaders depend on the area page being current, and several lists run parallel to the rows or
 * entries of a control, so each pair has to be refilled together.
 */
#include "FormInsegnante.h"

#include "Ambiente.h"
#include "Cancello.h"
#include "ControlliArea.h"
#include "Dialoghi.h"
#include "Esportazione.h"
#include "FiguraBambino.h"
#include "Grafico.h"
#include "Impostazioni.h"
#include "Pin.h"
#include "Rapporto.h"
#include "Registro.h"
#include "Tavolozza.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These values are tab indices, so their order has to match the addTab calls in creaArea. A tab
// put in between without a value here would make schedaMostrata load the wrong page.
enum Scheda { SchedaClasse, SchedaBambino, SchedaGestione, SchedaImpostazioni };

const QLocale &Italiano()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const QLocale italiano(QLocale::Italian, QLocale::Italy);
    return italiano;
}

// The tab widget with a tab bar that shows the program's focus mark.
class Schede final : public QTabWidget {
public:
    // setTabBar is protected in QTabWidget, which is why a subclass is needed. It has to run
    // before a tab is added, so it sits in the constructor.
    explicit Schede(QWidget *padre) : QTabWidget(padre) { setTabBar(new ConFuoco<QTabBar>(this)); }
};

// A label that wraps, with an object name set when one is given.
QLabel *Etichetta(const QString &testo, QWidget *padre, const QString &nome = {})
{
    auto *etichetta = new QLabel(testo, padre);
    etichetta->setWordWrap(true);
    // Plain text is forced because some labels carry names typed by the teacher; left to guess,
    // QLabel would read a name with tags in it as markup.
    etichetta->setTextFormat(Qt::PlainText);
    if (!nome.isEmpty())
        etichetta->setObjectName(nome);
    return etichetta;
}

// A red line for what went wrong; hidden while there is nothing to say.
QLabel *EtichettaErrore(QWidget *padre, const QString &nome)
{
    // The label starts empty and hidden; MostraErrore fills and shows it.
    QLabel *etichetta = Etichetta({}, padre, nome);
    QPalette tavolozza = etichetta->palette();
    tavolozza.setColor(QPalette::WindowText, QColor(0x9c, 0x00, 0x00));
    etichetta->setPalette(tavolozza);
    etichetta->hide();
    return etichetta;
}

// Shows the text, or hides the label when the text is empty, so a loader that succeeds calls it
// with {} to take away the error of an earlier attempt. The accessible name is kept equal to the
// text for screen readers.
void MostraErrore(QLabel *etichetta, const QString &testo)
{
    etichetta->setText(testo);
    etichetta->setAccessibleName(testo);
    etichetta->setVisible(!testo.isEmpty());
}

// When no accessible name is given, the visible text serves with its ellipsis character (U+2026)
// taken out, so "Stampa…" would be read as "Stampa".
Pulsante *NuovoPulsante(const QString &testo, const QString &nome, QWidget *padre,
                        const QString &accessibile = {})
{
    auto *pulsante = new Pulsante(padre);
    pulsante->setObjectName(nome);
    pulsante->setText(testo);
    pulsante->setAccessibleName(accessibile.isEmpty() ? QString(testo).remove(QChar(0x2026))
                                                      : accessibile);
    return pulsante;
}

// Sets both names at creation: the object name identifies the box in code, the accessible one is
// what a screen reader says.
CasellaTesto *NuovaCasella(const QString &nome, const QString &accessibile, QWidget *padre)
{
    auto *casella = new CasellaTesto(padre);
    casella->setObjectName(nome);
    casella->setAccessibleName(accessibile);
    return casella;
}

// A hidden-echo box that takes at most eight characters, each from 0 to 9. The validator accepts
// shorter and empty text, so the lower limit is left to PinValido when the PIN is changed.
CasellaTesto *CasellaPin(const QString &nome, const QString &accessibile, QWidget *padre)
{
    CasellaTesto *casella = NuovaCasella(nome, accessibile, padre);
    casella->setEchoMode(QLineEdit::Password);
    casella->setMaxLength(8);
    casella->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), casella));
    casella->setInputMethodHints(Qt::ImhDigitsOnly);
    return casella;
}

// Returns an empty list to choose from; the caller or a loader puts in the entries, each with its
// value as item data.
QComboBox *NuovaScelta(const QString &nome, const QString &accessibile, QWidget *padre)
{
    auto *scelta = new ConFuoco<QComboBox>(padre);
    scelta->setObjectName(nome);
    scelta->setAccessibleName(accessibile);
    return scelta;
}

// A tab's page on a plain light ground: the screen's colour, drawn from the palette, may be a
// strong red or blue behind lines of small text.
void FondoChiaro(QWidget *pagina)
{
    // A copy of the page's palette is changed and set back. Without the auto fill below, a plain
    // child widget would not paint this colour and the screen's own would show through.
    QPalette tavolozza = pagina->palette();
    tavolozza.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf5));
    pagina->setPalette(tavolozza);
    pagina->setAutoFillBackground(true);
}

// A tab's page that scrolls when the screen is too small for it.
QScrollArea *Scorrevole(QWidget *contenuto, QWidget *padre)
{
    FondoChiaro(contenuto);
    // setWidget makes the scroll area the owner of the page, so pages may be built without a
    // parent. With a resizable widget the page takes the width of the view and its labels wrap to
    // it; otherwise it would stay at its own size.
    auto *scorre = new QScrollArea(padre);
    scorre->setWidget(contenuto);
    scorre->setWidgetResizable(true);
    scorre->setFrameShape(QFrame::NoFrame);
    // The controls inside take the keyboard, and the area follows them.
    scorre->setFocusPolicy(Qt::NoFocus);
    return scorre;
}

// Reads the first ten characters as an ISO day and writes it with the Italian month name. Text
// that does not start with a valid day comes back unchanged.
QString Giorno(const QString &momento)
{
    const QDate giorno = QDate::fromString(momento.left(10), Qt::ISODate);
    if (!giorno.isValid())
        return momento;
    return Italiano().toString(giorno, QStringLiteral("d MMMM yyyy"));
}

// One decimal with the Italian comma: 2400 gives "2,4 s".
QString Secondi(qint64 millisecondi)
{
    return Italiano().toString(double(millisecondi) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

// Whole seconds, cut and not rounded: 59999 gives "59 s". There are no hours, so 3600000 gives "60
// min 0 s".
QString Durata(qint64 millisecondi)
{
    const qint64 minuti = millisecondi / 60'000;
    // Division and remainder go from left to right: 125000 / 1000 is 125, and 125 % 60 is 5, shown
    // as "2 min 5 s".
    const qint64 secondi = millisecondi / 1000 % 60;
    if (minuti == 0)
        return QStringLiteral("%1 s").arg(secondi);
    return QStringLiteral("%1 min %2 s").arg(minuti).arg(secondi);
}

// Everything a cell says, for its tooltip and for a screen reader.
QString DescriviCella(const QString &bambino, const QString &esercizio, const Cifre &cifre)
{
    QString testo = bambino + QStringLiteral(", ") + esercizio + QStringLiteral(": ");
    // Without answers there is no median and no last moment to tell, so the sentence ends here.
    if (cifre.risposte == 0)
        return testo + QStringLiteral("nessuna risposta");
    // The count and its noun fill %1 and %2 one after the other. The last four texts go in with a
    // single call, which replaces them in one pass, so a percent sign inside one of them is not
    // taken for a place still to fill.
    testo += QStringLiteral("%1 %2, giuste %3, tempo mediano %4, ultima il %5 alle %6")
                 .arg(cifre.risposte)
                 .arg(cifre.risposte == 1 ? QStringLiteral("risposta") : QStringLiteral("risposte"))
                 .arg(TestoQuota(cifre), Secondi(cifre.medianaMs), Giorno(cifre.ultima),
                      cifre.ultima.mid(11, 5));
    return testo;
}

// The band of a cell as a brush that also reads in grey: lines below 50%, dots up to 80%,
// plain above.
QBrush SfondoFascia(int fascia)
{
    // The number comes from FasciaQuota. A value outside 1 to 3 gives an empty brush, which leaves
    // the table's own background.
    switch (fascia) {
    case 1:
        return QBrush(QColor(0xe0, 0x60, 0x60), Qt::BDiagPattern);
    case 2:
        return QBrush(QColor(0xe0, 0xa0, 0x00), Qt::Dense6Pattern);
    case 3:
        return QBrush(QColor(0xc4, 0xea, 0xc4));
    default:
        return QBrush();
    }
}

// The exercises of the menu, in its order: a screen once, Form26 and Form27 by their common
// name ("addizioni", not "addizioni: trova la somma").
QList<std::pair<QString, QString>> SchermateDelMenu()
{
    // Each exercise is compared with the last entry added, not with the whole list, so exercises
    // of one screen have to stand next to each other in Esercizi(); apart, the screen would get
    // two check boxes.
    QList<std::pair<QString, QString>> schermate;
    for (const Esercizio &esercizio : Esercizi()) {
        if (!schermate.isEmpty() && schermate.back().first == esercizio.schermata)
            continue;
        QString nome = esercizio.nome;
        // An exercise with a tipo has a name in two parts, and the part before the colon is the
        // one the variants share.
        if (!esercizio.tipo.isEmpty())
            nome = nome.section(QLatin1Char(':'), 0, 0).trimmed();
        schermate.append({esercizio.schermata, nome});
    }
    return schermate;
}

// The start folder of the save dialog. The standard location can name a folder that was never
// created, so its existence is tested as well as the name.
QString DocumentiUtente()
{
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the dialog would open wherever the program was started.
    return documenti.isEmpty() || !QDir(documenti).exists() ? QDir::homePath() : documenti;
}

} // namespace

// Puts the gate at index 0 of the stack and the area at index 1; entra and schedaMostrata rely on
// the 1. The area's controls are all created here, before the PIN is given, but they hold no data
// of the class until entra runs.
FormInsegnante::FormInsegnante(Ambiente &ambiente)
    : Schermata(ambiente, QStringLiteral("FormInsegnante"), 0x00FFFF80), cancello_(nullptr),
      pagine_(nullptr)
{
    setWindowTitle(QStringLiteral("Area dell'insegnante"));
    setProperty("pagina", QStringLiteral("cancello"));

    // One container on the design's whole screen, scaled with it; Qt layouts inside it.
    auto *contenitore = new QWidget(area());
    contenitore->setObjectName(QStringLiteral("Contenitore"));
    // Design sizes are in pixels while Posiziona takes twips, hence the factor.
    Design::Posiziona(contenitore, 0, 0, Design::LarghezzaDesign * Design::TwipsPerPixel,
                      Design::AltezzaDesign * Design::TwipsPerPixel);
    Design::Carattere(contenitore, Design::Famiglia::Arial, 10, false);
    // Has to exist before the gate and creaArea, which both take it as parent.
    pagine_ = new QStackedWidget(contenitore);
    pagine_->setObjectName(QStringLiteral("Pagine"));
    auto *disposizione = new QVBoxLayout(contenitore);
    disposizione->setContentsMargins(8, 8, 8, 8);
    disposizione->addWidget(pagine_);

    cancello_ = new Cancello(ambiente, pagine_);
    pagine_->addWidget(cancello_);
    pagine_->addWidget(creaArea());
    pagine_->setCurrentWidget(cancello_);
    connect(cancello_, &Cancello::entrato, this, &FormInsegnante::entra);
    connect(cancello_, &Cancello::indietro, this, &FormInsegnante::tornaAlMenu);
}

// Builds the row with the period, the tabs and the row of buttons. Signals are connected at the
// end, after the first period is chosen and the tabs are added, so building does not set off a
// load.
QWidget *FormInsegnante::creaArea()
{
    auto *area = new QWidget(pagine_);
    area->setObjectName(QStringLiteral("Area"));

    auto *titolo = Etichetta(QStringLiteral("Area dell'insegnante"), area);
    // Its own size, scaled with the screen as the container's is.
    Design::Carattere(titolo, Design::Famiglia::Arial, 12);
    periodo_ = NuovaScelta(QStringLiteral("Periodo"), QStringLiteral("Periodo"), area);
    // The period travels as an int in the item data, and periodo() turns it back. The list can be
    // reordered without touching periodo(), but the index chosen below would then mean another
    // entry.
    for (Periodo p : {Periodo::Oggi, Periodo::Settimana, Periodo::Mese, Periodo::Tutto})
        periodo_->addItem(NomePeriodo(p), int(p));
    // Index 3 is the last of the four entries, Periodo::Tutto: the area opens on everything
    // recorded.
    periodo_->setCurrentIndex(3);
    auto *etichettaPeriodo = Etichetta(QStringLiteral("Periodo:"), area);
    etichettaPeriodo->setWordWrap(false);
    etichettaPeriodo->setBuddy(periodo_);
    auto *alto = new QHBoxLayout;
    alto->addWidget(titolo, 1);
    alto->addWidget(etichettaPeriodo);
    alto->addWidget(periodo_);

    schede_ = new Schede(area);
    schede_->setObjectName(QStringLiteral("Schede"));
    schede_->setAccessibleName(QStringLiteral("Sezioni dell'area"));
    schede_->tabBar()->setAccessibleName(QStringLiteral("Sezioni dell'area"));
    // Order matters: it gives the tabs the indices named in Scheda.
    schede_->addTab(creaClasse(), QStringLiteral("Classe"));
    schede_->addTab(creaBambino(), QStringLiteral("Bambino"));
    schede_->addTab(creaGestione(), QStringLiteral("Gestione"));
    schede_->addTab(creaImpostazioni(), QStringLiteral("Impostazioni"));

    auto *stampa = NuovoPulsante(QStringLiteral("Stampa…"), QStringLiteral("Stampa"), area,
                                 QStringLiteral("Stampa il rapporto"));
    auto *pdf = NuovoPulsante(QStringLiteral("Salva PDF…"), QStringLiteral("SalvaPdf"), area,
                              QStringLiteral("Salva il rapporto in PDF"));
    auto *csv = NuovoPulsante(QStringLiteral("Esporta CSV…"), QStringLiteral("EsportaCsv"), area,
                              QStringLiteral("Esporta le risposte in CSV"));
    auto *torna =
        NuovoPulsante(QStringLiteral("Torna al menù"), QStringLiteral("TornaAlMenu"), area);
    auto *esci = NuovoPulsante(QStringLiteral("Esci dal programma"),
                               QStringLiteral("EsciDalProgramma"), area);
    auto *basso = new QHBoxLayout;
    for (Pulsante *pulsante : {stampa, pdf, csv}) {
        // Twice the height of a line of text, so the buttons grow with the font.
        pulsante->setMinimumHeight(pulsante->fontMetrics().height() * 2);
        basso->addWidget(pulsante);
    }
    basso->addStretch();
    for (Pulsante *pulsante : {torna, esci}) {
        pulsante->setMinimumHeight(pulsante->fontMetrics().height() * 2);
        basso->addWidget(pulsante);
    }

    auto *colonna = new QVBoxLayout(area);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->addLayout(alto);
    colonna->addWidget(schede_, 1);
    colonna->addLayout(basso);

    // A new period takes the same way as a change of tab: just the tab on show is loaded again,
    // and the others read the period when they are opened.
    connect(periodo_, &QComboBox::currentIndexChanged, this,
            [this] { schedaMostrata(schede_->currentIndex()); });
    connect(schede_, &QTabWidget::currentChanged, this, &FormInsegnante::schedaMostrata);
    connect(stampa, &QPushButton::clicked, this, &FormInsegnante::stampa);
    connect(pdf, &QPushButton::clicked, this, &FormInsegnante::salvaPdf);
    connect(csv, &QPushButton::clicked, this, &FormInsegnante::esportaCsv);
    connect(torna, &QPushButton::clicked, this, &FormInsegnante::tornaAlMenu);
    connect(esci, &QPushButton::clicked, this,
            [this] { conDialogo([this] { ChiediUscita(ambiente(), this); }); });
    return area;
}

// Builds the class tab with an empty table; columns, rows and headers come from caricaClasse,
// because they depend on the exercises and the children.
QWidget *FormInsegnante::creaClasse()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("PaginaClasse"));
    FondoChiaro(pagina);
    auto *legenda = Etichetta(
        QStringLiteral("In ogni casella: le risposte giuste in percento e quante risposte. "
                       "A righe: meno del 50% giuste; a puntini: dal 50% all'80%; "
                       "piena: dall'80% in su. Invio o doppio clic apre il bambino."),
        pagina, QStringLiteral("Legenda"));
    erroreClasse_ = EtichettaErrore(pagina, QStringLiteral("ErroreClasse"));
    tabella_ = new ConFuoco<QTableWidget>(pagina);
    tabella_->setObjectName(QStringLiteral("TabellaClasse"));
    tabella_->setAccessibleName(QStringLiteral("Tabella della classe"));
    tabella_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabella_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabella_->setWordWrap(false);
    // With this off, Tab leaves the table for the next control instead of walking through every
    // cell; the arrow keys still move inside it.
    tabella_->setTabKeyNavigation(false);
    tabella_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabella_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The row leads to the child through righeTabella_, which caricaClasse refills along with the
    // table. The range test covers a table and list that are empty after a failed read. Enter does
    // the same in tastoDiSchermata.
    connect(tabella_, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) {
        if (riga >= 0 && riga < righeTabella_.size())
            mostraBambino(righeTabella_[riga].id);
    });

    auto *colonna = new QVBoxLayout(pagina);
    colonna->addWidget(legenda);
    colonna->addWidget(erroreClasse_);
    colonna->addWidget(tabella_, 1);
    return pagina;
}

// Builds the page of one child. Its labels, chart and table start blank and are filled by
// caricaBambino for the child chosen in sceltaBambino_.
QWidget *FormInsegnante::creaBambino()
{
    auto *contenuto = new QWidget;
    contenuto->setObjectName(QStringLiteral("PaginaBambino"));
    sceltaBambino_ =
        NuovaScelta(QStringLiteral("SceltaBambino"), QStringLiteral("Bambino"), contenuto);
    auto *etichetta = Etichetta(QStringLiteral("Bambino:"), contenuto);
    etichetta->setWordWrap(false);
    etichetta->setBuddy(sceltaBambino_);
    auto *riga = new QHBoxLayout;
    riga->addWidget(etichetta);
    riga->addWidget(sceltaBambino_, 1);

    erroreBambino_ = EtichettaErrore(contenuto, QStringLiteral("ErroreBambino"));
    riassunto_ = Etichetta({}, contenuto, QStringLiteral("Riassunto"));
    consiglio_ = Etichetta({}, contenuto, QStringLiteral("Consiglio"));
    // Bold only: the size follows the container's, which follows the screen.
    QFont grassetto;
    grassetto.setBold(true);
    consiglio_->setFont(grassetto);
    grafico_ = new GraficoAndamento(contenuto);
    grafico_->setObjectName(QStringLiteral("Grafico"));
    sbagliate_ = Etichetta({}, contenuto, QStringLiteral("Sbagliate"));
    sbagliate_->setTextInteractionFlags(Qt::NoTextInteraction);
    sessioni_ = new ConFuoco<QTableWidget>(contenuto);
    sessioni_->setObjectName(QStringLiteral("Sessioni"));
    sessioni_->setAccessibleName(QStringLiteral("Sessioni"));
    sessioni_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sessioni_->setTabKeyNavigation(false);
    // The four columns follow the order of the texts that caricaBambino puts together for each
    // session.
    sessioni_->setColumnCount(4);
    sessioni_->setHorizontalHeaderLabels({QStringLiteral("Inizio"), QStringLiteral("Durata"),
                                          QStringLiteral("Risposte"), QStringLiteral("Giuste")});
    sessioni_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sessioni_->verticalHeader()->hide();
    // Inside a scrolling page the layout could squeeze the table to almost nothing; about eight
    // lines stay visible.
    sessioni_->setMinimumHeight(sessioni_->fontMetrics().height() * 8);

    auto *colonna = new QVBoxLayout(contenuto);
    colonna->addLayout(riga);
    colonna->addWidget(erroreBambino_);
    colonna->addWidget(riassunto_);
    colonna->addWidget(consiglio_);
    colonna->addWidget(grafico_);
    colonna->addWidget(Etichetta(QStringLiteral("Le domande sbagliate più spesso:"), contenuto));
    colonna->addWidget(sbagliate_);
    colonna->addWidget(Etichetta(QStringLiteral("Le volte al programma:"), contenuto));
    colonna->addWidget(sessioni_);
    colonna->addStretch();

    // The activated signal comes from the user's choice and not from changes made in code.
    // caricaBambino clears and refills this same list, so with currentIndexChanged it would call
    // itself.
    connect(sceltaBambino_, &QComboBox::activated, this, [this] { caricaBambino(); });
    return Scorrevole(contenuto, nullptr);
}

// Builds the list of children on the left, and on the right three groups: a new child, the child
// chosen in the list, and the PIN. The two picture lists stay empty here: caricaGestione fills the
// one for a new child, bambinoScelto the one for the chosen child.
QWidget *FormInsegnante::creaGestione()
{
    auto *contenuto = new QWidget;
    contenuto->setObjectName(QStringLiteral("PaginaGestione"));

    lista_ = new ConFuoco<QListWidget>(contenuto);
    lista_->setObjectName(QStringLiteral("ListaBambini"));
    lista_->setAccessibleName(QStringLiteral("Bambini della classe"));
    lista_->setMinimumHeight(lista_->fontMetrics().height() * 6);

    auto *nuovo = new QGroupBox(QStringLiteral("Un bambino nuovo"), contenuto);
    nomeNuovo_ =
        NuovaCasella(QStringLiteral("NomeNuovo"), QStringLiteral("Nome del bambino nuovo"), nuovo);
    figuraNuova_ = NuovaScelta(QStringLiteral("FiguraNuova"),
                               QStringLiteral("Figura del bambino nuovo"), nuovo);
    auto *aggiungi = NuovoPulsante(QStringLiteral("Aggiungi"), QStringLiteral("Aggiungi"), nuovo,
                                   QStringLiteral("Aggiungi il bambino"));
    auto *formaNuovo = new QFormLayout(nuovo);
    formaNuovo->addRow(QStringLiteral("Nome:"), nomeNuovo_);
    formaNuovo->addRow(QStringLiteral("Figura:"), figuraNuova_);
    formaNuovo->addRow(aggiungi);

    auto *scelto = new QGroupBox(QStringLiteral("Il bambino scelto nella lista"), contenuto);
    nuovoNome_ = NuovaCasella(QStringLiteral("NuovoNome"), QStringLiteral("Nuovo nome"), scelto);
    auto *rinomina =
        NuovoPulsante(QStringLiteral("Cambia nome"), QStringLiteral("Rinomina"), scelto);
    nuovaFigura_ =
        NuovaScelta(QStringLiteral("NuovaFigura"), QStringLiteral("Nuova figura"), scelto);
    auto *figura =
        NuovoPulsante(QStringLiteral("Cambia figura"), QStringLiteral("CambiaFigura"), scelto);
    auto *cancella = NuovoPulsante(QStringLiteral("Cancella le risposte"),
                                   QStringLiteral("CancellaRisposte"), scelto);
    auto *togli =
        NuovoPulsante(QStringLiteral("Togli dalla classe"), QStringLiteral("Togli"), scelto);
    auto *formaScelto = new QGridLayout(scelto);
    formaScelto->addWidget(nuovoNome_, 0, 0);
    formaScelto->addWidget(rinomina, 0, 1);
    formaScelto->addWidget(nuovaFigura_, 1, 0);
    formaScelto->addWidget(figura, 1, 1);
    formaScelto->addWidget(cancella, 2, 0);
    formaScelto->addWidget(togli, 2, 1);
    // The controls that make sense just with a child chosen; bambinoScelto turns them on and off
    // together. A new action on the chosen child belongs in this list too.
    perScelto_ = {nuovoNome_, rinomina, nuovaFigura_, figura, cancella, togli};

    auto *pin = new QGroupBox(QStringLiteral("Il PIN dell'insegnante"), contenuto);
    pinAttuale_ = CasellaPin(QStringLiteral("PinAttuale"), QStringLiteral("PIN attuale"), pin);
    pinNuovo_ = CasellaPin(QStringLiteral("PinNuovo"), QStringLiteral("PIN nuovo"), pin);
    pinRipetuto_ = CasellaPin(QStringLiteral("PinRipetuto"),
                              QStringLiteral("PIN nuovo ancora una volta"), pin);
    auto *cambiaPin = NuovoPulsante(QStringLiteral("Cambia PIN"), QStringLiteral("CambiaPin"), pin,
                                    QStringLiteral("Cambia il PIN"));
    auto *formaPin = new QFormLayout(pin);
    formaPin->addRow(QStringLiteral("PIN attuale:"), pinAttuale_);
    formaPin->addRow(QStringLiteral("PIN nuovo:"), pinNuovo_);
    formaPin->addRow(QStringLiteral("Ancora il PIN nuovo:"), pinRipetuto_);
    formaPin->addRow(cambiaPin);

    auto *destra = new QVBoxLayout;
    destra->addWidget(nuovo);
    destra->addWidget(scelto);
    destra->addWidget(pin);
    destra->addStretch();
    auto *righe = new QHBoxLayout(contenuto);
    righe->addWidget(lista_, 1);
    righe->addLayout(destra, 1);

    // Moving in the list refills the group of the chosen child. The row number is dropped, because
    // bambinoScelto asks the list itself.
    connect(lista_, &QListWidget::currentRowChanged, this, [this] { bambinoScelto(); });
    connect(aggiungi, &QPushButton::clicked, this, &FormInsegnante::aggiungi);
    // Enter in the name box does what the button does; the same holds for the new name and for the
    // last PIN box.
    connect(nomeNuovo_, &QLineEdit::returnPressed, this, &FormInsegnante::aggiungi);
    connect(rinomina, &QPushButton::clicked, this, &FormInsegnante::rinomina);
    connect(nuovoNome_, &QLineEdit::returnPressed, this, &FormInsegnante::rinomina);
    connect(figura, &QPushButton::clicked, this, &FormInsegnante::cambiaFigura);
    connect(cancella, &QPushButton::clicked, this, &FormInsegnante::cancellaRisposte);
    connect(togli, &QPushButton::clicked, this, &FormInsegnante::togli);
    connect(cambiaPin, &QPushButton::clicked, this, &FormInsegnante::cambiaPin);
    connect(pinRipetuto_, &QLineEdit::returnPressed, this, &FormInsegnante::cambiaPin);
    return Scorrevole(contenuto, nullptr);
}

// Builds the settings tab. There is no button to save: each switch calls scriviImpostazioni as
// soon as it changes, while caricaImpostazioni fills the controls with that writing held back.
QWidget *FormInsegnante::creaImpostazioni()
{
    auto *contenuto = new QWidget;
    contenuto->setObjectName(QStringLiteral("PaginaImpostazioni"));
    auto *colonna = new QVBoxLayout(contenuto);
    erroreImpostazioni_ = EtichettaErrore(contenuto, QStringLiteral("ErroreImpostazioni"));
    colonna->addWidget(erroreImpostazioni_);

    auto *menu = new QGroupBox(QStringLiteral("Gli esercizi mostrati nel menù"), contenuto);
    auto *griglia = new QGridLayout(menu);
    const auto schermate = SchermateDelMenu();
    for (int i = 0; i < schermate.size(); ++i) {
        auto *casella = new ConFuoco<QCheckBox>(schermate[i].second, menu);
        casella->setObjectName(QStringLiteral("Mostra") + schermate[i].first);
        casella->setAccessibleName(QStringLiteral("Mostra nel menù: ") + schermate[i].second);
        // Two columns, filled row by row: box 5 goes to row 2, column 1.
        griglia->addWidget(casella, i / 2, i % 2);
        // mostra_ and schermate_ grow together, so the box at an index shows or hides the screen
        // at the same index. Loading and saving both rely on this.
        mostra_ << casella;
        schermate_ << schermate[i].first;
        connect(casella, &QCheckBox::toggled, this, &FormInsegnante::scriviImpostazioni);
    }
    colonna->addWidget(menu);

    auto *modo =
        new QGroupBox(QStringLiteral("Dopo una risposta giusta, il menù parte con"), contenuto);
    attendi_ = new ConFuoco<QRadioButton>(QStringLiteral("attende la pressione del bottone"), modo);
    attendi_->setObjectName(QStringLiteral("Attendi"));
    attendi_->setAccessibleName(QStringLiteral("Attende la pressione del bottone"));
    prosegui_ = new ConFuoco<QRadioButton>(QStringLiteral("prosegue automaticamente"), modo);
    prosegui_->setObjectName(QStringLiteral("Prosegui"));
    prosegui_->setAccessibleName(QStringLiteral("Prosegue automaticamente"));
    auto *gruppo = new QButtonGroup(modo);
    gruppo->addButton(attendi_);
    gruppo->addButton(prosegui_);
    auto *righeModo = new QVBoxLayout(modo);
    righeModo->addWidget(attendi_);
    righeModo->addWidget(prosegui_);
    // One of the two is enough: the group lets a single button be on, so choosing either one
    // toggles attendi_ as well. Connecting both would write the settings twice for each choice.
    connect(attendi_, &QAbstractButton::toggled, this, &FormInsegnante::scriviImpostazioni);
    colonna->addWidget(modo);

    suoni_ = new ConFuoco<QCheckBox>(QStringLiteral("suoni"), contenuto);
    suoni_->setObjectName(QStringLiteral("Suoni"));
    suoni_->setAccessibleName(QStringLiteral("Suoni"));
    voce_ = new ConFuoco<QCheckBox>(QStringLiteral("voce"), contenuto);
    voce_->setObjectName(QStringLiteral("Voce"));
    voce_->setAccessibleName(QStringLiteral("Voce"));
    incoraggia_ =
        new ConFuoco<QCheckBox>(QStringLiteral("una parola dopo ogni risposta"), contenuto);
    incoraggia_->setObjectName(QStringLiteral("Incoraggia"));
    incoraggia_->setAccessibleName(QStringLiteral("Una parola dopo ogni risposta"));
    esci_ = new ConFuoco<QCheckBox>(QStringLiteral("mostra «Esci» nel menù"), contenuto);
    esci_->setObjectName(QStringLiteral("MostraEsci"));
    esci_->setAccessibleName(QStringLiteral("Mostra Esci nel menù"));
    // The word after an answer is spoken by the voice: beside it, indented, and greyed out
    // while the voice is off, so a teacher sees that it then says nothing.
    auto *voci = new QHBoxLayout;
    voci->addWidget(voce_);
    voci->addSpacing(24);
    voci->addWidget(incoraggia_);
    voci->addStretch();
    colonna->addWidget(suoni_);
    colonna->addLayout(voci);
    colonna->addWidget(esci_);
    for (QCheckBox *casella : {suoni_, voce_, incoraggia_, esci_})
        connect(casella, &QCheckBox::toggled, this, &FormInsegnante::scriviImpostazioni);
    // This fires when the voice box changes, not when it is set to the value it already has, so
    // caricaImpostazioni sets the enabled state itself. The tick of the greyed box is kept and
    // still saved.
    connect(voce_, &QCheckBox::toggled, incoraggia_, &QWidget::setEnabled);
    colonna->addStretch();
    return Scorrevole(contenuto, nullptr);
}

// Colours come first, as the gate's prepara expects, and the keyboard goes to the gate's control
// after prepara has run.
void FormInsegnante::caricamento()
{
    CaricaColori(*this, Tavolozza::A);
    cancello_->prepara();
    primoControllo(cancello_->primo());
}

// Runs when the gate lets the teacher in. The page has to change before schedaMostrata is called,
// since that method does nothing while the gate is on show and the first tab would stay empty.
void FormInsegnante::entra()
{
    pagine_->setCurrentIndex(1);
    setProperty("pagina", QStringLiteral("area"));
    caricaImpostazioni();
    schedaMostrata(schede_->currentIndex());
    // The keyboard goes to the tabs, because the control that had it is on the page now hidden.
    schede_->tabBar()->setFocus(Qt::OtherFocusReason);
}

void FormInsegnante::tornaAlMenu()
{
    ambiente().navigatore.vai(QStringLiteral("FormMenu"), this);
}

// Returns true for a key it has dealt with. Escape without modifiers leaves for the menu, from the
// gate as well as from the area.
bool FormInsegnante::tastoDiSchermata(const QKeyEvent &tasto)
{
    if (tasto.key() == Qt::Key_Escape && tasto.modifiers() == Qt::NoModifier) {
        tornaAlMenu();
        return true;
    }
    // Enter on a row of the class opens that child's page.
    if ((tasto.key() == Qt::Key_Return || tasto.key() == Qt::Key_Enter) &&
        focusWidget() == tabella_ && tabella_) {
        // With no current row this is -1 and nothing opens, yet the key still counts as handled.
        const int riga = tabella_->currentRow();
        if (riga >= 0 && riga < righeTabella_.size())
            mostraBambino(righeTabella_[riga].id);
        return true;
    }
    return false;
}

// Closing the window leads back to the menu and does not end the program; for that there is a
// button of its own, which asks first.
void FormInsegnante::chiusuraRichiesta()
{
    tornaAlMenu();
}

// Turns the int stored by creaArea back into the enum.
Periodo FormInsegnante::periodo() const
{
    return Periodo(periodo_->currentData().toInt());
}

// Loads the tab with this index, so what is shown is as fresh as the last visit to it.
void FormInsegnante::schedaMostrata(int indice)
{
    // While the gate is on show no data of the class is read.
    if (pagine_->currentIndex() != 1)
        return;
    switch (indice) {
    case SchedaClasse:
        caricaClasse();
        break;
    case SchedaBambino:
        caricaBambino();
        break;
    case SchedaGestione:
        caricaGestione();
        break;
    // The settings tab needs no load here: entra has filled it, and after that its controls and
    // the settings change together.
    default:
        break;
    }
}

// Reads the answers of the whole class from the start of the period, lets CalcolaTabella count
// them, and rebuilds the table with a row for each child and a column for each exercise plus a
// total.
void FormInsegnante::caricaClasse()
{
    QList<RigaRegistro> righe;
    FiltroRisposte filtro;
    filtro.dal = InizioPeriodo(periodo(), QDateTime::currentDateTime());
    const QString errore = ambiente().registro.risposte(filtro, &righe);
    // Painting stops while the table is rebuilt. Both ways out have to turn it on again, or the
    // table would stay frozen on screen.
    tabella_->setUpdatesEnabled(false);
    tabella_->clearContents();
    // Emptied before the error is tested, so that after a failed read no row can open a child left
    // from the earlier load.
    righeTabella_.clear();
    if (!errore.isEmpty()) {
        tabella_->setRowCount(0);
        tabella_->setUpdatesEnabled(true);
        MostraErrore(erroreClasse_, QStringLiteral("Il registro non si può leggere: ") + errore);
        return;
    }
    MostraErrore(erroreClasse_, {});
    const TabellaClasse tabella = CalcolaTabella(ambiente().registro.classe(), righe);
    // Same order as the rows below; a double click and Enter find the child by row number in it.
    righeTabella_ = tabella.bambini;
    // Measured once at the end, not again for every cell put in: a class of 25 fills in a
    // fraction of the time.
    for (QHeaderView *intestazione : {tabella_->horizontalHeader(), tabella_->verticalHeader()})
        intestazione->setSectionResizeMode(QHeaderView::Interactive);
    const QList<Esercizio> &esercizi = Esercizi();
    // The extra column is the total: with 10 exercises there are 11 columns, and index 10 is the
    // total. The exercise list has no entry there, which is why every use of esercizi[c] below is
    // behind the test of totale.
    const int colonne = int(esercizi.size()) + 1;
    tabella_->setColumnCount(colonne);
    tabella_->setRowCount(int(tabella.bambini.size()));
    for (int c = 0; c < colonne; ++c) {
        const bool totale = c == colonne - 1;
        auto *intestazione =
            new QTableWidgetItem(totale ? QStringLiteral("Totale") : esercizi[c].breve);
        intestazione->setToolTip(totale ? QStringLiteral("tutti gli esercizi") : esercizi[c].nome);
        tabella_->setHorizontalHeaderItem(c, intestazione);
    }
    for (int r = 0; r < tabella.bambini.size(); ++r) {
        const QString &nome = tabella.bambini[r].nome;
        tabella_->setVerticalHeaderItem(r, new QTableWidgetItem(nome));
        for (int c = 0; c < colonne; ++c) {
            const bool totale = c == colonne - 1;
            const Cifre &cifre = totale ? tabella.totali[r] : tabella.celle[r][c];
            // Two lines, the share and then the number of answers; a dash when there are none, so
            // no answers does not look like no right answers. The table owns the cell once it is
            // set.
            auto *cella =
                new QTableWidgetItem(cifre.risposte > 0 ? TestoQuota(cifre) + QLatin1Char('\n') +
                                                              QString::number(cifre.risposte)
                                                        : QStringLiteral("—"));
            cella->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cella->setTextAlignment(Qt::AlignCenter);
            cella->setBackground(SfondoFascia(FasciaQuota(cifre)));
            const QString descrizione = DescriviCella(
                nome, totale ? QStringLiteral("tutti gli esercizi") : esercizi[c].nome, cifre);
            cella->setToolTip(descrizione);
            // Without this a screen reader would get the short text of the cell, which names
            // neither the child nor the exercise.
            cella->setData(Qt::AccessibleTextRole, descrizione);
            tabella_->setItem(r, c, cella);
        }
    }
    // Back to sizes that follow the contents: this is the one measurement for the whole fill.
    for (QHeaderView *intestazione : {tabella_->horizontalHeader(), tabella_->verticalHeader()})
        intestazione->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabella_->setUpdatesEnabled(true);
    // On a fresh table no row is current and Enter would open nothing. A row that is already
    // current is left alone, so a reload does not move the teacher's place.
    if (tabella_->rowCount() > 0 && tabella_->currentRow() < 0)
        tabella_->setCurrentCell(0, 0);
}

// Opens the page of one child from the class table. It chooses the child in sceltaBambino_ first,
// because caricaBambino takes the child to show from there.
void FormInsegnante::mostraBambino(const QUuid &bambino)
{
    if (bambino.isNull())
        return;
    classe_ = ambiente().registro.classe();
    sceltaBambino_->clear();
    for (const Bambino &b : classe_)
        sceltaBambino_->addItem(b.figura + QStringLiteral("  ") + b.nome, b.id);
    sceltaBambino_->setCurrentIndex(sceltaBambino_->findData(bambino));
    // Changing the tab loads the page through schedaMostrata. If that tab is already the current
    // one no signal comes, so the load is called directly.
    if (schede_->currentIndex() == SchedaBambino)
        caricaBambino();
    else
        schede_->setCurrentIndex(SchedaBambino);
    sceltaBambino_->setFocus(Qt::OtherFocusReason);
}

// Reads the class again and keeps the chosen child by id, then fills the page with that child's
// answers in the period. Keeping the id and not the position matters when children were added,
// removed or renamed since the last load.
void FormInsegnante::caricaBambino()
{
    // Has to be read before the list is cleared, or the choice would be lost.
    const QUuid scelto = sceltaBambino_->currentData().toUuid();
    // Refilled together with the list to choose from: position i in one is position i in the
    // other. The code below and richiesta() both use the index this way.
    classe_ = ambiente().registro.classe();
    sceltaBambino_->clear();
    for (const Bambino &b : classe_)
        sceltaBambino_->addItem(b.figura + QStringLiteral("  ") + b.nome, b.id);
    // A child no longer in the class gives -1, and the first one is taken instead. The index stays
    // -1 just when the class is empty.
    int indice = sceltaBambino_->findData(scelto);
    if (indice < 0 && !classe_.isEmpty())
        indice = 0;
    sceltaBambino_->setCurrentIndex(indice);
    // Empty class: everything from the last child shown is cleared, or it would stand under an
    // empty choice.
    if (indice < 0) {
        MostraErrore(erroreBambino_, {});
        riassunto_->setText(QStringLiteral("Nella classe non c'è ancora nessun bambino."));
        consiglio_->clear();
        grafico_->imposta({}, {}, {});
        sbagliate_->clear();
        sessioni_->setRowCount(0);
        return;
    }
    const Bambino &bambino = classe_[indice];
    QList<RigaRegistro> righe;
    FiltroRisposte filtro;
    const QDateTime adesso = QDateTime::currentDateTime();
    // The same moment, adesso, gives the start of the period here and the last day of the chart
    // below, so the two agree even around midnight.
    filtro.dal = InizioPeriodo(periodo(), adesso);
    filtro.bambino = bambino.id;
    const QString errore = ambiente().registro.risposte(filtro, &righe);
    if (!errore.isEmpty()) {
        MostraErrore(erroreBambino_, QStringLiteral("Il registro non si può leggere: ") + errore);
        return;
    }
    MostraErrore(erroreBambino_, {});
    const PaginaBambino pagina = CalcolaPagina(bambino, righe);
    riassunto_->setText(
        pagina.totale.risposte == 0
            ? QStringLiteral("%1: nessuna risposta (%2).").arg(bambino.nome, NomePeriodo(periodo()))
            : QStringLiteral("%1: %2 risposte, giuste %3 (%4).")
                  .arg(bambino.nome)
                  .arg(pagina.totale.risposte)
                  .arg(TestoQuota(pagina.totale), NomePeriodo(periodo())));
    riassunto_->setAccessibleName(riassunto_->text());
    consiglio_->setText(pagina.consiglio);
    consiglio_->setAccessibleName(pagina.consiglio);
    // A start of 0 means no lower limit, and as a date it would be the day of the epoch,
    // stretching the chart over decades. The day of the first row read is used instead.
    QDate dal = QDateTime::fromMSecsSinceEpoch(filtro.dal).date();
    if (filtro.dal == 0 && !righe.isEmpty())
        dal = QDate::fromString(righe.front().momento.left(10), Qt::ISODate);
    grafico_->imposta(pagina.andamento, dal, adesso.date());
    grafico_->setAccessibleName(QStringLiteral("Andamento"));
    // The chart is a drawing, so what it shows is also given in words for a screen reader.
    grafico_->setAccessibleDescription(GraficoAndamento::Descrizione(pagina.andamento));
    QStringList sbagliate;
    for (const DomandaSbagliata &domanda : pagina.sbagliate)
        sbagliate << DescriviSbaglio(domanda);
    sbagliate_->setText(sbagliate.isEmpty() ? QStringLiteral("nessuna")
                                            : sbagliate.join(QLatin1Char('\n')));
    sbagliate_->setAccessibleName(sbagliate_->text());
    sessioni_->setRowCount(int(pagina.sessioni.size()));
    for (int r = 0; r < pagina.sessioni.size(); ++r) {
        const Sessione &sessione = pagina.sessioni[r];
        // Same order as the four headers set in creaBambino. The time is cut from the moment's
        // text, five characters from position 11, after the ten of the day and one separator.
        const QStringList celle = {Giorno(sessione.inizio) + QStringLiteral(" ") +
                                       sessione.inizio.mid(11, 5),
                                   Durata(sessione.durataMs), QString::number(sessione.risposte),
                                   QString::number(sessione.giuste)};
        for (int c = 0; c < celle.size(); ++c) {
            auto *cella = new QTableWidgetItem(celle[c]);
            cella->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            sessioni_->setItem(r, c, cella);
        }
    }
}

// Refills the list of children with their numbers of answers and the pictures still free, and
// keeps the chosen child if the name is still there. It runs on opening the tab and after every
// action reported by esito.
void FormInsegnante::caricaGestione()
{
    // Taken before the list is cleared, since clearing drops the current item.
    const QString scelto = nomeScelto();
    conteggi_ = ambiente().registro.bambini();
    {
        // Clearing and filling would each report a change of row and call bambinoScelto on a
        // half-built list. Signals are held back until the end of this block, and bambinoScelto is
        // called once at the end of the method.
        const QSignalBlocker blocco(lista_);
        lista_->clear();
        for (const Bambino &b : conteggi_) {
            auto *voce = new QListWidgetItem(
                QStringLiteral("%1  %2 — %3 %4")
                    .arg(b.figura, b.nome)
                    .arg(b.risposte)
                    .arg(b.risposte == 1 ? QStringLiteral("risposta") : QStringLiteral("risposte")),
                lista_);
            // The visible text also has the picture and the number of answers, so the bare name is
            // stored apart. nomeScelto and scegliInLista read it from here.
            voce->setData(Qt::UserRole, b.nome);
            if (b.nome == scelto)
                lista_->setCurrentItem(voce);
        }
        // The chosen name may be gone, after a removal or a change of name; the first child is
        // then chosen.
        if (lista_->currentRow() < 0 && lista_->count() > 0)
            lista_->setCurrentRow(0);
    }
    // The pictures no other child has.
    QStringList prese;
    for (const Bambino &b : conteggi_)
        prese << b.figura;
    figuraNuova_->clear();
    for (const QString &figura : FigureBambini()) {
        if (!prese.contains(figura))
            figuraNuova_->addItem(figura, figura);
    }
    bambinoScelto();
}

// The name stored in the current item, or an empty string when no child is chosen; callers test
// for empty.
QString FormInsegnante::nomeScelto() const
{
    const QListWidgetItem *voce = lista_ ? lista_->currentItem() : nullptr;
    return voce ? voce->data(Qt::UserRole).toString() : QString();
}

// Brings the group of the chosen child in line with the list: its controls on or off, the name
// ready to be changed, and the pictures that can be chosen.
void FormInsegnante::bambinoScelto()
{
    const QString nome = nomeScelto();
    for (QWidget *controllo : perScelto_)
        controllo->setEnabled(!nome.isEmpty());
    nuovoNome_->setText(nome);
    nuovaFigura_->clear();
    // Pictures of the other children are left out, the child's own is kept. If three children have
    // A, B and C and the second is chosen, A and C are missing and B is offered.
    QStringList prese;
    for (const Bambino &b : conteggi_) {
        if (b.nome != nome)
            prese << b.figura;
    }
    for (const QString &figura : FigureBambini()) {
        if (!prese.contains(figura))
            nuovaFigura_->addItem(figura, figura);
    }
    // The child's present picture is chosen in the list, so it shows what the child has now.
    for (const Bambino &b : conteggi_) {
        if (b.nome == nome)
            nuovaFigura_->setCurrentIndex(nuovaFigura_->findData(b.figura));
    }
}

// Common end of the actions on a child: an empty errore means success and shows fatto, otherwise
// the error is shown. The list is reloaded in both cases, so it shows what the registry holds. The
// reload rebuilds the items, so a caller that wants another child chosen has to do it afterwards.
void FormInsegnante::esito(const QString &errore, const QString &fatto)
{
    conDialogo([&] { ambiente().dialoghi.informa(this, errore.isEmpty() ? fatto : errore); });
    caricaGestione();
}

// A blank name is not sent to the registry; the keyboard just goes back to the box.
void FormInsegnante::aggiungi()
{
    const QString nome = nomeNuovo_->text();
    if (nome.trimmed().isEmpty()) {
        nomeNuovo_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString errore =
        ambiente().registro.aggiungiBambino(nome, figuraNuova_->currentData().toString());
    // After an error the typed name stays in the box, ready to be corrected.
    if (errore.isEmpty())
        nomeNuovo_->clear();
    esito(errore, QStringLiteral("%1 è nella classe.").arg(nome.trimmed()));
    // The new child chosen in the list, for what comes next.
    if (errore.isEmpty())
        scegliInLista(nome.trimmed());
}

// Choosing the row also runs bambinoScelto through the list's signal. When no item has this name
// the choice stays as it was.
void FormInsegnante::scegliInLista(const QString &nome)
{
    for (int i = 0; i < lista_->count(); ++i) {
        if (lista_->item(i)->data(Qt::UserRole).toString() == nome)
            lista_->setCurrentRow(i);
    }
}

// Does nothing without a chosen child, with a blank new name, or when the name would not change,
// so Enter in an untouched box has no effect.
void FormInsegnante::rinomina()
{
    const QString nome = nomeScelto();
    const QString nuovo = nuovoNome_->text();
    if (nome.isEmpty() || nuovo.trimmed().isEmpty() || nuovo.trimmed() == nome)
        return;
    const QString errore = ambiente().registro.rinominaBambino(nome, nuovo);
    // The reload inside looks for the old name, no longer finds it and falls back to the first
    // child; the lines below then choose the renamed one.
    esito(errore, QStringLiteral("%1 ora si chiama %2.").arg(nome, nuovo.trimmed()));
    // The same child stays chosen, under the new name.
    if (errore.isEmpty())
        scegliInLista(nuovo.trimmed());
}

void FormInsegnante::cambiaFigura()
{
    const QString nome = nomeScelto();
    if (nome.isEmpty())
        return;
    // Read before esito, whose reload empties and refills this list.
    const QString figura = nuovaFigura_->currentData().toString();
    const QString errore = ambiente().registro.cambiaFigura(nome, figura);
    esito(errore, QStringLiteral("%1 ora ha la figura %2.").arg(nome, figura));
}

// Answers from conteggi_, the counts read by the last caricaGestione, without asking the registry
// again; 0 for a name not found there.
qint64 FormInsegnante::risposteDi(const QString &nome) const
{
    for (const Bambino &b : conteggi_) {
        if (b.nome == nome)
            return b.risposte;
    }
    return 0;
}

// Asks first, with the number of answers that would be lost, and deletes after a yes. The child
// stays in the class.
void FormInsegnante::cancellaRisposte()
{
    const QString nome = nomeScelto();
    if (nome.isEmpty())
        return;
    const qint64 risposte = risposteDi(nome);
    const QString domanda =
        risposte == 1
            ? QStringLiteral("Cancellare l'unica risposta di %1?").arg(nome)
            : QStringLiteral("Cancellare tutte le %1 risposte di %2?").arg(risposte).arg(nome);
    // Starts as no, so nothing is deleted unless the dialog gives a yes.
    bool si = false;
    conDialogo([&] { si = ambiente().dialoghi.chiedi(this, domanda); });
    if (!si)
        return;
    const QString errore = ambiente().registro.cancellaRisposte(nome);
    esito(errore, QStringLiteral("Le risposte di %1 sono cancellate.").arg(nome));
}

// Removes the child after a question worded for none, one or several answers. The name is then
// gone from the list, so the reload in esito chooses the first child left.
void FormInsegnante::togli()
{
    const QString nome = nomeScelto();
    if (nome.isEmpty())
        return;
    const qint64 risposte = risposteDi(nome);
    QString domanda;
    if (risposte == 0)
        domanda = QStringLiteral("Togliere %1 dalla classe? Non ha risposte.").arg(nome);
    else if (risposte == 1)
        domanda = QStringLiteral("Togliere %1 dalla classe con la sua unica risposta?").arg(nome);
    else
        domanda = QStringLiteral("Togliere %1 dalla classe con le sue %2 risposte?")
                      .arg(nome)
                      .arg(risposte);
    bool si = false;
    conDialogo([&] { si = ambiente().dialoghi.chiedi(this, domanda); });
    if (!si)
        return;
    const QString errore = ambiente().registro.rimuoviBambino(nome);
    esito(errore, QStringLiteral("%1 non è più nella classe.").arg(nome));
}

// The checks go in order and the first that fails gives the message: present PIN, length of the
// new one, the two copies equal. Nothing is written unless all three pass, and then it is the
// result of CifraPin that is stored.
void FormInsegnante::cambiaPin()
{
    const QString attuale = pinAttuale_->text();
    const QString nuovo = pinNuovo_->text();
    const QString ripetuto = pinRipetuto_->text();
    QString messaggio;
    if (!VerificaPin(attuale, LeggiPinCifrato()))
        messaggio = QStringLiteral("Il PIN attuale non è giusto.");
    else if (!PinValido(nuovo))
        messaggio = QStringLiteral("Il PIN nuovo deve avere da 4 a 8 cifre.");
    else if (nuovo != ripetuto)
        messaggio = QStringLiteral("I due PIN nuovi non sono uguali.");
    else {
        const QString errore = ScriviPinCifrato(CifraPin(nuovo));
        messaggio = errore.isEmpty() ? QStringLiteral("Il PIN è cambiato.")
                                     : QStringLiteral("Il PIN non si può salvare: ") + errore;
    }
    // All three boxes are emptied whatever the outcome, so no PIN is left in them and another
    // attempt starts afresh.
    pinAttuale_->clear();
    pinNuovo_->clear();
    pinRipetuto_->clear();
    conDialogo([&] { ambiente().dialoghi.informa(this, messaggio); });
    pinAttuale_->setFocus(Qt::OtherFocusReason);
}

// Copies the settings in memory to the controls.
void FormInsegnante::caricaImpostazioni()
{
    // Every setChecked that changes a box calls scriviImpostazioni. Without this flag the first
    // change would copy the controls not yet filled into the very settings being read here, and
    // save them.
    caricandoImpostazioni_ = true;
    const ImpostazioniClasse &impostazioni = ambiente().impostazioni;
    for (int i = 0; i < mostra_.size(); ++i)
        mostra_[i]->setChecked(!impostazioni.nascosti.contains(schermate_[i]));
    (impostazioni.attendi ? attendi_ : prosegui_)->setChecked(true);
    suoni_->setChecked(impostazioni.suoni);
    voce_->setChecked(impostazioni.voce);
    incoraggia_->setChecked(impostazioni.incoraggia);
    // Set by hand because the signal of the voice box does not come when its value stays the same.
    incoraggia_->setEnabled(impostazioni.voce);
    esci_->setChecked(impostazioni.esci);
    caricandoImpostazioni_ = false;
}

// Copies all the controls to the settings in memory and then saves them. The change holds for the
// running program even when saving fails, and the message says so.
void FormInsegnante::scriviImpostazioni()
{
    if (caricandoImpostazioni_)
        return;
    ImpostazioniClasse &impostazioni = ambiente().impostazioni;
    // Hidden screens that this area does not know (a newer program's) stay hidden.
    QStringList nascosti;
    // The old list is read before it is replaced below. If it has X, unknown here, and a known
    // screen whose box is now ticked, the new list has X alone.
    for (const QString &schermata : impostazioni.nascosti) {
        if (!schermate_.contains(schermata))
            nascosti << schermata;
    }
    for (int i = 0; i < mostra_.size(); ++i) {
        if (!mostra_[i]->isChecked())
            nascosti << schermate_[i];
    }
    impostazioni.nascosti = nascosti;
    impostazioni.attendi = attendi_->isChecked();
    impostazioni.suoni = suoni_->isChecked();
    impostazioni.voce = voce_->isChecked();
    impostazioni.incoraggia = incoraggia_->isChecked();
    impostazioni.esci = esci_->isChecked();
    // The shared state has its own copy of this choice, so it is brought up to date at once with
    // the new setting.
    ambiente().stato.AttendiBottone = impostazioni.attendi;
    const QString errore = ScriviImpostazioniClasse(impostazioni);
    // After a successful save the empty text hides an error left by an earlier one.
    MostraErrore(erroreImpostazioni_,
                 errore.isEmpty() ? QString()
                                  : QStringLiteral("Le impostazioni valgono per ora, ma non si "
                                                   "possono salvare: ") +
                                        errore);
}

// Describes the report to print or save from what is on screen. An empty bambino stands for the
// whole class, and salvaPdf tests it that way.
RichiestaRapporto FormInsegnante::richiesta() const
{
    RichiestaRapporto richiesta;
    richiesta.periodo = periodo();
    richiesta.adesso = QDateTime::currentDateTime();
    // The child shown, on the child's tab; the class everywhere else.
    if (schede_->currentIndex() == SchedaBambino && sceltaBambino_->currentIndex() >= 0 &&
        sceltaBambino_->currentIndex() < classe_.size())
        richiesta.bambino = classe_[sceltaBambino_->currentIndex()].nome;
    return richiesta;
}

// Returns the chosen path, or an empty string when the dialog is dismissed, which callers take as
// giving up.
QString FormInsegnante::chiediFile(const QString &titolo, const QString &nome,
                                   const QString &filtro)
{
    QString file;
    conDialogo([&] {
        QFileDialog dialogo(this, titolo, QDir(DocumentiUtente()).filePath(nome), filtro);
        // The same dialog on every desktop, scaled with the program's font.
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        // Taken from the proposed name: "risposte.csv" gives "csv", added when the teacher types a
        // name without an extension.
        dialogo.setDefaultSuffix(QFileInfo(nome).suffix());
        dialogo.setFont(pagine_->font());
        if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
            file = dialogo.selectedFiles().front();
    });
    return file;
}

// The report is drawn inside the first dialog step, where the printer lives; a failure is told in
// a second step, after the print dialog is closed. A finished print shows no message.
void FormInsegnante::stampa()
{
    QString errore;
    // Tells a dismissed dialog from a report that was drawn, since errore is empty in the first
    // case too.
    bool stampato = false;
    conDialogo([&] {
        QPrinter stampante(QPrinter::HighResolution);
        QPrintDialog dialogo(&stampante, this);
        dialogo.setFont(pagine_->font());
        dialogo.setWindowTitle(QStringLiteral("Stampa il rapporto"));
        if (dialogo.exec() != QDialog::Accepted)
            return;
        errore = DisegnaRapporto(ambiente().registro, richiesta(), stampante);
        stampato = true;
    });
    if (stampato && !errore.isEmpty())
        conDialogo([&] { ambiente().dialoghi.informa(this, errore); });
}

void FormInsegnante::salvaPdf()
{
    // Taken once, before the dialog, so the proposed file name and the contents speak of the same
    // child and period.
    const RichiestaRapporto perChi = richiesta();
    const QString nome = perChi.bambino.isEmpty()
                             ? QStringLiteral("rapporto classe.pdf")
                             : QStringLiteral("rapporto %1.pdf").arg(perChi.bambino);
    const QString file =
        chiediFile(QStringLiteral("Salva il rapporto in PDF"), nome, QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    // The dialog already asked whether to replace an existing file.
    const QString errore = ScriviRapportoPdf(ambiente().registro, perChi, file, true);
    conDialogo([&] {
        ambiente().dialoghi.informa(
            this, errore.isEmpty() ? QStringLiteral("Il rapporto è in %1.").arg(file) : errore);
    });
}

// Exports from the registry as a whole: neither the period nor the child on show is passed on,
// unlike for the report.
void FormInsegnante::esportaCsv()
{
    const QString file = chiediFile(QStringLiteral("Esporta le risposte in CSV"),
                                    QStringLiteral("risposte.csv"), QStringLiteral("CSV (*.csv)"));
    if (file.isEmpty())
        return;
    Registro &registro = ambiente().registro;
    // ScriviFileRiservato is given the path, leave to replace an existing file, and the function
    // that writes the rows to the output handed to it. An empty result means the file was written.
    const QString errore = ScriviFileRiservato(file, true, [&registro](const Uscita &uscita) {
        return ScriviRisposteCsv(registro, uscita);
    });
    conDialogo([&] {
        ambiente().dialoghi.informa(
            this, errore.isEmpty() ? QStringLiteral("Le risposte sono in %1.").arg(file) : errore);
    });
}
