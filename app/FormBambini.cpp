#include "FormBambini.h"

#include "Ambiente.h"
#include "Controlli.h"
#include "FiguraBambino.h"
#include "Frasi.h"
#include "Registro.h"
#include "Tavolozza.h"

#include <QCollator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

namespace {

// The room of the buttons on the 12000 x 9000 twips design: below the title, with a row at the
// bottom for turning the pages when there are pages.
constexpr int Sinistra = 240;
constexpr int Larghezza = 11520;
constexpr int Alto = 1200;
constexpr int Basso = 8820;
constexpr int AltoPagine = 8160;
constexpr int Spazio = 120;
// A button of a child: not smaller than a fingertip with room for a name at 800 x 600 (80
// pixels), not larger than a picture a child sees from the chair.
constexpr int LatoMinimo = 1200;
constexpr int LarghezzaMassima = 3600;
constexpr int AltezzaMassima = 3000;

} // namespace

QRect GrigliaBambini::posto(int posto) const
{
    const int colonna = posto % colonne;
    const int riga = posto / colonne;
    return QRect(sinistra + colonna * (larghezza + Spazio), alto + riga * (altezza + Spazio),
                 larghezza, altezza);
}

GrigliaBambini CalcolaGriglia(int bambini)
{
    const int quanti = std::max(1, bambini);
    const int massimeColonne = (Larghezza + Spazio) / (LatoMinimo + Spazio);
    const auto massimeRighe = [](int altezza) {
        return (altezza + Spazio) / (LatoMinimo + Spazio);
    };

    GrigliaBambini griglia;
    int altezzaUtile = Basso - Alto;
    if (quanti > massimeColonne * massimeRighe(altezzaUtile)) {
        // More than a page: a page as full as it can be, the last row for turning the pages.
        griglia.pagine = true;
        altezzaUtile = AltoPagine - Spazio - Alto;
    }
    const int perPagina = griglia.pagine ? massimeColonne * massimeRighe(altezzaUtile) : quanti;

    // The columns that give the largest buttons, kept between a square and a wide card; of two
    // alike, the one with fewer places left empty, then the one with fewer rows.
    long migliore = -1;
    int vuoti = 0;
    for (int colonne = 1; colonne <= std::min(massimeColonne, perPagina); ++colonne) {
        const int righe = (perPagina + colonne - 1) / colonne;
        if (righe > massimeRighe(altezzaUtile))
            continue;
        int larghezza = std::min((Larghezza - (colonne - 1) * Spazio) / colonne, LarghezzaMassima);
        int altezza = std::min((altezzaUtile - (righe - 1) * Spazio) / righe, AltezzaMassima);
        larghezza = std::min(larghezza, altezza * 3 / 2);
        altezza = std::min(altezza, larghezza * 11 / 10);
        const long area = long(larghezza) * altezza;
        const int vuotiQui = colonne * righe - perPagina;
        if (area > migliore || (area == migliore && vuotiQui < vuoti) ||
            (area == migliore && vuotiQui == vuoti && righe < griglia.righe)) {
            migliore = area;
            vuoti = vuotiQui;
            griglia.colonne = colonne;
            griglia.righe = righe;
            griglia.larghezza = larghezza;
            griglia.altezza = altezza;
        }
    }
    griglia.perPagina = griglia.colonne * griglia.righe;
    if (!griglia.pagine)
        griglia.perPagina = quanti;
    // The grid in the middle of its room.
    const int larghezzaTotale =
        griglia.colonne * griglia.larghezza + (griglia.colonne - 1) * Spazio;
    const int altezzaTotale = griglia.righe * griglia.altezza + (griglia.righe - 1) * Spazio;
    griglia.sinistra = Sinistra + (Larghezza - larghezzaTotale) / 2;
    griglia.alto = Alto + (altezzaUtile - altezzaTotale) / 2;
    // The name grows with the button: 10 points on the smallest, 20 on the largest.
    griglia.punti = std::clamp(griglia.altezza / 110.0, 10.0, 20.0);
    return griglia;
}

FormBambini::FormBambini(Ambiente &ambiente)
    : Schermata(ambiente, QStringLiteral("FormBambini"), 0x00FFFF00),
      bambini_(ambiente.registro.classe())
{
    // The task bar and a screen reader name the screen by its question.
    setWindowTitle(QStringLiteral("Chi sei?"));
    // In the order of the class list on the wall: alphabetical, as Italian sorts it.
    QCollator ordine{QLocale(QLocale::Italian, QLocale::Italy)};
    ordine.setCaseSensitivity(Qt::CaseInsensitive);
    ordine.setNumericMode(true);
    std::stable_sort(bambini_.begin(), bambini_.end(),
                     [&ordine](const Bambino &a, const Bambino &b) {
                         return ordine.compare(a.nome, b.nome) < 0;
                     });

    auto *titolo = CreaEtichetta(area(), QStringLiteral("Titolo"), QStringLiteral("Chi sei?"),
                                 QRect(Sinistra, 120, Larghezza, 960), Design::Famiglia::Arial, 32);
    titolo->setAlignment(Qt::AlignCenter);

    griglia_ = CalcolaGriglia(int(bambini_.size()));
    for (int i = 0; i < bambini_.size(); ++i) {
        auto *pulsante = new PulsanteBambino(bambini_[i].figura, bambini_[i].nome, area());
        pulsante->setObjectName(QStringLiteral("Bambino(%1)").arg(i));
        const QRect posto = griglia_.posto(i % griglia_.perPagina);
        Design::Posiziona(pulsante, posto.x(), posto.y(), posto.width(), posto.height());
        Design::Carattere(pulsante, Design::Famiglia::Arial, griglia_.punti);
        connect(pulsante, &QPushButton::clicked, this, [this, i] { scegli(i); });
        pulsante->installEventFilter(this);
        pulsanti_ << pulsante;
    }

    if (bambini_.isEmpty()) {
        // Nobody left in the class since "Avvio" looked: play without a name, as without a class.
        auto *gioca =
            CreaPulsante(area(), QStringLiteral("GiocaSenzaNome"), QStringLiteral("Gioca"),
                         QRect(4200, 3900, 3600, 1200), Design::Famiglia::Arial, 16);
        connect(gioca, &QPushButton::clicked, this, [this] { scegli(-1); });
        primoControllo(gioca);
        return;
    }
    primoControllo(pulsanti_.front());
    if (!griglia_.pagine) {
        mostraPagina(0, -1);
        return;
    }
    precedente_ =
        CreaPulsante(area(), QStringLiteral("PaginaPrecedente"), QStringLiteral("\u25C0  indietro"),
                     QRect(Sinistra, AltoPagine, 2880, 660), Design::Famiglia::Arial, 14);
    precedente_->setAccessibleName(QStringLiteral("pagina precedente"));
    etichettaPagina_ = CreaEtichetta(area(), QStringLiteral("EtichettaPagina"), QString(),
                                     QRect(Sinistra + 3000, AltoPagine, Larghezza - 6000, 660),
                                     Design::Famiglia::Arial, 14);
    etichettaPagina_->setAlignment(Qt::AlignCenter);
    successiva_ = CreaPulsante(
        area(), QStringLiteral("PaginaSuccessiva"), QStringLiteral("avanti  \u25B6"),
        QRect(Sinistra + Larghezza - 2880, AltoPagine, 2880, 660), Design::Famiglia::Arial, 14);
    successiva_->setAccessibleName(QStringLiteral("pagina successiva"));
    connect(precedente_, &QPushButton::clicked, this, [this] {
        mostraPagina(pagina_ - 1, (pagina_ - 1 + pagine()) % pagine() * griglia_.perPagina);
    });
    connect(successiva_, &QPushButton::clicked, this,
            [this] { mostraPagina(pagina_ + 1, (pagina_ + 1) % pagine() * griglia_.perPagina); });
    mostraPagina(0, -1);
}

int FormBambini::pagine() const
{
    return std::max(1, int((bambini_.size() + griglia_.perPagina - 1) / griglia_.perPagina));
}

void FormBambini::mostraPagina(int pagina, int fuoco)
{
    pagina_ = (pagina % pagine() + pagine()) % pagine();
    const int primo = pagina_ * griglia_.perPagina;
    for (int i = 0; i < pulsanti_.size(); ++i)
        pulsanti_[i]->setVisible(i >= primo && i < primo + griglia_.perPagina);
    if (etichettaPagina_)
        etichettaPagina_->setText(QStringLiteral("pagina %1 di %2").arg(pagina_ + 1).arg(pagine()));
    if (fuoco >= 0 && fuoco < pulsanti_.size())
        pulsanti_[fuoco]->setFocus(Qt::OtherFocusReason);
}

void FormBambini::vaiA(int indice)
{
    indice = std::clamp(indice, 0, int(pulsanti_.size()) - 1);
    if (indice / griglia_.perPagina != pagina_)
        mostraPagina(indice / griglia_.perPagina, indice);
    else
        pulsanti_[indice]->setFocus(Qt::OtherFocusReason);
}

bool FormBambini::tastoDiSchermata(const QKeyEvent &tasto)
{
    // The arrows move between the children as they stand in the grid, from page to page;
    // Page Up and Page Down turn a page; Home and End go to the first and the last.
    const int indice = int(pulsanti_.indexOf(qobject_cast<PulsanteBambino *>(focusWidget())));
    if (indice < 0 || tasto.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int ultimo = int(pulsanti_.size()) - 1;
    const int colonne = griglia_.colonne;
    switch (tasto.key()) {
    case Qt::Key_Left:
        vaiA(indice - 1);
        return true;
    case Qt::Key_Right:
        vaiA(indice + 1);
        return true;
    case Qt::Key_Up:
        if (indice - colonne >= 0)
            vaiA(indice - colonne);
        return true;
    case Qt::Key_Down:
        // From a row above a shorter last row, down to the last child.
        if (indice + colonne <= ultimo)
            vaiA(indice + colonne);
        else if (indice / colonne != ultimo / colonne)
            vaiA(ultimo);
        return true;
    case Qt::Key_PageUp:
        vaiA(indice - griglia_.perPagina);
        return true;
    case Qt::Key_PageDown:
        vaiA(std::min(indice + griglia_.perPagina, ultimo));
        return true;
    case Qt::Key_Home:
        vaiA(0);
        return true;
    case Qt::Key_End:
        vaiA(ultimo);
        return true;
    default:
        return false;
    }
}

void FormBambini::scegli(int indice)
{
    Stato &stato = ambiente().stato;
    if (indice >= 0 && indice < bambini_.size()) {
        stato.bambino = bambini_[indice].id;
        stato.nomeBambino = bambini_[indice].nome;
        stato.figuraBambino = bambini_[indice].figura;
    } else {
        stato.bambino = QUuid();
        stato.nomeBambino.clear();
        stato.figuraBambino.clear();
    }
    // Each choice is a turn of its own, even the same child chosen again.
    stato.sessione = QUuid::createUuid();
    stato.saluta = !stato.nomeBambino.isEmpty();
    ambiente().navigatore.vai(QStringLiteral("FormMenu"), this);
}

void FormBambini::caricamento()
{
    CaricaColori(*this, Tavolozza::A);
}

void FormBambini::attivazione()
{
    // The names are made ready while the question is said: the first touch need not wait.
    QList<Frase> nomi;
    for (const Bambino &bambino : std::as_const(bambini_))
        nomi << FraseNome(bambino.nome);
    Prepara(ambiente(), nomi);
    Parla(ambiente(), FraseChiSei());
}

bool FormBambini::eventFilter(QObject *oggetto, QEvent *evento)
{
    auto *pulsante = qobject_cast<PulsanteBambino *>(oggetto);
    if (pulsante && pulsanti_.contains(pulsante)) {
        bool dire = evento->type() == QEvent::MouseButtonPress;
        if (evento->type() == QEvent::FocusIn) {
            // Not the focus the screen gives as it opens (the question is being said), nor the
            // one a press brings with it (the press says the name).
            const Qt::FocusReason perche = static_cast<QFocusEvent *>(evento)->reason();
            dire = perche != Qt::ActiveWindowFocusReason && perche != Qt::MouseFocusReason &&
                   perche != Qt::PopupFocusReason;
        }
        if (dire) {
            Parla(ambiente(), FraseNome(pulsante->nome()));
            // The menu greets the child by name if this one is chosen: made ready now.
            Prepara(ambiente(), {FraseSaluto(pulsante->nome())});
        }
    }
    return Schermata::eventFilter(oggetto, evento);
}

void FormBambini::chiusuraRichiesta()
{
    // When the class hid the menu's "Esci", only the teacher's area ends the program.
    if (!ambiente().impostazioni.esci)
        return;
    conDialogo([this] { ChiediUscita(ambiente(), this); });
}
