#!/usr/bin/env bash
# Installs what is missing, builds the game (Release, without tests and benchmarks) and makes
# its Debian package in build/release: motostreet_VERSION-1_ARCH.deb. Prints its name, size
# and control information. Install it with: sudo apt install ./build/release/motostreet_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOTOSTREET_BENCH=OFF -DMOTOSTREET_TESTS=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/motostreet_*.deb
(cd "$build" && cpack -G DEB)

deb=$(ls "$build"/motostreet_*.deb)
echo
echo "package: $deb ($(du -h "$deb" | cut -f1), $(stat -c %s "$deb") bytes)"
dpkg-deb -I "$deb"
