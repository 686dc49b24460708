#!/usr/bin/env bash
# Runs one example building over the year on every weather year of the
# build: the project's own synthetic years and the measured EPW years, each
# EPW given to runnagate as it is (so the conversion road runs too).
# Usage: examples-all-weather.sh RUNNAGATE BIN_DIR EPW_DIR EXAMPLE.inp [WEATHER]
# With WEATHER (a packed .bin or an EPW file), only that one year is run.
# Fails when a run ends with a status other than 0, when its listing holds an
# ERROR box or more than MAX_CAUTIONS (10) CAUTION boxes (on a real weather
# year: the constant-weather test years are exempt; the 5-minute bins'
# equipment-overload boxes are not counted), when its summary
# holds a value that is not a finite number, or, for an example with a
# direct-expansion or heat-pump system (a packaged or residential SYSTEM
# TYPE, or HEAT-SOURCE = HEAT-PUMP), when its seasonal COP is outside 1.5-8:
# the systems' cooling energy over the site's space-cooling electricity, and
# for a heat pump the heating energy less the supplemental heat over the
# space-heating electricity (each when that electricity is above 1 kWh).
set -uo pipefail
max_cautions="${MAX_CAUTIONS:-10}"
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

# Packaged DX types, the residential units, water-loop and terminal heat
# pumps; or any system heated by a heat pump.
dx=0
grep -qE 'TYPE *= *(PSZ|PMZS|PVAVS|PVVT|PTAC|HP|RESYS|RESYS2|RESVVT)\b' "$example" && dx=1
grep -qE 'HEAT-SOURCE *= *HEAT-PUMP' "$example" && dx=1
heat_pump=0
grep -qE 'HEAT-SOURCE *= *HEAT-PUMP' "$example" && heat_pump=1

# The seasonal COPs of a summary CSV, "cooling heating" (- when not run).
cops() {
  awk -F, -v hp="$1" '
    function v(s) { return s + 0 }
    $1 == "site" && $2 == "electricity: space cooling" { ec = v($4) }
    $1 == "site" && $2 == "electricity: space heating" { eh = v($4) }
    $1 == "site" && $2 == "electricity: ht pump supplem" { es = v($4) }
    $1 == "system" && $2 ~ / cooling energy$/ { qc += v($4) }
    $1 == "system" && $2 ~ / heating energy$/ { qh += v($4) }
    END {
      c = ec > 1 ? sprintf("%.3f", qc * 1e6 / (ec * 3412.14)) : "-"
      h = (hp == 1 && eh > 1) ? sprintf("%.3f", (qh * 1e6 - es * 3412.14) / (eh * 3412.14)) : "-"
      print c, h
    }' "$2"
}
outside() { awk -v c="$1" 'BEGIN { exit !(c != "-" && (c < 1.5 || c > 8)) }'; }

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
  else
    cautions=$(grep -c '\*\*CAUTION\*\*' "$run/R.SIM")
    # An hour whose coil energy is more than the system's capacity could
    # deliver in its twelve 5-minute intervals ("could not successfully
    # allocate all energy to the 5-minute bins ... because of an equipment
    # overload") tells of a system smaller than that climate's loads (the
    # wizard examples are sized for Chicago's design days and overload on
    # the synthetic Phoenix and Denver years): a fact of the building, not
    # of the run, so those boxes are not counted.
    overloads=$(grep -c 'allocate all energy to the 5-minute bins during' "$run/R.SIM")
    cautions=$((cautions - overloads))
    # The constant-weather test years (CE...ATM2: one temperature all year,
    # far beyond any design day) overload every system sized for the site's
    # design days, and their CAUTIONs say so: the limit is for real years.
    limit="$max_cautions"
    case "$(basename "$w")" in CE*ATM2.*) limit=1000000 ;; esac
    if [ "$cautions" -gt "$limit" ]; then
      why="$cautions CAUTION boxes in the listing (at most $max_cautions)"
    elif [ "$dx" -eq 1 ]; then
      read -r cool heat < <(cops "$heat_pump" "$run/summary.csv")
      if outside "$cool"; then
        why="a seasonal cooling COP of $cool (1.5-8)"
      elif outside "$heat"; then
        why="a seasonal heating COP of $heat (1.5-8)"
      fi
    fi
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name on $(basename "$w"): $why"
    tail -n 20 "$run/out.txt"
    failed=1
  else
    extra=""
    [ "$dx" -eq 1 ] && extra=" (seasonal COP cooling $cool, heating $heat)"
    echo "ok   $name on $(basename "$w")$extra"
  fi
done
exit "$failed"
