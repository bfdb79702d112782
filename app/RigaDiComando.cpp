#include "RigaDiComando.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt reads its options with one dash or two.
constexpr std::array<std::string_view, 4> OpzioniQtConValore{"-platform", "--platform", "-display",
                                                             "--display"};

RigaDiComando Errore(std::string testo)
{
    return {RigaDiComando::Azione::Errore,
            "trilvano: " + std::move(testo) + "\nPer l'elenco delle opzioni: trilvano --help\n"};
}

} // namespace

RigaDiComando LeggiRigaDiComando(const std::vector<std::string> &argomenti)
{
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string &a = argomenti[i];
        if (a == "--help" || a == "-h")
            return {RigaDiComando::Azione::Aiuto, {}};
        if (a == "--version")
            return {RigaDiComando::Azione::Versione, {}};
        if (std::find(OpzioniQtConValore.begin(), OpzioniQtConValore.end(), a) !=
            OpzioniQtConValore.end()) {
            // An option in place of the value would be taken by Qt as a name.
            if (i + 1 == argomenti.size() || argomenti[i + 1].starts_with('-'))
                return Errore("all'opzione «" + a + "» manca il valore");
            ++i;
            continue;
        }
        return Errore("argomento non riconosciuto: «" + a + "»");
    }
    return {};
}

std::string TestoAiuto()
{
    return "Uso: trilvano [OPZIONE]\n"
           "Esercizi sui numeri da 0 a 9 per bambini dai 5 ai 7 anni.\n"
           "Senza opzioni apre il programma a tutto schermo; si esce dal menù, con \"Esci\".\n"
           "\n"
           "  -h, --help          mostra questo aiuto ed esce\n"
           "      --version       mostra la versione ed esce\n"
           "  -platform NOME      la piattaforma grafica di Qt da usare (xcb, wayland)\n"
           "  -display SCHERMO    lo schermo X11 su cui aprire il programma (per esempio :0)\n"
           "\n"
           "Le altre opzioni di Qt (-style, -reverse, -qwindowgeometry...) non sono accettate:\n"
           "il programma ha sempre il suo aspetto e occupa tutto lo schermo.\n"
           "Qualunque altro argomento è un errore (stato di uscita 2).\n";
}
