#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/, replays the seeds and the inputs kept as regressions, then fuzzes each target.
# Fails on any crash, sanitizer report or oracle failure; the failing input is left in
# build-fuzz/artefatti/ (keep it in regressioni/<target>/ once the fault is mended).
# Usage: tests/fuzz/fuzz.sh [seconds per target | runs=N per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/../.."
cartella=tests/fuzz
costruzione=build-fuzz

limite=${1:-60}
shift || true
if [[ "$limite" =~ ^runs=([0-9]+)$ ]]; then
  quanto=(-runs="${BASH_REMATCH[1]}")
elif [[ "$limite" =~ ^[0-9]+$ ]]; then
  quanto=(-max_total_time="$limite")
else
  echo "usage: $0 [seconds | runs=N] [target...]" >&2
  exit 2
fi
bersagli=("$@")
[[ ${#bersagli[@]} -gt 0 ]] || bersagli=(fuzz_numero_scritto fuzz_numero_iniziale fuzz_lettere fuzz_parole fuzz_wav)

CXX=clang++-14 cmake -S "$cartella" -B "$costruzione" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$costruzione" --parallel 2

for bersaglio in "${bersagli[@]}"; do
  programma="$costruzione/$bersaglio"
  mapfile -t casi < <(find "$cartella/semi/$bersaglio" "$cartella/regressioni/$bersaglio" \
    -type f 2>/dev/null | sort)
  echo "== $bersaglio: ${#casi[@]} seeds and regression inputs"
  "$programma" "${casi[@]}" >"$costruzione/$bersaglio-ripresa.log" 2>&1 || {
    cat "$costruzione/$bersaglio-ripresa.log" >&2
    echo "FUZZ FAIL: $bersaglio on its seeds or regression inputs" >&2
    exit 1
  }
  corpus="$costruzione/corpus/$bersaglio"
  artefatti="$costruzione/artefatti/$bersaglio"
  mkdir -p "$corpus" "$artefatti"
  # The words need no long inputs: short ones run faster and reach every value as well.
  case $bersaglio in
    fuzz_lettere) lunghezza=64 ;;
    fuzz_parole) lunghezza=512 ;;
    *) lunghezza=4096 ;;
  esac
  inizio=$SECONDS
  if ! "$programma" "${quanto[@]}" -max_len=$lunghezza -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artefatti/" "$corpus" "$cartella/semi/$bersaglio" \
    >"$costruzione/$bersaglio.log" 2>&1; then
    tail -n 40 "$costruzione/$bersaglio.log" >&2
    echo "FUZZ FAIL: $bersaglio; the input is in $artefatti/" >&2
    exit 1
  fi
  eseguiti=$(sed -n 's/^stat::number_of_executed_units: *//p' "$costruzione/$bersaglio.log")
  echo "$bersaglio: ${eseguiti:-?} inputs in $((SECONDS - inizio)) s, no crash, no oracle failure"
done
echo "fuzz: ${#bersagli[@]} passed, 0 failed"
