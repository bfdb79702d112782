#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// The test class: 25 children and some answers of nobody over the 30 days up to a given "now"
// (today and the 29 days before it), about 20,000 answers, written through the real registro
// into a real SQLite file. Every figure the teacher's area shows is known here by construction,
// from the rules below, never from the code under test.
//
// The rules (k: the child, 0-24; o: days before today, 0-29; c: the column, 0-16 in the
// order of Esercizi()):
// - child k plays on day o unless (k + o) % 5 == 2; one session, two when (k + o) % 3 == 0;
// - session s starts at 8 + (3k + o + 5s) % 11 o'clock, minute (7k + o) % 50; session 0 starts
//   at 00:10 when (k + o) % 11 == 0 (a moment whose UTC day is the day before);
// - a session is two blocks: columns c1 = (k + 2o + s) % 17, or the child's weak column (below)
//   in session 0 of the days with an even o, and c2 = (c1 + 3 + k % 5) % 17 (the "praise"
//   children, k % 8 == 7, have no weak column and never play the two subtraction columns:
//   c % 15), each of 8 + (k + o + c) % 9 answers, one every 15 seconds from the session's start;
// - the j-th answer of child k in column c (j from 0, in time order) asks question j % 6 of it and
//   is right when j % 10 < p(k, c): p = 9 for the praise children; for the others 2 in the
//   child's weak column (5k + 1) % 17 (whose question 0 is always wrong) and
//   5 + (k + c) % 6 elsewhere. A wrong answer is the expected one plus one, or minus one when
//   (j / 6) % 3 == 2 (words and signs change the same way);
// - it takes 1000 + 137 * ((7j + 3k + c) % 29) ms;
// - nobody's answers: on days with o % 3 == 1, 15 answers in column o % 17 at 12:00, right when
//   j % 3 != 0 (j counted per column over the days).
// A session that would not end before "now" is left out whole.
class ClasseDiProva {
public:
    static constexpr int Bambini = 25;
    static constexpr int Giorni = 30;
    static constexpr int Colonne = 17;
    // The names, accents and apostrophes among them, in the order they were added.
    static QStringList Nomi();

    // One kept answer as the fixture made it.
    struct Voce {
        QDate giorno;
        qint64 istante = 0;
        // As the registro keeps it: 2026-03-02T09:15:00+01:00.
        QString momento;
        bool giusta = false;
        qint64 ms = 0;
    };
    // The figures of a set of answers, as a cell of the class table shows them.
    struct Cella {
        qint64 risposte = 0;
        qint64 giuste = 0;
        // Lower middle of an even count; -1 without answers.
        qint64 medianaMs = -1;
        QString ultima;
    };
    struct Giorno {
        QDate giorno;
        qint64 risposte = 0;
        qint64 giuste = 0;
    };
    struct Data {
        QString risposta;
        qint64 volte = 0;
    };
    // One question of one column, as a child answered it.
    struct Domanda {
        int esercizio = -1;
        QString domanda;
        QString attesa;
        qint64 volte = 0;
        qint64 sbagliate = 0;
        // The instant of the last wrong answer, 0 without one.
        qint64 ultimoSbaglio = 0;
        // The wrong answers given, in the order first given.
        QList<Data> date;
    };
    struct Sessione {
        QUuid id;
        QString inizio;
        QString fine;
        qint64 durataMs = 0;
        qint64 risposte = 0;
        qint64 giuste = 0;
    };
    struct Bambino {
        QString nome;
        // Null for the answers of nobody.
        QUuid id;
        // voci[c]: the child's answers in column c, oldest first.
        QList<QList<Voce>> voci;
        // Every question answered, in the order first asked.
        QList<Domanda> domande;
        // Newest first.
        QList<Sessione> sessioni;
        // By the rules: the weak column, -1 for a praise child.
        int debole = -1;
        // By the rules: the first column a praise child never plays (-1 for the others).
        int maiProvato = -1;
    };

    // Builds the class into the SQLite file `file` (its folder made if needed; the file must
    // not hold a class already). The answers are given on the clock of `adesso` (its time zone).
    ClasseDiProva(const QString &file, const QDateTime &adesso);

    // Empty when the class was written whole, else what went wrong.
    QString errore;
    QDateTime adesso;
    // The 25 children in the order they were added, then the answers of nobody.
    QList<Bambino> bambini;
    qint64 risposte = 0;
    // How long writing the file took.
    qint64 msCostruzione = 0;

    // A cell's figures counting the answers from day `dal` on (every answer when invalid).
    Cella cella(int bambino, int colonna, const QDate &dal = {}) const;
    // All of a child's answers from day `dal` on.
    Cella totale(int bambino, const QDate &dal = {}) const;
    // The child's daily points in a column, oldest first.
    QList<Giorno> giorni(int bambino, int colonna) const;
    // The index of the child with that id; -1 when none.
    int indiceDi(const QUuid &id) const;

    static Cella Figure(QList<Voce> voci);
};
