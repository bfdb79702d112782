/*
 * Gives a screen a background drawn from a fixed list of colours; the variants share one table and
 * differ only in the entries replaced in TavolozzaSfondi.
 */
#include "Tavolozza.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Design.h"
#include "Schermata.h"

#include <array>

namespace {

constexpr std::array<quint32, 18> VarianteA = {
    0x00C0C0FF, 0x008080FF, 0x000000FF, 0x0080C0FF, 0x000080FF, 0x00C0FFFF,
    0x0000FFFF, 0x000040C0, 0x0080FF80, 0x0000C000, 0x00FFFFC0, 0x00FFFF00,
    0x00FFC0C0, 0x00FFC0FF, 0x00FFC0FF, 0x00E0E0E0, 0x00FF0000, 0x00FF00FF,
};

} // namespace

quint32 TavolozzaSfondi(Tavolozza variante, int voce)
{
    // An entry out of range takes the nearest end, 0 becoming 1 and 25 becoming 18, so the table
    // index stays within 0 to 17.
    const int indice = std::clamp(voce, 1, 18);
    if (indice == 3 && variante == Tavolozza::B)
        return 0x00C0C0FF;
    if (indice == 17 && variante != Tavolozza::A)
        return 0x00FFC0FF;
    return VarianteA[std::size_t(indice - 1)];
}

void CaricaColori(Schermata &schermata, Tavolozza variante)
{
    const int voce = Estrai(schermata.ambiente().casuale.valore(), 18) + 1;
    schermata.impostaSfondo(Design::ColoreVB(TavolozzaSfondi(variante, voce)));
}
