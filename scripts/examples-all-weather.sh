#!/usr/bin/env bash
# Runs one example building over the year on every weather year of the
# build: the project's own synthetic years and the measured EPW years, each
# EPW given to runnagate as it is (so the conversion road runs too).
# Usage: examples-all-weather.sh RUNNAGATE BIN_DIR EPW_DIR EXAMPLE.inp [WEATHER]
# With WEATHER (a packed .bin or an EPW file), only that one year is run.
# Fails when a run ends with a status other than 0, when its listing holds an
# ERROR box, or when its summary holds a value that is not a finite number.
set -uo pipefail
runnagate="$1" bin="$2" epw_dir="$3" example="$4" only="${5:-}"
name="$(basename "$example" .inp)"
work="${TMPDIR:-/tmp}/examples-all-weather-$name-$$"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

weathers=()
if [ -n "$only" ]; then
  weathers=("$only")
else
while read -r kw city _; do
  [ "$kw" = city ] && weathers+=("$bin/weather/$city.bin")
done < "$(dirname "$0")/../data/weather/cities.txt"
for f in "$epw_dir"/*.epw; do weathers+=("$f"); done
fi

failed=0
for w in "${weathers[@]}"; do
  run="$work/$(basename "$w")"
  mkdir -p "$run"
  cp "$example" "$run/R.inp"
  "$runnagate" --engine-dir "$bin" --no-progress --summary-csv "$run/summary.csv" \
    "$run/R.inp" "$w" > "$run/out.txt" 2>&1
  rc=$?
  why=""
  if [ "$rc" -ne 0 ]; then
    why="status $rc"
  elif grep -q '\*\*ERROR\*\*' "$run/R.SIM"; then
    why="an ERROR box in the listing"
  elif [ ! -s "$run/summary.csv" ]; then
    why="no summary"
  elif grep -qiE ',(-?nan|-?inf)[^,]*$' "$run/summary.csv"; then
    why="a summary value that is not a number"
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name on $(basename "$w"): $why"
    tail -n 20 "$run/out.txt"
    failed=1
  else
    echo "ok   $name on $(basename "$w")"
  fi
done
exit "$failed"
