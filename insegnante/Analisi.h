#pragma once

#include "Risposta.h"

#include <QDate>
#include <QList>
#include <QString>

// What the teacher's area and the reports make of the registro's answers. Pure logic: the
// screen, the PDF and the tests all read the same figures.

// The periods the class table can show.
enum class Periodo { Oggi, Settimana, Mese, Tutto };
// "oggi", "questa settimana", "questo mese", "tutto".
QString NomePeriodo(Periodo periodo);
// The first millisecond (since 1970, UTC) of the period that holds `adesso`, on its local
// clock: today's midnight, this week's Monday, the month's first day; 0 for Tutto.
qint64 InizioPeriodo(Periodo periodo, const QDateTime &adesso);

// One column of the class table: a screen, and for Form26 and Form27 one exercise type.
struct Esercizio {
    QString schermata;
    // The type as the registro keeps it ("trova la somma"), empty for the other screens.
    QString tipo;
    // As the menu says it: "trova il numero in mezzo", "addizioni: trova la somma".
    QString nome;
    // A short heading for the table's column: "in mezzo", "+ somma".
    QString breve;
};
// The seventeen columns in the menu's order: the twelve screens, then Form26's three types
// and Form27's two.
const QList<Esercizio> &Esercizi();
// The column of an answer; -1 for a screen or type that is not one of them. A screen without
// types is its column whatever `tipo` says; a type is compared without spaces at its ends.
int IndiceEsercizio(const QString &schermata, const QString &tipo);

// The figures of one set of answers.
struct Cifre {
    qint64 risposte = 0;
    qint64 giuste = 0;
    // Median of the milliseconds from question to answer (the lower middle one of an even
    // count); -1 without answers.
    qint64 medianaMs = -1;
    // The moment of the last answer as kept, empty without answers.
    QString ultima;
    // Share right, 0 to 1; 0 without answers (check `risposte` first).
    double quota() const { return risposte > 0 ? double(giuste) / double(risposte) : 0.0; }
};
Cifre CalcolaCifre(const QList<const RigaRegistro *> &righe);

// Every child × every exercise.
struct TabellaClasse {
    // The rows, in the order of the class; a last row named "senza nome" (null id) holds
    // answers given with no child chosen, when there are any. Answers of a child not in
    // `classe` are in no row.
    QList<Bambino> bambini;
    // celle[riga][esercizio], with Esercizi().size() columns.
    QList<QList<Cifre>> celle;
    // All of a row's answers together, those of screens outside the columns included.
    QList<Cifre> totali;
};
TabellaClasse CalcolaTabella(const QList<Bambino> &classe, const QList<RigaRegistro> &righe);

// A cell's share in words and in a band that reads without colour: "—" without answers,
// else e.g. "85%" (rounded to the nearest, a half up). The band: 0 none, 1 below 50%, 2 from
// 50% to below 80%, 3 from 80% on, judged on the percentage shown, so that a cell reading "80%"
// is never in the band below.
QString TestoQuota(const Cifre &cifre);
int FasciaQuota(const Cifre &cifre);

// One exercise's share right day by day (the day of the child's computer).
struct Punto {
    QDate giorno;
    qint64 risposte = 0;
    qint64 giuste = 0;
    double quota() const { return risposte > 0 ? double(giuste) / double(risposte) : 0.0; }
};
struct Andamento {
    int esercizio = -1;
    // Days with answers only, oldest first.
    QList<Punto> punti;
};
// One line per exercise with answers, in the columns' order. The day is the first ten
// characters of the moment as kept.
QList<Andamento> CalcolaAndamento(const QList<RigaRegistro> &righe);

// A question answered wrong, with what was given instead.
struct Sbaglio {
    QString risposta;
    qint64 volte = 0;
};
struct DomandaSbagliata {
    int esercizio = -1;
    QString domanda;
    QString attesa;
    // Wrong answers to it, and all the times it was answered.
    qint64 sbagliate = 0;
    qint64 volte = 0;
    // The answers given instead, the most frequent first (ties in the order first given).
    QList<Sbaglio> date;
};
// The questions most often answered wrong, most first (ties: the most recent mistake first),
// at most `quante`. The same question on the same exercise is one entry.
QList<DomandaSbagliata> PiuSbagliate(const QList<RigaRegistro> &righe, int quante = 10);
// «7 - 3 = ___» risposto «5» tre volte, «6» una volta: the times in words up to ten, then in
// digits ("12 volte"); an empty answer is "niente"; after four answers the rest is summed up
// (", altro tre volte").
QString DescriviSbaglio(const DomandaSbagliata &domanda);

// One child's turn at the program.
struct Sessione {
    QUuid id;
    // First and last answer's moments as kept.
    QString inizio;
    QString fine;
    // From the first answer to the last (0 for a single answer).
    qint64 durataMs = 0;
    qint64 risposte = 0;
    qint64 giuste = 0;
};
// Newest first.
QList<Sessione> CalcolaSessioni(const QList<RigaRegistro> &righe);

// What to practise next, in one or two short Italian sentences that say which figures they
// come from. Only exercises with at least 10 answers are weighed (fewer say too little).
// - none: "Ancora nessuna risposta."; answers but no exercise with 10: says so, with the count;
// - the weakest (lowest share; equal shares: more answers, then the first column) below 80%
//   (as shown, rounded): "Da esercitare: «trova il numero davanti», giuste il 45% di 40
//   risposte.";
// - else praise naming the lowest of them, then the first exercise never tried ("Da provare:
//   «…», mai fatto.") or, when all were tried, the one with the fewest answers if below 10.
QString Consiglio(const QList<RigaRegistro> &righe);

// Everything the child's page and report show.
struct PaginaBambino {
    Bambino bambino;
    Cifre totale;
    QList<Cifre> perEsercizio;
    QList<Andamento> andamento;
    QList<DomandaSbagliata> sbagliate;
    QList<Sessione> sessioni;
    QString consiglio;
};
// `righe`: that child's answers only.
PaginaBambino CalcolaPagina(const Bambino &bambino, const QList<RigaRegistro> &righe);
