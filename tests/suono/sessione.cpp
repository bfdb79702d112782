// A long session of one run of the program's sound path: the real screens answered right and
// wrong through the real player, at random pauses, with the screen changed now and then. Each
// sound asked for is written to the log with the wall-clock time, so that a recording of the
// sound server can be laid beside it (suono/sessione.sh does that).
// Usage: sessione <answers> <seed> <shortest pause s> <longest pause s> <log file>
#include "Banco.h"

#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// The chance of the screens, repeatable from the seed.
class CasualeSeme final : public Casuale {
public:
    explicit CasualeSeme(std::uint64_t seme) : generatore_(seme) {}
    double valore() override { return double(generatore_() >> 11) * 0x1.0p-53; }
    void rimescola() override {}

private:
    std::mt19937_64 generatore_;
};

// Writes down every sound asked for, then hands it to the real player.
class SuonatoreAnnotato final : public Suonatore {
public:
    SuonatoreAnnotato(Suonatore &vero, QTextStream &registro) : vero_(vero), registro_(registro) {}
    void suona(const QString &percorso) override
    {
        const auto adesso = std::chrono::system_clock::now().time_since_epoch();
        registro_ << std::chrono::duration_cast<std::chrono::nanoseconds>(adesso).count() << ' '
                  << percorso << Qt::endl;
        vero_.suona(percorso);
        ++chiesti;
    }
    int chiesti = 0;

private:
    Suonatore &vero_;
    QTextStream &registro_;
};

const QStringList Schermate = {QStringLiteral("Form17"), QStringLiteral("Form18"),
                               QStringLiteral("Form19")};

} // namespace

int main(int argc, char *argv[])
{
    QApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() != 6) {
        std::fprintf(stderr, "usage: sessione <answers> <seed> <min s> <max s> <log>\n");
        return 2;
    }
    const int risposte = argomenti[1].toInt();
    const auto seme = argomenti[2].toULongLong();
    const double minima = argomenti[3].toDouble();
    const double massima = argomenti[4].toDouble();
    QFile file(argomenti[5]);
    if (risposte <= 0 || !(minima > 0.0) || massima < minima ||
        !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "sessione: bad arguments\n");
        return 2;
    }
    QTextStream registro(&file);

    // The player as the program builds it.
    const QString cartella = QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA);
    SuonatoreQt vero;
    vero.precarica(SuoniDelProgramma(cartella));
    SuonatoreAnnotato suonatore(vero, registro);
    CasualeSeme casuale(seme);
    DialoghiScriptati dialoghi;
    RegistroDiProva archivio;
    Ambiente ambiente(casuale, suonatore, dialoghi, archivio.registro, {}, cartella);
    ambiente.stato.AttendiBottone = false;
    RegistraSchermate(ambiente.navigatore);
    ambiente.navigatore.vai(Schermate[0]);

    // Pauses spread evenly on a logarithmic scale: short ones, where one sound cuts the
    // previous, come as often as long ones.
    std::mt19937_64 sorte(seme ^ 0x5eedU);
    std::uniform_real_distribution<double> esponente(std::log(minima), std::log(massima));
    std::uniform_int_distribution<int> moneta(0, 1);
    std::uniform_int_distribution<int> cambio(0, 14);
    std::uniform_int_distribution<int> altra(1, int(Schermate.size()) - 1);

    int date = 0;
    int esito = 0;
    int schermata = 0;
    std::function<void()> prossima;
    prossima = [&] {
        if (date == risposte || esito != 0) {
            QCoreApplication::exit(esito);
            return;
        }
        if (cambio(sorte) == 0) {
            schermata = (schermata + altra(sorte)) % int(Schermate.size());
            ambiente.navigatore.vai(Schermate[schermata], ambiente.navigatore.corrente());
        }
        const bool giusta = moneta(sorte) == 1;
        const qint16 esatti = ambiente.stato.ContaEsatti;
        const qint16 errati = ambiente.stato.ContaErrati;
        const int numero = ambiente.stato.NumeroDaTrovare;
        // The child clears what is left of a wrong answer before typing the next.
        Schermata *corrente = ambiente.navigatore.corrente();
        if (auto *text1 = corrente->findChild<QLineEdit *>(QStringLiteral("Text1")))
            text1->clear();
        Rispondi(corrente, QString::number(giusta ? numero : numero + 1));
        ++date;
        // Every answer is judged and asks for exactly one sound.
        if (ambiente.stato.ContaEsatti != esatti + (giusta ? 1 : 0) ||
            ambiente.stato.ContaErrati != errati + (giusta ? 0 : 1) || suonatore.chiesti != date) {
            std::fprintf(stderr, "answer %d was not judged as expected\n", date);
            esito = 1;
        }
        QTimer::singleShot(int(std::lround(1000.0 * std::exp(esponente(sorte)))), prossima);
    };
    std::printf("session of %d answers, seed %llu\n", risposte,
                static_cast<unsigned long long>(seme));
    std::fflush(stdout);
    QTimer::singleShot(1000, prossima); // the player settles with the server first
    esito = QApplication::exec();
    // The last sound plays out.
    QTimer::singleShot(1500, &applicazione, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    delete ambiente.navigatore.corrente();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return esito;
}
