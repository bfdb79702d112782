#include "Suonatore.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <thread>
#include <vector>

// The stream to the sound server and the thread that feeds it: the current sound, then
// silence. The stream never runs dry, so a new sound goes out behind a few milliseconds of
// audio instead of waiting for a stream to start; replacing the samples stops the sound that
// was playing at once. When the server goes away the thread tries again every second,
// and the screens never wait for any of it.
class Altoparlante {
public:
    Altoparlante() : filo_([this] { suona(); }) {}
    ~Altoparlante()
    {
        {
            std::lock_guard blocco(mutex_);
            fine_ = true;
        }
        sveglia_.notify_all();
        filo_.join();
    }

    // An empty `campioni` only stops the sound playing.
    void metti(const QByteArray &campioni, const QAudioFormat &formato)
    {
        std::lock_guard blocco(mutex_);
        campioni_ = campioni;
        posizione_ = 0;
        if (formato.isValid())
            formato_ = formato;
        sveglia_.notify_all();
    }

private:
    // What the stream holds ahead of the speaker: enough to ride out the thread being kept
    // off the processor on a busy machine (0.1 s was not, with other builds running), short
    // enough that the answer and its sound still feel as one.
    static constexpr auto Anticipo = std::chrono::milliseconds(200);
    static constexpr auto Pezzo = std::chrono::milliseconds(10);
    static constexpr auto RitardoMassimo = std::chrono::microseconds(400000);
    static constexpr auto Riprova = std::chrono::seconds(1);

    void suona()
    {
        pa_simple *flusso = nullptr;
        QAudioFormat aperto;
        std::vector<char> pezzo;
        std::unique_lock blocco(mutex_);
        while (!fine_) {
            // Nothing to play before the first sound is known.
            if (!formato_.isValid()) {
                sveglia_.wait(blocco);
                continue;
            }
            if (flusso && aperto != formato_) {
                pa_simple_free(flusso);
                flusso = nullptr;
            }
            if (!flusso) {
                aperto = formato_;
                blocco.unlock();
                flusso = apri(aperto);
                blocco.lock();
                if (!flusso) {
                    // No server: what is asked for meanwhile is not heard.
                    campioni_.clear();
                    sveglia_.wait_for(blocco, Riprova);
                    continue;
                }
            }
            pezzo.resize(size_t(aperto.bytesForDuration(
                std::chrono::duration_cast<std::chrono::microseconds>(Pezzo).count())));
            const qsizetype resto =
                std::min<qsizetype>(qsizetype(pezzo.size()), campioni_.size() - posizione_);
            std::memcpy(pezzo.data(), campioni_.constData() + posizione_, size_t(resto));
            std::memset(pezzo.data() + resto, 0, pezzo.size() - size_t(resto));
            posizione_ += resto;
            const bool silenzio = posizione_ >= campioni_.size();
            blocco.unlock();
            // Waits while the stream is full, which paces the thread.
            int errore = 0;
            bool buono = pa_simple_write(flusso, pezzo.data(), pezzo.size(), &errore) == 0;
            // After the machine was too busy to feed it, a server lets the stream's delay grow
            // and keeps it; a stream opened anew, in silence, starts again from what we ask.
            if (buono && silenzio) {
                const pa_usec_t ritardo = pa_simple_get_latency(flusso, &errore);
                buono = ritardo != pa_usec_t(-1) && ritardo < pa_usec_t(RitardoMassimo.count());
            }
            blocco.lock();
            if (!buono) {
                pa_simple_free(flusso);
                flusso = nullptr;
            }
        }
        blocco.unlock();
        if (flusso)
            pa_simple_free(flusso);
    }

    static pa_simple *apri(const QAudioFormat &formato)
    {
        pa_sample_spec specifica;
        specifica.format = PA_SAMPLE_S16LE;
        specifica.rate = uint32_t(formato.sampleRate());
        specifica.channels = uint8_t(formato.channelCount());
        pa_buffer_attr attributi;
        attributi.maxlength = uint32_t(-1);
        attributi.tlength = uint32_t(formato.bytesForDuration(
            std::chrono::duration_cast<std::chrono::microseconds>(Anticipo).count()));
        attributi.prebuf = uint32_t(-1);
        attributi.minreq = uint32_t(-1);
        attributi.fragsize = uint32_t(-1);
        int errore = 0;
        return pa_simple_new(nullptr, "Trilvano", PA_STREAM_PLAYBACK, nullptr, "suoni", &specifica,
                             nullptr, &attributi, &errore);
    }

    std::mutex mutex_;
    std::condition_variable sveglia_;
    QByteArray campioni_;
    qsizetype posizione_ = 0;
    QAudioFormat formato_;
    bool fine_ = false;
    std::thread filo_; // last: it starts once everything it uses is there
};

QStringList SuoniDelProgramma(const QString &cartella)
{
    QStringList suoni;
    for (const char *file : {"si1", "si2", "si3", "si4", "no"})
        suoni << cartella + QStringLiteral("/suoni/") + QLatin1String(file) +
                     QStringLiteral(".wav");
    return suoni;
}

SuonatoreQt::SuonatoreQt() : altoparlante_(std::make_unique<Altoparlante>()) {}

SuonatoreQt::~SuonatoreQt() = default;

void SuonatoreQt::precarica(const QStringList &percorsi)
{
    const SuonoPcm *primo = nullptr;
    for (const QString &percorso : percorsi) {
        const SuonoPcm *letto = suono(percorso);
        if (!primo)
            primo = letto;
    }
    // Opens the stream in the format of the sounds, in silence.
    if (primo)
        altoparlante_->metti({}, primo->formato);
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
    if (const SuonoPcm *scelto = suono(percorso))
        altoparlante_->metti(scelto->campioni, scelto->formato);
    else
        altoparlante_->metti({}, {});
}
