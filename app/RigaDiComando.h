#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks for. Package tools and software centres call --help and --version
// (and a person --frasi) with no display at all, so the line is read before any window system is
// touched; the registro's actions are done without a display too, from a terminal or a school's
// script.
struct RigaDiComando {
    enum class Azione {
        Avvia,
        Aiuto,
        Versione,
        // Every sentence the program can say, for whoever records them.
        Frasi,
        Errore,
        AggiungiBambino,
        Bambini,
        RimuoviBambino,
        EsportaRisposte,
        Rapporto,
    };
    Azione azione = Azione::Avvia;
    std::string errore; // for Errore: what to tell the user, in Italian
    // The action's value as written: the child's name, or the file to export to ("-" for
    // standard output) or to write the report in. Not checked here: a name is judged by the
    // registro's own rule.
    std::string valore;
    // --archivio URI: the archive for this run only, with the program or with an action.
    std::optional<std::string> archivio;
    // --bambino NOME, with --rapporto only: the report of that child instead of the class.
    std::optional<std::string> bambino;
    // --periodo, with --rapporto only: "oggi", "settimana", "mese" or "tutto" (checked here).
    std::optional<std::string> periodo;
};

// True for the actions on the registro, which run without a display.
bool AzioneSulRegistro(RigaDiComando::Azione azione);

// The arguments after the program's name. Besides --help, --version, the registro's actions
// and --archivio, only Qt's choice of window system is let through (-platform NAME,
// -display NAME): every other option of Qt would change the look or the full-screen window
// that the program is made of. At most one action of the registro per run.
RigaDiComando LeggiRigaDiComando(const std::vector<std::string> &argomenti);

std::string TestoAiuto();

// Every sentence the program can say (all but the children's names), one a line,
// "chiave<TAB>testo", in UTF-8: what to record, and the file's name (<chiave>.wav).
std::string TestoFrasi();
