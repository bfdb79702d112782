// Writes the program's sound effects as 16-bit PCM mono WAV files.
// Usage: genera_suoni <output-folder>
// Only the standard library is used so the sounds can be remade without Qt.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Campionamento = 44100;
constexpr double Pi = 3.14159265358979323846;

// Peak levels after normalising leave headroom for resampling in the player. The failure sound
// sits lower because its steady low tone carries more energy than a decaying bell at equal peak.
constexpr double PiccoSiDb = -1.5;
constexpr double PiccoNoDb = -3.0;

// One partial of a timbre: frequency ratio to the fundamental, loudness and how fast it dies.
struct Parziale {
    double rapporto;
    double ampiezza;
    double smorzamento; // 1/s; higher partials die faster, as in real bells
};

using Timbro = std::vector<Parziale>;

struct Nota {
    double inizio;    // s
    double frequenza; // Hz
    double durata;    // s, after which the note is faded away
    double volume;
    double attacco;         // s
    double glissando = 0.0; // Hz/s, a slow pitch slide (negative = downwards)
};

double NotaMidi(int numero)
{
    return 440.0 * std::pow(2.0, (numero - 69) / 12.0);
}

// Bright bell: slightly stretched upper partial gives the metallic shimmer of a glockenspiel.
const Timbro Campanella = {
    {1.0, 1.00, 4.0}, {2.0, 0.45, 7.0}, {3.0, 0.22, 10.0}, {4.07, 0.12, 14.0}, {5.0, 0.05, 18.0}};

// Wooden mallet: strong fundamental and a fourth partial, like a marimba bar.
const Timbro Marimba = {{1.0, 1.00, 6.0}, {3.93, 0.30, 22.0}, {9.2, 0.06, 40.0}};

// Soft round tone for the failure sound: almost a pure sine so nothing buzzes.
const Timbro Morbido = {{1.0, 1.00, 4.0}, {2.0, 0.22, 7.0}, {3.0, 0.06, 10.0}};

void AggiungiNota(std::vector<double> &campioni, const Nota &nota, const Timbro &timbro)
{
    const auto primo = static_cast<std::size_t>(nota.inizio * Campionamento);
    const auto quanti = static_cast<std::size_t>(nota.durata * Campionamento);
    if (campioni.size() < primo + quanti) {
        campioni.resize(primo + quanti, 0.0);
    }
    // A short release at the end of each note keeps a cut-off note from clicking.
    const double rilascio = std::min(0.04, nota.durata / 4.0);
    std::vector<double> fase(timbro.size(), 0.0);
    for (std::size_t i = 0; i < quanti; ++i) {
        const double t = static_cast<double>(i) / Campionamento;
        const double fondamentale = nota.frequenza + nota.glissando * t;
        double inviluppo = 1.0;
        if (t < nota.attacco) {
            inviluppo = 0.5 - 0.5 * std::cos(Pi * t / nota.attacco);
        }
        const double restante = nota.durata - t;
        if (restante < rilascio) {
            inviluppo *= 0.5 - 0.5 * std::cos(Pi * restante / rilascio);
        }
        double valore = 0.0;
        for (std::size_t k = 0; k < timbro.size(); ++k) {
            const Parziale &p = timbro[k];
            // Partials above Nyquist would fold back as out-of-tune whistles.
            if (fondamentale * p.rapporto > 0.45 * Campionamento) {
                continue;
            }
            // Integrating the phase keeps the glide smooth instead of chirping.
            fase[k] += 2.0 * Pi * fondamentale * p.rapporto / Campionamento;
            valore += p.ampiezza * std::exp(-p.smorzamento * t) * std::sin(fase[k]);
        }
        campioni[primo + i] += nota.volume * inviluppo * valore;
    }
}

// Fades both ends and scales to the target peak so every file sounds equally loud and never clicks.
void Rifinisci(std::vector<double> &campioni, double entrata, double uscita, double piccoDb)
{
    const auto nEntrata = static_cast<std::size_t>(entrata * Campionamento);
    const auto nUscita = static_cast<std::size_t>(uscita * Campionamento);
    const std::size_t n = campioni.size();
    for (std::size_t i = 0; i < nEntrata && i < n; ++i) {
        campioni[i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / nEntrata);
    }
    for (std::size_t i = 0; i < nUscita && i < n; ++i) {
        campioni[n - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / nUscita);
    }
    double picco = 0.0;
    for (double c : campioni) {
        picco = std::max(picco, std::abs(c));
    }
    if (picco > 0.0) {
        const double guadagno = std::pow(10.0, piccoDb / 20.0) / picco;
        for (double &c : campioni) {
            c *= guadagno;
        }
    }
}

void ScriviLe(std::ofstream &file, std::uint32_t valore, int byte)
{
    for (int i = 0; i < byte; ++i) {
        file.put(static_cast<char>((valore >> (8 * i)) & 0xFFu));
    }
}

bool ScriviWav(const std::string &percorso, const std::vector<double> &campioni)
{
    std::ofstream file(percorso, std::ios::binary);
    if (!file) {
        return false;
    }
    const std::uint32_t canali = 1;
    const std::uint32_t bit = 16;
    const std::uint32_t bloccoByte = canali * bit / 8;
    const auto datiByte = static_cast<std::uint32_t>(campioni.size() * bloccoByte);

    file.write("RIFF", 4);
    ScriviLe(file, 36 + datiByte, 4);
    file.write("WAVE", 4);
    file.write("fmt ", 4);
    ScriviLe(file, 16, 4);
    ScriviLe(file, 1, 2); // PCM
    ScriviLe(file, canali, 2);
    ScriviLe(file, Campionamento, 4);
    ScriviLe(file, Campionamento * bloccoByte, 4);
    ScriviLe(file, bloccoByte, 2);
    ScriviLe(file, bit, 2);
    file.write("data", 4);
    ScriviLe(file, datiByte, 4);
    for (double c : campioni) {
        const long intero = std::lround(std::clamp(c, -1.0, 1.0) * 32767.0);
        ScriviLe(file, static_cast<std::uint32_t>(static_cast<std::uint16_t>(intero)), 2);
    }
    return static_cast<bool>(file);
}

// Rising C major arpeggio on the bell: the classic "well done".
std::vector<double> Si1()
{
    std::vector<double> c;
    const int note[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        AggiungiNota(c, {0.085 * i, NotaMidi(note[i]), i == 3 ? 0.45 : 0.3, 1.0, 0.004},
                     Campanella);
    }
    return c;
}

// Two-note "ding-dong" upwards (G to high C), slower and ringing.
std::vector<double> Si2()
{
    std::vector<double> c;
    AggiungiNota(c, {0.0, NotaMidi(79), 0.3, 1.0, 0.004}, Campanella);
    AggiungiNota(c, {0.16, NotaMidi(84), 0.5, 1.0, 0.004}, Campanella);
    AggiungiNota(c, {0.16, NotaMidi(88), 0.5, 0.35, 0.004}, Campanella);
    return c;
}

// Quick marimba run that bounces down and up to a high F: playful rather than bell-like.
std::vector<double> Si3()
{
    std::vector<double> c;
    const int note[] = {77, 81, 84, 81, 89};
    for (int i = 0; i < 5; ++i) {
        AggiungiNota(c, {0.07 * i, NotaMidi(note[i]), i == 4 ? 0.4 : 0.2, 1.0, 0.003}, Marimba);
    }
    return c;
}

// Short "ta-daa": a pick-up note, then a sparkling major chord.
std::vector<double> Si4()
{
    std::vector<double> c;
    AggiungiNota(c, {0.0, NotaMidi(74), 0.14, 0.8, 0.004}, Campanella);
    AggiungiNota(c, {0.11, NotaMidi(79), 0.6, 0.7, 0.004}, Campanella);
    AggiungiNota(c, {0.125, NotaMidi(83), 0.6, 0.6, 0.004}, Campanella);
    AggiungiNota(c, {0.14, NotaMidi(86), 0.6, 0.55, 0.004}, Campanella);
    AggiungiNota(c, {0.14, NotaMidi(91), 0.6, 0.25, 0.004}, Marimba);
    return c;
}

// Gentle "uh-oh": two soft notes a minor third apart in a low-mid register, the second drooping.
std::vector<double> No()
{
    std::vector<double> c;
    AggiungiNota(c, {0.0, NotaMidi(63), 0.2, 1.0, 0.02}, Morbido);
    AggiungiNota(c, {0.22, NotaMidi(60), 0.42, 1.0, 0.02, -18.0}, Morbido);
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <output-folder>\n", argv[0]);
        return 2;
    }
    const std::string cartella = argv[1];

    struct Suono {
        const char *nome;
        std::vector<double> (*crea)();
        double piccoDb;
    };
    const Suono suoni[] = {{"si1.wav", Si1, PiccoSiDb},
                           {"si2.wav", Si2, PiccoSiDb},
                           {"si3.wav", Si3, PiccoSiDb},
                           {"si4.wav", Si4, PiccoSiDb},
                           {"no.wav", No, PiccoNoDb}};

    for (const Suono &s : suoni) {
        std::vector<double> campioni = s.crea();
        Rifinisci(campioni, 0.005, 0.03, s.piccoDb);
        const std::string percorso = cartella + "/" + s.nome;
        if (!ScriviWav(percorso, campioni)) {
            std::fprintf(stderr, "Cannot write %s\n", percorso.c_str());
            return 1;
        }
        std::printf("%s\n", percorso.c_str());
    }
    return 0;
}
