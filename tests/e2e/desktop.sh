#!/usr/bin/env bash
# The real program on a real desktop: under the openbox window manager in Xvfb, or under the
# Wayland compositor weston. Screenshots are kept in the output folder.
# Usage: desktop.sh openbox|wayland <trilvano executable> <output folder>
set -euo pipefail

desktop=$1
programma=$2
uscita=$3
mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita"/*.log
source "$(dirname "$0")/comune.sh"

pid="" xvfb="" runtime="" altri=()
pulisci() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  for processo in "${altri[@]}"; do kill "$processo" 2>/dev/null || true; done
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  if [[ -n "$runtime" ]]; then rm -rf "$runtime"; fi
}
trap pulisci EXIT

# --- openbox -----------------------------------------------------------------------------

# The window covers the screen, full screen and without the window manager's frame.
controlla_schermo() {
  local finestra=$1 nome=$2 stato cornice motif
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

# Alt+F4, the window manager's close, raises a question; "No" leaves the screen as it was.
chiudi_e_rinuncia() {
  xdotool key alt+F4
  attendi_domanda
  foto "$2_domanda"
  xdotool key alt+n
  attendi_sola "$1"
}

avvia() {
  "$programma" >>"$uscita/programma.log" 2>&1 &
  pid=$!
}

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
  avvia
  avvio=$(attendi_nuova "")
  controlla_schermo "$avvio" avvio
  chiudi_e_rinuncia "$avvio" avvio
  xdotool key alt+F4
  attendi_domanda
  xdotool key alt+s
  attendi_fine
  [[ $stato -eq 0 ]] || fallisci "quit from the start screen: status $stato"

  # Again, to the menu and an exercise; there the close is the question about the menu.
  avvia
  avvio=$(attendi_nuova "")
  clicca 330 392 # "Avvio"
  menu=$(attendi_nuova "$avvio")
  controlla_schermo "$menu" menu
  chiudi_e_rinuncia "$menu" menu
  clicca 249 30 # "trova il numero in mezzo"
  form17=$(attendi_nuova "$menu")
  controlla_schermo "$form17" form17
  rispondi_form17
  foto form17_giusta
  chiudi_e_rinuncia "$form17" form17
  xdotool key alt+F4
  attendi_domanda
  xdotool key alt+s
  menu=$(attendi_nuova "$form17")
  kill -0 "$pid" 2>/dev/null || fallisci "the program ended instead of going back to the menu"
  controlla_schermo "$menu" menu_ritorno

  clicca 481 414 # the menu's "Esci"
  attendi_domanda
  xdotool key alt+s
  attendi_fine
  [[ $stato -eq 0 ]] || fallisci "the program ended with status $stato"
}

# --- Wayland ------------------------------------------------------------------------------

# weston's headless backend has no input device and weston offers clients no way to send
# input, so here the program is only seen: it starts, covers the whole output (weston's panel
# and background included) and draws no frame of its own.
prova_wayland() {
  local presa=trilvano-$$ foto_weston angoli primo
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
  weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 --width=800 \
    --height=600 --socket="$presa" --log="$uscita/weston.log" >/dev/null 2>&1 &
  altri+=($!)
  for _ in $(seq 100); do
    [[ -S "$runtime/$presa" ]] && break
    sleep 0.1
  done
  [[ -S "$runtime/$presa" ]] || fallisci "weston did not start"
  unset DISPLAY
  export WAYLAND_DISPLAY=$presa QT_QPA_PLATFORM=wayland
  avvia

  # weston-screenshooter (allowed by --debug) writes wayland-screenshot-*.png where it runs.
  for _ in $(seq 50); do
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || fallisci "the program ended under weston"
    rm -f "$uscita"/wayland-screenshot-*.png
    (cd "$uscita" && weston-screenshooter >/dev/null 2>&1) || continue
    foto_weston=$(ls "$uscita"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
    [[ -n "$foto_weston" ]] || continue
    mv "$foto_weston" "$uscita/wayland.png"
    # The corners and the middle of the top edge, where weston's panel or a frame would be.
    angoli=$(convert "$uscita/wayland.png" -format \
      '%wx%h %[pixel:p{1,1}] %[pixel:p{400,1}] %[pixel:p{798,1}] %[pixel:p{1,598}] %[pixel:p{798,598}]' info:)
    read -r dimensioni primo _ <<<"$angoli"
    [[ "$dimensioni" == 800x600 ]] || fallisci "screenshot of $dimensioni"
    # Black before weston's first frame.
    [[ "$primo" == "srgb(0,0,0)" ]] && continue
    [[ "$angoli" == "800x600$(printf ' %s' "$primo" "$primo" "$primo" "$primo" "$primo")" ]] &&
      return 0
  done
  fallisci "the program does not cover the output: $angoli"
}

case "$desktop" in
openbox) prova_openbox ;;
wayland) prova_wayland ;;
*) fallisci "unknown desktop $desktop" ;;
esac
echo "DESKTOP OK: $desktop"
