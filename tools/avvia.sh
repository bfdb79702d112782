#!/usr/bin/env bash
# Installs what is missing, builds Trilvano and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/dipendenze.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target trilvano
exec ./build/trilvano
