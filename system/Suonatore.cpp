#include "Suonatore.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <set>

namespace {

// libpulse is opened when the first sound needs it, not when the program starts: with what it
// loads in turn (the decoders of libsndfile among them) it is a good part of the libraries of
// the program, and the start screen plays no sound. Without it the program stays silent.
#define TRILVANO_FUNZIONI_PULSE(F)                                                                 \
    F(context_connect)                                                                             \
    F(context_disconnect)                                                                          \
    F(context_get_state)                                                                           \
    F(context_new)                                                                                 \
    F(context_set_state_callback)                                                                  \
    F(context_unref)                                                                               \
    F(gettimeofday)                                                                                \
    F(mainloop_api_once)                                                                           \
    F(operation_unref)                                                                             \
    F(rtclock_now)                                                                                 \
    F(stream_connect_playback)                                                                     \
    F(stream_disconnect)                                                                           \
    F(stream_flush)                                                                                \
    F(stream_get_state)                                                                            \
    F(stream_new)                                                                                  \
    F(stream_set_state_callback)                                                                   \
    F(stream_set_write_callback)                                                                   \
    F(stream_trigger)                                                                              \
    F(stream_unref)                                                                                \
    F(stream_write)                                                                                \
    F(threaded_mainloop_free)                                                                      \
    F(threaded_mainloop_get_api)                                                                   \
    F(threaded_mainloop_lock)                                                                      \
    F(threaded_mainloop_new)                                                                       \
    F(threaded_mainloop_set_name)                                                                  \
    F(threaded_mainloop_start)                                                                     \
    F(threaded_mainloop_stop)                                                                      \
    F(threaded_mainloop_unlock)                                                                    \
    F(timeval_add)                                                                                 \
    F(usec_to_bytes)

struct Pulse {
#define F(nome) decltype(&::pa_##nome) nome = nullptr;
    TRILVANO_FUNZIONI_PULSE(F)
#undef F
};

const Pulse *CaricaPulse()
{
    static const Pulse *caricata = []() -> const Pulse * {
        void *libreria = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!libreria)
            return nullptr;
        static Pulse funzioni;
        bool tutte = true;
#define F(nome)                                                                                    \
    funzioni.nome = reinterpret_cast<decltype(funzioni.nome)>(dlsym(libreria, "pa_" #nome));       \
    tutte = tutte && funzioni.nome;
        TRILVANO_FUNZIONI_PULSE(F)
#undef F
        return tutte ? &funzioni : nullptr;
    }();
    return caricata;
}

// Only once CaricaPulse has given the functions: every use is behind a loop that exists.
const Pulse &pa()
{
    return *CaricaPulse();
}

} // namespace

// The connection to the sound server and its two playback streams, the sounds' and the
// voice's, run by libpulse's own thread. A sound is written into its stream at once, after
// dropping what that stream still held: it starts after the server's short latency. The server
// holds at most 4 MiB of a stream (24 s of stereo at 44.1 kHz) and drops what is written beyond
// it, so a longer sound is written in pieces: two at first, then one each time a piece's length
// has passed, so that the stream always holds seconds ahead of what it plays and a busy machine
// cannot starve it (and, should the clock be late, the server's own request for more writes the
// next one). A sentence is written the
// same way into the voice's stream; the server mixes the two streams, so neither cuts the
// other. When the server goes away the connection is tried again every second; meanwhile
// nothing is heard, and the screens never wait for any of it.
class Altoparlante {
public:
    Altoparlante() : ciclo_(CaricaPulse() ? pa().threaded_mainloop_new() : nullptr)
    {
        if (!ciclo_)
            return;
        pa().threaded_mainloop_set_name(ciclo_, "suoni");
        // The first connection is made by the sound thread, so that start-up does not wait.
        pa().mainloop_api_once(
            pa().threaded_mainloop_get_api(ciclo_),
            [](pa_mainloop_api *, void *questo) {
                static_cast<Altoparlante *>(questo)->connetti();
            },
            this);
        if (pa().threaded_mainloop_start(ciclo_) < 0) {
            pa().threaded_mainloop_free(ciclo_);
            ciclo_ = nullptr;
        }
    }

    ~Altoparlante()
    {
        if (!ciclo_)
            return;
        pa().threaded_mainloop_lock(ciclo_);
        pa_mainloop_api *api = pa().threaded_mainloop_get_api(ciclo_);
        for (pa_time_event *evento : {riprova_, suoni_.seguito, voce_.seguito})
            if (evento)
                api->time_free(evento);
        riprova_ = suoni_.seguito = voce_.seguito = nullptr;
        chiudi();
        pa().threaded_mainloop_unlock(ciclo_);
        pa().threaded_mainloop_stop(ciclo_);
        pa().threaded_mainloop_free(ciclo_);
    }

    Altoparlante(const Altoparlante &) = delete;
    Altoparlante &operator=(const Altoparlante &) = delete;

    // Plays `suono` from its start, stopping the one playing; nullptr only stops it.
    void metti(const SuonoPcm *suono)
    {
        if (!ciclo_)
            return;
        pa().threaded_mainloop_lock(ciclo_);
        metti(suoni_, suono, 0);
        pa().threaded_mainloop_unlock(ciclo_);
    }

    // Says `frase` from its start after `ritardo`, dropping the rest of the last; nullptr only
    // silences the voice. Callable from any thread.
    void parla(const SuonoPcm *frase, pa_usec_t ritardo)
    {
        if (!ciclo_)
            return;
        pa().threaded_mainloop_lock(ciclo_);
        metti(voce_, frase, ritardo);
        pa().threaded_mainloop_unlock(ciclo_);
    }

    // Opens the stream ahead of the first sound, in the format of the sounds.
    void prepara(const SuonoPcm &suono) { prepara(suoni_, suono.campionamento, suono.canali); }

    // Opens the voice's stream ahead of the first sentence.
    void preparaVoce(int campionamento, int canali) { prepara(voce_, campionamento, canali); }

private:
    // One playback stream and what waits to be written into it.
    struct Canale {
        Canale(const char *n, pa_usec_t s, Altoparlante *p) : nome(n), scaduto(s), padrone(p) {}
        const char *nome;
        // How long a request may wait for its stream to open and still be played.
        pa_usec_t scaduto;
        Altoparlante *padrone;
        pa_stream *flusso = nullptr;
        pa_sample_spec formato{PA_SAMPLE_S16LE, 0, 0};
        QByteArray inAttesa;
        // What is left to write of the sound playing, from `scritto` on.
        QByteArray resto;
        qsizetype scritto = 0;
        // When the next piece is written.
        pa_time_event *seguito = nullptr;
        pa_usec_t chiesto = 0;
        // Silence before the samples waiting, counted from `chiesto`.
        pa_usec_t ritardo = 0;
    };

    static void Fatto(pa_operation *operazione)
    {
        if (operazione)
            pa().operation_unref(operazione);
    }

    void prepara(Canale &canale, int campionamento, int canali)
    {
        if (!ciclo_ || campionamento <= 0 || canali <= 0)
            return;
        pa().threaded_mainloop_lock(ciclo_);
        adotta(canale, campionamento, canali);
        pa().threaded_mainloop_unlock(ciclo_);
    }

    // With the loop locked.
    void metti(Canale &canale, const SuonoPcm *suono, pa_usec_t ritardo)
    {
        canale.inAttesa.clear();
        canale.resto.clear();
        if (suono) {
            adotta(canale, suono->campionamento, suono->canali);
            canale.inAttesa = suono->campioni;
            canale.chiesto = pa().rtclock_now();
            canale.ritardo = ritardo;
        }
        if (canale.flusso && pa().stream_get_state(canale.flusso) == PA_STREAM_READY) {
            // Whatever is left of what this stream plays is dropped at once; the other stream
            // plays on.
            Fatto(pa().stream_flush(canale.flusso, nullptr, nullptr));
            scrivi(canale);
        }
    }

    // A stream follows the format of what it plays: the sounds all share one, a sentence has
    // the format of the synthesis or of its recording.
    void adotta(Canale &canale, int campionamento, int canali)
    {
        if (uint32_t(campionamento) != canale.formato.rate ||
            uint8_t(canali) != canale.formato.channels) {
            canale.formato.rate = uint32_t(campionamento);
            canale.formato.channels = uint8_t(canali);
            chiudiFlusso(canale);
        }
        apriFlusso(canale);
    }

    void connetti()
    {
        pa_mainloop_api *api = pa().threaded_mainloop_get_api(ciclo_);
        contesto_ = pa().context_new(api, "Trilvano");
        if (!contesto_) {
            riprovaTraPoco();
            return;
        }
        pa().context_set_state_callback(
            contesto_,
            [](pa_context *c, void *questo) {
                static_cast<Altoparlante *>(questo)->statoContesto(pa().context_get_state(c));
            },
            this);
        if (pa().context_connect(contesto_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            chiudi();
            riprovaTraPoco();
        }
    }

    void statoContesto(pa_context_state_t stato)
    {
        if (stato == PA_CONTEXT_READY) {
            apriFlusso(suoni_);
            apriFlusso(voce_);
        } else if (stato == PA_CONTEXT_FAILED || stato == PA_CONTEXT_TERMINATED) {
            chiudi();
            riprovaTraPoco();
        }
    }

    void riprovaTraPoco()
    {
        pa_mainloop_api *api = pa().threaded_mainloop_get_api(ciclo_);
        timeval quando{};
        pa().timeval_add(pa().gettimeofday(&quando), Riprova);
        if (riprova_) {
            api->time_restart(riprova_, &quando);
            return;
        }
        riprova_ = api->time_new(
            api, &quando,
            [](pa_mainloop_api *a, pa_time_event *evento, const timeval *, void *dati) {
                auto *questo = static_cast<Altoparlante *>(dati);
                a->time_free(evento);
                questo->riprova_ = nullptr;
                if (!questo->contesto_)
                    questo->connetti();
            },
            this);
    }

    // Called with the loop locked, by either thread.
    void apriFlusso(Canale &canale)
    {
        if (canale.flusso || canale.formato.rate == 0 || !contesto_ ||
            pa().context_get_state(contesto_) != PA_CONTEXT_READY)
            return;
        canale.flusso = pa().stream_new(contesto_, canale.nome, &canale.formato, nullptr);
        if (!canale.flusso)
            return;
        pa().stream_set_state_callback(
            canale.flusso,
            [](pa_stream *s, void *dati) {
                auto *c = static_cast<Canale *>(dati);
                c->padrone->statoFlusso(*c, pa().stream_get_state(s));
            },
            &canale);
        pa().stream_set_write_callback(
            canale.flusso,
            [](pa_stream *, size_t, void *dati) {
                auto *c = static_cast<Canale *>(dati);
                c->padrone->continua(*c);
            },
            &canale);
        // A short latency asked for: the sink runs its buffer short, so that a sound starts
        // soon after it is written. The stream takes seconds of a sound beyond it.
        pa_buffer_attr attributi;
        attributi.maxlength = uint32_t(-1);
        attributi.tlength = uint32_t(pa().usec_to_bytes(Latenza, &canale.formato));
        attributi.prebuf = uint32_t(-1);
        attributi.minreq = uint32_t(-1);
        attributi.fragsize = uint32_t(-1);
        if (pa().stream_connect_playback(canale.flusso, nullptr, &attributi,
                                         PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            chiudiFlusso(canale);
    }

    void statoFlusso(Canale &canale, pa_stream_state_t stato)
    {
        if (stato == PA_STREAM_READY) {
            scrivi(canale);
        } else if (stato == PA_STREAM_FAILED || stato == PA_STREAM_TERMINATED) {
            // The stream alone lost (its sink went away): a new one on the next sound.
            chiudiFlusso(canale);
        }
    }

    // Hands what was asked for to the server and starts it even if it is shorter than the
    // stream's prebuffer; one asked for too long ago, while the stream was opening, is dropped.
    // The silence still due before it is written ahead of it, in the same stream, so that the
    // delay runs on the server's clock.
    void scrivi(Canale &canale)
    {
        if (canale.inAttesa.isEmpty() || !canale.flusso)
            return;
        const pa_usec_t passato = pa().rtclock_now() - canale.chiesto;
        if (passato > canale.ritardo + canale.scaduto) {
            canale.inAttesa.clear();
            return;
        }
        canale.resto.clear();
        if (passato < canale.ritardo) {
            const size_t silenzio = pa().usec_to_bytes(canale.ritardo - passato, &canale.formato);
            canale.resto = QByteArray(qsizetype(silenzio), '\0');
        }
        canale.resto += canale.inAttesa;
        canale.inAttesa.clear();
        canale.scritto = 0;
        if (continua(canale, 2 * Pezzo)) {
            Fatto(pa().stream_trigger(canale.flusso, nullptr, nullptr));
            seguita(canale);
        }
    }

    // Writes the next piece a piece's length from now, and so on to the end.
    void seguita(Canale &canale)
    {
        if (canale.resto.isEmpty())
            return;
        pa_mainloop_api *api = pa().threaded_mainloop_get_api(ciclo_);
        timeval quando{};
        pa().timeval_add(pa().gettimeofday(&quando), Pezzo);
        if (canale.seguito) {
            api->time_restart(canale.seguito, &quando);
            return;
        }
        canale.seguito = api->time_new(
            api, &quando,
            [](pa_mainloop_api *, pa_time_event *, const timeval *, void *dati) {
                auto *c = static_cast<Canale *>(dati);
                if (c->padrone->continua(*c))
                    c->padrone->seguita(*c);
            },
            &canale);
    }

    // Writes the next piece of what is left; false if nothing was written. libpulse copies the
    // samples.
    bool continua(Canale &canale, pa_usec_t quanto = Pezzo)
    {
        if (!canale.flusso || canale.scritto >= canale.resto.size())
            return false;
        const qsizetype pezzo = qsizetype(pa().usec_to_bytes(quanto, &canale.formato));
        const qsizetype n = std::min(pezzo, canale.resto.size() - canale.scritto);
        const bool scritto =
            pa().stream_write(canale.flusso, canale.resto.constData() + canale.scritto, size_t(n),
                              nullptr, 0, PA_SEEK_RELATIVE) == 0;
        canale.scritto += n;
        if (canale.scritto >= canale.resto.size()) {
            canale.resto.clear();
            canale.scritto = 0;
        }
        return scritto;
    }

    // Releases the stream whatever its state. One still being made cannot be disconnected
    // yet: it would stay on the server, playing nothing, until the connection closes; so it is
    // left to a callback of its own that disconnects it as soon as the server has made it.
    void chiudiFlusso(Canale &canale)
    {
        pa_stream *flusso = canale.flusso;
        if (!flusso)
            return;
        canale.flusso = nullptr;
        const pa_stream_state_t stato = pa().stream_get_state(flusso);
        canale.resto.clear();
        if (stato == PA_STREAM_CREATING) {
            pa().stream_set_write_callback(flusso, nullptr, nullptr);
            pa().stream_set_state_callback(flusso, Orfano, nullptr);
            return;
        }
        pa().stream_set_state_callback(flusso, nullptr, nullptr);
        pa().stream_set_write_callback(flusso, nullptr, nullptr);
        if (stato == PA_STREAM_READY)
            pa().stream_disconnect(flusso);
        pa().stream_unref(flusso);
    }

    // The state of a stream let go of while the server was making it.
    static void Orfano(pa_stream *flusso, void *)
    {
        const pa_stream_state_t stato = pa().stream_get_state(flusso);
        if (stato == PA_STREAM_CREATING || stato == PA_STREAM_UNCONNECTED)
            return;
        pa().stream_set_state_callback(flusso, nullptr, nullptr);
        if (stato == PA_STREAM_READY)
            pa().stream_disconnect(flusso);
        pa().stream_unref(flusso);
    }

    void chiudi()
    {
        chiudiFlusso(suoni_);
        chiudiFlusso(voce_);
        if (!contesto_)
            return;
        pa().context_set_state_callback(contesto_, nullptr, nullptr);
        // The streams let go of while being made end with the connection, through their
        // callback.
        pa().context_disconnect(contesto_);
        pa().context_unref(contesto_);
        contesto_ = nullptr;
        // What was asked for while the server was away is not played late.
        suoni_.inAttesa.clear();
        voce_.inAttesa.clear();
    }

    static constexpr pa_usec_t Latenza = 30 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t Riprova = PA_USEC_PER_SEC;
    // Two of them are well within the 4 MiB of a stream at any rate up to 48 kHz stereo.
    static constexpr pa_usec_t Pezzo = 5 * PA_USEC_PER_SEC;

    pa_threaded_mainloop *ciclo_;
    pa_context *contesto_ = nullptr;
    pa_time_event *riprova_ = nullptr;
    // A sound late by more than a moment would no longer answer the child; a sentence still
    // says what the screen asks.
    Canale suoni_{"suoni", 200 * PA_USEC_PER_MSEC, this};
    Canale voce_{"voce", 1500 * PA_USEC_PER_MSEC, this};
};

bool SuonoAccettato(const SuonoPcm &suono, const QString &percorso)
{
    const qint64 byteAlSecondo = qint64(suono.campionamento) * suono.canali * 2;
    if (byteAlSecondo > 0 && suono.campioni.size() <= DurataMassimaSuono * byteAlSecondo)
        return true;
    static std::mutex mutex;
    static std::set<QString> detti;
    const std::lock_guard blocco(mutex);
    if (detti.insert(percorso).second) {
        std::fprintf(stderr, "trilvano: suono più lungo di %d s, non suonato: %s\n",
                     DurataMassimaSuono, QFile::encodeName(percorso).constData());
        std::fflush(stderr);
    }
    return false;
}

QStringList SuoniDelProgramma(const QString &cartella)
{
    QStringList suoni;
    for (const char *file : {"si1", "si2", "si3", "si4", "no"})
        suoni << cartella + QStringLiteral("/suoni/") + QLatin1String(file) +
                     QStringLiteral(".wav");
    return suoni;
}

SuonatoreQt::SuonatoreQt() = default;

SuonatoreQt::~SuonatoreQt() = default;

void SuonatoreQt::precarica(const QStringList &percorsi)
{
    const SuonoPcm *primo = nullptr;
    for (const QString &percorso : percorsi) {
        const SuonoPcm *letto = suono(percorso);
        if (!primo)
            primo = letto;
    }
    if (primo)
        altoparlante().prepara(*primo);
    else
        altoparlante();
}

Altoparlante &SuonatoreQt::altoparlante()
{
    if (!altoparlante_)
        altoparlante_ = std::make_unique<Altoparlante>();
    return *altoparlante_;
}

const SuonoPcm *SuonatoreQt::suono(const QString &percorso)
{
    auto trovato = suoni_.find(percorso);
    if (trovato != suoni_.end())
        return trovato->second ? &*trovato->second : nullptr;
    // A missing file is only looked for again next time (a look that reads nothing): it may yet
    // be put there. One that is there is read once: if it cannot be played it stays silent for
    // the rest of the run, and is not read again at each answer on the GUI thread.
    QFile file(percorso);
    if (!QFileInfo(file).isFile())
        return nullptr;
    std::optional<SuonoPcm> letto;
    if (file.open(QIODevice::ReadOnly))
        letto = LeggiWav(file.readAll());
    if (letto && !SuonoAccettato(*letto, percorso))
        letto.reset();
    auto &messo = suoni_.emplace(percorso, std::move(letto)).first->second;
    return messo ? &*messo : nullptr;
}

void SuonatoreQt::suona(const QString &percorso)
{
    altoparlante().metti(suono(percorso));
}

void SuonatoreQt::parla(std::shared_ptr<const SuonoPcm> frase, int ritardoMs)
{
    altoparlante().parla(frase.get(), pa_usec_t(std::max(0, ritardoMs)) * PA_USEC_PER_MSEC);
}

void SuonatoreQt::preparaVoce(int campionamento, int canali)
{
    altoparlante().preparaVoce(campionamento, canali);
}
