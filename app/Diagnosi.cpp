#include "Diagnosi.h"

#include "Ambiente.h"
#include "Schermata.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the line is written later by the event loop. The
// write end is non-blocking: with the event loop busy, a storm of signals fills the socket, and
// a handler that waited there would hold its thread for good (the GUI thread, which alone reads
// the socket, or the sound thread with the player's lock). A request lost so is harmless: the
// ones before it are still to be answered, with the state of then.
std::atomic<int> scrittura{-1};
// Handlers running now, on any thread: the descriptors are closed only once none is.
std::atomic<int> inCorso{0};
int lettura = -1;
struct sigaction precedente;

static_assert(std::atomic<int>::is_always_lock_free);

void AlSegnale(int)
{
    const int errnoSalvato = errno;
    ++inCorso;
    const int descrittore = scrittura.load();
    if (descrittore >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t scritti =
            ::send(descrittore, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    --inCorso;
    errno = errnoSalvato;
}

} // namespace

Diagnosi::Diagnosi(const Ambiente &ambiente, std::function<void(const QString &)> scrivi)
    : ambiente_(ambiente), scrivi_(std::move(scrivi))
{
    int coppia[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, coppia) != 0)
        return;
    lettura = coppia[1];
    scrittura.store(coppia[0]);
    notifica_ = new QSocketNotifier(lettura, QSocketNotifier::Read, this);
    connect(notifica_, &QSocketNotifier::activated, this, [this] {
        // However many requests came while the event loop was busy, one line answers them.
        char byte[256];
        bool chiesto = false;
        while (::read(lettura, byte, sizeof byte) > 0)
            chiesto = true;
        if (chiesto)
            scrivi_(descrivi(ambiente_));
    });
    struct sigaction azione = {};
    azione.sa_handler = AlSegnale;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &azione, &precedente);
}

Diagnosi::~Diagnosi()
{
    if (!notifica_)
        return;
    // The signal's former handling first, then no handler may find the descriptor, then none is
    // still writing to it: only then is it closed, so that no signal arriving now writes to a
    // closed descriptor, or to another file that took its number.
    ::sigaction(SIGUSR1, &precedente, nullptr);
    const int descrittore = scrittura.exchange(-1);
    while (inCorso.load() != 0)
        std::this_thread::yield();
    delete notifica_;
    notifica_ = nullptr;
    ::close(descrittore);
    ::close(lettura);
    lettura = -1;
}

QString Diagnosi::descrivi(const Ambiente &ambiente)
{
    const Schermata *corrente = ambiente.navigatore.corrente();
    int schermate = 0;
    for (const QWidget *finestra : QApplication::topLevelWidgets())
        for (const Schermata *schermata : finestra->findChildren<const Schermata *>())
            schermate += schermata->isVisible() ? 1 : 0;
    QString riga = QStringLiteral("trilvano-stato schermata=%1 schermate=%2 esatti=%3 errati=%4")
                       .arg(corrente ? corrente->objectName() : QStringLiteral("-"))
                       .arg(schermate)
                       .arg(ambiente.stato.ContaEsatti)
                       .arg(ambiente.stato.ContaErrati);
    // Where a screen has pages of its own (the teacher's gate, then the area), which one.
    const QVariant pagina = corrente ? corrente->property("pagina") : QVariant();
    if (pagina.isValid())
        riga += QStringLiteral(" pagina=%1").arg(pagina.toString());
    for (const char *nome : {"EtichettaEsatti", "EtichettaErrati"}) {
        const QLabel *etichetta =
            corrente ? corrente->findChild<QLabel *>(QLatin1String(nome)) : nullptr;
        if (etichetta)
            riga +=
                QStringLiteral(" etichetta%1=[%2]").arg(QLatin1String(nome + 9), etichetta->text());
    }
    return riga;
}
