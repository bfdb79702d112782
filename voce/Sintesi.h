#pragma once

#include "LetturaWav.h"

#include <QString>
#include <functional>
#include <memory>

// Italian speech made on this computer by espeak-ng, through its library opened when the first
// sentence is made (never at start-up). espeak-ng keeps global state and is not thread-safe:
// one Sintesi per program, used from one thread only (the voice's own).
class Sintesi {
public:
    // The rate of every sentence made: espeak-ng's own.
    static constexpr int Campionamento = 22050;

    // `libreria` is the library to open; a test may name one that is not there.
    explicit Sintesi(const char *libreria = "libespeak-ng.so.1");
    ~Sintesi();
    Sintesi(const Sintesi &) = delete;
    Sintesi &operator=(const Sintesi &) = delete;

    // Opens the library and its Italian voice, once; false when either is missing, and then
    // every sentence is empty.
    bool disponibile();

    // `testo` said, 22050 Hz mono 16-bit, its silence around trimmed and its loudness set to
    // the program's sounds'; nullptr when nothing could be said or `interrompi` returned true
    // while it was being made (asked now and then).
    std::shared_ptr<const SuonoPcm> di(const QString &testo,
                                       const std::function<bool()> &interrompi = {});

    struct Libreria;

private:
    const char *nome_;
    Libreria *libreria_ = nullptr;
    bool provata_ = false;
};

// The loudness of a sound as the voice matches it: the RMS of its 50 ms blocks within 30 dB of
// its loudest one (pauses and fading tails left out), in full scale 1.
double LivelloAttivo(const SuonoPcm &suono);
// Its loudest sample, in full scale 1.
double Picco(const SuonoPcm &suono);
