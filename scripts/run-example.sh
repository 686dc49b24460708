#!/usr/bin/env bash
# Installs what is needed, builds the system and runs the main job.
#
# The example building is the five-zone office written in Vetra
# (examples/office.inp): the launcher reads it, writes the engine's standard
# and control files, and loads the engine, which runs it on the measured
# Chicago O'Hare TMY3 year (data/weather/epw, packed at build time) through
# the program chain (LOADS, HVAC with its plant, ECONOMICS) of the control
# file, writes the listing, the report files and the run log, and prints the
# annual summary read back from the run's result files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja
# Only what the main job needs (the target main_job: the command, the
# engine and its data files); scripts/build-and-test.sh builds everything.
cmake --build "$build" --parallel "$(nproc)" --target main_job

bin="$build/bin"
run="$build/example"
rm -rf "$run"
mkdir -p "$run"
# runnagate reads the input, writes R.STD, R.CTL and R.NHK beside it and
# runs them.
cp "$root/examples/office.inp" "$run/R.inp"

weather="$bin/weather/Chicago_IL_TMY3.bin"
set +e
"$bin/runnagate" --engine-dir "$bin" "$run/R.inp" "$weather"
rc=$?
set -e
echo
echo "run-example: the office ran on $weather with result $rc."
echo "run-example: listing $run/R.SIM; report files R.lrp, R.srp and R.erp beside it."
exit "$rc"
