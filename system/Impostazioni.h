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
