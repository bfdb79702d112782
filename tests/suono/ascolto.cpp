// Lays a recording of the sound server beside the log of the sounds asked for, and tells whether
// each one was heard: starting within 50 ms of its request, and playing whole until it ends or
// the next one takes its place.
//
// The recording's clock is aligned on the requests: it drifts from the wall clock and may jump
// (a sound server that skips cycles of an idle sink records less time than passed), so it is
// aligned where the most sounds near each request agree, and each sound is judged against the
// offset of the sounds found just before it or just after it. A single sound late or early is
// caught; a latency that moves for good is taken for the clock (the benchmark measures the
// latency itself). Onsets are found by matching the head of the
// expected sound, so a new sound that cuts the one playing is found as well as one that
// follows silence.
//
// A sound that fails either check is excused only when the sound server itself reported an xrun
// of the sink or of the recorder where the failure lies: within a broken-off sound's own span;
// for a sound off the clock of its neighbours, between it and the neighbours on each side (a
// recorder that misses cycles records less time than passed, which moves every later sound). A
// server that misses cycles on a busy machine leaves gaps the program did not make. What the
// program's own stream reports is no excuse (a player that writes half a sound makes its stream
// run dry too), and nothing the recording shows is either. Excused sounds do not count towards
// the minimum.
//
// Usage: ascolto <recording> <recording start ns> <log> <sound folder> <check from ns> <minimum>
//                [server reports]
//   recording: raw 16-bit little-endian mono at 44100 Hz; sound folder: NAME.raw in that same
//   form for every NAME.wav in the log; only requests at or after "check from" are judged, and
//   fewer than "minimum" of them fails. Server reports: one a line, "M <ns> <ns> <what>" on the
//   monotonic clock or "R <ns> <ns> <what>" on the wall clock; the second number is how long
//   after it the server would not report another of the kind, so that it stands for that span.
// Standard library only, so that it judges the program's player without sharing its code.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Campionamento = 44100.0;
constexpr int Fattore = 4;                         // decimation of the coarse search
constexpr auto Testa = std::size_t(0.100 * 44100); // the part of a sound matched to find it
constexpr double Tolleranza = 0.050;               // s, how late or early a sound may start
constexpr double RicercaIndietro = 4.0;            // s, how far the recording's clock may be off
constexpr double RicercaAvanti = 1.0;
constexpr double RicercaVicina = 0.250;   // s, where a sound is looked for once aligned
constexpr double SogliaSomiglianza = 0.6; // normalised correlation that counts as heard
constexpr auto Blocco = std::size_t(0.020 * 44100);
constexpr double InizioIncerto = 1.0; // s
const auto MassimoBuco = std::int64_t(0.050 * 44100);
constexpr double RicercaLarga = 1.0; // s, either side, once the rough offset is known
constexpr std::size_t Vicinato = 10; // requests either side that give the offset at one
// s either side of a sound's span where a server's report still counts: the sink plays a cycle
// or two after the server's clock, and the clocks are laid beside each other only to that.
constexpr double MargineServer = 0.100;

using Segnale = std::vector<float>;

bool Leggi(const std::string &percorso, Segnale &segnale)
{
    std::ifstream file(percorso, std::ios::binary);
    if (!file)
        return false;
    std::vector<char> byte((std::istreambuf_iterator<char>(file)), {});
    segnale.resize(byte.size() / 2);
    for (std::size_t i = 0; i < segnale.size(); ++i) {
        const auto basso = std::uint8_t(byte[2 * i]);
        const auto alto = std::uint8_t(byte[2 * i + 1]);
        segnale[i] = float(std::int16_t(std::uint16_t(basso | (alto << 8)))) / 32768.0f;
    }
    return true;
}

Segnale Decima(const Segnale &x)
{
    Segnale y(x.size() / Fattore);
    for (std::size_t i = 0; i < y.size(); ++i) {
        float somma = 0;
        for (int k = 0; k < Fattore; ++k)
            somma += x[Fattore * i + k];
        y[i] = somma / Fattore;
    }
    return y;
}

// Normalised correlation of `modello` (n samples) with `x` from `inizio`; 0 where either is
// silent or `x` ends too soon.
double Somiglianza(const Segnale &x, std::int64_t inizio, const float *modello, std::size_t n)
{
    if (inizio < 0 || std::size_t(inizio) + n > x.size())
        return 0.0;
    double xy = 0, xx = 0, yy = 0;
    const float *a = x.data() + inizio;
    for (std::size_t i = 0; i < n; ++i) {
        xy += double(a[i]) * modello[i];
        xx += double(a[i]) * a[i];
        yy += double(modello[i]) * modello[i];
    }
    if (xx < 1e-9 || yy < 1e-9)
        return 0.0;
    return xy / std::sqrt(xx * yy);
}

struct Trovato {
    std::int64_t posizione = 0;
    double somiglianza = 0.0;
};

// The normalised correlation of `modello` with `x` at every start in [da, a].
std::vector<float> Curva(const Segnale &x, std::int64_t da, std::int64_t a, const float *modello,
                         std::size_t n)
{
    std::vector<float> curva(std::size_t(std::max<std::int64_t>(0, a - da + 1)));
    for (std::size_t j = 0; j < curva.size(); ++j)
        curva[j] = float(Somiglianza(x, da + std::int64_t(j), modello, n));
    return curva;
}

// The best value of `curva` within `raggio` either side of each point.
std::vector<float> MassimoVicino(const std::vector<float> &curva, std::int64_t raggio)
{
    const auto n = std::int64_t(curva.size());
    std::vector<float> massimi(curva.size());
    std::vector<std::int64_t> coda; // indices of decreasing values, as a double-ended queue
    std::size_t testa = 0;
    for (std::int64_t j = 0, k = 0; j < n; ++j) {
        for (; k < n && k <= j + raggio; ++k) {
            while (coda.size() > testa && curva[std::size_t(coda.back())] <= curva[std::size_t(k)])
                coda.pop_back();
            coda.push_back(k);
        }
        while (coda[testa] < j - raggio)
            ++testa;
        massimi[std::size_t(j)] = curva[std::size_t(coda[testa])];
    }
    return massimi;
}

// The offset that the most sounds agree on, as an index into the curves' common range, or -1.
// Each curve is one sound's match at every offset of that range, already widened by the
// tolerance (empty for a sound outside the recording); the offset where most of them are heard
// wins, and among those the one they match best. A run of one sound at even pauses matches
// itself shifted by a pause, but by one sound fewer at each shift: judged one by one, each
// sound's best match could be any of the run.
std::int64_t Accordo(std::span<const std::vector<float>> curve)
{
    std::size_t lunghezza = 0;
    for (const auto &curva : curve)
        lunghezza = std::max(lunghezza, curva.size());
    std::vector<int> sentiti(lunghezza, 0);
    std::vector<double> simili(lunghezza, 0.0);
    for (const auto &curva : curve) {
        for (std::size_t j = 0; j < curva.size(); ++j) {
            if (curva[j] >= SogliaSomiglianza) {
                ++sentiti[j];
                simili[j] += curva[j];
            }
        }
    }
    std::size_t migliore = 0;
    for (std::size_t j = 1; j < lunghezza; ++j)
        if (sentiti[j] > sentiti[migliore] ||
            (sentiti[j] == sentiti[migliore] && simili[j] > simili[migliore]))
            migliore = j;
    if (lunghezza == 0 || sentiti[migliore] == 0)
        return -1;
    // The tolerance makes the best a plateau: its middle.
    const auto pari = [&](std::size_t j) {
        return sentiti[j] == sentiti[migliore] && simili[j] >= simili[migliore] - 1e-4;
    };
    std::size_t fine = migliore;
    while (fine + 1 < lunghezza && pari(fine + 1))
        ++fine;
    return std::int64_t((migliore + fine) / 2);
}

struct Suono {
    Segnale pieno, ridotto;
    double rmsMassimo = 0; // of its loudest block
};

struct Richiesta {
    std::int64_t tempo; // ns
    std::string nome;
    const Suono *suono = nullptr;
    double atteso = 0; // s into the recording, on the rough clock
    bool giudicata = false;
};

double Rms(const float *x, std::size_t n)
{
    double e = 0;
    for (std::size_t i = 0; i < n; ++i)
        e += double(x[i]) * x[i];
    return std::sqrt(e / double(n));
}

// The onset of `suono` in x[da, a]. A chime's head looks much like itself a few periods
// later, so the best few peaks of a match on a short head, at full rate, are all looked at with
// the whole head.
Trovato Individua(const Segnale &x, std::int64_t da, std::int64_t a, const Suono &suono)
{
    constexpr std::size_t Corta = Testa / 4;
    std::vector<Trovato> picchi;
    double prima = 0, adesso = Somiglianza(x, da, suono.pieno.data(), Corta);
    for (std::int64_t p = da; p <= a; ++p) {
        const double dopo = Somiglianza(x, p + 1, suono.pieno.data(), Corta);
        if (adesso >= prima && adesso >= dopo && adesso > 0)
            picchi.push_back({p, adesso});
        prima = adesso;
        adesso = dopo;
    }
    std::sort(picchi.begin(), picchi.end(),
              [](const Trovato &p, const Trovato &q) { return p.somiglianza > q.somiglianza; });
    // The best peaks at least 1 ms apart: the peaks of one match crowd together.
    const std::int64_t distanza = std::llround(0.001 * Campionamento);
    std::vector<std::int64_t> scelti;
    Trovato migliore;
    for (const Trovato &picco : picchi) {
        if (scelti.size() == 8)
            break;
        if (std::any_of(scelti.begin(), scelti.end(),
                        [&](std::int64_t q) { return std::abs(q - picco.posizione) < distanza; }))
            continue;
        scelti.push_back(picco.posizione);
        const double intera = Somiglianza(x, picco.posizione, suono.pieno.data(), Testa);
        if (intera > migliore.somiglianza)
            migliore = {picco.posizione, intera};
    }
    return migliore;
}

// What the sound server reported about its own sink and recorder, on the wall clock.
struct Segnalazione {
    std::int64_t tempo, fino; // ns
    std::string cosa;
};

bool LeggiSegnalazioni(const std::string &percorso, std::vector<Segnalazione> &segnalazioni)
{
    std::ifstream file(percorso);
    if (!file)
        return false;
    // The monotonic clock of the servers' logs against the wall clock of the requests.
    const std::int64_t scarto = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count() -
                                std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    std::string orologio, cosa;
    std::int64_t tempo;
    double taciuto;
    while (file >> orologio >> tempo >> taciuto && std::getline(file >> std::ws, cosa)) {
        const std::int64_t quando = orologio == "M" ? tempo + scarto : tempo;
        segnalazioni.push_back({quando, quando + std::llround(taciuto), cosa});
    }
    return file.eof();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr, "usage: ascolto <recording> <start ns> <log> <sound folder> "
                             "<check from ns> <minimum> [server reports]\n");
        return 2;
    }
    std::vector<Segnalazione> segnalazioni;
    if (argc == 8 && !LeggiSegnalazioni(argv[7], segnalazioni)) {
        std::fprintf(stderr, "cannot read the server's reports %s\n", argv[7]);
        return 2;
    }
    Segnale registrazione;
    if (!Leggi(argv[1], registrazione)) {
        std::fprintf(stderr, "cannot read the recording %s\n", argv[1]);
        return 2;
    }
    const std::int64_t inizioRegistrazione = std::stoll(argv[2]);
    const std::int64_t controllaDa = std::stoll(argv[5]);
    const int minimo = std::stoi(argv[6]);
    const Segnale ridotta = Decima(registrazione);
    const double durata = double(registrazione.size()) / Campionamento;

    std::map<std::string, Suono> suoni;
    std::vector<Richiesta> richieste;
    std::ifstream registro(argv[3]);
    std::int64_t tempo;
    std::string percorso;
    while (registro >> tempo && std::getline(registro >> std::ws, percorso)) {
        const std::string nome = percorso.substr(percorso.find_last_of('/') + 1);
        auto [voce, nuovo] = suoni.try_emplace(nome);
        Suono &suono = voce->second;
        if (nuovo) {
            const std::string grezzo =
                std::string(argv[4]) + "/" + nome.substr(0, nome.find_last_of('.')) + ".raw";
            if (!Leggi(grezzo, suono.pieno) || suono.pieno.size() < Testa) {
                std::fprintf(stderr, "cannot read the sound %s\n", grezzo.c_str());
                return 2;
            }
            suono.ridotto = Decima(suono.pieno);
            for (std::size_t b = 0; b + Blocco <= suono.pieno.size(); b += Blocco)
                suono.rmsMassimo = std::max(suono.rmsMassimo, Rms(&suono.pieno[b], Blocco));
        }
        Richiesta r;
        r.tempo = tempo;
        r.nome = nome;
        r.suono = &suono;
        r.atteso = double(tempo - inizioRegistrazione) * 1e-9;
        richieste.push_back(r);
    }
    std::printf("recording of %.1f s, %zu sounds asked for\n", durata, richieste.size());

    // The sounds near their requests on the rough clock give the offset. The recording may
    // start later than its clock says (a server may send nothing before its sink is first
    // used), so the search reaches far back; a spread of requests is enough for it.
    const std::int64_t indietro = std::llround(RicercaIndietro * Campionamento / Fattore);
    const std::int64_t avanti = std::llround(RicercaAvanti * Campionamento / Fattore);
    const std::int64_t tolleranza = std::llround(Tolleranza * Campionamento / Fattore);
    // A sound's coarse match at every offset of [da, a], each within the tolerance of the best.
    const auto intorno = [&](const Richiesta &r, std::int64_t da, std::int64_t a) {
        return MassimoVicino(Curva(ridotta, da, a, r.suono->ridotto.data(), Testa / Fattore),
                             tolleranza);
    };
    // Only requests made while it recorded: the log may go on after the recording stopped.
    std::vector<std::size_t> durante;
    for (std::size_t i = 0; i < richieste.size(); ++i)
        if (richieste[i].atteso >= 0 && richieste[i].atteso <= durata)
            durante.push_back(i);
    const std::size_t passo = durante.size() / 40 + 1;
    std::vector<std::vector<float>> curveGrezze;
    for (std::size_t k = 0; k < durante.size(); k += passo) {
        const Richiesta &r = richieste[durante[k]];
        const std::int64_t centro = std::llround(r.atteso * Campionamento / Fattore);
        curveGrezze.push_back(intorno(r, centro - indietro, centro + avanti));
    }
    const std::int64_t accordo = Accordo(curveGrezze);
    if (accordo < 0) {
        std::printf("FAIL: no sound asked for is in the recording\n");
        return 1;
    }
    const double grezzo = double(accordo - indietro) * Fattore / Campionamento;

    // The recording's clock drifts from the wall clock and may jump (a server that skips
    // cycles of its sink records less time than passed, a recorder may start seconds late), so
    // the offset is taken locally: every sound is matched near its request on that rough
    // offset, and the offset at a request is the one its neighbours agree on.
    const std::int64_t largo = std::llround(RicercaLarga * Campionamento / Fattore);
    std::vector<std::vector<float>> curveLocali(richieste.size());
    for (std::size_t i = 0; i < richieste.size(); ++i) {
        const Richiesta &r = richieste[i];
        // Sounds outside the recording would only match something else.
        if (r.atteso + grezzo < 0 || r.atteso + grezzo + double(Testa) / Campionamento > durata)
            continue;
        const std::int64_t centro = std::llround((r.atteso + grezzo) * Campionamento / Fattore);
        curveLocali[i] = intorno(r, centro - largo, centro + largo);
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::vector<std::int64_t> trovati(richieste.size(), -1);
    std::vector<double> scarti(richieste.size(), 0.0), locali(richieste.size(), grezzo);
    for (std::size_t i = 0; i < richieste.size(); ++i) {
        const Richiesta &r = richieste[i];
        const std::size_t primo = i > Vicinato ? i - Vicinato : 0;
        const std::size_t dopoUltimo = std::min(richieste.size(), i + Vicinato + 1);
        const std::int64_t locale =
            Accordo(std::span(curveLocali).subspan(primo, dopoUltimo - primo));
        if (locale >= 0)
            locali[i] = grezzo + double(locale - largo) * Fattore / Campionamento;
        const double previsto = r.atteso + locali[i];
        if (previsto < 0 || previsto > durata)
            continue;
        // No further than halfway to its neighbours: the same sound may come 0.2 s later.
        double prima = RicercaVicina, dopo = RicercaVicina;
        if (i > 0)
            prima = std::min(prima, (r.atteso - richieste[i - 1].atteso) / 2);
        if (i + 1 < richieste.size())
            dopo = std::min(dopo, (richieste[i + 1].atteso - r.atteso) / 2);
        const std::int64_t centro = std::llround(previsto * Campionamento);
        const Trovato fine = Individua(registrazione, centro - std::llround(prima * Campionamento),
                                       centro + std::llround(dopo * Campionamento), *r.suono);
        if (fine.somiglianza < SogliaSomiglianza)
            continue;
        trovati[i] = fine.posizione;
        scarti[i] = double(fine.posizione) / Campionamento - r.atteso;
    }
    if (std::all_of(trovati.begin(), trovati.end(), [](std::int64_t t) { return t < 0; })) {
        std::printf("FAIL: no sound asked for is in the recording\n");
        return 1;
    }
    // Of the sounds that fall within the recording.
    double minimoLocale = 1e9, massimoLocale = -1e9;
    for (std::size_t i = 0; i < richieste.size(); ++i) {
        if (curveLocali[i].empty())
            continue;
        minimoLocale = std::min(minimoLocale, locali[i]);
        massimoLocale = std::max(massimoLocale, locali[i]);
    }
    std::printf("offset of the recording's clock from %.1f to %.1f ms\n", minimoLocale * 1000,
                massimoLocale * 1000);

    // On time: within 50 ms of the offset of the sounds found just before it, or of those just
    // after it (the clock may have jumped between two sounds).
    // `ultimo` is set to the farthest of them, or i when there is none.
    const auto vicini = [&](std::size_t i, int verso, std::size_t &ultimo) {
        std::vector<double> scelti;
        ultimo = i;
        for (std::int64_t j = std::int64_t(i) + verso;
             j >= 0 && j < std::int64_t(richieste.size()) && scelti.size() < 6; j += verso)
            if (trovati[std::size_t(j)] >= 0) {
                scelti.push_back(scarti[std::size_t(j)]);
                ultimo = std::size_t(j);
            }
        return scelti;
    };
    std::vector<std::int64_t> inizi(richieste.size(), -1);
    std::vector<double> previsti(richieste.size(), 0.0);
    int giudicate = 0, fallite = 0, scusate = 0;
    // A failed sound: excused when the server reported trouble of its sink or recorder within
    // each of the spans (wall-clock ns) that the failure depends on.
    using Tratto = std::pair<std::int64_t, std::int64_t>;
    const auto giudica = [&](std::size_t i, std::initializer_list<Tratto> tratti,
                             const std::string &difetto) {
        const Richiesta &r = richieste[i];
        std::vector<bool> entro(segnalazioni.size(), false);
        bool ognuno = true;
        for (const auto &[inizio, fine] : tratti) {
            bool qui = false;
            for (std::size_t k = 0; k < segnalazioni.size(); ++k)
                if (segnalazioni[k].fino >= inizio - std::llround(MargineServer * 1e9) &&
                    segnalazioni[k].tempo <= fine + std::llround(MargineServer * 1e9))
                    entro[k] = qui = true;
            ognuno = ognuno && qui;
        }
        std::map<std::string, int> trovate;
        for (std::size_t k = 0; k < segnalazioni.size(); ++k)
            if (entro[k])
                ++trovate[segnalazioni[k].cosa];
        if (!ognuno) {
            ++fallite;
            std::printf("FAIL: sound %zu (%s at %.3f s) %s; the server reported no xrun of its "
                        "sink or recorder to account for it\n",
                        i + 1, r.nome.c_str(), previsti[i], difetto.c_str());
            return;
        }
        ++scusate;
        std::printf("excused: sound %zu (%s at %.3f s) %s; the server reported", i + 1,
                    r.nome.c_str(), previsti[i], difetto.c_str());
        const char *prima = " ";
        for (const auto &[cosa, volte] : trovate) {
            std::printf("%s%s (+%d)", prima, cosa.c_str(), volte);
            prima = ", ";
        }
        std::printf("\n");
    };
    double primoInizio = 1e9, ultimoInizio = -1e9;
    for (std::size_t i = 0; i < richieste.size(); ++i) {
        Richiesta &r = richieste[i];
        previsti[i] = r.atteso + locali[i];
        // Its head must fit in the recording to be found; and a recorder may get the first
        // blocks of a sink it has just joined in a burst, so the first second is not judged.
        if (r.tempo < controllaDa || previsti[i] < InizioIncerto ||
            previsti[i] + Tolleranza + double(Testa) / Campionamento > durata)
            continue;
        r.giudicata = true;
        ++giudicate;
        double ritardo = 1e9;
        std::size_t primo = i, ultimo = i;
        for (int verso : {-1, 1}) {
            const std::vector<double> scelti = vicini(i, verso, verso < 0 ? primo : ultimo);
            const double riferimento = scelti.empty() ? locali[i] : mediana(scelti);
            if (trovati[i] >= 0 && std::abs(scarti[i] - riferimento) < std::abs(ritardo))
                ritardo = scarti[i] - riferimento;
        }
        if (trovati[i] >= 0 && std::abs(ritardo) <= Tolleranza + 1e-9) {
            inizi[i] = trovati[i];
            primoInizio = std::min(primoInizio, ritardo);
            ultimoInizio = std::max(ultimoInizio, ritardo);
            continue;
        }
        // Off from both sides' references: the recording's clock may have jumped between this
        // sound and the sounds of each side (a recorder that misses cycles records less time
        // than passed), but then the server reported that on both sides.
        const auto fineDi = [&](std::size_t j) {
            return richieste[j].tempo +
                   std::llround(
                       (double(richieste[j].suono->pieno.size()) / Campionamento + RicercaVicina) *
                       1e9);
        };
        const auto inizioDi = [&](std::size_t j) {
            return richieste[j].tempo - std::llround(RicercaVicina * 1e9);
        };
        char difetto[96];
        if (trovati[i] >= 0)
            std::snprintf(difetto, sizeof difetto,
                          "not heard within 50 ms; it starts %+.0f ms from its request",
                          ritardo * 1000);
        else
            std::snprintf(difetto, sizeof difetto,
                          "not heard within 50 ms; not found near its request");
        giudica(i, {{inizioDi(primo), fineDi(i)}, {inizioDi(i), fineDi(ultimo)}}, difetto);
    }

    // Whole: every 20 ms block of a heard sound, up to the next onset, is that sound.
    for (std::size_t i = 0; i < richieste.size(); ++i) {
        const Richiesta &r = richieste[i];
        if (!r.giudicata || inizi[i] < 0)
            continue;
        std::int64_t fine = std::int64_t(r.suono->pieno.size());
        if (i + 1 < richieste.size()) {
            const std::int64_t prossimo =
                inizi[i + 1] >= 0 ? inizi[i + 1] : std::llround(previsti[i + 1] * Campionamento);
            // A little before the next one, which may start up to 50 ms early.
            fine = std::min(fine, prossimo - inizi[i] - std::int64_t(Blocco));
        }
        // A recording that ends while it plays says nothing of the rest.
        fine = std::min(fine, std::int64_t(registrazione.size()) - inizi[i]);
        // A sound server that misses a cycle of its graph puts one cycle of silence into the
        // sink and goes on with the sound (PipeWire without realtime priority does, now and
        // then); one such gap of up to 50 ms in a sound is noted, anything more fails.
        const auto uguale = [&](std::int64_t b, std::int64_t spostamento) {
            const float *atteso = &r.suono->pieno[std::size_t(b)];
            return Rms(atteso, Blocco) < 0.1 * r.suono->rmsMassimo ||
                   Somiglianza(registrazione, inizi[i] + spostamento + b, atteso, Blocco) >=
                       SogliaSomiglianza;
        };
        const auto blocco = std::int64_t(Blocco);
        std::int64_t spostamento = 0;
        bool buco = false;
        for (std::int64_t b = 0; b + blocco <= fine && b + spostamento + blocco <= fine;
             b += blocco) {
            if (uguale(b, spostamento))
                continue;
            bool ripreso = false;
            if (!buco && b + 4 * blocco <= std::int64_t(r.suono->pieno.size())) {
                for (std::int64_t s = 0; s <= MassimoBuco && !ripreso; ++s)
                    ripreso = b + 2 * blocco + s + 2 * blocco <= fine &&
                              uguale(b + 2 * blocco, spostamento + s) &&
                              uguale(b + 3 * blocco, spostamento + s);
                if (ripreso) {
                    std::int64_t s = 0;
                    while (!(uguale(b + 2 * blocco, spostamento + s) &&
                             uguale(b + 3 * blocco, spostamento + s)))
                        ++s;
                    std::printf("note: sound %zu (%s at %.3f s) has a gap after %.0f ms, "
                                "%.0f ms later from there on\n",
                                i + 1, r.nome.c_str(), double(inizi[i]) / Campionamento,
                                double(b) * 1000 / Campionamento, double(s) * 1000 / Campionamento);
                    spostamento += s;
                    buco = true;
                    b += blocco; // the next one is the gap's too
                    continue;
                }
            }
            char difetto[96];
            std::snprintf(difetto, sizeof difetto, "broken off after %.0f ms of %.0f",
                          double(b) * 1000 / Campionamento,
                          double(r.suono->pieno.size()) * 1000 / Campionamento);
            // Its own span: from its request to where it was to end, after its onset (which the
            // check of onsets placed within 50 ms of the request).
            const double ritardo = double(inizi[i]) / Campionamento - previsti[i];
            giudica(
                i,
                {{r.tempo + std::llround(std::min(0.0, ritardo) * 1e9),
                  r.tempo +
                      std::llround((std::max(0.0, ritardo) + double(fine) / Campionamento) * 1e9)}},
                difetto);
            break;
        }
    }

    std::printf("%d sounds judged, %d failed, %d excused by the server's reports", giudicate,
                fallite, scusate);
    if (primoInizio <= ultimoInizio)
        std::printf("; onsets from %+.1f to %+.1f ms of the aligned requests", primoInizio * 1000,
                    ultimoInizio * 1000);
    std::printf("\n");
    if (giudicate - scusate < minimo) {
        std::printf("FAIL: fewer than %d sounds could be judged\n", minimo);
        return 1;
    }
    return fallite == 0 ? 0 : 1;
}
