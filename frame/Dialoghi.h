#pragma once

#include <QString>

class QWidget;

// Every message box of the program bears this title.
inline const QString TitoloDialoghi = QStringLiteral("Trilvano");

// The modal message boxes: an information with OK, a question with Yes and No.
class Dialoghi {
public:
    virtual ~Dialoghi() = default;
    virtual void informa(QWidget *padre, const QString &testo) = 0;
    // True when the answer is Yes.
    virtual bool chiedi(QWidget *padre, const QString &testo) = 0;
};

class DialoghiQt final : public Dialoghi {
public:
    void informa(QWidget *padre, const QString &testo) override;
    bool chiedi(QWidget *padre, const QString &testo) override;
};
