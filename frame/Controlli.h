#pragma once

#include "Design.h"

#include <QPushButton>
#include <QRadioButton>

#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPointer>

class QEvent;
class QLabel;
class QPainter;

// The mark of the control that has the keyboard focus: thick enough to be seen at every scale,
// on any background, inside `dove`, as a band along its edges.
void DisegnaFuoco(QPainter &pittore, const QWidget *controllo, const QRect &dove);
// How wide that band is for `controllo`.
int LarghezzaFuoco(const QWidget *controllo);

// A text box that shows clearly when it has the keyboard focus.
class CasellaTesto : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// Pairs the press and the release of Enter on one control. A held key repeats press and release
// pairs: they count once, when the key is let go; a release whose press went to another window
// (a message box just closed with Enter) counts nothing.
class TastoInvio {
public:
    enum class Esito {
        Altro,    // not the Enter key
        Premuto,  // Enter went down on this control
        Completo, // Enter came up after going down here: act now
        Nulla     // Enter repeating, or coming up after a press elsewhere
    };
    Esito leggi(const QEvent *evento);

private:
    bool premuto_ = false;
};

// A push button whose caption wraps to its width, with an optional picture above it, as the
// design's buttons do. The picture is drawn from SVG at whatever size the screen needs.
// Enter on the focused button clicks it, as Space does.
class Pulsante : public QPushButton {
    Q_OBJECT

public:
    explicit Pulsante(QWidget *padre = nullptr);
    ~Pulsante() override;
    void impostaImmagine(const QString &risorsa);
    QString immagine() const { return immagine_; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void keyReleaseEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    void tasto(QKeyEvent *evento);

    QString immagine_;
    TastoInvio invio_;
    // The focus mark, around the button on its window (made at the first focus).
    QPointer<QWidget> anello_;
};

// An option button whose caption wraps to its width.
class OpzioneACapo : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool hitButton(const QPoint &punto) const override;
};

// The pictures of the program.
namespace Immagini {
inline const QString FacciaRide = QStringLiteral(":/immagini/faccia_ride.svg");
inline const QString FacciaTriste = QStringLiteral(":/immagini/faccia_triste.svg");
inline const QString Freccia = QStringLiteral(":/immagini/freccia.svg");
inline const QString Bimba = QStringLiteral(":/immagini/bimba.svg");
inline const QString Icona = QStringLiteral(":/immagini/icona.svg");
inline const QString Cestino = QStringLiteral(":/immagini/cestino.svg");
inline const QString Spunta = QStringLiteral(":/immagini/spunta.svg");
inline const QString Altoparlante = QStringLiteral(":/immagini/altoparlante.svg");

// The picture drawn from its SVG at `lato` device pixels. Each picture is drawn once per size
// and shared by every control that shows it, on every screen.
QImage Disegno(const QString &risorsa, int lato);
// A window icon made of the picture drawn once at the sizes a desktop shows, shared by every
// window: drawn from SVG anew for each window, an icon costs every new screen time and memory.
QIcon IconaFinestra(const QString &risorsa);
} // namespace Immagini

// Controls placed in twips (left, top, width, height) on the client area `area`.
QLabel *CreaEtichetta(QWidget *area, const QString &nome, const QString &testo, const QRect &twips,
                      Design::Famiglia famiglia, double punti);
Pulsante *CreaPulsante(QWidget *area, const QString &nome, const QString &testo, const QRect &twips,
                       Design::Famiglia famiglia, double punti);
// A button with a picture above its caption, or with only a picture when the caption is empty.
Pulsante *CreaPulsanteImmagine(QWidget *area, const QString &nome, const QString &testo,
                               const QString &immagine, const QRect &twips, double puntiArial);

// Where the loudspeaker button stands, the same on every screen that has it: the bottom right
// corner of the design, which no screen uses, above the lowest row a menu bar leaves free at
// 800 x 600; 60 pixels square there, for a finger.
inline const QRect PostoBottoneVoce(10680, 7500, 900, 900);
// The loudspeaker button "BottoneVoce": it says the screen's sentence again. Reached by Tab, it
// never takes the keyboard from the answer when it is clicked or touched.
Pulsante *CreaBottoneVoce(QWidget *area);
