#pragma once

#include <QWidget>

// Screen readers read the names of the screens' labels, and of the items of menu bars and menus,
// without the padding spaces of the design, which the captions on screen keep. Installed once
// per process; every screen asks for it.
void InstallaNomiAccessibili();

// A message for screen readers, unseen and untouchable on screen: a notification, which they
// speak each time it appears (Qt 6.4 has no announcement event of its own, and the name or
// description changes it sends carry no text that a screen reader could speak).
class Annuncio final : public QWidget {
    Q_OBJECT

public:
    explicit Annuncio(QWidget *padre);
    // Speaks `testo`, even when it is the same as the last one.
    void annuncia(const QString &testo);

protected:
    void paintEvent(QPaintEvent *) override {}
};
