#pragma once

#include "Risposta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The record of who played and of every answer. The archive is an SQLite file on this
// computer, or a school's PostgreSQL server with the file as its outbox and its copy of the
// class. Every call is safe from the GUI thread: answers are written by a thread of the
// registro's own, and the server is only ever reached from another one.
class Registro {
public:
    struct Luogo {
        // The SQLite file; its folder is made, readable by its owner only.
        QString file;
        // libpq URI of the school's server; empty when the file is the archive.
        QString server;
        // At the end, how long what waits for the server may take before it is left for the
        // next start.
        int attesaFinaleMs = 2000;
    };

    // What a teacher (or an administrator) should know about the archive.
    struct Condizione {
        // Answers that could not be kept in this run (disk full, read-only, newer file).
        qint64 perse = 0;
        // Answers in the outbox, waiting for the server.
        qint64 inAttesa = 0;
        bool serverRaggiunto = false;
        // Things said once, in Italian: a damaged file set aside, a newer file left alone...
        QStringList avvisi;
    };

    // Opens nothing yet: the file is opened by the registro's thread, so a start is not slowed.
    explicit Registro(Luogo luogo);
    // Writes what is queued, then gives the server up to `attesaFinaleMs`.
    ~Registro();
    Registro(const Registro &) = delete;
    Registro &operator=(const Registro &) = delete;

    // Opens the file in the background (a start calls it once its first frame is on screen;
    // otherwise the file is opened by the first call that needs it).
    void prepara();

    // Never waits: queued for the registro's thread.
    void tieni(const Risposta &risposta);
    void tieni(const Evento &evento);

    // These wait for the registro's thread (outside a child's answer: at "Avvio", on the
    // command line, in the teacher's area). With a server, the list is the copy kept locally,
    // refreshed in the background whenever the server answers, or first asked of the server
    // when `dalServer` (never from the GUI thread: the server may be away).
    QList<Bambino> bambini(bool dalServer = false);
    // The same without the counts of answers (left at 0), which grow with the year: what
    // "Avvio" and "Chi sei?" need, in a fraction of a millisecond.
    QList<Bambino> classe();

    // An empty string when done, else what went wrong, in Italian. With a server, these act
    // on the server and fail when it cannot be reached.
    QString aggiungiBambino(const QString &nome, const QString &figura = {});
    QString rimuoviBambino(const QString &nome);

    // These three as the two above: each in one transaction, on the server when it is the
    // archive. Renames a child; the new name follows the same rule as a new child's and must
    // be free (the child's own in other letters is: "anna" for "Anna").
    QString rinominaBambino(const QString &nome, const QString &nuovoNome);
    // Gives a child another of FigureBambini(), one that no other child has.
    QString cambiaFigura(const QString &nome, const QString &figura);
    // Removes every answer and event of a child (with a server, also those still waiting in
    // this computer's outbox); the child stays in the class.
    QString cancellaRisposte(const QString &nome);

    // The answers that the filter lets through, oldest first, into `righe` (emptied first).
    // With a server, read from it (everything waiting in the outbox is sent first), so that
    // a lab's teacher sees every computer's answers; fails when it cannot be reached.
    QString risposte(const FiltroRisposte &filtro, QList<RigaRegistro> *righe);

    // Every answer, oldest first, one call per row with the columns of the CSV export:
    // momento, bambino, sessione, schermata, tipo, domanda, risposta_attesa, risposta_data,
    // esito, millisecondi. Empty string when done, else what went wrong.
    QString perOgniRisposta(const std::function<void(const QStringList &)> &riga);

    // Waits until everything queued so far is in the file.
    void svuota();
    Condizione condizione();

    struct Dentro;

private:
    std::unique_ptr<Dentro> d_;
};

// A child's name as it is kept: Unicode NFC, spaces at the ends removed. Refused (nullopt,
// with the reason in `motivo`) when empty, only spaces, longer than 40 characters, or holding
// control characters.
std::optional<QString> NomeBambino(const QString &nome, QString *motivo = nullptr);

// The pictures a child can have: animals, fruits and vehicles, each one emoji.
const QStringList &FigureBambini();

// A moment as ISO 8601 with its offset from UTC: 2026-03-02T09:15:00+01:00.
QString MomentoIso(const QDateTime &momento);

// The file of the registro: $XDG_DATA_HOME/trilvano/registro.sqlite.
QString FileRegistroPredefinito();
