#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time from its seed
# corpus, as many at once as the machine has cores (so each target gets a
# core of its own for its whole time). Fails when any target reports a
# crash, a leak, a sanitizer finding, an input running over the per-input
# time limit or the memory limit; the input that did it is printed as
# Base64, with the command that replays it.
#
#   fuzz/run_fuzzers.sh                       every target, 5 minutes each
#   FUZZ_SECONDS=600 fuzz/run_fuzzers.sh pass one target, longer
#
# Six targets of 300 s take 5 minutes on six cores or more, 15 on two.
#
# Environment: FUZZ_SECONDS (300), FUZZ_JOBS (targets at once: the number of
# cores), FUZZ_BUILD_JOBS (compile jobs: the number of cores),
# FUZZ_INPUT_TIMEOUT (10, seconds per input), FUZZ_BUILD (build-fuzz),
# FUZZ_WORK (a fresh temporary directory; new inputs the fuzzers find are
# kept there, not in the committed corpus).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-300}
jobs=${FUZZ_JOBS:-$(nproc)}
build_jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
input_timeout=${FUZZ_INPUT_TIMEOUT:-10}
build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/zodraw-fuzz.XXXXXX")}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pass feeding push_pull png base64 bitmap)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZODRAW_FUZZ=ON \
  -DZODRAW_BUILD_TESTS=OFF -DZODRAW_BUILD_TOOLS=OFF -DZODRAW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$build_jobs" --target "${targets[@]/#/fuzz_}"

# Per target: the longest input it is given, and extra options.
declare -A max_len=([pass]=16384 [feeding]=16384 [push_pull]=8192 [png]=16384 [base64]=8192 [bitmap]=4096)
declare -A extra=([pass]="-dict=fuzz/pass.dict" [feeding]="-dict=fuzz/pass.dict")
# Seeds besides fuzz/corpus/TARGET.
declare -A seeds=([feeding]="fuzz/corpus/pass")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

echo "fuzzing ${targets[*]} for ${seconds} s each, $jobs at a time; work directory $work"
fuzz_one() {
  local target=$1 status=0
  # The first directory receives what the fuzzer finds; the seeds are read only.
  # shellcheck disable=SC2086
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$input_timeout" \
    -rss_limit_mb=2048 -max_len="${max_len[$target]}" ${extra[$target]:-} \
    -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
    "$work/$target/corpus" "fuzz/corpus/$target" ${seeds[$target]:-} >"$work/$target/log" 2>&1 || status=$?
  echo "$status" >"$work/$target/status"
}
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  # A free core first: a target started beside more than the machine has
  # would get only part of one for its time.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$work/$target/status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log" | tail -1)
  found=$(find "$work/$target/corpus" -type f | wc -l)
  echo "fuzz_$target: exit $status, ${runs:-0} executions, $found new inputs kept"
  artifacts=$(find "$work/$target/artifacts" -type f | sort)
  if [ "$status" -ne 0 ] || [ -n "$artifacts" ]; then
    failed=1
    echo "---- fuzz_$target failed; end of its log:"
    tail -n 60 "$work/$target/log"
    for artifact in $artifacts; do
      echo "---- reproducer $(basename "$artifact") ($(wc -c <"$artifact") bytes), Base64:"
      base64 -w 76 "$artifact"
      echo "---- replay: base64 -d > input <<'EOF' ... EOF; $build/fuzz/fuzz_$target input"
      echo "     or, without clang: build/fuzz/fuzz_replay_$target input"
    done
  fi
done
exit "$failed"
