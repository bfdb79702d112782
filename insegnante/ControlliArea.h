#pragma once

#include "Controlli.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>

// A standard control of the teacher's area with the program's focus mark, thick enough to be
// seen at every scale; a check box or option takes Enter as Space.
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
        if constexpr (std::is_base_of_v<QAbstractButton, Base>) {
            if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
                !evento->isAutoRepeat()) {
                this->click();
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
