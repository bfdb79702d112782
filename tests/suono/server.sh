# A PulseAudio server of our own whose only sink is a null sink named $2, in the folder $1;
# sets `server` to its process and points PULSE_SERVER (and HOME) at it.
# Sourced by the sound test and the benchmark.
avvia_pulseaudio() {
  local cartella=$1 sink=$2
  export HOME=$cartella XDG_RUNTIME_DIR=$cartella
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-native-protocol-unix socket=$cartella/native auth-anonymous=1" \
    --load="module-null-sink sink_name=$sink" >"$cartella/pulseaudio.log" 2>&1 &
  server=$!
  export PULSE_SERVER=unix:$cartella/native
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat "$cartella/pulseaudio.log" >&2
  return 1
}
