#pragma once

#include "Analisi.h"
#include "Schermata.h"

#include <QUuid>

class Cancello;
class CasellaTesto;
class GraficoAndamento;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
struct RichiestaRapporto;

// The teacher's area, behind its gate: the class at a glance, one child's page, the reports,
// the class itself and its settings. Leaving it returns to the menu. Its dynamic property
// `pagina` says "cancello" or "area".
class FormInsegnante final : public Schermata {
    Q_OBJECT

public:
    explicit FormInsegnante(Ambiente &ambiente);

    Cancello *cancello() const { return cancello_; }
    QTabWidget *schede() const { return schede_; }
    // Opens a child's page on the tab "Bambino".
    void mostraBambino(const QUuid &bambino);

protected:
    void caricamento() override;
    bool tastoDiSchermata(const QKeyEvent &tasto) override;
    void chiusuraRichiesta() override;

private:
    QWidget *creaArea();
    QWidget *creaClasse();
    QWidget *creaBambino();
    QWidget *creaGestione();
    QWidget *creaImpostazioni();

    void entra();
    void tornaAlMenu();
    void schedaMostrata(int indice);
    Periodo periodo() const;

    void caricaClasse();
    void caricaBambino();
    void caricaGestione();
    void bambinoScelto();
    void caricaImpostazioni();
    void scriviImpostazioni();

    QString nomeScelto() const;
    void scegliInLista(const QString &nome);
    void aggiungi();
    void rinomina();
    void cambiaFigura();
    // The answers of a child as the management tab last counted them.
    qint64 risposteDi(const QString &nome) const;
    void cancellaRisposte();
    void togli();
    void cambiaPin();
    // Says the outcome of a change of the class, then reads the class again.
    void esito(const QString &errore, const QString &fatto);

    RichiestaRapporto richiesta() const;
    void stampa();
    void salvaPdf();
    void esportaCsv();
    QString chiediFile(const QString &titolo, const QString &nome, const QString &filtro);

    Cancello *cancello_;
    QStackedWidget *pagine_;
    QTabWidget *schede_ = nullptr;
    QComboBox *periodo_ = nullptr;

    // Classe
    QLabel *erroreClasse_ = nullptr;
    QTableWidget *tabella_ = nullptr;
    QList<Bambino> righeTabella_;

    // Bambino
    QComboBox *sceltaBambino_ = nullptr;
    QLabel *erroreBambino_ = nullptr;
    QLabel *riassunto_ = nullptr;
    GraficoAndamento *grafico_ = nullptr;
    QLabel *sbagliate_ = nullptr;
    QTableWidget *sessioni_ = nullptr;
    QLabel *consiglio_ = nullptr;
    QList<Bambino> classe_;

    // Gestione
    QListWidget *lista_ = nullptr;
    QList<Bambino> conteggi_;
    CasellaTesto *nomeNuovo_ = nullptr;
    QComboBox *figuraNuova_ = nullptr;
    CasellaTesto *nuovoNome_ = nullptr;
    QComboBox *nuovaFigura_ = nullptr;
    QList<QWidget *> perScelto_;
    CasellaTesto *pinAttuale_ = nullptr;
    CasellaTesto *pinNuovo_ = nullptr;
    CasellaTesto *pinRipetuto_ = nullptr;

    // Impostazioni
    QList<QCheckBox *> mostra_;
    QStringList schermate_;
    QAbstractButton *attendi_ = nullptr;
    QAbstractButton *prosegui_ = nullptr;
    QCheckBox *suoni_ = nullptr;
    QCheckBox *voce_ = nullptr;
    QCheckBox *incoraggia_ = nullptr;
    QCheckBox *esci_ = nullptr;
    QLabel *erroreImpostazioni_ = nullptr;
    bool caricandoImpostazioni_ = false;
};
