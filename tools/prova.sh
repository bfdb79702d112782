#!/usr/bin/env bash
# The tests, headless, after installing what is missing.
#
#   bash tools/prova.sh             the quick run, for every change: Trilvano built with the
#                                   release build's options but lighter optimisation (-O1, which
#                                   compiles faster) and its suite but the slowest tests (label
#                                   `completo`), with a sound session of 40 answers; then the
#                                   pure logic (number words, the registro) built with
#                                   AddressSanitizer and UndefinedBehaviorSanitizer, which builds
#                                   beside the suite at a lower priority.
#   bash tools/prova.sh --completo  everything, as CI runs it: the whole suite in both builds
#                                   with the long sound sessions (200 answers in the release
#                                   build), two minutes of random real input for the sanitizer
#                                   build, the Debian package made, installed, run and purged
#                                   (as root), and a minute of fuzzing for each reader of typed
#                                   text and for the number words.
#
# Tests that share nothing (each starts its own X server, bus and sound server) run two at a
# time; those that must not overlap hold a lock (tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

completo=0
case "${1:-}" in
  "") ;;
  --completo) completo=1 ;;
  *)
    echo "uso: bash tools/prova.sh [--completo]" >&2
    exit 2
    ;;
esac

bash tools/dipendenze.sh --prove

inizio=$SECONDS
tempo() { printf '%d min %02d s' $(((SECONDS - inizio) / 60)) $(((SECONDS - inizio) % 60)); }
passo() { echo "==> [$(tempo)] $*"; }

nuclei=$(nproc)
configura=()
# A second build of the same sources, or of an unchanged file, comes from the compiler cache.
if command -v ccache >/dev/null; then
  configura+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD
fi

if [[ $completo -eq 1 ]]; then
  risposte=200
else
  risposte=40
  # Ten minutes on two cores leave room for one full build only: the same program, optimised
  # less and without debugging information, and not the benchmark, which only the complete
  # run times. The complete run builds as released.
  configura+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DTRILVANO_MISURA=OFF)
fi

passo "release build"
cmake -S . -B build "${configura[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DTRILVANO_RISPOSTE_SESSIONE=$risposte >/dev/null
cmake --build build --parallel "$nuclei"

cmake -S . -B build-asan "${configura[@]}" -DCMAKE_BUILD_TYPE=Debug -DTRILVANO_SANITIZE=ON >/dev/null

if [[ $completo -eq 0 ]]; then
  # The sanitizer build of the tests of pure logic (label `nucleo`: no screen, so no build of
  # the screens' libraries), beside the release tests, which mostly wait on the X server and
  # the sound server. The complete run gives the sanitizers every test.
  mapfile -t bersagli < <(ctest --test-dir build -N -L nucleo | sed -n 's/^ *Test *#[0-9]*: //p')
  passo "sanitizer build of ${#bersagli[@]} tests, in the background"
  nice -n 10 cmake --build build-asan --parallel "$nuclei" --target "${bersagli[@]}" \
    >build-asan.log 2>&1 &
  costruzione_asan=$!
fi

esito=0
# The quick run leaves out the tests labelled `completo`: the real screen reader, double clicks
# on every box with both cores busy, sounds of half a minute.
scelta=()
[[ $completo -eq 1 ]] || scelta=(-LE completo)
passo "release build: the whole suite"
(cd build && ctest --output-on-failure --parallel "$nuclei" "${scelta[@]}") || esito=1

if [[ $completo -eq 1 ]]; then
  # The Debian package, made from this build, installed, run and purged (as root only).
  passo "the Debian package"
  bash tests/pacchetto/pacchetto.sh build || esito=1

  passo "sanitizer build"
  cmake --build build-asan --parallel "$nuclei"
  passo "sanitizer build: the whole suite"
  (cd build-asan && ctest --output-on-failure --parallel "$nuclei") || esito=1

  passo "fuzzing"
  bash tests/fuzz/fuzz.sh 60 || esito=1
else
  if ! wait "$costruzione_asan"; then
    cat build-asan.log >&2
    echo "the sanitizer build failed" >&2
    exit 1
  fi
  passo "sanitizer build: the tests of pure logic"
  (cd build-asan && ctest --output-on-failure --parallel "$nuclei" -L nucleo) || esito=1
fi

if [[ $esito -eq 0 ]]; then
  passo "all passed"
else
  passo "SOME TESTS FAILED (see above)"
fi
exit $esito
