#pragma once

#include "Controlli.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>

// A standard control of the teacher's area with the program's focus mark, thick enough to be
// seen at every scale; a check box, an option or a list to choose from takes Enter as Space.
template <typename Base> class ConFuoco : public Base {
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent *evento) override
    {
        Base::paintEvent(evento);
        if (!this->hasFocus())
            return;
        // A scroll area paints its viewport, where the mark goes.
        QWidget *superficie = this;
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>)
            superficie = this->viewport();
        QPainter pittore(superficie);
        DisegnaFuoco(pittore, this, superficie->rect());
    }
    void keyPressEvent(QKeyEvent *evento) override
    {
        const bool invio = (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
                           !evento->isAutoRepeat() && evento->modifiers() == Qt::NoModifier;
        if constexpr (std::is_base_of_v<QAbstractButton, Base>) {
            if (invio) {
                this->click();
                return;
            }
        }
        // A list to choose from opens on Enter, as on Space; Enter in it then chooses.
        if constexpr (std::is_base_of_v<QComboBox, Base>) {
            if (invio) {
                this->showPopup();
                return;
            }
        }
        Base::keyPressEvent(evento);
    }
    void focusInEvent(QFocusEvent *evento) override
    {
        Base::focusInEvent(evento);
        ridisegna();
    }
    void focusOutEvent(QFocusEvent *evento) override
    {
        Base::focusOutEvent(evento);
        ridisegna();
    }

private:
    void ridisegna()
    {
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>)
            this->viewport()->update();
        else
            this->update();
    }
};
