#pragma once

#include <cstdint>
#include <random>

// The one source of chance of the program: values in [0, 1).
class Casuale {
public:
    virtual ~Casuale() = default;
    virtual double valore() = 0;
    // Seeds again from the clock.
    virtual void rimescola() = 0;
};

class CasualeOrologio final : public Casuale {
public:
    CasualeOrologio();
    double valore() override;
    void rimescola() override;

private:
    std::mt19937_64 generatore_;
};

// floor(k * r) for a draw r, always within 0 .. k-1, even for r a hair below 1.
int Estrai(double r, int k);
