#!/usr/bin/env bash
# Builds the client in Release and runs it headless: the start scene's logo hands over to the
# login scene, whose object tree is printed, and the client exits. Extra arguments go to the
# client (see build/run/app/cardclient --help), e.g. --data DIR for another data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/run --target cardclient -j "$(nproc)"
exec build/run/app/cardclient --seconds 4 --dump "$@"
