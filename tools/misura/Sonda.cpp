// Linked into a program to time its start: at its first painted frame it prints the moment
// (monotonic nanoseconds) and its resident memory, and ends the program.
#include "Fotogramma.h"

#include <QTimer>
#include <cstdio>

namespace {

void InstallaSonda()
{
    new Fotogramma(
        [](QWidget *finestra, qint64 istante) {
            static bool visto = false;
            if (visto || !finestra->isVisible())
                return;
            visto = true;
            std::printf("fotogramma %lld memoria %lld\n", static_cast<long long>(istante),
                        static_cast<long long>(MemoriaResidente()));
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        },
        QCoreApplication::instance());
}

} // namespace

// Runs as the application object is made, before main() goes on to build its first window.
Q_COREAPP_STARTUP_FUNCTION(InstallaSonda)
