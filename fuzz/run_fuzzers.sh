#!/usr/bin/env bash
# Runs each fuzz target for a set time from its seed corpus and its growing corpus, a few at a
# time, and prints one line per target (executions, corpus size, crashes). Exits 1 when any
# target found a crash (the input is kept under BUILD/fuzz/crashes/) or did not run.
#
#   fuzz/run_fuzzers.sh BUILD SECONDS [TARGET...]    (default: every target)
# Environment: FUZZ_JOBS (targets at once, default 2), FUZZ_FLAGS (more libFuzzer flags).
set -uo pipefail
build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(inflate archive picture map level_text sound_source sim_script replay packet)
jobs=${FUZZ_JOBS:-2}
out="$build/fuzz"
mkdir -p "$out/crashes" "$out/logs"

# Sanitizer findings stop the target; libFuzzer keeps the input that caused them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local t=$1 bin="$out/fuzz-$1" dict=() 
  [[ -f "$here/$t.dict" ]] && dict=(-dict="$here/$t.dict")
  mkdir -p "$out/corpus/$t" "$out/seeds/$t"
  # -timeout: one input running this long is a hang; -rss_limit_mb: a memory blow-up.
  "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$t-" "${dict[@]}" ${FUZZ_FLAGS:-} \
    "$out/corpus/$t" "$out/seeds/$t" >"$out/logs/$t.log" 2>&1
  echo $? >"$out/logs/$t.rc"
}

for t in "${targets[@]}"; do
  if [[ ! -x "$out/fuzz-$t" ]]; then
    echo "fuzz: no target $out/fuzz-$t" >&2
    exit 1
  fi
done

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [[ $running -ge $jobs ]]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  rc=$(cat "$out/logs/$t.rc" 2>/dev/null || echo 1)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  if [[ $rc -eq 0 ]]; then
    printf 'fuzz %-11s ok     %10s executions in %ss, corpus %s\n' "$t" "${execs:-?}" "$seconds" "$corpus"
  else
    status=1
    printf 'fuzz %-11s FAILED %10s executions (exit %s); see %s\n' "$t" "${execs:-?}" "$rc" "$log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz fault|artifact_prefix|Test unit written)' "$log" | head -8
  fi
done
exit $status
