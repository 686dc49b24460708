#!/usr/bin/env bash
# The examples and the light box give the same listings and summaries with
# their weighting factors fitted afresh (the factor cache off), fitted and
# written to an empty cache, and read back from that cache.
#   factor_cache_runs.sh BIN
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
bin="$1"
cache="$(mktemp -d)"
trap 'rm -rf "$cache"' EXIT
export RUN_A_ENV="TERMOVA_FACTOR_CACHE=off" RUN_B_ENV="XDG_CACHE_HOME=$cache"
"$root/scripts/compare-runs.sh" "$bin" "$bin"   # B fits and fills the cache
ls "$cache"/termova/factors/*.wf > /dev/null    # the light box's room is in it
"$root/scripts/compare-runs.sh" "$bin" "$bin"   # B reads it back
