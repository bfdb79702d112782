#pragma once

#include <QList>
#include <QString>

// One sentence the program can say. The key names the file of its recording
// (<chiave>.wav), so that a real voice can replace any one sentence; it is made of lower-case
// ASCII letters, digits and '-' only, never from a child's words.
struct Frase {
    QString chiave;
    QString testo;

    bool operator==(const Frase &) const = default;
};

// Says sentences aloud. A new sentence drops what is left of the last one; the answers' sounds
// are mixed with it and never cut it. Nothing here waits for the sound server or the
// synthesis: a screen calls it and goes on.
class Voce {
public:
    virtual ~Voce() = default;
    // Says `frase` from its start, `ritardoMs` from now (after an answer's sound).
    virtual void dici(const Frase &frase, int ritardoMs = 0) = 0;
    // Stops the sentence being said, and one waiting to start.
    virtual void taci() = 0;
    // Gets these sentences ready ahead, without saying them.
    virtual void prepara(const QList<Frase> &frasi) { static_cast<void>(frasi); }
};

// The voice of a program that says nothing: tests that do not listen, and runs without one.
class VoceMuta final : public Voce {
public:
    void dici(const Frase &, int) override {}
    void taci() override {}
};
