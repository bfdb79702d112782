#!/usr/bin/env bash
# A session of many answers in one run of the program's sound path, against a sound server of
# its own whose only sink is a null sink; the sink's monitor is recorded and every sound asked
# for must be heard on time and whole (ascolto judges the recording).
#   lunga N:  N answers, pauses of 0.2 to 3 s.
#   riavvio:  the server is stopped during the session and started again: the program carries
#             on without a pause, and plays again once the server is back.
# The seed of the session is printed; TRILVANO_SEME replays one.
# A sound heard late or broken off is excused only when the server itself reported, within that
# sound's span, an xrun of the null sink or of the recorder (ascolto tells which): those reports
# are read from the servers' own logs, at a level that has them.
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
avvii=0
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
  cp "$cartella"/*.log "$uscita/" 2>/dev/null || true
  rm -rf "$cartella"
}
trap pulisci EXIT

# A desktop runs its sound server at a raised priority (realtime, through rtkit); so does the
# test when it may, so that a busy machine does not make the server itself skip.
priorita=()
if nice -n -10 true 2>/dev/null; then priorita=(nice -n -10); fi

avvia_server() {
  avvii=$((avvii + 1))
  case $server in
    pulseaudio)
      # At the debug level it reports the recorder dropping what it could not take; each line
      # carries the time since the server's first one.
      "${priorita[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-level=debug --log-time=1 \
        --load="module-native-protocol-unix socket=$cartella/native auth-anonymous=1" \
        --load="module-null-sink sink_name=prova norewinds=1" >"$cartella/pulseaudio-$avvii.log" 2>&1 &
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
      # Its graph reports a cycle that did not finish in time (debug level; at most one every
      # 2 s, with the nodes that were late) and a node woken a cycle late (info level); the
      # lines carry the monotonic clock. Its tools show no count of xruns that a script can
      # read, so these lines are the server's account.
      rm -f "$cartella/pipewire-0"
      PIPEWIRE_DEBUG=2,pw.node:4 "${priorita[@]}" pipewire >"$cartella/pipewire-$avvii.log" 2>&1 &
      server_pid+=($!)
      # WirePlumber started before the graph's socket exists gives up at once ("Failed to
      # connect to PipeWire"), and without it no sink ever becomes the default.
      for _ in $(seq 100); do
        [[ -S $cartella/pipewire-0 ]] && break
        sleep 0.1
      done
      [[ -S $cartella/pipewire-0 ]] || { cat "$cartella/pipewire-$avvii.log" >&2; fallisci "pipewire did not start"; }
      wireplumber >"$cartella/wireplumber-$avvii.log" 2>&1 &
      server_pid+=($!)
      PIPEWIRE_DEBUG=2,pw.node:3 "${priorita[@]}" pipewire-pulse \
        >"$cartella/pipewire-pulse-$avvii.log" 2>&1 &
      server_pid+=($!)
      export PULSE_SERVER=unix:$cartella/pulse/native
      ;;
  esac
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || { cat "$cartella"/*-"$avvii".log >&2; fallisci "$server did not start"; }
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
    if [[ $server == pipewire ]]; then pactl set-default-sink prova 2>/dev/null || true; fi
    [[ $(pactl get-default-sink 2>/dev/null || true) == prova ]] && break
    sleep 0.1
  done
  [[ $(pactl get-default-sink 2>/dev/null || true) == prova ]] ||
    fallisci "the null sink is not the default one"
  if [[ $server == pulseaudio ]]; then
    # Its log's clock starts with the server: a client's arrival, at a known time, sets it.
    local prima dopo arrivo
    prima=$(date +%s%N)
    pactl info >/dev/null
    dopo=$(date +%s%N)
    arrivo=$(awk -F'[(|]' '/Client authenticated/ { t = $2 } END { print t }' "$cartella/pulseaudio-$avvii.log")
    [[ $arrivo =~ ^\ *[0-9]+\.[0-9]+$ ]] || fallisci "no time in the log of $server"
    awk -v t="$arrivo" -v a="$prima" -v b="$dopo" 'BEGIN { printf "%.0f\n", (a + b) / 2 - t * 1e9 }' \
      >"$cartella/pulseaudio-$avvii.ancora"
  fi
}

# What the servers reported of their null sink and of the recorder, one a line for ascolto:
# "M <ns> <ns> <what>" on the monotonic clock, "R ..." on the wall clock; the second number is
# how long after it the server says no more of the kind (PipeWire's graph reports one unfinished
# cycle every 2 s at most), so that the report stands for that whole stretch.
segnalazioni() {
  local log
  for log in "$cartella"/pulseaudio-*.log; do
    [[ -f $log ]] || continue
    awk -F'[(|]' -v zero="$(cat "${log%.log}.ancora" 2>/dev/null || echo 0)" '
      /Delay queue overflow!/ { printf "R %.0f 0 recorder: overflow, a block dropped (pulseaudio)\n", zero + $2 * 1e9 }' "$log"
  done
  for log in "$cartella"/pipewire-[0-9]*.log "$cartella"/pipewire-pulse-*.log; do
    [[ -f $log ]] || continue
    awk '
      match($0, /^\[[A-Z]\]\[ *[0-9]+\.[0-9]+\]/) {
        t = substr($0, 5, RLENGTH - 5) * 1e9
        chi = /\(prova-[0-9]+\)/ ? "null sink" : /\(parec-[0-9]+\)|\[parec\]/ ? "recorder" : ""
        if (chi == "") next
        if (/graph not finished/) printf "M %.0f 2e9 %s: graph cycle not finished (pipewire)\n", t, chi
        else if (/client too slow!/) printf "M %.0f 2e9 %s: too slow for a graph cycle (pipewire)\n", t, chi
        else if (/XRun!/) printf "M %.0f 2e9 %s: xrun (pipewire)\n", t, chi
        else if (/overrun recover/) printf "M %.0f 0 %s: overrun, data dropped (pipewire-pulse)\n", t, chi
        else if (match($0, /client missed [0-9]+ wakeups/)) {
          split(substr($0, RSTART, RLENGTH), parole, " ")
          for (k = 0; k < parole[3]; k++) printf "M %.0f 0 %s: graph wakeup missed (pipewire)\n", t, chi
        }
      }' "$log"
  done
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
  segnalazioni >"$cartella/segnalazioni"
  echo "the server's reports of an xrun of its null sink or recorder during the session: $(wc -l <"$cartella/segnalazioni")"
  cut -d' ' -f4- "$cartella/segnalazioni" | sort | uniq -c | sed 's/^/  /'
  "$ascolto" "$1" "$(cat "$1.inizio")" "$cartella/richieste.log" "$cartella/modelli" "$2" "$3" \
    "$cartella/segnalazioni"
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
