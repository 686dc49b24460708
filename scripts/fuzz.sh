#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (AddressSanitizer and
# UndefinedBehaviorSanitizer on).
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     one target, or all side by side
#   scripts/fuzz.sh long HOURS                 every target for a total of HOURS
#                                              (a fraction too), FUZZ_JOBS at once
#   scripts/fuzz.sh --list                     the target names
# The programs are built with clang in build-fuzz (FUZZ_BUILD_DIR overrides).
# Each target's corpus grows in build-fuzz/fuzz-work/<target>/corpus, seeded
# from fuzz/corpus/<target>, fuzz/repro/<target> and the compiled data the
# target reads. A crash, a sanitizer report, a leak or an input running past
# FUZZ_TIMEOUT seconds (default 10) fails the run; the input is kept as
# build-fuzz/fuzz-work/<target>/crash-* (or timeout-*, leak-*, oom-*).
# FUZZ_JOBS targets run at once (default: the number of cores); FUZZ_RUNS ends a
# target after that many inputs; FUZZ_BUILD_JOBS bounds the build's parallel
# jobs (default: the number of cores). The text formats get the dictionaries
# the build writes from the compiled data (bin/fuzz-dict). Every run prints
# per target the inputs run, inputs a second, coverage and any finding; a
# long run ends with a table of them (also in build-fuzz/fuzz-work/long.txt).
# On one core (taskset -c 14 scripts/fuzz.sh long 1) the targets run in turn.
# FUZZ_BIN_DIR runs the programs, libraries and data of a copied bin folder
# as they are, without building (a long run goes on while the build changes).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
bin_dir="${FUZZ_BIN_DIR:-$build/bin}"
if [ -n "${FUZZ_BIN_DIR:-}" ]; then export LD_LIBRARY_PATH="$FUZZ_BIN_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"; fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Several shared libraries each link the static platform layer (see .ci/run).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_odr_violation=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

targets() {
  sed -n 's/^  \([a-z_]*\):Fuzz[A-Za-z]*$/\1/p' "$root/fuzz/CMakeLists.txt"
}

# Copies the build outputs that seed a target into its corpus.
build_seeds() {
  local name="$1" dest="$2" bin="$bin_dir" f
  case "$name" in
    # The small test dictionary only: the system's (200 KB) runs past the
    # length bound below and stays in the replay test.
    vetra_keyfile) cp -f "$bin/cindrel-test/CindrelModel.bin" "$dest/" 2>/dev/null || true ;;
    engine_weather|yieldset_weather|packed_reader)
      f="$(ls "$bin"/weather/*.bin 2>/dev/null | head -n 1)"
      [ -n "$f" ] && cp -f "$f" "$dest/" ;;
    yieldset_list) cp -f "$bin/NHRList.txt" "$dest/" 2>/dev/null || true ;;
    platform_ini) cp -f "$bin/Extora.INI" "$dest/" 2>/dev/null || true ;;
  esac
  return 0
}

# libFuzzer options of a target, on one line: the dictionary of its text
# format (when built), or a bound on the input length where size alone
# makes inputs slow (input-language seeds are cut under 2 KB: longer inputs
# repeat statements at twice the cost, short ones reached more of the reader).
target_options() {
  local dict="" options=""
  case "$1" in
    vetra_reader) dict=vetra; options="-max_len=2048" ;;
    platform_ini) dict=ini ;;
    formvane_dialogs) dict=screens ;;
    vetra_keyfile) options="-max_len=32768" ;;
  esac
  if [ -n "$dict" ] && [ -f "$bin_dir/fuzz-dict/$dict.dict" ]; then options="$options -dict=$bin_dir/fuzz-dict/$dict.dict"; fi
  echo "$options"
}

run_one() {
  local name="$1" seconds="$2" work="$build/fuzz-work/$1"
  local exe="$bin_dir/fuzz_$name"
  [ -x "$exe" ] || { echo "fuzz: no program $exe"; return 1; }
  mkdir -p "$work/corpus"
  build_seeds "$name" "$work/corpus"
  local seeds=()
  for d in "$root/fuzz/corpus/$name" "$root/fuzz/repro/$name"; do
    [ -d "$d" ] && seeds+=("$d")
  done
  local status=0 options started elapsed
  read -r -a options <<< "$(target_options "$name")"
  started="$(date +%s)"
  TERMOVA_BIN_DIR="$bin_dir" "$exe" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
    ${FUZZ_RUNS:+-runs="$FUZZ_RUNS"} -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" \
    "${options[@]}" "$work/corpus" "${seeds[@]}" > "$work/log" 2>&1 || status=$?
  elapsed=$(( $(date +%s) - started ))
  [ "$elapsed" -gt 0 ] || elapsed=1
  local done_line execs cov
  done_line="$(grep -a -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$work/log" | tail -n 1 || true)"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)"
  cov="$(echo "$done_line" | sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/cov \1, features \2, corpus \3/p')"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $name FAILED (exit $status): ${execs:-?} runs in ${elapsed} s; ${cov:-?}; log $work/log"
    grep -a -m 5 -E 'ERROR|runtime error|SUMMARY|Test unit written' "$work/log" | sed 's/^/fuzz:   /' || true
    return 1
  fi
  echo "fuzz: $name ok: ${execs:-?} runs in ${elapsed} s ($(( ${execs:-0} / elapsed )) a second); ${cov:-?}"
}

# Every target for a total of HOURS: FUZZ_JOBS at once, so each target gets
# HOURS x jobs / targets (all of HOURS when there are no more targets than jobs).
run_long() {
  local hours="$1" jobs="${FUZZ_JOBS:-$(nproc)}" count total each
  count="$(targets | wc -l)"
  total="$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')"
  [ "$total" -gt 0 ] || { echo "fuzz: long needs a number of hours above 0"; exit 1; }
  [ "$jobs" -le "$count" ] || jobs="$count"
  each=$(( total * jobs / count ))
  [ "$each" -ge 1 ] || each=1
  echo "fuzz: long run of ${hours} h: $count targets, $jobs at once, ${each} s each"
  local report="$build/fuzz-work/long.txt" status=0
  mkdir -p "$build/fuzz-work"
  targets | xargs -P "$jobs" -I{} "$0" --run-one {} "$each" | tee "$report.part" || status=1
  { echo "long run of ${hours} h ($jobs at once, ${each} s a target), $(date -u '+%Y-%m-%d %H:%M UTC')"
    cat "$report.part"; } > "$report"
  rm -f "$report.part"
  echo "fuzz: summary (also in $report)"
  sed 1d "$report" | sed 's/^fuzz: /  /'
  if grep -q FAILED "$report"; then
    echo "fuzz: findings kept in $build/fuzz-work/<target>/ (crash-*, timeout-*, leak-*, oom-*)"
    return 1
  fi
  echo "fuzz: no findings"
  return "$status"
}

# A long run reads this script afresh for every target: change it between runs.
case "${1:-all}" in
  --list) targets; exit 0 ;;
  --run-one) run_one "$2" "$3"; exit $? ;;
esac

target="${1:-all}"
seconds="${2:-60}"
if [ "$target" = long ] && [ -z "${2:-}" ]; then echo "fuzz: long HOURS"; exit 1; fi
command -v clang++ > /dev/null || { echo "fuzz: clang++ not found; scripts/install-deps.sh installs it"; exit 1; }
mkdir -p "$build"
if [ -n "${FUZZ_BIN_DIR:-}" ]; then
  [ -d "$FUZZ_BIN_DIR" ] || { echo "fuzz: no folder $FUZZ_BIN_DIR"; exit 1; }
elif [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTERMOVA_FUZZ=ON > "$build/fuzz-configure.log" 2>&1 || { cat "$build/fuzz-configure.log"; exit 1; }
fi
if [ -z "${FUZZ_BIN_DIR:-}" ]; then
  cmake --build "$build" --target fuzz_all -j "${FUZZ_BUILD_JOBS:-$(nproc)}" > "$build/fuzz-build.log" 2>&1 \
    || { tail -n 40 "$build/fuzz-build.log"; exit 1; }
fi

if [ "$target" = long ]; then
  run_long "$2"
elif [ "$target" = all ]; then
  targets | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} "$0" --run-one {} "$seconds"
else
  targets | grep -qx "$target" || { echo "fuzz: no target $target (scripts/fuzz.sh --list)"; exit 1; }
  run_one "$target" "$seconds"
fi
