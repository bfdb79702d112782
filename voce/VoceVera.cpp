#include "VoceVera.h"

#include "Sintesi.h"
#include "Suonatore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace {

qint64 AdessoMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The key a sentence is kept under in memory: its text too, since a sentence without a valid
// key (a child's name) is known by its text alone.
QString Memo(const Frase &frase)
{
    return frase.chiave + QLatin1Char('\n') + frase.testo;
}

} // namespace

QStringList CartelleFrasi(const QString &cartellaProgramma)
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                QStringLiteral("/trilvano/frasi"),
            cartellaProgramma + QStringLiteral("/frasi")};
}

bool ChiaveValida(const QString &chiave)
{
    if (chiave.isEmpty() || chiave.size() > 80)
        return false;
    return std::all_of(chiave.begin(), chiave.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
}

// The voice's thread and what it shares with the GUI thread. espeak-ng lives on that thread
// alone. A sentence to say waits in one place only, so that a newer one replaces it; sentences
// to prepare wait in a queue behind it. What is made is handed back to the GUI thread, which
// gives it to the player unless a newer sentence or a silence came meanwhile.
class VoceVera::Lavoro {
public:
    Lavoro(Suonatore &suonatore, QStringList cartelle, const char *libreria)
        : suonatore_(suonatore), cartelle_(std::move(cartelle)),
          sintesi_(libreria ? libreria : "libespeak-ng.so.1")
    {
    }

    ~Lavoro()
    {
        {
            const std::lock_guard blocco(mutex_);
            fine_ = true;
        }
        attesa_.notify_all();
        if (filo_.joinable())
            filo_.join();
    }

    void avvia()
    {
        const std::lock_guard blocco(mutex_);
        if (!filo_.joinable())
            filo_ = std::thread([this] { lavora(); });
    }

    // The player is reached only once the voice has started (after the program's first
    // frame): before, a sentence only waits, and libpulse is not even loaded.
    void apriSuonatore() { suonatoreAperto_ = true; }

    void dici(const Frase &frase, int ritardoMs)
    {
        const quint64 generazione = ++generazione_;
        std::shared_ptr<const SuonoPcm> pronto;
        {
            const std::lock_guard blocco(mutex_);
            if (suonatoreAperto_)
                pronto = cercaInMemoria(Memo(frase));
            if (pronto)
                daDire_.reset();
            else
                daDire_ = Richiesta{frase, ritardoMs, generazione, AdessoMs()};
        }
        // What is left of the last sentence stops at once, also when this one is still to be
        // made.
        if (suonatoreAperto_)
            suonatore_.parla(pronto, pronto ? ritardoMs : 0);
        if (!pronto)
            attesa_.notify_all();
    }

    void taci()
    {
        ++generazione_;
        {
            const std::lock_guard blocco(mutex_);
            daDire_.reset();
        }
        if (suonatoreAperto_)
            suonatore_.parla(nullptr, 0);
    }

    void prepara(const QList<Frase> &frasi)
    {
        {
            const std::lock_guard blocco(mutex_);
            for (const Frase &frase : frasi)
                daPreparare_.push_back({frase, nullptr});
        }
        attesa_.notify_all();
    }

    std::shared_ptr<const SuonoPcm> suonoDi(const Frase &frase)
    {
        auto promessa = std::make_shared<std::promise<std::shared_ptr<const SuonoPcm>>>();
        auto futuro = promessa->get_future();
        {
            const std::lock_guard blocco(mutex_);
            daPreparare_.push_front({frase, promessa});
        }
        avvia();
        attesa_.notify_all();
        return futuro.get();
    }

private:
    struct Richiesta {
        Frase frase;
        int ritardoMs;
        quint64 generazione;
        qint64 chiestaMs;
    };
    struct Preparazione {
        Frase frase;
        std::shared_ptr<std::promise<std::shared_ptr<const SuonoPcm>>> promessa;
    };

    void lavora()
    {
        // espeak-ng and its Italian voice are opened at once (a few tens of ms), so that the
        // first sentence does not wait for them.
        sintesi_.disponibile();
        for (;;) {
            std::optional<Richiesta> richiesta;
            std::optional<Preparazione> preparazione;
            {
                std::unique_lock blocco(mutex_);
                attesa_.wait(blocco, [this] { return fine_ || daDire_ || !daPreparare_.empty(); });
                if (fine_)
                    break;
                if (daDire_) {
                    richiesta = std::move(daDire_);
                    daDire_.reset();
                } else {
                    preparazione = std::move(daPreparare_.front());
                    daPreparare_.pop_front();
                }
            }
            if (richiesta) {
                const quint64 generazione = richiesta->generazione;
                auto suono = rendi(richiesta->frase, [this, generazione] {
                    return generazione_ != generazione || fine_;
                });
                if (suono)
                    consegna(std::move(suono), *richiesta);
            } else {
                auto suono = rendi(preparazione->frase, [this] { return bool(fine_); });
                if (preparazione->promessa)
                    preparazione->promessa->set_value(std::move(suono));
            }
        }
        // Whoever still waits for a sound gets none.
        const std::lock_guard blocco(mutex_);
        for (Preparazione &p : daPreparare_)
            if (p.promessa)
                p.promessa->set_value(nullptr);
        daPreparare_.clear();
    }

    // On the GUI thread, where the player is used and where a newer sentence is asked for.
    void consegna(std::shared_ptr<const SuonoPcm> suono, const Richiesta &richiesta)
    {
        QMetaObject::invokeMethod(
            &contesto_,
            [this, suono = std::move(suono), richiesta] {
                if (generazione_ != richiesta.generazione)
                    return;
                // The delay counts from the moment the sentence was asked for.
                const qint64 passati = AdessoMs() - richiesta.chiestaMs;
                suonatore_.parla(suono, int(std::max<qint64>(0, richiesta.ritardoMs - passati)));
            },
            Qt::QueuedConnection);
    }

    // On the voice's thread: from memory, else its recording, else made by espeak-ng.
    std::shared_ptr<const SuonoPcm> rendi(const Frase &frase, const std::function<bool()> &basta)
    {
        const QString memo = Memo(frase);
        {
            const std::lock_guard blocco(mutex_);
            if (auto trovato = cercaInMemoria(memo))
                return trovato;
        }
        std::shared_ptr<const SuonoPcm> suono = registrazione(frase.chiave);
        if (!suono)
            suono = sintesi_.di(frase.testo, basta);
        if (suono) {
            const std::lock_guard blocco(mutex_);
            ricorda(memo, suono);
        }
        return suono;
    }

    // A key that is not valid is never part of a path: such a sentence is only ever made.
    std::shared_ptr<const SuonoPcm> registrazione(const QString &chiave) const
    {
        if (!ChiaveValida(chiave))
            return nullptr;
        for (const QString &cartella : cartelle_) {
            QFile file(cartella + QLatin1Char('/') + chiave + QStringLiteral(".wav"));
            if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
                continue;
            // A file that is not a WAV of 16-bit PCM leaves the sentence to the next folder; one
            // too long is silence, as a sound is.
            if (std::optional<SuonoPcm> letto = LeggiWav(file.readAll())) {
                if (!SuonoAccettato(*letto, file.fileName()))
                    return std::make_shared<const SuonoPcm>(
                        SuonoPcm{letto->campionamento, letto->canali, {}});
                return std::make_shared<const SuonoPcm>(std::move(*letto));
            }
        }
        return nullptr;
    }

    // With the mutex held.
    std::shared_ptr<const SuonoPcm> cercaInMemoria(const QString &memo)
    {
        const auto trovato = indice_.constFind(memo);
        if (trovato == indice_.constEnd())
            return nullptr;
        memoria_.splice(memoria_.begin(), memoria_, *trovato);
        return memoria_.front().second;
    }

    void ricorda(const QString &memo, std::shared_ptr<const SuonoPcm> suono)
    {
        if (indice_.contains(memo))
            return;
        memoria_.emplace_front(memo, std::move(suono));
        indice_.insert(memo, memoria_.begin());
        while (memoria_.size() > std::size_t(Memoria)) {
            indice_.remove(memoria_.back().first);
            memoria_.pop_back();
        }
    }

    Suonatore &suonatore_;
    bool suonatoreAperto_ = false; // on the GUI thread
    const QStringList cartelle_;
    Sintesi sintesi_;
    QObject contesto_;
    std::atomic<quint64> generazione_{0};
    std::atomic<bool> fine_{false};
    std::mutex mutex_;
    std::condition_variable attesa_;
    std::optional<Richiesta> daDire_;
    std::deque<Preparazione> daPreparare_;
    using Ricordo = std::pair<QString, std::shared_ptr<const SuonoPcm>>;
    std::list<Ricordo> memoria_; // the most recent first
    QHash<QString, std::list<Ricordo>::iterator> indice_;
    std::thread filo_;
};

VoceVera::VoceVera(Suonatore &suonatore, QStringList cartelle, const char *libreria)
    : suonatore_(suonatore),
      lavoro_(std::make_unique<Lavoro>(suonatore, std::move(cartelle), libreria))
{
}

VoceVera::~VoceVera() = default;

void VoceVera::avvia()
{
    lavoro_->apriSuonatore();
    suonatore_.preparaVoce(Sintesi::Campionamento, 1);
    lavoro_->avvia();
}

void VoceVera::dici(const Frase &frase, int ritardoMs)
{
    lavoro_->dici(frase, ritardoMs);
}

void VoceVera::taci()
{
    lavoro_->taci();
}

void VoceVera::prepara(const QList<Frase> &frasi)
{
    lavoro_->prepara(frasi);
}

std::shared_ptr<const SuonoPcm> VoceVera::suonoDi(const Frase &frase)
{
    return lavoro_->suonoDi(frase);
}
