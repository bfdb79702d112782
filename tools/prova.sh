#!/usr/bin/env bash
# Installs what is missing, builds Trilvano twice (as released, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds, headless; the release build
# also makes the Debian package and tries it on this system, the sanitizer build also gets two
# minutes of random real input. Then a minute of fuzzing for each reader of typed text and for
# the number words.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/dipendenze.sh --prove

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build --parallel "$(nproc)"
(cd build && ctest --output-on-failure)
# The Debian package, made from this build, installed, run and purged (as root only).
bash tests/pacchetto/pacchetto.sh build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTRILVANO_SANITIZE=ON
cmake --build build-asan --parallel "$(nproc)"
(cd build-asan && ctest --output-on-failure)

bash tests/fuzz/fuzz.sh 60
