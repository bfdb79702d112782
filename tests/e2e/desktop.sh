#!/usr/bin/env bash
# The real program on a real desktop: under the openbox window manager in Xvfb, or under the
# Wayland compositor weston. Screenshots are kept in the output folder; the screen is read
# through the accessibility bus as well.
# Usage: desktop.sh openbox|wayland <trilvano executable> <output folder>
set -euo pipefail

desktop=$1
programma=$2
uscita=$3
prova=DESKTOP
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"
mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita"/*.log
# The screen is read through the accessibility bus, under either desktop.
avvia_bus

# --- openbox -----------------------------------------------------------------------------

# The window covers the screen, full screen and without the window manager's frame.
controlla_schermo() {
  local finestra nome=$2 stato cornice motif
  finestra=$(finestra_di "$1")
  eval "$(xdotool getwindowgeometry --shell "$finestra")"
  [[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,800,600" ]] || fallisci "$nome at $X,$Y ${WIDTH}x$HEIGHT"
  stato=$(xprop -id "$finestra" _NET_WM_STATE)
  [[ "$stato" == *_NET_WM_STATE_FULLSCREEN* ]] || fallisci "$nome not full screen: $stato"
  # The frame openbox draws around the window: none.
  cornice=$(xprop -id "$finestra" _NET_FRAME_EXTENTS)
  [[ "$cornice" == *"= 0, 0, 0, 0" ]] || fallisci "$nome has a frame: $cornice"
  # And none asked for: Motif hints with the decorations flag set and no decoration.
  motif=$(xprop -id "$finestra" _MOTIF_WM_HINTS)
  [[ "$motif" =~ =\ (0x[0-9a-f]+),\ 0x[0-9a-f]+,\ 0x0, ]] && (( BASH_REMATCH[1] & 2 )) ||
    fallisci "$nome asks for decorations: $motif"
  foto "$nome"
}

# Alt+F4, the window manager's close, raises the question given; "No" leaves the screen as it
# was.
chiudi_e_rinuncia() {
  xdotool key alt+F4
  attendi_domanda "$3"
  foto "$2_domanda"
  xdotool key alt+n
  attendi_sola "$1"
}

# "trova il numero in mezzo": one wrong answer and the right one, worked out from the question.
rispondi() { scrivi "$1"; }

prova_openbox() {
  avvia_xvfb
  openbox --sm-disable >"$uscita/openbox.log" 2>&1 &
  altri+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fallisci "openbox did not start"

  # On the start screen the window manager's close is the quit question: "Sì" ends it.
  local avvio menu form17
  lancia
  avvio=$(attendi_nuova "")
  controlla_schermo "$avvio" avvio
  chiudi_e_rinuncia "$avvio" avvio "Vuoi uscire dal programma?"
  xdotool key alt+F4
  attendi_domanda "Vuoi uscire dal programma?"
  xdotool key alt+s
  attendi_fine
  [[ $stato -eq 0 ]] || fallisci "quit from the start screen: status $stato"

  # Again, to the menu and an exercise; there the close is the question about the menu.
  lancia
  avvio=$(attendi_nuova "")
  clicca 330 392 # "Avvio"
  menu=$(attendi_nuova "$avvio")
  controlla_schermo "$menu" menu
  chiudi_e_rinuncia "$menu" menu "Vuoi uscire dal programma?"
  clicca 249 30 # "trova il numero in mezzo"
  form17=$(attendi_nuova "$menu")
  controlla_schermo "$form17" form17
  giudica Form17 mezzo
  foto form17_giusta
  chiudi_e_rinuncia "$form17" form17 "Vuoi tornare al menù?"
  xdotool key alt+F4
  attendi_domanda "Vuoi tornare al menù?"
  xdotool key alt+s
  menu=$(attendi_nuova "$form17")
  kill -0 "$pid" 2>/dev/null || fallisci "the program ended instead of going back to the menu"
  controlla_schermo "$menu" menu_ritorno

  clicca 481 414 # the menu's "Esci"
  attendi_domanda "Vuoi uscire dal programma?"
  xdotool key alt+s
  attendi_fine
  [[ $stato -eq 0 ]] || fallisci "the program ended with status $stato"
}

# --- Wayland ------------------------------------------------------------------------------

# A picture that one screen of the program covers: its corners and the middle of its top edge,
# where weston's panel or a frame would be, share one colour (not the black of no frame yet).
copre_tutto() {
  local angoli dimensioni primo
  angoli=$(convert "$1" -type TrueColor -format \
    '%wx%h %[hex:p{1,1}] %[hex:p{400,1}] %[hex:p{798,1}] %[hex:p{1,598}] %[hex:p{798,598}]' info:)
  read -r dimensioni primo _ <<<"$angoli"
  [[ "$dimensioni" == 800x600 && "$primo" != 000000 &&
    "$angoli" == "800x600$(printf ' %s' "$primo" "$primo" "$primo" "$primo" "$primo")" ]]
}

# Starts weston with the given backend and its options, on a socket of our own.
avvia_weston() {
  local presa=trilvano-$$-$1
  [[ -n "$runtime" ]] || runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
  weston --backend="$1-backend.so" --use-pixman --idle-time=0 --width=800 --height=600 \
    --socket="$presa" --log="$uscita/weston-$1.log" "${@:2}" >/dev/null 2>&1 &
  weston=$!
  altri+=("$weston")
  for _ in $(seq 100); do
    [[ -S "$runtime/$presa" ]] && break
    sleep 0.1
  done
  [[ -S "$runtime/$presa" ]] || fallisci "weston ($1) did not start"
  export WAYLAND_DISPLAY=$presa QT_QPA_PLATFORM=wayland
}

# weston's headless backend, as a compositor without any screen or input device: the program
# starts and covers the whole output, as weston-screenshooter (allowed by --debug) sees it.
prova_wayland_vista() {
  local foto_weston
  avvia_weston headless --debug
  DISPLAY='' lancia
  for _ in $(seq 50); do
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || fallisci "the program ended under weston"
    rm -f "$uscita"/wayland-screenshot-*.png
    (cd "$uscita" && weston-screenshooter >/dev/null 2>&1) || continue
    foto_weston=$(ls "$uscita"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
    [[ -n "$foto_weston" ]] || continue
    mv "$foto_weston" "$uscita/wayland.png"
    copre_tutto "$uscita/wayland.png" && return 0
  done
  fallisci "the program does not cover weston's output (see wayland.png)"
}

# Colour of one pixel of the X screen.
pixel() { import -window root -crop "1x1+$1+$2" +repage -type TrueColor -format '%[hex:p{0,0}]' info:; }
# Waits until the X screen shows what the test named first says; a picture of the screen
# (named second) is kept if it never does. Up to 300 looks: on a loaded machine the nested
# compositor and a look at the screen each take their time.
attendi_che() {
  for _ in $(seq 300); do
    "$1" && return 0
    sleep 0.1
  done
  foto "$2"
  fallisci "under weston: $1 never held (see $2.png)"
}
a_tutto_schermo() {
  foto attuale
  copre_tutto "$uscita/attuale.png"
}
# The menu: full screen with its "Esci" button, where the start screen has none.
menu_visibile() { a_tutto_schermo && [[ "$(pixel 481 414)" != "$(pixel 798 598)" ]]; }
# "trova il numero in mezzo": its text box, where the menu has none.
esercizio_visibile() { [[ "$(pixel 340 330)" != "$(pixel 798 598)" ]]; }
programma_finito() { ! vivo; }
tornato_al_menu() { [[ $S_SCHERMATA == FormMenu && $S_FINESTRE == 1 ]] && menu_visibile; }
# Answers Yes to the question box, which must be on display. A key pressed just as the box
# comes up can be lost on the way through weston: pressed again only while the same box is
# still on display, three times at most. Then the test named must hold.
rispondi_si_sotto_weston() {
  local domanda=$1 fatto=$2
  attendi_domanda "$domanda"
  for _ in 1 2 3; do
    xdotool key alt+s
    for _ in $(seq 12); do
      leggi
      "$fatto" && return 0
      sleep 0.2
    done
    [[ $S_DIALOGO == "$domanda" ]] ||
      fallisci "under weston: after Sì to '$domanda' $fatto does not hold (screen '$S_SCHERMATA', box '$S_DIALOGO')"
  done
  fallisci "under weston: Sì to '$domanda' not taken, three times"
}

# weston in Xvfb with its X11 backend: the mouse and the keys xdotool sends to weston's window
# reach the program as Wayland input. weston has no binding that closes a window, so the
# window manager's close cannot be tried here.
prova_wayland_mani() {
  avvia_xvfb
  avvia_weston x11
  DISPLAY='' lancia
  attendi_che a_tutto_schermo wayland_senza_avvio
  mv "$uscita/attuale.png" "$uscita/wayland_avvio.png"
  clicca 330 392 # "Avvio"
  attendi_che menu_visibile wayland_senza_menu
  mv "$uscita/attuale.png" "$uscita/wayland_menu.png"
  clicca 249 30 # "trova il numero in mezzo"
  attendi_che esercizio_visibile wayland_senza_esercizio
  attendi '$S_SCHERMATA == "Scrivi il numero in mezzo"' || fallisci "under weston: not Form17 ($S_SCHERMATA)"
  giudica Form17 mezzo
  foto wayland_form17_giusta
  clicca 281 9 # "Esci" in the menu bar
  rispondi_si_sotto_weston "Vuoi tornare al menù?" tornato_al_menu
  clicca 481 414 # the menu's "Esci"
  rispondi_si_sotto_weston "Vuoi uscire dal programma?" programma_finito
  rm -f "$uscita/attuale.png"
  attendi_fine
  [[ $stato -eq 0 ]] || fallisci "under weston the program ended with status $stato"
}

prova_wayland() {
  prova_wayland_vista
  ferma
  kill "$weston"
  wait "$weston" 2>/dev/null || true
  prova_wayland_mani
}

case "$desktop" in
openbox) prova_openbox ;;
wayland) prova_wayland ;;
*) fallisci "unknown desktop $desktop" ;;
esac
echo "DESKTOP OK: $desktop"
