#!/usr/bin/env bash
# Runs the examples (and the launcher's light box) through two builds of the
# command, or through one build in two settings, and compares their listings
# and CSV summaries with the run's date and time and its time figures masked.
#   scripts/compare-runs.sh [--weather FILE] BIN_A BIN_B
# BIN_A and BIN_B are build bin folders (with runnagate and its data files).
# RUN_A_ENV and RUN_B_ENV, if set, are space-separated NAME=VALUE settings
# given to the runs of A and of B (for one build with the factor cache off and
# on, say). Prints each difference and exits 1 on any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
weather=""
if [ "${1:-}" = "--weather" ]; then weather="$2"; shift 2; fi
if [ $# -ne 2 ]; then echo "usage: compare-runs.sh [--weather FILE] BIN_A BIN_B" >&2; exit 64; fi
a="$(cd "$1" && pwd)"; b="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
inputs=("$root"/examples/*.inp "$root/outside/runnagate/bench/inputs/light-box.inp")
# Date and time stamps, and the run's own timings, differ from run to run.
mask() {
  sed -E -e 's#[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} +[0-9]{1,2}:[0-9]{2}:[0-9]{2}#DATE#g' \
         -e 's#(Time \(sec\) =) *[0-9.]+#\1 T#g' -e 's#(elapsed time of) *[0-9.]+#\1 T#g' "$1"
}
status=0
for input in "${inputs[@]}"; do
  name="$(basename "$input" .inp)"
  w="${weather:-$a/weather/Chicago_IL_TMY3.bin}"
  for side in A B; do
    bin="$a"; envs="${RUN_A_ENV:-}"
    if [ "$side" = B ]; then bin="$b"; envs="${RUN_B_ENV:-}"; fi
    out="$work/$side/$name"
    mkdir -p "$out"
    # shellcheck disable=SC2086
    if ! env $envs "$bin/runnagate" --quiet --engine-dir "$bin" --run-dir "$out" \
         --summary-csv "$out/summary.csv" "$input" "$w" > "$out/stdout" 2>&1; then
      echo "compare-runs: $name did not finish with $side ($bin)"; cat "$out/stdout"; status=1; continue 2
    fi
    mask "$out/$name.SIM" > "$out/listing"
    grep -v '^run,' "$out/summary.csv" > "$out/summary" || true
  done
  for f in listing summary; do
    if ! diff -u "$work/A/$name/$f" "$work/B/$name/$f" > "$work/$name.$f.diff"; then
      echo "compare-runs: $name: the ${f}s differ"; head -40 "$work/$name.$f.diff"; status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "compare-runs: ${#inputs[@]} runs alike"
exit "$status"
