#pragma once

class Navigatore;

// Teaches the navigator every screen of the program: the start screen, the menu and the
// exercise screens that the menu's buttons open.
void RegistraSchermate(Navigatore &navigatore);
