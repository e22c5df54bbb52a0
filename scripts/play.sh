#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it at the splash. Extra
# arguments go to the game, e.g. scripts/play.sh --level 2
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOTOSTREET_BENCH=OFF >/dev/null
cmake --build build/release --target motostreet
exec build/release/src/app/motostreet "$@"
