#!/usr/bin/env bash
# Installs what is needed, builds the system and runs the main job.
#
# The engine cannot simulate a building yet: the loads, air-side, plant and
# economics programs and the input processor's standard-file writer are still
# to come. This runs the furthest step that exists end to end: the launcher
# loads the engine, which sets up a run on the measured Chicago O'Hare TMY3
# year (data/weather/epw, packed at build time), follows the program chain
# (LOADS, HVAC, ECONOMICS) of the control file, notes each program that is not
# built yet in the listing, and writes the listing and run log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --parallel "$(nproc)"

bin="$build/bin"
run="$build/example"
rm -rf "$run"
mkdir -p "$run"
# One LOADS step; the engine chains HVAC and ECONOMICS after it.
"$bin/kelvoparse-ctl" "$run/R.CTL" 1:1
# No input processor yet: a placeholder standard file of empty records, long
# enough to hold the start of every program's data (records 1, 43 and 122).
python3 - "$run/R.STD" <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    for _ in range(130):
        f.write(struct.pack("<iii", 4, 0, 4))
PY

weather="$bin/weather/Chicago_IL_TMY3.bin"
set +e
"$bin/runnagate" --engine-dir "$bin" "$run/R" "$weather"
rc=$?
set -e
echo
echo "run-example: the engine ran its run control on $weather with result $rc;"
echo "run-example: no simulation program is built yet, so there are no results. Listing: $run/R.SIM"
