#include "Suonatore.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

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

// The connection to the sound server and its one playback stream, run by libpulse's own
// thread. A sound is written whole into the stream at once, after dropping what the stream
// still held: it starts after the server's short latency, and nothing has to keep feeding it,
// so a busy machine cannot starve it. When the server goes away the connection is tried again
// every second; meanwhile sounds are not heard, and the screens never wait for any of it.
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
        if (riprova_)
            pa().threaded_mainloop_get_api(ciclo_)->time_free(riprova_);
        riprova_ = nullptr;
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
        inAttesa_.clear();
        if (suono) {
            adotta(*suono);
            inAttesa_ = suono->campioni;
            chiesto_ = pa().rtclock_now();
        }
        if (flusso_ && pa().stream_get_state(flusso_) == PA_STREAM_READY) {
            // Whatever is left of the sound playing is dropped at once.
            Fatto(pa().stream_flush(flusso_, nullptr, nullptr));
            scrivi();
        }
        pa().threaded_mainloop_unlock(ciclo_);
    }

    // Opens the stream ahead of the first sound, in the format of the sounds.
    void prepara(const SuonoPcm &suono)
    {
        if (!ciclo_)
            return;
        pa().threaded_mainloop_lock(ciclo_);
        adotta(suono);
        pa().threaded_mainloop_unlock(ciclo_);
    }

private:
    static void Fatto(pa_operation *operazione)
    {
        if (operazione)
            pa().operation_unref(operazione);
    }

    // The stream follows the format of the sounds (they all share one).
    void adotta(const SuonoPcm &suono)
    {
        if (uint32_t(suono.campionamento) != formato_.rate ||
            uint8_t(suono.canali) != formato_.channels) {
            formato_.rate = uint32_t(suono.campionamento);
            formato_.channels = uint8_t(suono.canali);
            chiudiFlusso();
        }
        apriFlusso();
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
            apriFlusso();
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
    void apriFlusso()
    {
        if (flusso_ || formato_.rate == 0 || !contesto_ ||
            pa().context_get_state(contesto_) != PA_CONTEXT_READY)
            return;
        flusso_ = pa().stream_new(contesto_, "suoni", &formato_, nullptr);
        if (!flusso_)
            return;
        pa().stream_set_state_callback(
            flusso_,
            [](pa_stream *s, void *questo) {
                static_cast<Altoparlante *>(questo)->statoFlusso(pa().stream_get_state(s));
            },
            this);
        // A short latency asked for: the sink runs its buffer short, so that a sound starts
        // soon after it is written. The stream takes a whole sound beyond it.
        pa_buffer_attr attributi;
        attributi.maxlength = uint32_t(-1);
        attributi.tlength = uint32_t(pa().usec_to_bytes(Latenza, &formato_));
        attributi.prebuf = uint32_t(-1);
        attributi.minreq = uint32_t(-1);
        attributi.fragsize = uint32_t(-1);
        if (pa().stream_connect_playback(flusso_, nullptr, &attributi, PA_STREAM_ADJUST_LATENCY,
                                         nullptr, nullptr) < 0)
            chiudiFlusso();
    }

    void statoFlusso(pa_stream_state_t stato)
    {
        if (stato == PA_STREAM_READY) {
            scrivi();
        } else if (stato == PA_STREAM_FAILED || stato == PA_STREAM_TERMINATED) {
            // The stream alone lost (its sink went away): a new one on the next sound.
            chiudiFlusso();
        }
    }

    // Hands the sound asked for to the server and starts it even if it is shorter than the
    // stream's prebuffer; one asked for too long ago, while the stream was opening, is dropped.
    void scrivi()
    {
        if (inAttesa_.isEmpty() || !flusso_)
            return;
        if (pa().rtclock_now() - chiesto_ > Scaduto) {
            inAttesa_.clear();
            return;
        }
        // libpulse copies the samples.
        if (pa().stream_write(flusso_, inAttesa_.constData(), size_t(inAttesa_.size()), nullptr, 0,
                              PA_SEEK_RELATIVE) == 0)
            Fatto(pa().stream_trigger(flusso_, nullptr, nullptr));
        inAttesa_.clear();
    }

    void chiudiFlusso()
    {
        if (!flusso_)
            return;
        pa().stream_set_state_callback(flusso_, nullptr, nullptr);
        pa().stream_disconnect(flusso_);
        pa().stream_unref(flusso_);
        flusso_ = nullptr;
    }

    void chiudi()
    {
        chiudiFlusso();
        if (!contesto_)
            return;
        pa().context_set_state_callback(contesto_, nullptr, nullptr);
        pa().context_disconnect(contesto_);
        pa().context_unref(contesto_);
        contesto_ = nullptr;
        // What was asked for while the server was away is not played late.
        inAttesa_.clear();
    }

    static constexpr pa_usec_t Latenza = 30 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t Scaduto = 200 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t Riprova = PA_USEC_PER_SEC;

    pa_threaded_mainloop *ciclo_;
    pa_context *contesto_ = nullptr;
    pa_stream *flusso_ = nullptr;
    pa_time_event *riprova_ = nullptr;
    pa_sample_spec formato_{PA_SAMPLE_S16LE, 0, 0};
    QByteArray inAttesa_;
    pa_usec_t chiesto_ = 0;
};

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
        return &trovato->second;
    // A missing or unreadable file stays silent, and is looked for again next time.
    QFile file(percorso);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    std::optional<SuonoPcm> letto = LeggiWav(file.readAll());
    if (!letto)
        return nullptr;
    return &suoni_.emplace(percorso, std::move(*letto)).first->second;
}

void SuonatoreQt::suona(const QString &percorso)
{
    altoparlante().metti(suono(percorso));
}
