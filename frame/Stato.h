#pragma once

#include <QString>
#include <QUuid>
#include <QtGlobal>

// What every screen shares for one run of the program.
struct Stato {
    qint16 ContaEsatti = 0;
    qint16 ContaErrati = 0;
    qint16 NumeroDaTrovare = 0;
    bool AttendiBottone = true;
    // The child playing, chosen on "Chi sei?"; null when the class has nobody registered.
    QUuid bambino;
    QString nomeBambino;
    QString figuraBambino;
    // One child's turn, from choosing the name to leaving or changing child; without
    // children, one run of the program.
    QUuid sessione = QUuid::createUuid();
    // The menu greets the child just chosen by name, once, as it opens.
    bool saluta = false;
    // The teacher's gate: wrong answers in a row, and until when (on the environment's
    // clock) it stays closed after the third.
    int erroriCancello = 0;
    qint64 cancelloChiusoFinoA = 0;
};

// A counter stops at the top of its 16-bit range instead of wrapping to a negative number.
inline qint16 ContaUnoInPiu(qint16 contatore)
{
    return contatore < 32767 ? qint16(contatore + 1) : contatore;
}
