#pragma once

#include "Schermata.h"

// The teacher's area, behind its gate: the class at a glance, one child's page, the reports,
// the class itself and its settings. Leaving it returns to the menu.
class FormInsegnante final : public Schermata {
    Q_OBJECT

public:
    explicit FormInsegnante(Ambiente &ambiente);

protected:
    void chiusuraRichiesta() override;
};
