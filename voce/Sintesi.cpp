#include "Sintesi.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The loudness the voice is set to, in the measure of LivelloAttivo: that of the program's
// sounds. Measured once on assets/suoni/*.wav with LivelloAttivo: "no" 0.294, si1 0.193, si2
// 0.210, si3 0.218, si4 0.175; their median is taken. Their loudest samples are at 0.84, which
// the voice's peaks do not pass either. tests/tst_voce.cpp measures the sounds again and checks
// the voice against them, so a change of the sounds shows there.
constexpr double LivelloSuoni = 0.21;
constexpr double PiccoSuoni = 0.84;

// Set for children of 5 to 7: a little slower than espeak-ng's 175 words a minute, so that
// each word stands apart; a little higher and livelier than its flat default (pitch 50, range
// 50), which sounds stern.
constexpr int Velocita = 145;  // words per minute
constexpr int Altezza = 58;    // 0-100
constexpr int Estensione = 70; // 0-100

// Silence kept before the speech and after it (espeak-ng adds a few hundred ms of its own):
// a sentence starts as soon as it is played, and ends without a click.
constexpr int MargineInizioMs = 10;
constexpr int MargineFineMs = 50;

} // namespace

struct Sintesi::Libreria {
    decltype(&::espeak_Initialize) Initialize = nullptr;
    decltype(&::espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&::espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&::espeak_SetParameter) SetParameter = nullptr;
    decltype(&::espeak_Synth) Synth = nullptr;
    bool pronta = false;
};

namespace {

// What one sentence gathers from espeak-ng's callback.
struct Raccolta {
    std::vector<qint16> campioni;
    const std::function<bool()> *interrompi = nullptr;
    bool interrotta = false;
};

int Raccogli(short *campioni, int quanti, espeak_EVENT *eventi)
{
    auto *raccolta = eventi ? static_cast<Raccolta *>(eventi->user_data) : nullptr;
    if (!raccolta)
        return 0;
    if (campioni && quanti > 0)
        raccolta->campioni.insert(raccolta->campioni.end(), campioni, campioni + quanti);
    // A non-zero answer makes espeak-ng stop the sentence.
    if (*raccolta->interrompi && (*raccolta->interrompi)()) {
        raccolta->interrotta = true;
        return 1;
    }
    return 0;
}

// The gain over time that keeps every sample of `x` times `guadagno` within `tetto`: it falls
// to what the loudest samples need over 5 ms before them and rises back over 80 ms after them,
// so that the peaks are held down without clicks.
std::vector<double> Limitatore(const std::vector<qint16> &x, double guadagno, double tetto)
{
    std::vector<double> g(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = std::abs(double(x[i])) * guadagno;
        g[i] = a > tetto ? guadagno * tetto / a : guadagno;
    }
    const double discesa = guadagno / (0.005 * Sintesi::Campionamento);
    const double risalita = guadagno / (0.080 * Sintesi::Campionamento);
    for (std::size_t i = g.size(); i-- > 1;)
        g[i - 1] = std::min(g[i - 1], g[i] + discesa);
    for (std::size_t i = 1; i < g.size(); ++i)
        g[i] = std::min(g[i], g[i - 1] + risalita);
    return g;
}

SuonoPcm Pcm(const std::vector<qint16> &campioni)
{
    SuonoPcm suono{Sintesi::Campionamento, 1, {}};
    suono.campioni = QByteArray(reinterpret_cast<const char *>(campioni.data()),
                                qsizetype(campioni.size() * sizeof(qint16)));
    return suono;
}

} // namespace

double LivelloAttivo(const SuonoPcm &suono)
{
    const auto *x = reinterpret_cast<const qint16 *>(suono.campioni.constData());
    const qsizetype n = suono.campioni.size() / 2;
    const qsizetype blocco =
        std::max<qsizetype>(1, qsizetype(0.050 * suono.campionamento) * std::max(1, suono.canali));
    std::vector<double> energie;
    for (qsizetype inizio = 0; inizio + blocco <= n; inizio += blocco) {
        double e = 0;
        for (qsizetype i = inizio; i < inizio + blocco; ++i)
            e += double(x[i]) * x[i];
        energie.push_back(e / double(blocco));
    }
    if (energie.empty())
        return 0.0;
    const double soglia = *std::max_element(energie.begin(), energie.end()) * 1e-3;
    double somma = 0;
    int attivi = 0;
    for (double e : energie) {
        if (e > soglia && e > 0) {
            somma += e;
            ++attivi;
        }
    }
    return attivi ? std::sqrt(somma / attivi) / 32768.0 : 0.0;
}

double Picco(const SuonoPcm &suono)
{
    const auto *x = reinterpret_cast<const qint16 *>(suono.campioni.constData());
    int massimo = 0;
    for (qsizetype i = 0; i < suono.campioni.size() / 2; ++i)
        massimo = std::max(massimo, std::abs(int(x[i])));
    return massimo / 32768.0;
}

namespace {

// espeak-ng keeps its state in the process, and its Terminate waits for a thread of its own
// that a synchronous start never wakes: it is opened once per process and never closed, and one
// sentence at a time is made, whichever Sintesi asks.
std::mutex UnaAllaVolta;

Sintesi::Libreria *Apri(const char *nome)
{
    static std::map<std::string, std::unique_ptr<Sintesi::Libreria>> aperte;
    auto &l = aperte[nome];
    if (l)
        return l->pronta ? l.get() : nullptr;
    l = std::make_unique<Sintesi::Libreria>();
    void *handle = dlopen(nome, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    l->Initialize = reinterpret_cast<decltype(l->Initialize)>(dlsym(handle, "espeak_Initialize"));
    l->SetSynthCallback =
        reinterpret_cast<decltype(l->SetSynthCallback)>(dlsym(handle, "espeak_SetSynthCallback"));
    l->SetVoiceByName =
        reinterpret_cast<decltype(l->SetVoiceByName)>(dlsym(handle, "espeak_SetVoiceByName"));
    l->SetParameter =
        reinterpret_cast<decltype(l->SetParameter)>(dlsym(handle, "espeak_SetParameter"));
    l->Synth = reinterpret_cast<decltype(l->Synth)>(dlsym(handle, "espeak_Synth"));
    if (!l->Initialize || !l->SetSynthCallback || !l->SetVoiceByName || !l->SetParameter ||
        !l->Synth)
        return nullptr;
    // Without its data espeak-ng says so in one line and, unless told not to, ends the program.
    if (l->Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) !=
            Sintesi::Campionamento ||
        l->SetVoiceByName("it") != EE_OK)
        return nullptr;
    l->SetSynthCallback(Raccogli);
    l->SetParameter(espeakRATE, Velocita, 0);
    l->SetParameter(espeakPITCH, Altezza, 0);
    l->SetParameter(espeakRANGE, Estensione, 0);
    l->pronta = true;
    return l.get();
}

} // namespace

Sintesi::Sintesi(const char *libreria) : nome_(libreria) {}

Sintesi::~Sintesi() = default;

bool Sintesi::disponibile()
{
    if (!provata_) {
        provata_ = true;
        const std::lock_guard blocco(UnaAllaVolta);
        libreria_ = Apri(nome_);
    }
    return libreria_;
}

std::shared_ptr<const SuonoPcm> Sintesi::di(const QString &testo,
                                            const std::function<bool()> &interrompi)
{
    const QByteArray utf8 = testo.trimmed().toUtf8();
    if (utf8.isEmpty() || !disponibile())
        return nullptr;
    Raccolta raccolta;
    {
        const std::lock_guard blocco(UnaAllaVolta);
        raccolta.interrompi = &interrompi;
        raccolta.campioni.reserve(std::size_t(3 * Campionamento));
        const espeak_ERROR esito =
            libreria_->Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8, nullptr, &raccolta);
        if (esito != EE_OK || raccolta.interrotta)
            return nullptr;
    }
    std::vector<qint16> &x = raccolta.campioni;

    // The silence espeak-ng puts around the speech, beyond a short margin, is cut: a sentence
    // starts as soon as it is played.
    const auto udibile = [](qint16 v) {
        return std::abs(int(v)) > 64;
    };
    const auto primo = std::find_if(x.begin(), x.end(), udibile);
    if (primo == x.end())
        return nullptr;
    const auto ultimo = std::find_if(x.rbegin(), x.rend(), udibile).base();
    const auto prima = std::ptrdiff_t(MargineInizioMs * Campionamento / 1000);
    const auto dopo = std::ptrdiff_t(MargineFineMs * Campionamento / 1000);
    const auto da = primo - std::min(prima, primo - x.begin());
    const auto a = ultimo + std::min(dopo, x.end() - ultimo);
    std::vector<qint16> parlato(da, a);

    // The loudness of the program's sounds: a gain to their level, the peaks held within
    // theirs by a limiter (speech has sharper peaks than a chime of the same loudness); the
    // limiter takes a little off the level, so the gain is set again on what came out.
    double guadagno = LivelloSuoni / std::max(1e-4, LivelloAttivo(Pcm(parlato)));
    std::vector<qint16> uscita(parlato.size());
    for (int giro = 0; giro < 4; ++giro) {
        guadagno = std::min(guadagno, 12.0);
        const std::vector<double> g = Limitatore(parlato, guadagno, PiccoSuoni * 32767.0);
        for (std::size_t i = 0; i < parlato.size(); ++i)
            uscita[i] = qint16(std::clamp(std::lround(parlato[i] * g[i]), -32767L, 32767L));
        const double livello = LivelloAttivo(Pcm(uscita));
        if (livello <= 0 || livello >= 0.97 * LivelloSuoni)
            break;
        guadagno *= LivelloSuoni / livello;
    }
    return std::make_shared<const SuonoPcm>(Pcm(uscita));
}
