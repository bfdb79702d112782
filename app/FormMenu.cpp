#include "FormMenu.h"

#include "Ambiente.h"
#include "Controlli.h"
#include "FiguraBambino.h"
#include "Frasi.h"
#include "Tavolozza.h"

#include <QButtonGroup>
#include <QTimer>
#include <utility>

const std::array<VoceMenu, 14> VociMenu = {{
    {"Command6", "scrivi il numero in cifre", 240, 120, "Form7"},
    {"Command22", "scrivi il numero in lettere", 240, 840, "Form8"},
    {"Command4", "dal numero all'abaco (fino a 9)", 240, 1560, "Form4"},
    {"Command20", "dall'abaco al numero in lettere (fino a 9)", 240, 2280, "Form5"},
    {"Command21", "dall'abaco al numero in cifre (fino a 9)", 240, 3000, "Form6"},
    {"Command13", ">  <  =", 240, 3720, "Form15"},
    {"Command14", "trova il numero in mezzo", 2640, 120, "Form17"},
    {"Command15", "trova il numero  davanti", 2640, 840, "Form18"},
    {"Command16", "trova il numero  dietro", 2640, 1560, "Form19"},
    {"Command5", "addizioni ", 2640, 3000, "Form26"},
    {"Command9", "sottrazioni", 2640, 3720, "Form27"},
    {"Command2", "trova la torre in mezzo", 5040, 120, "Form12"},
    {"Command3", "trova la torre successiva", 5040, 840, "Form13"},
    {"Command7", "trova la torre precedente", 5040, 1560, "Form14"},
}};

FormMenu::FormMenu(Ambiente &ambiente)
    : Schermata(ambiente, QStringLiteral("FormMenu"), 0x00FFFF80), opzioni_(new QButtonGroup(this)),
      attesaNome_(new QTimer(this))
{
    attesaNome_->setObjectName(QStringLiteral("AttesaNome"));
    attesaNome_->setSingleShot(true);
    attesaNome_->setInterval(AttesaNomeMs);
    connect(attesaNome_, &QTimer::timeout, this, [this] {
        const auto nome = nomi_.find(sotto_.data());
        if (nome != nomi_.end() && sotto_->isVisible())
            Parla(this->ambiente(), nome->second);
    });
    const ImpostazioniClasse &impostazioni = ambiente.impostazioni;
    for (const VoceMenu &voce : VociMenu) {
        const QString schermata = QString::fromLatin1(voce.schermata);
        // An exercise the class does not do is not there at all: not seen, not reached by Tab
        // nor by a screen reader. The others keep their places.
        if (impostazioni.nascosti.contains(schermata))
            continue;
        auto *pulsante = CreaPulsante(
            area(), QString::fromLatin1(voce.pulsante), QString::fromUtf8(voce.didascalia),
            QRect(voce.sinistra, voce.alto, 2200, 675), Design::Famiglia::Arial, 9.75);
        connect(pulsante, &QPushButton::clicked, this,
                [this, schermata] { this->ambiente().navigatore.vai(schermata, this); });
        nominabile(pulsante, FraseEsercizio(schermata));
    }

    auto *attende =
        new OpzioneACapo(QStringLiteral("attende la pressione del bottone per proseguire"), area());
    attende->setObjectName(QStringLiteral("Option1(1)"));
    Design::Posiziona(attende, 7320, 3120, 2775, 1215);
    Design::Carattere(attende, Design::Famiglia::Arial, 12);
    auto *prosegue =
        new OpzioneACapo(QStringLiteral("prosegue automaticamente  negli esercizi"), area());
    prosegue->setObjectName(QStringLiteral("Option1(0)"));
    prosegue->setAccessibleName(prosegue->text().simplified());
    Design::Posiziona(prosegue, 7320, 4320, 3015, 1215);
    Design::Carattere(prosegue, Design::Famiglia::Arial, 12);
    nominabile(attende, FraseAttende());
    nominabile(prosegue, FraseProsegue());
    opzioni_->addButton(prosegue, 0);
    opzioni_->addButton(attende, 1);
    attende->setChecked(true);
    // Mouse and arrow keys alike end up here; selecting from the state writes the same value.
    connect(opzioni_, &QButtonGroup::idToggled, this, [this](int indice, bool scelta) {
        if (scelta)
            this->ambiente().stato.AttendiBottone = indice != 0;
    });

    // The teacher's way in, small and plainly named, in the free corner at the bottom left;
    // the area's own gate keeps children out.
    auto *insegnante =
        CreaPulsante(area(), QStringLiteral("Insegnante"), QStringLiteral("Insegnante"),
                     QRect(240, 5880, 1800, 675), Design::Famiglia::Arial, 8.25);
    insegnante->setAccessibleName(QStringLiteral("Area dell'insegnante"));
    connect(insegnante, &QPushButton::clicked, this,
            [this] { this->ambiente().navigatore.vai(QStringLiteral("FormInsegnante"), this); });
    nominabile(insegnante, FraseInsegnante());

    // The menu's sentence again, where every exercise screen has its task's.
    auto *voce = CreaBottoneVoce(area());
    connect(voce, &QPushButton::clicked, this, [this] { ripeti(); });

    // Without "Esci" only the teacher's area ends the program.
    if (impostazioni.esci) {
        auto *esci = CreaPulsante(area(), QStringLiteral("Command1"), QStringLiteral("Esci"),
                                  QRect(4920, 5880, 4605, 675), Design::Famiglia::Arial, 9.75);
        connect(esci, &QPushButton::clicked, this,
                [this] { conDialogo([this] { ChiediUscita(this->ambiente(), this); }); });
        nominabile(esci, FraseEsciMenu());
    }

    // The child playing, in the free corner at the top right, and the way back to "Chi sei?";
    // nothing of the two without a class.
    const Stato &stato = ambiente.stato;
    if (stato.bambino.isNull())
        return;
    auto *bambino = new EtichettaBambino(stato.figuraBambino, stato.nomeBambino, area());
    bambino->setObjectName(QStringLiteral("EtichettaBambino"));
    bambino->setAccessibleName(QStringLiteral("Sta giocando ") + stato.nomeBambino);
    Design::Posiziona(bambino, 7560, 120, 4200, 2040);
    Design::Carattere(bambino, Design::Famiglia::Arial, 14);
    auto *cambia =
        CreaPulsante(area(), QStringLiteral("CambiaBambino"), QStringLiteral("Cambia bambino"),
                     QRect(8160, 2280, 3000, 675), Design::Famiglia::Arial, 9.75);
    nominabile(cambia, FraseCambiaBambino());
    // The child's turn ends here: choosing again starts another one.
    connect(cambia, &QPushButton::clicked, this, [this] {
        Stato &stato = this->ambiente().stato;
        stato.bambino = QUuid();
        stato.nomeBambino.clear();
        stato.figuraBambino.clear();
        stato.sessione = QUuid::createUuid();
        this->ambiente().navigatore.vai(QStringLiteral("FormBambini"), this);
    });
}

void FormMenu::caricamento()
{
    opzioni_->button(ambiente().stato.AttendiBottone ? 1 : 0)->setChecked(true);
    CaricaColori(*this, Tavolozza::A);
    for (int indice : {0, 1}) {
        QWidget *opzione = opzioni_->button(indice);
        QPalette tavolozza = opzione->palette();
        tavolozza.setColor(QPalette::Window, sfondo());
        opzione->setPalette(tavolozza);
        opzione->setBackgroundRole(QPalette::Window);
        opzione->setAutoFillBackground(true);
    }
}

void FormMenu::attivazione()
{
    Stato &stato = ambiente().stato;
    const bool saluta = std::exchange(stato.saluta, false);
    Parla(ambiente(), saluta ? FraseSaluto(stato.nomeBambino) : FraseMenu());
}

bool FormMenu::ripeti()
{
    Parla(ambiente(), FraseMenu());
    return true;
}

void FormMenu::nominabile(QWidget *controllo, const Frase &nome)
{
    nomi_[controllo] = nome;
    controllo->installEventFilter(this);
}

bool FormMenu::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (nomi_.count(oggetto)) {
        switch (evento->type()) {
        // The pointer comes to rest, or a finger (which arrives as a press) holds on: the name
        // comes if it stays. A press starts the wait again.
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
            sotto_ = static_cast<QWidget *>(oggetto);
            attesaNome_->start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            if (sotto_ == oggetto)
                attesaNome_->stop();
            break;
        default:
            break;
        }
    }
    return Schermata::eventFilter(oggetto, evento);
}

void FormMenu::chiusuraRichiesta()
{
    // When the class hid "Esci", Alt+F4 or the desktop's close must not be a way out either.
    if (!ambiente().impostazioni.esci)
        return;
    conDialogo([this] { ChiediUscita(ambiente(), this); });
}
