// The sounds for real, played on the audio server: suono/suono.sh runs each case against a
// PulseAudio null sink and listens to its monitor (a right answer is heard; without the sound
// files it is still a right answer, in silence).
#include "Banco.h"

#include <QTemporaryDir>

namespace {

// Opens Form17 with n = 5 in wait mode and answers it right.
void RispostaGiusta(Ambiente &ambiente, CasualeScriptato &casuale)
{
    casuale.aggiungi({0.0, 0.5, 0.3});
    Schermata *s = ambiente.navigatore.vai(QStringLiteral("Form17"));
    Rispondi(s, QStringLiteral("5"));
}

} // namespace

class TestSuono : public QObject {
    Q_OBJECT

private slots:
    void rispostaGiustaSiSente();
    void suonoChiestoMentreSiCarica();
    void senzaFileSilenzio();
};

void TestSuono::rispostaGiustaSiSente()
{
    CasualeScriptato casuale;
    DialoghiScriptati dialoghi;
    SuonatoreQt suonatore;
    const QString cartella = QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA);
    // As the program does at start: the sounds are loaded before the first answer.
    suonatore.precarica(SuoniDelProgramma(cartella));
    RegistroDiProva archivio;
    Ambiente ambiente(casuale, suonatore, dialoghi, archivio.registro, {}, cartella);
    RegistraSchermate(ambiente.navigatore);
    QTest::qWait(500);

    RispostaGiusta(ambiente, casuale);
    QCOMPARE(ambiente.stato.ContaEsatti, qint16(1));
    QTest::qWait(2000); // the chime plays out while the script listens
}

void TestSuono::suonoChiestoMentreSiCarica()
{
    CasualeScriptato casuale;
    DialoghiScriptati dialoghi;
    SuonatoreQt suonatore;
    RegistroDiProva archivio;
    Ambiente ambiente(casuale, suonatore, dialoghi, archivio.registro, {},
                      QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA));
    RegistraSchermate(ambiente.navigatore);

    // Nothing loaded beforehand: the file is read when the answer asks for it.
    RispostaGiusta(ambiente, casuale);
    QCOMPARE(ambiente.stato.ContaEsatti, qint16(1));
    QTest::qWait(2000);
}

void TestSuono::senzaFileSilenzio()
{
    QTemporaryDir vuota;
    CasualeScriptato casuale;
    DialoghiScriptati dialoghi;
    SuonatoreQt suonatore;
    suonatore.precarica({vuota.path() + QStringLiteral("/suoni/si1.wav")});
    RegistroDiProva archivio;
    Ambiente ambiente(casuale, suonatore, dialoghi, archivio.registro, {}, vuota.path());
    RegistraSchermate(ambiente.navigatore);

    RispostaGiusta(ambiente, casuale);
    QCOMPARE(ambiente.stato.ContaEsatti, qint16(1));
    QTest::qWait(1500);
}

QTEST_MAIN(TestSuono)
#include "tst_suono.moc"
