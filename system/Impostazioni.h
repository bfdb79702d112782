#pragma once

#include <QString>
#include <QStringList>

// Which archive this run uses: a school's PostgreSQL server, or the SQLite file on this
// computer.
struct SceltaArchivio {
    // libpq URI of the server; empty for the file. Always empty when `errore` is not.
    QString server;
    // Why the archive that was named cannot be used, in Italian (lower case, no final stop);
    // empty when it can.
    QString errore;
    // Where the choice was read: "riga di comando", a settings file's path, or empty when
    // nothing named a server.
    QString origine;
};

// --archivio (the caller passes its value, an empty string when it was not given) wins; else
// the key `archivio` of the group [registro] in $XDG_CONFIG_HOME/trilvano/trilvano.conf
// (~/.config when unset), else in each $XDG_CONFIG_DIRS/trilvano/trilvano.conf in order
// (/etc/xdg when unset). The first file that holds the key decides, even with an empty value:
// so a user's file can say "the file on this computer" over a server named for the whole
// machine. Values with ';' must be written in double quotes (the INI format's comment sign).
// A URI with a password is refused from the command line (every user sees a process's
// arguments) and from a file that others than its owner may read; ~/.pgpass is the place.
SceltaArchivio ScegliArchivio(const QString &daRigaDiComando);

// The settings files, the one that wins first.
QStringList FileImpostazioni();

// Whether the URI (or libpq key=value text) carries a password.
bool ContienePassword(const QString &uri);

// What a teacher (or a lab's administrator) chose for the class: group [classe] of the same
// files, the user's winning over the machine's, key by key.
struct ImpostazioniClasse {
    // Screens whose menu buttons are not shown ("Form26"); the others keep their places.
    QStringList nascosti;
    // `modalita`: true for "attendi" (wait for "avanti"), false for "prosegui".
    bool attendi = true;
    bool suoni = true;
    // The spoken tasks.
    bool voce = true;
    // A short spoken word after each answer («Bravo!», «Riprova!»).
    bool incoraggia = true;
    // false hides "Esci" from the menu: only the teacher's area ends the program.
    bool esci = true;
};

// Reads [classe]. A value that is not one of the allowed ones (a screen not in `schermate`,
// a mode that is neither "attendi" nor "prosegui", a flag that is not true or false) is
// ignored: the key keeps the value of the next file, or the default, and `avvisi` gets one
// line in Italian naming the file, the key and the value (never a child's name: none is there).
ImpostazioniClasse LeggiImpostazioniClasse(const QStringList &schermate,
                                           QStringList *avvisi = nullptr);
// Writes the whole group into the user's file (made readable by its owner only, the folder
// too), keeping the file's other groups. Empty string when done, else what went wrong.
QString ScriviImpostazioniClasse(const ImpostazioniClasse &impostazioni);

// The teacher's PIN, salted and hashed (never the PIN itself): key `pin` of [insegnante],
// the user's file first, then the machine's; empty when none was set.
QString LeggiPinCifrato();
// Into the user's file, readable by its owner only.
QString ScriviPinCifrato(const QString &cifrato);
