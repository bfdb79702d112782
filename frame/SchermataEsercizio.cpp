#include "SchermataEsercizio.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Dialoghi.h"
#include "Frasi.h"
#include "Ingressi.h"
#include "NomiAccessibili.h"
#include "Registro.h"
#include "Suonatore.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtEndian>
#include <memory>

namespace {

QLabel *EtichettaCornice(QWidget *area, const char *nome, const char *testo, const QRect &posto,
                         double punti)
{
    return CreaEtichetta(area, QString::fromLatin1(nome), QString::fromLatin1(testo), posto,
                         Design::Famiglia::Arial, punti);
}

QAction *VoceBarra(QMenuBar *barra, const QString &nome, const QString &testo)
{
    QAction *voce = barra->addAction(testo);
    voce->setObjectName(nome);
    return voce;
}

} // namespace

SchermataEsercizio::SchermataEsercizio(Ambiente &ambiente, const DatiCornice &dati)
    : Schermata(ambiente, dati.nome, dati.sfondoDesign), tavolozza_(dati.tavolozza)
{
    const PostiCornice &posti = dati.posti;
    Label1 = EtichettaCornice(area(), "Label1", "Esatti", posti.Label1, 12);
    EtichettaEsatti =
        EtichettaCornice(area(), "EtichettaEsatti", "quantiesatti", posti.EtichettaEsatti, 18);
    Label2 = EtichettaCornice(area(), "Label2", "Errati", posti.Label2, 12);
    EtichettaErrati =
        EtichettaCornice(area(), "EtichettaErrati", "quantierrati", posti.EtichettaErrati, 18);
    ComandoIconaSi = CreaPulsanteImmagine(area(), QStringLiteral("ComandoIconaSi"), QString(),
                                          Immagini::FacciaRide, posti.Icone, 8.25);
    ComandoIconaNo = CreaPulsanteImmagine(area(), QStringLiteral("ComandoIconaNo"), QString(),
                                          Immagini::FacciaTriste, posti.Icone, 8.25);
    // The faces react to nothing, so they never take the keyboard away from the answer.
    ComandoIconaSi->setFocusPolicy(Qt::NoFocus);
    ComandoIconaNo->setFocusPolicy(Qt::NoFocus);
    ComandoIconaSi->setAccessibleName(QStringLiteral("faccina che ride"));
    ComandoIconaNo->setAccessibleName(QStringLiteral("faccina triste"));
    ComandoIconaSi->hide();
    // Over the faces, which it speaks for.
    Esito = new Annuncio(area());
    Design::Posiziona(Esito, posti.Icone.x(), posti.Icone.y(), posti.Icone.width(),
                      posti.Icone.height());
    annuncioCompito_ = new Annuncio(area());
    annuncioCompito_->setObjectName(QStringLiteral("AnnuncioCompito"));
    Design::Posiziona(annuncioCompito_, posti.Icone.x(), posti.Icone.y(), posti.Icone.width(),
                      posti.Icone.height());
    BottoneAvanti =
        CreaPulsanteImmagine(area(), QStringLiteral("BottoneAvanti"), QStringLiteral("avanti"),
                             Immagini::Freccia, posti.BottoneAvanti, 14.25);
    BottoneAvanti->hide();
    BottoneAvanti->setEnabled(false);
    connect(BottoneAvanti, &QPushButton::clicked, this, [this] { avanti(); });
    BottoneVoce = CreaBottoneVoce(area());
    connect(BottoneVoce, &QPushButton::clicked, this, [this] { ripeti(); });

    QMenuBar *barra = menuBar();
    barra->setObjectName(QStringLiteral("BarraMenu"));
    barra->setNativeMenuBar(false);
    barra->setAccessibleName(QStringLiteral("barra dei menu"));
    MenuAzzera =
        VoceBarra(barra, QStringLiteral("MenuAzzera"), QStringLiteral("Azzera conteggio        "));
    MenuInformazioni = VoceBarra(barra, QStringLiteral("MenuInformazioni"),
                                 QStringLiteral("Informazioni") +
                                     QString(dati.spaziInformazioni, QLatin1Char(' ')));
    mnuEsci = VoceBarra(barra, QStringLiteral("mnuEsci"), QStringLiteral("Esci"));
    connect(MenuAzzera, &QAction::triggered, this, [this] { AzzeraConteggio(); });
    connect(MenuInformazioni, &QAction::triggered, this,
            [this] { conDialogo([this] { MostraInformazioni(this->ambiente(), this); }); });
    connect(mnuEsci, &QAction::triggered, this, [this] { conDialogo([this] { TornaAlMenu(); }); });
}

Stato &SchermataEsercizio::stato() const
{
    return ambiente().stato;
}

void SchermataEsercizio::CaricaColori()
{
    if (tavolozza_)
        ::CaricaColori(*this, *tavolozza_);
}

void SchermataEsercizio::PreparaAvanti()
{
    BottoneAvanti->setVisible(stato().AttendiBottone);
}

void SchermataEsercizio::AzzeraConteggioIniziale()
{
    EtichettaEsatti->setText(QStringLiteral("0"));
    EtichettaErrati->setText(QStringLiteral("0"));
    stato().ContaEsatti = 0;
    stato().ContaErrati = 0;
    nomiContatori();
}

void SchermataEsercizio::nomiContatori()
{
    // A screen reader says the count with its meaning, not a bare number.
    EtichettaEsatti->setAccessibleName(QStringLiteral("Esatti %1").arg(stato().ContaEsatti));
    EtichettaErrati->setAccessibleName(QStringLiteral("Errati %1").arg(stato().ContaErrati));
}

void SchermataEsercizio::diciCompito(const Frase &frase, QWidget *domanda,
                                     const QString &descrizione)
{
    // Each change reaches screen readers as an event: the new task is spoken, as the client
    // area holds the control with the focus.
    const QString perLettori = descrizione.isEmpty() ? frase.testo : descrizione;
    area()->setAccessibleDescription(perLettori);
    if (domanda)
        domanda->setAccessibleDescription(perLettori);
    // Orca speaks no description when the focus moves inside one window, so the task also
    // comes as a notification, as the result of an answer does. The first one names the screen
    // and waits for the screen to be shown and focused: Orca drops a notification that reaches
    // it in the flood of a new screen's events, before the focus.
    if (compitiAnnunciati_++ > 0) {
        annuncioCompito_->annuncia(perLettori);
    } else {
        QTimer::singleShot(0, annuncioCompito_,
                           [this, testo = windowTitle() + QStringLiteral(". ") + perLettori] {
                               annuncioCompito_->annuncia(testo);
                           });
    }
    compito_ = frase;
    // Now, in the turn that puts the question on display: the voice makes the sound on a thread
    // of its own, so its first sample follows the paint closely.
    Parla(ambiente(), compito_);
}

bool SchermataEsercizio::ripeti()
{
    Parla(ambiente(), compito_);
    return true;
}

void SchermataEsercizio::ordineTab(std::initializer_list<QWidget *> controlli)
{
    if (controlli.size() > 0)
        primoControllo(*controlli.begin());
    QWidget *prima = nullptr;
    for (QWidget *controllo : controlli) {
        if (prima)
            setTabOrder(prima, controllo);
        prima = controllo;
    }
    if (prima)
        setTabOrder(prima, BottoneAvanti);
}

void SchermataEsercizio::mostraFaccia(bool giusta)
{
    ComandoIconaSi->setVisible(giusta);
    ComandoIconaNo->setVisible(!giusta);
    Esito->annuncia(giusta ? QStringLiteral("giusto") : QStringLiteral("sbagliato"));
    tieniRisposta(giusta);
}

void SchermataEsercizio::domandaMostrata(const QString &domanda, const QString &attesa)
{
    domanda_ = domanda;
    attesa_ = attesa;
    tempoDomanda_.start();
}

QString SchermataEsercizio::tipoEsercizio() const
{
    return {};
}

void SchermataEsercizio::tieniRisposta(bool giusta)
{
    Risposta risposta;
    risposta.momento = QDateTime::currentDateTime();
    risposta.bambino = stato().bambino;
    risposta.sessione = stato().sessione;
    risposta.schermata = objectName();
    risposta.tipo = tipoEsercizio();
    risposta.domanda = domanda_;
    risposta.rispostaAttesa = attesa_;
    risposta.rispostaData = rispostaData();
    risposta.giusta = giusta;
    risposta.millisecondi = tempoDomanda_.isValid() ? tempoDomanda_.elapsed() : 0;
    risposta.attende = inAttesa();
    // The registro's thread writes it; the face and the counter do not wait for the disk.
    ambiente().registro.tieni(risposta);
}

QString DomandaScritta(const QString &mostrata)
{
    QStringList pezzi = mostrata.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &pezzo : pezzi) {
        if (pezzo.startsWith(QLatin1Char('_')))
            pezzo = QStringLiteral("___");
    }
    return pezzi.join(QLatin1Char(' '));
}

void SchermataEsercizio::contaEsatto()
{
    stato().ContaEsatti = ContaUnoInPiu(stato().ContaEsatti);
}

void SchermataEsercizio::contaErrato()
{
    stato().ContaErrati = ContaUnoInPiu(stato().ContaErrati);
}

void SchermataEsercizio::mostraEsatti()
{
    EtichettaEsatti->setText(FormaConSegno(stato().ContaEsatti));
    nomiContatori();
}

void SchermataEsercizio::mostraErrati()
{
    EtichettaErrati->setText(FormaConSegno(stato().ContaErrati));
    nomiContatori();
}

void SchermataEsercizio::SuonoGiusto()
{
    // Drawn even when silent, so that the class's choice does not change the draws that follow.
    const int k = Estrai(ambiente().casuale.valore(), 4) + 1;
    QString suono;
    if (ambiente().impostazioni.suoni) {
        suono = ambiente().cartellaProgramma + QStringLiteral("/suoni/si%1.wav").arg(k);
        ambiente().suonatore.suona(suono);
    }
    // A right answer is always followed by AttendiOProsegui: in "prosegui" mode the new task
    // comes at once and is said in place of the word.
    if (inAttesa())
        incoraggia(FraseLode(lodi_++), suono);
}

void SchermataEsercizio::SuonoSbagliato()
{
    QString suono;
    if (ambiente().impostazioni.suoni) {
        suono = ambiente().cartellaProgramma + QStringLiteral("/suoni/no.wav");
        ambiente().suonatore.suona(suono);
    }
    incoraggia(FraseRiprova(riprove_++), suono);
}

void SchermataEsercizio::incoraggia(const Frase &frase, const QString &suono)
{
    if (!ambiente().impostazioni.incoraggia)
        return;
    // After the sound, never over it: the voice waits for its length.
    Parla(ambiente(), frase, suono.isEmpty() ? 0 : DurataSuono(suono));
}

int DurataSuono(const QString &percorso)
{
    // The sounds are a handful of files for the whole run: their lengths are kept.
    static QHash<QString, int> durate;
    const auto trovata = durate.constFind(percorso);
    if (trovata != durate.constEnd())
        return *trovata;
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int durata = 0;
    const QByteArray testa = file.read(12);
    if (testa.size() == 12 && testa.startsWith("RIFF") && testa.mid(8, 4) == "WAVE") {
        qint64 byteAlSecondo = 0;
        // The chunks one after the other, to "data": its size over the bytes of a second.
        for (;;) {
            const QByteArray pezzo = file.read(8);
            if (pezzo.size() < 8)
                break;
            const quint32 lunghezza = qFromLittleEndian<quint32>(pezzo.constData() + 4);
            if (pezzo.startsWith("fmt ") && lunghezza >= 16) {
                const QByteArray formato = file.peek(16);
                if (formato.size() < 16)
                    break;
                const auto formatoPcm = qFromLittleEndian<quint16>(formato.constData());
                const auto canali = qFromLittleEndian<quint16>(formato.constData() + 2);
                const auto campionamento = qFromLittleEndian<quint32>(formato.constData() + 4);
                const auto bit = qFromLittleEndian<quint16>(formato.constData() + 14);
                if (formatoPcm == 1)
                    byteAlSecondo = qint64(campionamento) * canali * (bit / 8);
            } else if (pezzo.startsWith("data")) {
                if (byteAlSecondo > 0) {
                    // A file cut short plays what it holds.
                    const qint64 dati = std::min<qint64>(lunghezza, file.size() - file.pos());
                    durata = int(dati * 1000 / byteAlSecondo);
                }
                break;
            }
            // Chunks are padded to an even length.
            if (!file.seek(file.pos() + lunghezza + (lunghezza & 1)))
                break;
        }
    }
    durate.insert(percorso, durata);
    return durata;
}

void SchermataEsercizio::RispostaGiusta()
{
    mostraFaccia(true);
    contaEsatto();
    SuonoGiusto();
    mostraEsatti();
}

void SchermataEsercizio::RispostaSbagliata()
{
    mostraFaccia(false);
    contaErrato();
    SuonoSbagliato();
    mostraErrati();
}

bool SchermataEsercizio::inAttesa() const
{
    // Hidden or shown by the mode when the screen starts; not whether the window is on display.
    return !BottoneAvanti->isHidden();
}

void SchermataEsercizio::AttendiOProsegui()
{
    if (inAttesa()) {
        BottoneAvanti->setEnabled(true);
        bloccaRisposta();
    } else {
        // The next exercise replaces the one just answered: the rest of the double click that
        // answered it must not answer this one too. A wrong answer keeps the exercise, and a
        // second quick tap there is one more try, as any tap.
        SegnaCambio(this);
        NuovaDomanda();
    }
}

void SchermataEsercizio::AzzeraConteggio()
{
    AzzeraConteggioIniziale();
    // Kept beside the answers, so that a count read later is known to have started again here.
    Evento evento;
    evento.momento = QDateTime::currentDateTime();
    evento.bambino = stato().bambino;
    evento.sessione = stato().sessione;
    evento.schermata = objectName();
    evento.nome = QStringLiteral("azzera");
    ambiente().registro.tieni(evento);
}

void SchermataEsercizio::TornaAlMenu()
{
    Parla(ambiente(), FraseTornaAlMenu());
    if (!ambiente().dialoghi.chiedi(this, QStringLiteral("Vuoi tornare al menù?")))
        return;
    if (ambiente().navigatore.vai(QStringLiteral("FormMenu"), this)) {
        stato().ContaEsatti = 0;
        stato().ContaErrati = 0;
    }
}

void SchermataEsercizio::chiusuraRichiesta()
{
    conDialogo([this] { TornaAlMenu(); });
}

QMenu *SchermataEsercizio::aggiungiMenu(const QString &nome, const QString &titolo)
{
    auto *menu = new QMenu(titolo, this);
    menu->setObjectName(nome);
    // However the menu closes (a choice, Escape, a click elsewhere), the keyboard goes back to
    // the control that had it, and the menu bar leaves its keyboard mode.
    auto fuoco = std::make_shared<QPointer<QWidget>>();
    connect(menu, &QMenu::aboutToShow, this, [fuoco] {
        QWidget *attuale = QApplication::focusWidget();
        *fuoco = qobject_cast<QMenuBar *>(attuale) ? nullptr : attuale;
    });
    connect(menu, &QMenu::aboutToHide, this, [this, fuoco] {
        QMetaObject::invokeMethod(
            this,
            [this, fuoco] {
                if (*fuoco && (*fuoco)->isEnabled() && (*fuoco)->isVisible()) {
                    activateWindow();
                    (*fuoco)->setFocus(Qt::PopupFocusReason);
                } else
                    menuBar()->clearFocus();
            },
            Qt::QueuedConnection);
    });
    QAction *voce = menuBar()->insertMenu(MenuInformazioni, menu);
    voce->setObjectName(nome);
    return menu;
}
