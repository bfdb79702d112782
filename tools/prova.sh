#!/usr/bin/env bash
# Installs what is missing, builds Trilvano twice (as released, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds, headless; the sanitizer build
# also gets two minutes of random real input. Then a minute of fuzzing for each reader of typed
# text and for the number words.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/dipendenze.sh --prove

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
(cd build && ctest --output-on-failure)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTRILVANO_SANITIZE=ON
cmake --build build-asan --parallel "$(nproc)"
(cd build-asan && ctest --output-on-failure)

bash tests/fuzz/fuzz.sh 60
