#pragma once

#include <string>
#include <vector>

// What the command line asks for. Package tools and software centres call --help and --version
// with no display at all, so the line is read before any window system is touched.
struct RigaDiComando {
    enum class Azione { Avvia, Aiuto, Versione, Errore };
    Azione azione = Azione::Avvia;
    std::string errore; // for Errore: what to tell the user, in Italian
};

// The arguments after the program's name. Besides --help and --version, only Qt's choice of
// window system is let through (-platform NAME, -display NAME): every other option of Qt would
// change the look or the full-screen window that the program is made of.
RigaDiComando LeggiRigaDiComando(const std::vector<std::string> &argomenti);

std::string TestoAiuto();
