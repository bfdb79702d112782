#pragma once

// A small reader of Italian number words, written apart from the program's own writer: it
// splits the words into known pieces (the longest that fits), then adds them up place by
// place. It is strict about the form the program writes (capitals, no spaces, the tens cut
// before UNO and OTTO, MILLE/UNMILIONE/UNMILIARDO for a single one), so that a wrong form is
// not read as the right number.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lettore {

enum class Tipo {
    Zero,
    Cifra,
    Dieci,
    Decina,
    DecinaTronca,
    Cento,
    Mille,
    Mila,
    UnMilione,
    Milioni,
    UnMiliardo,
    Miliardi
};

struct Pezzo {
    const char *parola;
    Tipo tipo;
    int valore;
};

inline const std::vector<Pezzo> &Pezzi()
{
    static const std::vector<Pezzo> pezzi = {
        {"ZERO", Tipo::Zero, 0},
        {"UNO", Tipo::Cifra, 1},
        {"DUE", Tipo::Cifra, 2},
        {"TRE", Tipo::Cifra, 3},
        {"QUATTRO", Tipo::Cifra, 4},
        {"CINQUE", Tipo::Cifra, 5},
        {"SEI", Tipo::Cifra, 6},
        {"SETTE", Tipo::Cifra, 7},
        {"OTTO", Tipo::Cifra, 8},
        {"NOVE", Tipo::Cifra, 9},
        {"DIECI", Tipo::Dieci, 10},
        {"UNDICI", Tipo::Dieci, 11},
        {"DODICI", Tipo::Dieci, 12},
        {"TREDICI", Tipo::Dieci, 13},
        {"QUATTORDICI", Tipo::Dieci, 14},
        {"QUINDICI", Tipo::Dieci, 15},
        {"SEDICI", Tipo::Dieci, 16},
        {"DICIASSETTE", Tipo::Dieci, 17},
        {"DICIOTTO", Tipo::Dieci, 18},
        {"DICIANNOVE", Tipo::Dieci, 19},
        {"VENTI", Tipo::Decina, 20},
        {"TRENTA", Tipo::Decina, 30},
        {"QUARANTA", Tipo::Decina, 40},
        {"CINQUANTA", Tipo::Decina, 50},
        {"SESSANTA", Tipo::Decina, 60},
        {"SETTANTA", Tipo::Decina, 70},
        {"OTTANTA", Tipo::Decina, 80},
        {"NOVANTA", Tipo::Decina, 90},
        {"VENT", Tipo::DecinaTronca, 20},
        {"TRENT", Tipo::DecinaTronca, 30},
        {"QUARANT", Tipo::DecinaTronca, 40},
        {"CINQUANT", Tipo::DecinaTronca, 50},
        {"SESSANT", Tipo::DecinaTronca, 60},
        {"SETTANT", Tipo::DecinaTronca, 70},
        {"OTTANT", Tipo::DecinaTronca, 80},
        {"NOVANT", Tipo::DecinaTronca, 90},
        {"CENTO", Tipo::Cento, 100},
        {"MILLE", Tipo::Mille, 0},
        {"MILA", Tipo::Mila, 0},
        {"UNMILIONE", Tipo::UnMilione, 0},
        {"MILIONI", Tipo::Milioni, 0},
        {"UNMILIARDO", Tipo::UnMiliardo, 0},
        {"MILIARDI", Tipo::Miliardi, 0},
    };
    return pezzi;
}

inline std::optional<std::vector<Pezzo>> Dividi(const std::string &parole)
{
    std::vector<Pezzo> divise;
    std::size_t i = 0;
    while (i < parole.size()) {
        const Pezzo *migliore = nullptr;
        std::size_t lunghezza = 0;
        for (const Pezzo &p : Pezzi()) {
            const std::string_view parola = p.parola;
            if (parola[0] != parole[i] || parola.size() <= lunghezza)
                continue;
            if (parole.compare(i, parola.size(), parola) == 0) {
                migliore = &p;
                lunghezza = parola.size();
            }
        }
        if (!migliore)
            return std::nullopt;
        divise.push_back(*migliore);
        i += lunghezza;
    }
    return divise;
}

// The number the words name; nothing when they are not words the program writes.
inline std::optional<uint64_t> Leggi(const QString &testo)
{
    std::string parole;
    for (const QChar c : testo) {
        if (c < u'A' || c > u'Z')
            return std::nullopt;
        parole += char(c.unicode());
    }
    if (parole == "ZERO")
        return 0;
    const auto divise = Dividi(parole);
    if (!divise || divise->empty())
        return std::nullopt;

    // prima: what was counted before the last MILIARDI; gruppi: the millions and thousands
    // since then; gruppo: the group of three digits being read.
    uint64_t prima = 0, gruppi = 0, gruppo = 0;
    // 0 nothing yet, 1 hundreds, 2 tens, 3 units or teens: the places go down.
    int posto = 0;
    bool tronca = false;
    // The smallest group name since the last MILIARDI: the next must be smaller.
    uint64_t ultimo = UINT64_MAX;
    const auto somma = [](uint64_t a, uint64_t b) -> std::optional<uint64_t> {
        uint64_t s;
        if (__builtin_add_overflow(a, b, &s))
            return std::nullopt;
        return s;
    };
    for (std::size_t k = 0; k < divise->size(); ++k) {
        const Pezzo &p = (*divise)[k];
        const bool seguito = k + 1 < divise->size();
        switch (p.tipo) {
        case Tipo::Zero:
            return std::nullopt;
        case Tipo::Cifra:
            if (posto == 3 || (posto == 2 && tronca != (p.valore == 1 || p.valore == 8)))
                return std::nullopt;
            // A single 1 before a group name is written MILLE, UNMILIONE, UNMILIARDO.
            gruppo += uint64_t(p.valore);
            posto = 3;
            break;
        case Tipo::Dieci:
        case Tipo::Decina:
            if (posto >= 2)
                return std::nullopt;
            gruppo += uint64_t(p.valore);
            posto = p.tipo == Tipo::Dieci ? 3 : 2;
            tronca = false;
            break;
        case Tipo::DecinaTronca:
            if (posto >= 2 || !seguito || (*divise)[k + 1].tipo != Tipo::Cifra ||
                ((*divise)[k + 1].valore != 1 && (*divise)[k + 1].valore != 8))
                return std::nullopt;
            gruppo += uint64_t(p.valore);
            posto = 2;
            tronca = true;
            break;
        case Tipo::Cento:
            // CENTO alone, or after one digit from 2 to 9.
            if (!(posto == 0 || (posto == 3 && gruppo >= 2 && gruppo <= 9)))
                return std::nullopt;
            gruppo = (posto == 0 ? 1 : gruppo) * 100;
            posto = 1;
            break;
        case Tipo::Mille:
        case Tipo::Mila:
        case Tipo::UnMilione:
        case Tipo::Milioni: {
            const bool mille = p.tipo == Tipo::Mille || p.tipo == Tipo::Mila;
            const uint64_t nome = mille ? 1000 : 1000000;
            const bool uno = p.tipo == Tipo::Mille || p.tipo == Tipo::UnMilione;
            if (ultimo <= nome || (uno ? gruppo != 0 : gruppo < 2))
                return std::nullopt;
            gruppi += (uno ? 1 : gruppo) * nome;
            ultimo = nome;
            gruppo = 0;
            posto = 0;
            break;
        }
        case Tipo::UnMiliardo:
            if (k != 0)
                return std::nullopt;
            prima = 1000000000;
            ultimo = UINT64_MAX;
            break;
        case Tipo::Miliardi: {
            // Everything before is the count of billions: a number of its own, at least 2.
            auto contati = somma(prima, gruppi);
            contati = contati ? somma(*contati, gruppo) : contati;
            if (!contati || *contati < 2 || __builtin_mul_overflow(*contati, 1000000000u, &prima))
                return std::nullopt;
            gruppi = gruppo = 0;
            posto = 0;
            ultimo = UINT64_MAX;
            break;
        }
        }
    }
    auto totale = somma(prima, gruppi);
    return totale ? somma(*totale, gruppo) : totale;
}

} // namespace lettore
