#!/usr/bin/env bash
# A session of many answers in one run of the program's sound path, against a sound server of
# its own whose only sink is a null sink; the sink's monitor is recorded and every sound asked
# for must be heard on time and whole (ascolto judges the recording).
#   lunga N:  N answers, pauses of 0.2 to 3 s.
#   riavvio:  the server is stopped during the session and started again: the program carries
#             on without a pause, and plays again once the server is back.
# The seed of the session is printed; TRILVANO_SEME replays one.
# The output folder keeps the log of the sounds asked for and, when the test fails, the
# recordings as WAV files.
# Usage: sessione.sh <pulseaudio|pipewire> <lunga N|riavvio> <sessione> <ascolto> <sound folder>
#                    <output folder>
set -euo pipefail
shopt -s inherit_errexit
server=$1
forma=$2
shift 2
if [[ $forma == lunga ]]; then
  risposte=$1
  shift
fi
sessione=$1
ascolto=$2
suoni=$3
uscita=$4
mkdir -p "$uscita"
rm -f "$uscita"/*.wav "$uscita"/*.log

fallisci() {
  echo "SOUND SESSION FAIL: $*" >&2
  local grezzo
  for grezzo in "${cartella:-/nonexistent}"/*.raw; do
    [[ -f $grezzo ]] || continue
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$grezzo" "$uscita/$(basename "$grezzo" .raw).wav"
  done
  echo "recordings kept in $uscita" >&2
  exit 1
}
[[ $server == pulseaudio || $server == pipewire ]] || fallisci "unknown server $server"
[[ $forma == riavvio || ${risposte:-} =~ ^[1-9][0-9]*$ ]] || fallisci "bad form $forma"
seme=${TRILVANO_SEME:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
[[ $seme =~ ^[0-9]+$ ]] || fallisci "the seed must be a number"

cartella=$(mktemp -d)
export HOME=$cartella XDG_RUNTIME_DIR=$cartella QT_QPA_PLATFORM=offscreen
unset PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
server_pid=()
registratore=""
programma=""
bus=""

ferma_server() {
  local pid
  for pid in "${server_pid[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${server_pid[@]}"; do wait "$pid" 2>/dev/null || true; done
  server_pid=()
}
pulisci() {
  [[ -n $programma ]] && kill "$programma" 2>/dev/null || true
  [[ -n $registratore ]] && kill "$registratore" 2>/dev/null || true
  ferma_server
  [[ -n $bus ]] && kill "$bus" 2>/dev/null || true
  [[ -f $cartella/richieste.log ]] && cp "$cartella/richieste.log" "$uscita/"
  rm -rf "$cartella"
}
trap pulisci EXIT

# A desktop runs its sound server at a raised priority (realtime, through rtkit); so does the
# test when it may, so that a busy machine does not make the server itself skip.
priorita=()
if nice -n -10 true 2>/dev/null; then priorita=(nice -n -10); fi

avvia_server() {
  case $server in
    pulseaudio)
      "${priorita[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --load="module-native-protocol-unix socket=$cartella/native auth-anonymous=1" \
        --load="module-null-sink sink_name=prova norewinds=1" >>"$cartella/server.log" 2>&1 &
      server_pid+=($!)
      export PULSE_SERVER=unix:$cartella/native
      ;;
    pipewire)
      # WirePlumber wants a session bus; it gets one of its own.
      if [[ -z $bus ]]; then
        bus=$(dbus-daemon --session --address="unix:path=$cartella/bus" --fork --print-pid)
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$cartella/bus
      fi
      # The graph runs at the rate of the sounds, as the null sink of PulseAudio does: a
      # resampled recording matches the sounds too loosely to tell their onsets apart. Without
      # a desktop's realtime priority, a graph cycle shorter than the default one (1024 frames)
      # is now and then missed, which leaves a gap in the sink; so that is the shortest here.
      mkdir -p "$cartella/.config/pipewire/pipewire.conf.d"
      echo 'context.properties = { default.clock.rate = 44100 default.clock.min-quantum = 1024 }' \
        >"$cartella/.config/pipewire/pipewire.conf.d/grafo.conf"
      "${priorita[@]}" pipewire >>"$cartella/server.log" 2>&1 &
      server_pid+=($!)
      wireplumber >>"$cartella/server.log" 2>&1 &
      server_pid+=($!)
      "${priorita[@]}" pipewire-pulse >>"$cartella/server.log" 2>&1 &
      server_pid+=($!)
      export PULSE_SERVER=unix:$cartella/pulse/native
      ;;
  esac
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || { cat "$cartella/server.log" >&2; fallisci "$server did not start"; }
  if [[ $server == pipewire ]]; then
    # Its PulseAudio server answers before the graph is ready for a new sink.
    for _ in $(seq 50); do
      pactl load-module module-null-sink sink_name=prova >/dev/null 2>&1 && break
      sleep 0.1
    done
    pactl list short sinks | grep -q prova || fallisci "no null sink on $server"
  fi
  # The session manager may take a moment to make it the default.
  for _ in $(seq 50); do
    [[ $server == pipewire ]] && pactl set-default-sink prova 2>/dev/null
    [[ $(pactl get-default-sink 2>/dev/null) == prova ]] && break
    sleep 0.1
  done
  [[ $(pactl get-default-sink) == prova ]] || fallisci "the null sink is not the default one"
}

# Records the monitor into $1; $1.inizio gets the wall-clock time of its start in ns.
registra() {
  date +%s%N >"$1.inizio"
  parec -d prova.monitor --latency-msec=100 --format=s16le --channels=1 \
    --channel-map=front-left --rate=44100 --raw >"$1" &
  registratore=$!
  # A sink's monitor may reach the recorder a few seconds late (PipeWire links it when its
  # session manager gets to it): the session starts once the recording does.
  for _ in $(seq 100); do
    [[ -s $1 ]] && break
    sleep 0.05
  done
  [[ -s $1 ]] || fallisci "the recorder got nothing from the null sink"
}
smetti() {
  kill "$registratore" 2>/dev/null || true
  wait "$registratore" 2>/dev/null || true
  registratore=""
}

# The sounds as the recording holds them, for ascolto.
mkdir "$cartella/modelli"
for file in "$suoni"/*.wav; do
  nome=$(basename "$file" .wav)
  sox "$file" -t raw -r 44100 -e signed -b 16 -c 1 "$cartella/modelli/$nome.raw"
done

giudica() { # recording, check from ns, minimum
  "$ascolto" "$1" "$(cat "$1.inizio")" "$cartella/richieste.log" "$cartella/modelli" "$2" "$3"
}

inizio=$SECONDS
avvia_server
case $forma in
  lunga)
    echo "$server: $risposte answers, seed $seme"
    registra "$cartella/sessione.raw"
    "$sessione" "$risposte" "$seme" 0.2 3 "$cartella/richieste.log" ||
      fallisci "the session ended with an error"
    smetti
    [[ $(wc -l <"$cartella/richieste.log") -eq $risposte ]] || fallisci "not every answer asked for a sound"
    # Those in the first second of the recording are not judged (see ascolto).
    giudica "$cartella/sessione.raw" 0 $((risposte * 9 / 10)) || fallisci "$server: sounds not heard (seed $seme)"
    ;;
  riavvio)
    echo "$server: stopped and started again during a session, seed $seme"
    registra "$cartella/prima.raw"
    "$sessione" 50 "$seme" 0.3 0.7 "$cartella/richieste.log" &
    programma=$!
    sleep 7
    smetti
    ferma_server
    fermato=$(date +%s%N)
    sleep 4
    avvia_server
    # The program finds the server again by itself; which sink its new stream is linked to is
    # the server's choice (it may come before the null sink does), so the check starts once the
    # stream plays into the null sink.
    sink=$(pactl list short sinks | awk '$2 == "prova" { print $1 }')
    sul_sink() { pactl list short sink-inputs | awk -v s="$sink" '$2 == s { t = 1 } END { exit !t }'; }
    for _ in $(seq 100); do
      sul_sink && break
      sleep 0.1
    done
    sul_sink || fallisci "the program did not come back to the sound server"
    tornato=$(date +%s%N)
    registra "$cartella/dopo.raw"
    wait "$programma" || fallisci "the session ended with an error"
    programma=""
    smetti
    [[ $(wc -l <"$cartella/richieste.log") -eq 50 ]] || fallisci "not every answer asked for a sound"
    # Never held up: no pause between two answers longer than the longest asked for, by much.
    awk 'NR > 1 && $1 - prima > 0.95e9 { printf "held up for %.2f s at answer %d\n", ($1 - prima) / 1e9, NR; fermo = 1 }
         { prima = $1 } END { exit fermo }' "$cartella/richieste.log" ||
      fallisci "the program stopped while the server was away"
    awk -v fermato="$fermato" -v tornato="$tornato" '$1 > fermato && $1 < tornato { n++ }
         END { printf "%d answers while there was no server\n", n; exit !(n >= 3) }' \
      "$cartella/richieste.log" || fallisci "too few answers while the server was away"
    echo "before the server went away:"
    giudica "$cartella/prima.raw" 0 5 || fallisci "$server: sounds not heard before (seed $seme)"
    echo "after it came back (from 1 s after its stream is on the null sink):"
    giudica "$cartella/dopo.raw" $((tornato + 1000000000)) 5 ||
      fallisci "$server: sounds not heard after the server came back (seed $seme)"
    ;;
esac
echo "SOUND SESSION OK ($((SECONDS - inizio)) s)"
