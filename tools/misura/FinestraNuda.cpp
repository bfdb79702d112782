// The yardstick of the start-up: a bare Qt Widgets window over the whole screen, optionally
// with the five sounds of the program loaded as the program loads them.
// Usage: finestra_nuda [folder of the sounds]
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication applicazione(argc, argv);
    std::vector<std::unique_ptr<QSoundEffect>> suoni;
    if (argc > 1) {
        const QDir cartella(QString::fromLocal8Bit(argv[1]));
        for (const char *nome : {"si1.wav", "si2.wav", "si3.wav", "si4.wav", "no.wav"}) {
            auto suono = std::make_unique<QSoundEffect>();
            suono->setSource(QUrl::fromLocalFile(cartella.filePath(QLatin1String(nome))));
            suoni.push_back(std::move(suono));
        }
    }
    QWidget finestra(nullptr, Qt::FramelessWindowHint);
    finestra.setAutoFillBackground(true);
    if (QScreen *schermo = finestra.screen())
        finestra.setGeometry(schermo->geometry());
    finestra.showFullScreen();
    return QApplication::exec();
}
