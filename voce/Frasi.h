#pragma once

#include "Voce.h"

#include <QList>
#include <QString>

// Every sentence the program can say, in plain Italian with its numbers in words. Each kind of
// sentence is one function taking the numbers the screen drew; the key says which sentence it is
// ("tra-4-6", "somma-3-4"), so that a recording <chiave>.wav can replace it. The functions take
// plain numbers: the screens that draw them know what they mean.

// A number as it is said: "sette", "zero".
QString NumeroDetto(int numero);

// The missing number of a run: «Scrivi il numero che sta tra quattro e sei», «… che viene dopo
// quattro», «… che viene prima di sei». The numbers are the ones shown.
Frase FraseTra(int prima, int dopo);
Frase FraseDopo(int prima);
Frase FrasePrima(int dopo);

// The missing tower, by the heights of the towers shown.
Frase FraseTorreTra(int sinistra, int destra);
Frase FraseTorreDopo(int sinistra);
Frase FraseTorrePrima(int destra);

// «Metti sull'abaco sette palline».
Frase FraseAbaco(int palline);
// Reading the abacus, without the count (it is the answer): in words or in digits.
Frase FraseContaPalline(bool inLettere);
// Writing a number shown the other way, without the number (it is what the child reads): in
// digits a number shown in words, or in words a number shown in digits.
Frase FraseScriviNumero(bool inCifre);

// «Quale segno va tra cinque e tre?»
Frase FraseConfronto(int primo, int secondo);

// Additions: «Quanto fa tre più quattro?» (a + b = ___), «Tre più quanto fa sette?»
// (a + ___ = c), «Quanto più quattro fa sette?» (___ + b = c).
Frase FraseSomma(int a, int b);
Frase FraseAddendoDopo(int a, int c);
Frase FraseAddendoPrima(int b, int c);
// Subtractions: «Quanto fa sette meno tre?» (a - b = ___), «Sette meno quanto fa quattro?»
// (a - ___ = c), «Quanto meno tre fa quattro?» (___ - b = c).
Frase FraseDifferenza(int a, int b);
Frase FraseSottraendo(int a, int c);
Frase FraseMinuendo(int b, int c);

// The word after an answer, varied by a count the caller keeps (never by the screen's draws):
// «Bravo!», «Giusto!»… for a right one, «Riprova!», «Prova ancora!» for a wrong one.
Frase FraseLode(int volta);
Frase FraseRiprova(int volta);

// The screens of the shell.
Frase FraseAvvio();
Frase FraseChiSei();
Frase FraseMenu();
// A button of the menu, named by the screen it opens ("Form26"); an unknown name gives an empty
// Frase.
Frase FraseEsercizio(const QString &schermata);
Frase FraseInsegnante();
Frase FraseEsciMenu();
Frase FraseCambiaBambino();
Frase FraseAttende();
Frase FraseProsegue();

// The two questions of the message boxes.
Frase FraseUscita();
Frase FraseTornaAlMenu();

// A child's name: its key comes from a hash of the name, never the name itself, and the text is
// the name, said as written.
Frase FraseNome(const QString &nome);
// The menu's sentence as it first opens for the child just chosen, with their name: the name said
// as the picture is touched ends there, as the screen changes.
Frase FraseSaluto(const QString &nome);

// Every sentence with a fixed key (all but the children's names), each key once.
QList<Frase> TutteLeFrasi();
