/*
 * Ties the name of each screen to a function that builds it, so that the rest of the program can
 * ask for a screen by its name alone. Nothing is built while the table is filled: the navigator is
 * handed functions, and each takes the Ambiente and returns a new screen.
 */
#include "TabellaSchermate.h"

#include "Confronto.h"
#include "FormAvvio.h"
#include "FormBambini.h"
#include "FormInsegnante.h"
#include "FormMenu.h"
#include "LetturaAbaco.h"
#include "Navigatore.h"
#include "NumeroAbaco.h"
#include "NumeroMancante.h"
#include "SchermataOperazione.h"
#include "ScriviNumero.h"
#include "TorreMancante.h"

// Has to run before the first screen is asked for: main calls it ahead of vai("FormAvvio").
void RegistraSchermate(Navigatore &navigatore)
{
    navigatore.registra(QStringLiteral("FormAvvio"),
                        [](Ambiente &ambiente) { return new FormAvvio(ambiente); });
    navigatore.registra(QStringLiteral("FormBambini"),
                        [](Ambiente &ambiente) { return new FormBambini(ambiente); });
    navigatore.registra(QStringLiteral("FormMenu"),
                        [](Ambiente &ambiente) { return new FormMenu(ambiente); });
    navigatore.registra(QStringLiteral("FormInsegnante"),
                        [](Ambiente &ambiente) { return new FormInsegnante(ambiente); });
    // From here on the builders are named functions instead of lambdas, so one class can serve
    // several names: CreaForm5 and CreaForm6 both build a LetturaAbaco, each with its own Lettura.
    navigatore.registra(QStringLiteral("Form4"), CreaForm4);
    navigatore.registra(QStringLiteral("Form5"), CreaForm5);
    navigatore.registra(QStringLiteral("Form6"), CreaForm6);
    navigatore.registra(QStringLiteral("Form7"), CreaForm7);
    navigatore.registra(QStringLiteral("Form8"), CreaForm8);
    navigatore.registra(QStringLiteral("Form12"), CreaForm12);
    navigatore.registra(QStringLiteral("Form13"), CreaForm13);
    navigatore.registra(QStringLiteral("Form14"), CreaForm14);
    navigatore.registra(QStringLiteral("Form15"), CreaForm15);
    navigatore.registra(QStringLiteral("Form17"), CreaForm17);
    navigatore.registra(QStringLiteral("Form18"), CreaForm18);
    navigatore.registra(QStringLiteral("Form19"), CreaForm19);
    navigatore.registra(QStringLiteral("Form26"), CreaForm26);
    navigatore.registra(QStringLiteral("Form27"), CreaForm27);
}
