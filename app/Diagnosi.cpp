#include "Diagnosi.h"

#include "Ambiente.h"
#include "Schermata.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the line is written later by the event loop.
int coppia[2] = {-1, -1};
struct sigaction precedente;

void AlSegnale(int)
{
    const int errnoSalvato = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t scritti = ::write(coppia[0], &byte, 1);
    errno = errnoSalvato;
}

} // namespace

Diagnosi::Diagnosi(const Ambiente &ambiente, std::function<void(const QString &)> scrivi)
    : ambiente_(ambiente), scrivi_(std::move(scrivi))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, coppia) != 0)
        return;
    notifica_ = new QSocketNotifier(coppia[1], QSocketNotifier::Read, this);
    connect(notifica_, &QSocketNotifier::activated, this, [this] {
        char byte;
        if (::read(coppia[1], &byte, 1) == 1)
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
    ::sigaction(SIGUSR1, &precedente, nullptr);
    delete notifica_;
    ::close(coppia[0]);
    ::close(coppia[1]);
    coppia[0] = coppia[1] = -1;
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
