#!/usr/bin/env bash
# Installs what is needed, builds the system and runs the main job.
#
# The example building is a one-space box written in Vetra with one
# summation system (examples/box-sum.inp): the launcher reads it, writes the
# engine's standard and control files, and loads the engine, which runs it on
# the measured Chicago O'Hare TMY3 year (data/weather/epw, packed at build
# time) through the program chain (LOADS, HVAC, ECONOMICS) of the control
# file, and writes the listing, the report files and the run log.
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
# The one-space box with a SUM system: runnagate reads the input, writes
# R.STD, R.CTL and R.NHK beside it and runs them.
cp "$root/examples/box-sum.inp" "$run/R.inp"

weather="$bin/weather/Chicago_IL_TMY3.bin"
set +e
"$bin/runnagate" --engine-dir "$bin" "$run/R.inp" "$weather"
rc=$?
set -e
echo
echo "run-example: the engine ran its run control on $weather with result $rc;"
echo "run-example: the loads program simulated the box (design file $run/R.DSN), the HVAC program its"
echo "run-example: summation system over the year (system reports $run/R.srp); economics followed."
echo "run-example: Listing: $run/R.SIM"
