/*
 * Draws fractions from a clock-seeded generator and scales a draw to an index.
 */
#include "Casuale.h"

#include <chrono>
#include <cmath>

CasualeOrologio::CasualeOrologio()
{
    rimescola();
}

double CasualeOrologio::valore()
{
    // 53 random bits scaled by 2^-53: never reaches 1.0, unlike generate_canonical.
    return double(generatore_() >> 11) * 0x1.0p-53;
}

void CasualeOrologio::rimescola()
{
    const auto adesso = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    generatore_.seed(static_cast<std::uint64_t>(adesso));
}

int Estrai(double r, int k)
{
    // The negated test also sends a NaN draw to 0.
    if (k <= 0 || !(r > 0.0))
        return 0;
    const double prodotto = std::floor(double(k) * r);
    // Catches draws of 1.0 or more: k = 4, r = 1.0 gives 3.
    if (prodotto >= double(k))
        return k - 1;
    return int(prodotto);
}
