#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One judged answer, as the registro keeps it. The id is made here, on this computer, so that
// sending it to a school's server twice never makes two.
struct Risposta {
    QUuid id = QUuid::createUuid();
    // Local time with its offset from UTC.
    QDateTime momento;
    // Null when nobody was chosen (no child registered).
    QUuid bambino;
    QUuid sessione;
    // "Form4" ... "Form27".
    QString schermata;
    // The checked exercise type where the screen has them (Form26, Form27), else empty.
    QString tipo;
    // As a person would write it: «4 ___ 6», «3 + ___ = 7», «abaco: 7».
    QString domanda;
    QString rispostaAttesa;
    // What the child gave: the text typed, the beads or bricks set, the sign chosen.
    QString rispostaData;
    bool giusta = false;
    // From the question shown to the answer.
    qint64 millisecondi = 0;
    // Waiting for "avanti" after a right answer, or going on at once.
    bool attende = true;
};

// Not an answer, but worth keeping beside them: "azzera" when the counters were reset.
struct Evento {
    QUuid id = QUuid::createUuid();
    QDateTime momento;
    QUuid bambino;
    QUuid sessione;
    QString schermata;
    QString nome;
};

// A child of the class: a name and a picture (one emoji) that are both unique in the class.
struct Bambino {
    QUuid id;
    QString nome;
    QString figura;
    // Answers kept for this child.
    qint64 risposte = 0;
};

// One kept answer as the teacher's area reads it. The moment stays the text it was kept as:
// its first ten characters are the day as the child's computer saw it, and a year of answers
// is read without parsing a date per row.
struct RigaRegistro {
    QUuid bambino;
    QUuid sessione;
    // ISO 8601 with its offset: 2026-03-02T09:15:00+01:00.
    QString momento;
    // The same moment in milliseconds since 1970 (UTC), for periods and durations.
    qint64 istante = 0;
    QString schermata;
    QString tipo;
    QString domanda;
    QString rispostaAttesa;
    QString rispostaData;
    bool giusta = false;
    qint64 millisecondi = 0;
};

// Which answers to read.
struct FiltroRisposte {
    // From this moment on (milliseconds since 1970, UTC, inclusive); 0 for all of them.
    qint64 dal = 0;
    // Only this child's; null for every answer, those of nobody included.
    QUuid bambino;
};
