#pragma once

#include "Risposta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Where a school's PostgreSQL server is, read from a libpq connection URI
// (postgresql://utente@host:5432/trilvano?sslmode=require).
struct ParametriServer {
    QString host;
    int porta = 5432;
    QString utente;
    QString database;
    // Only when the URI holds one; else libpq reads its password file.
    QString password;
    // The URI's query, checked, as QPSQL connect options ("sslmode=require;connect_timeout=3").
    QString opzioni;
};

// nullopt, with the reason in Italian, when the text is not a URI that this program can use.
std::optional<ParametriServer> LeggiUriServer(const QString &uri, QString *errore = nullptr);

// What the registro says, on the file as on the server, when no child has a name, or when a
// name or a picture is another child's: the teacher reads the same words from either archive.
QString NessunBambino(const QString &nome);
QString NomeGiaPreso(const QString &nome);
QString FiguraGiaPresa(const QString &figura);

// One connection to the server, used by one thread only (a Qt SQL connection belongs to the
// thread that opened it). Every call returns at once when the server cannot be reached: a
// short connect timeout, and a failed call leaves the connection closed for the next try.
class ArchivioServer {
public:
    ArchivioServer(ParametriServer parametri, QString nomeConnessione);
    ~ArchivioServer();
    ArchivioServer(const ArchivioServer &) = delete;
    ArchivioServer &operator=(const ArchivioServer &) = delete;

    // Connects if need be and brings the schema up to date. Empty string when ready.
    QString apri();
    // In one transaction; an id already on the server is left as it is. Empty when done.
    QString invia(const QList<Risposta> &risposte, const QList<Evento> &eventi);
    std::optional<QList<Bambino>> bambini(QString *errore = nullptr);
    QString aggiungiBambino(const Bambino &bambino);
    // The child and every answer and event of theirs.
    QString rimuoviBambino(const QString &nome);
    // As Registro::perOgniRisposta.
    QString perOgniRisposta(const std::function<void(const QStringList &)> &riga);
    // Each in one transaction, the child found by the name folded; the new name and picture
    // already checked by the caller (NomeBambino, FigureBambini) and checked here to be free.
    QString rinominaBambino(const QString &nome, const QString &nuovoNome);
    QString cambiaFigura(const QString &nome, const QString &figura);
    // Every answer and event of the child; the child stays. `bambino` gets the child's id.
    QString cancellaRisposte(const QString &nome, QUuid *bambino = nullptr);
    // As Registro::risposte, in one forward-only query: oldest first, then by id.
    QString risposte(const FiltroRisposte &filtro, QList<RigaRegistro> *righe);

private:
    ParametriServer parametri_;
    QString nome_;
};
