#!/usr/bin/env bash
# Installs what is needed, builds everything and runs all tests.
#   scripts/build-and-test.sh [build-dir] [extra cmake options...] [-- ctest options...]
# The build and the tests use every core (nproc). With TERMOVA_PHASE_TIMES set
# to a file, the seconds of the build and of the tests are appended to it as
# "<TERMOVA_PHASE>build N" and "<TERMOVA_PHASE>tests N" lines (.ci/run prints them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"; shift || true
cmake_args=() ctest_args=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; ctest_args=("$@"); break; fi
  cmake_args+=("$1"); shift
done
phase_time() {
  if [ -n "${TERMOVA_PHASE_TIMES:-}" ]; then echo "${TERMOVA_PHASE:-}$1 $2" >> "$TERMOVA_PHASE_TIMES"; fi
}
"$root/scripts/install-deps.sh"
start=$SECONDS
cmake -S "$root" -B "$build" -G Ninja "${cmake_args[@]}"
cmake --build "$build" --parallel "$(nproc)"
phase_time build $((SECONDS - start))
start=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}" || status=$?
phase_time tests $((SECONDS - start))
exit "$status"
