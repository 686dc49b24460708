#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (AddressSanitizer and
# UndefinedBehaviorSanitizer on).
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     one target, or all side by side
#   scripts/fuzz.sh --list                     the target names
# The programs are built with clang in build-fuzz (FUZZ_BUILD_DIR overrides).
# Each target's corpus grows in build-fuzz/fuzz-work/<target>/corpus, seeded
# from fuzz/corpus/<target>, fuzz/repro/<target> and the compiled data the
# target reads. A crash, a sanitizer report, a leak or an input running past
# FUZZ_TIMEOUT seconds (default 10) fails the run; the input is kept as
# build-fuzz/fuzz-work/<target>/crash-* (or timeout-*, leak-*, oom-*).
# FUZZ_JOBS targets run at once (default: the number of cores); FUZZ_RUNS ends a
# target after that many inputs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Several shared libraries each link the static platform layer (see .ci/run).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_odr_violation=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

targets() {
  sed -n 's/^  \([a-z_]*\):Fuzz[A-Za-z]*$/\1/p' "$root/fuzz/CMakeLists.txt"
}

# Copies the build outputs that seed a target into its corpus.
build_seeds() {
  local name="$1" dest="$2" bin="$build/bin" f
  case "$name" in
    vetra_keyfile) cp -f "$bin/VetraKey.bin" "$bin/cindrel-test/CindrelModel.bin" "$dest/" 2>/dev/null || true ;;
    engine_weather|yieldset_weather|packed_reader)
      f="$(ls "$bin"/weather/*.bin 2>/dev/null | head -n 1)"
      [ -n "$f" ] && cp -f "$f" "$dest/" ;;
    yieldset_list) cp -f "$bin/NHRList.txt" "$dest/" 2>/dev/null || true ;;
    platform_ini) cp -f "$bin/Extora.INI" "$dest/" 2>/dev/null || true ;;
  esac
  return 0
}

run_one() {
  local name="$1" seconds="$2" work="$build/fuzz-work/$1"
  local exe="$build/bin/fuzz_$name"
  [ -x "$exe" ] || { echo "fuzz: no program $exe"; return 1; }
  mkdir -p "$work/corpus"
  build_seeds "$name" "$work/corpus"
  local seeds=()
  for d in "$root/fuzz/corpus/$name" "$root/fuzz/repro/$name"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  local status=0
  TERMOVA_BIN_DIR="$build/bin" "$exe" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
    ${FUZZ_RUNS:+-runs="$FUZZ_RUNS"} -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/corpus" "${seeds[@]}" > "$work/log" 2>&1 || status=$?
  local done_line execs
  done_line="$(grep -a -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$work/log" | tail -n 1 || true)"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $name FAILED (exit $status), log $work/log"
    grep -a -m 5 -E 'ERROR|runtime error|SUMMARY|Test unit written' "$work/log" | sed 's/^/fuzz:   /' || true
    return 1
  fi
  echo "fuzz: $name ok: ${execs:-?} runs; cov:${done_line#*cov:}"
}

case "${1:-all}" in
  --list) targets; exit 0 ;;
  --run-one) run_one "$2" "$3"; exit $? ;;
esac

target="${1:-all}"
seconds="${2:-60}"
command -v clang++ > /dev/null || { echo "fuzz: clang++ not found; scripts/install-deps.sh installs it"; exit 1; }
mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTERMOVA_FUZZ=ON > "$build/fuzz-configure.log" 2>&1 || { cat "$build/fuzz-configure.log"; exit 1; }
fi
cmake --build "$build" --target fuzz_all -j "$(nproc)" > "$build/fuzz-build.log" 2>&1 \
  || { tail -n 40 "$build/fuzz-build.log"; exit 1; }

if [ "$target" = all ]; then
  targets | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} "$0" --run-one {} "$seconds"
else
  targets | grep -qx "$target" || { echo "fuzz: no target $target (scripts/fuzz.sh --list)"; exit 1; }
  run_one "$target" "$seconds"
fi
