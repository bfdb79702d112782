#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

// A thread of the registro's own that runs what it is given, in order, and, when it has an
// interval, a periodic task between them. Qt SQL connections belong to the thread that made
// them, so each connection lives on exactly one of these.
class Filo {
public:
    Filo() = default;
    Filo(const Filo &) = delete;
    Filo &operator=(const Filo &) = delete;
    ~Filo() { ferma({}, -1); }

    // `primo` runs first; `periodico`, if any, every `intervalloMs` (0: only when woken).
    void avvia(std::function<void()> primo, std::function<void()> periodico = {},
               int intervalloMs = 0)
    {
        periodico_ = std::move(periodico);
        intervallo_ = intervalloMs;
        stato_ = std::make_shared<Comune>();
        if (primo)
            stato_->compiti.push_back(std::move(primo));
        filo_ = std::thread([this, stato = stato_] { gira(*stato); });
    }

    // Never waits.
    void manda(std::function<void()> compito)
    {
        {
            const std::lock_guard blocco(stato_->mutex);
            stato_->compiti.push_back(std::move(compito));
        }
        stato_->cv.notify_one();
    }

    // Runs `compito` on the thread after everything before it, and waits for its result.
    template <typename F> auto aspetta(F compito) -> std::invoke_result_t<F>
    {
        using Tipo = std::invoke_result_t<F>;
        std::promise<Tipo> promessa;
        std::future<Tipo> futuro = promessa.get_future();
        manda([&] {
            if constexpr (std::is_void_v<Tipo>) {
                compito();
                promessa.set_value();
            } else {
                promessa.set_value(compito());
            }
        });
        return futuro.get();
    }

    // The periodic task runs as soon as the thread is free.
    void sveglia()
    {
        {
            const std::lock_guard blocco(stato_->mutex);
            stato_->svegliato = true;
        }
        stato_->cv.notify_one();
    }

    // From the thread itself: the wait before the next periodic run.
    void intervallo(int ms) { intervallo_ = ms; }

    // Runs `ultimo` after what is queued, then ends. Waits for it up to `ms` (-1: for ever);
    // false when it took longer, and the thread is left to end on its own.
    bool ferma(std::function<void()> ultimo, int ms)
    {
        if (!filo_.joinable())
            return true;
        auto finito = std::make_shared<std::promise<void>>();
        std::future<void> fine = finito->get_future();
        {
            const std::lock_guard blocco(stato_->mutex);
            stato_->compiti.push_back([ultimo = std::move(ultimo), finito, stato = stato_] {
                if (ultimo)
                    ultimo();
                stato->fermo = true;
                finito->set_value();
            });
        }
        stato_->cv.notify_one();
        if (ms >= 0 && fine.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready) {
            filo_.detach();
            return false;
        }
        filo_.join();
        return true;
    }

private:
    struct Comune {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::function<void()>> compiti;
        bool svegliato = false;
        bool fermo = false;
    };

    void gira(Comune &c)
    {
        auto prossimo = std::chrono::steady_clock::now();
        for (;;) {
            std::function<void()> compito;
            bool periodico = false;
            {
                std::unique_lock blocco(c.mutex);
                const auto pronto = [&] {
                    return !c.compiti.empty() || (periodico_ && c.svegliato);
                };
                if (periodico_ && intervallo_ > 0)
                    c.cv.wait_until(blocco, prossimo, pronto);
                else
                    c.cv.wait(blocco, pronto);
                if (!c.compiti.empty()) {
                    compito = std::move(c.compiti.front());
                    c.compiti.pop_front();
                } else if (periodico_) {
                    periodico = c.svegliato || std::chrono::steady_clock::now() >= prossimo;
                    c.svegliato = false;
                }
            }
            if (compito) {
                compito();
                if (c.fermo)
                    return;
            } else if (periodico) {
                periodico_();
                prossimo =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(intervallo_);
            }
        }
    }

    std::function<void()> periodico_;
    int intervallo_ = 0;
    std::shared_ptr<Comune> stato_;
    std::thread filo_;
};
