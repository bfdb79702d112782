#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack, checked by lintian and the desktop
# validators, installed with apt-get, the installed program run to its menu and asked its
# version without a display, then purged, leaving nothing behind.
# Installs into the system, so it needs root; it refuses to touch a trilvano already installed.
# Usage: pacchetto.sh <build folder configured with -DCMAKE_INSTALL_PREFIX=/usr>
set -euo pipefail

costruzione=$(realpath "$1")
uscita=$costruzione/tests/pacchetto
cartella=$(mktemp -d)
mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita"/*.log
source "$(dirname "$0")/../e2e/comune.sh"

if [[ $(id -u) -ne 0 ]]; then
  echo "PACCHETTO SALTATO: installing the package needs root (run as root, as CI does)."
  exit 0
fi
if dpkg-query -W -f='${Status}' trilvano 2>/dev/null | grep -q 'installed'; then
  echo "PACCHETTO SALTATO: a trilvano package is already installed here; it is left alone."
  exit 0
fi

pid="" xvfb="" installato=0
pulisci() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  if [[ $installato -eq 1 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq trilvano >/dev/null 2>&1 || true
  fi
  rm -rf "$cartella"
}
trap pulisci EXIT

prefisso=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$costruzione/CMakeCache.txt")
[[ "$prefisso" == /usr ]] || fallisci "the build folder installs into «$prefisso», not /usr"

# --- making and checking ------------------------------------------------------------------
rm -f "$costruzione"/trilvano_*.deb
(cd "$costruzione" && cpack -G DEB >"$uscita/cpack.log" 2>&1) || fallisci "cpack: see $uscita/cpack.log"
pacchetti=("$costruzione"/trilvano_*.deb)
[[ ${#pacchetti[@]} -eq 1 && -f ${pacchetti[0]} ]] || fallisci "not one package: ${pacchetti[*]}"
deb=${pacchetti[0]}
echo "package: $(basename "$deb")"

# No error and no warning; what lintian says besides is shown.
lintian --fail-on error,warning \
  -I -E --pedantic "$deb" 2>&1 | tee "$uscita/lintian.log" ||
  fallisci "lintian found errors or warnings"

dpkg-deb -x "$deb" "$cartella/contenuto"
for voce in "$cartella"/contenuto/usr/share/applications/*.desktop; do
  [[ -z "$(desktop-file-validate "$voce" 2>&1)" ]] || {
    desktop-file-validate "$voce"
    fallisci "desktop entry $(basename "$voce")"
  }
done
for dati in "$cartella"/contenuto/usr/share/metainfo/*.xml; do
  appstreamcli validate --pedantic --no-net "$dati" | tee "$cartella/appstream" >&2
  grep -q 'Validation was successful\.' "$cartella/appstream" || fallisci "AppStream data"
done

# The voice: espeak-ng is opened with dlopen, so no link names it and the package must; the
# folder of the recorded sentences comes with the README that says how to fill it.
dipende=$(dpkg-deb -f "$deb" Depends)
for richiesto in libespeak-ng1 espeak-ng-data; do
  [[ ", $dipende," == *", $richiesto"[,\ ]* ]] || fallisci "Depends lacks $richiesto: $dipende"
done
leggimi=$cartella/contenuto/usr/lib/trilvano/frasi/README.txt
[[ -f "$leggimi" ]] || fallisci "no /usr/lib/trilvano/frasi/README.txt in the package"
grep -q 'trilvano --frasi' "$leggimi" || fallisci "the sentences' README does not name --frasi"
iconv -f UTF-8 -t UTF-8 "$leggimi" >/dev/null || fallisci "the sentences' README is not UTF-8"

# --- installed, run, purged ---------------------------------------------------------------
installato=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$uscita/apt-install.log" 2>&1 ||
  fallisci "apt-get install: see $uscita/apt-install.log"
[[ "$(readlink -f /usr/bin/trilvano)" == /usr/lib/trilvano/trilvano ]] || fallisci "no /usr/bin/trilvano"
[[ -f /usr/lib/trilvano/frasi/README.txt ]] || fallisci "no README in the installed sentences' folder"

versione=$(env -i /usr/bin/trilvano --version) || fallisci "--version without a display failed"
[[ "$versione" == "Trilvano "* ]] || fallisci "--version printed «$versione»"
echo "installed: $versione"

avvia_xvfb
# The installed program keeps its registro in a folder of the test's, not in root's home.
export XDG_DATA_HOME=$uscita/casa/dati XDG_CONFIG_HOME=$uscita/casa/config
export XDG_CONFIG_DIRS=$uscita/casa/sistema
rm -rf "$uscita/casa"
/usr/bin/trilvano >"$uscita/programma.log" 2>&1 &
pid=$!
avvio=$(attendi_nuova "")
clicca 330 392 # "Avvio"
attendi_nuova "$avvio" >/dev/null
foto menu_installato
clicca 481 414 # the menu's "Esci"
attendi_domanda
xdotool key alt+s
attendi_fine
[[ $stato -eq 0 ]] || fallisci "the installed program ended with status $stato"
# Its registro was made through Qt's SQLite plugin, which only the package's dependencies bring.
versione_registro=$(sqlite3 "$XDG_DATA_HOME/trilvano/registro.sqlite" 'PRAGMA user_version') ||
  fallisci "the installed program made no registro"
[[ "$versione_registro" -ge 1 ]] || fallisci "the installed program's registro has no schema"

# Every file of the package, listed before the purge, must be gone after it.
file_pacchetto=$(dpkg-query -L trilvano)
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq trilvano >"$uscita/apt-purge.log" 2>&1 ||
  fallisci "apt-get purge: see $uscita/apt-purge.log"
installato=0
! dpkg-query -W -f='${Status}' trilvano 2>/dev/null | grep -q 'installed' ||
  fallisci "trilvano still installed after the purge"
rimasti=()
while IFS= read -r percorso; do
  [[ -e "$percorso" || -L "$percorso" ]] || continue
  # Folders of the system that other packages share stay.
  [[ -d "$percorso" && ! -L "$percorso" && "$percorso" != *trilvano* ]] && continue
  rimasti+=("$percorso")
done <<<"$file_pacchetto"
[[ ${#rimasti[@]} -eq 0 ]] || fallisci "left after the purge: ${rimasti[*]}"
echo "PACCHETTO OK"
