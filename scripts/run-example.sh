#!/usr/bin/env bash
# Installs what is needed, builds the system and runs the main job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --parallel "$(nproc)"
echo "run-example: the engine cannot simulate a building yet; the build succeeded and nothing further runs."
