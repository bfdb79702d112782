// A program that writes answers through the real registro, for the tests that kill it, run two
// of it at once, or give it a full or read-only disk:
//   scrittore <file> <answers> [--pausa MS] [--etichetta TEXT] [--lunghezza CHARACTERS]
//             [--libera FILE --dopo K]
// After each answer it waits for the registro to write it, then prints its number (from 1) on
// a line of its own, flushed, when it was kept, or "persa <number>" when the registro counted it
// lost. At the end: "perse <count>", one "avviso <text>" per warning, and "fine".
#include "Registro.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Under `prlimit --fsize` a write past the limit must fail with EFBIG, as on a full disk,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication applicazione(argc, argv);
    QCommandLineParser riga;
    riga.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the SQLite file"));
    riga.addPositionalArgument(QStringLiteral("risposte"), QStringLiteral("answers to write"));
    const QCommandLineOption pausa(QStringLiteral("pausa"), QStringLiteral("ms between answers"),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption etichetta(QStringLiteral("etichetta"),
                                       QStringLiteral("the answers' type, to tell writers apart"),
                                       QStringLiteral("testo"), QStringLiteral("scrittore"));
    const QCommandLineOption lunghezza(QStringLiteral("lunghezza"),
                                       QStringLiteral("characters of each question"),
                                       QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption libera(QStringLiteral("libera"),
                                    QStringLiteral("a file removed after --dopo answers"),
                                    QStringLiteral("file"));
    const QCommandLineOption dopo(QStringLiteral("dopo"), QStringLiteral("see --libera"),
                                  QStringLiteral("k"), QStringLiteral("0"));
    riga.addOptions({pausa, etichetta, lunghezza, libera, dopo});
    riga.process(applicazione);
    const QStringList posizionali = riga.positionalArguments();
    bool numero = false;
    const int quante = posizionali.size() == 2 ? posizionali[1].toInt(&numero) : 0;
    if (!numero) {
        std::fprintf(stderr, "uso: scrittore <file> <risposte> [opzioni]\n");
        return 2;
    }
    const int ms = riga.value(pausa).toInt();
    const QString tipo = riga.value(etichetta);
    const int caratteri = riga.value(lunghezza).toInt();
    const int liberaDopo = riga.value(dopo).toInt();

    Registro registro({posizionali[0], {}, 0});
    const QUuid sessione = QUuid::createUuid();
    qint64 perse = 0;
    for (int i = 1; i <= quante; ++i) {
        if (riga.isSet(libera) && i == liberaDopo + 1)
            QFile::remove(riga.value(libera));
        Risposta risposta;
        risposta.momento = QDateTime::currentDateTime();
        risposta.sessione = sessione;
        risposta.schermata = QStringLiteral("Form4");
        risposta.tipo = tipo;
        risposta.domanda =
            QStringLiteral("%1 n. %2 ").arg(tipo).arg(i).leftJustified(caratteri, u'.');
        risposta.rispostaAttesa = QString::number(i);
        risposta.giusta = i % 2 == 0;
        risposta.rispostaData = QString::number(risposta.giusta ? i : i + 1);
        risposta.millisecondi = i;
        registro.tieni(risposta);
        registro.svuota();
        const qint64 oraPerse = registro.condizione().perse;
        if (oraPerse == perse)
            std::printf("%d\n", i);
        else
            std::printf("persa %d\n", i);
        perse = oraPerse;
        std::fflush(stdout);
        if (ms > 0)
            QThread::msleep(ulong(ms));
    }
    const Registro::Condizione condizione = registro.condizione();
    std::printf("perse %lld\n", static_cast<long long>(condizione.perse));
    for (const QString &avviso : condizione.avvisi)
        std::printf("avviso %s\n", qPrintable(QString(avviso).replace(u'\n', u' ')));
    std::printf("fine\n");
    return 0;
}
