#!/usr/bin/env bash
# The campaign's whole span checked for the seeds given (1 and 2 when none):
# each seed's four hundred years played by an authority, every tenth yearly
# save loaded in a fresh process and saved again to the same bytes, and a
# client replaying the authority at 2 and at 5 frames a day, every month
# compared. Builds the release benchmarks first (build/release, clang) and
# runs the seeds side by side, three processes a seed (the authority and its
# two clients); each seed's report goes to
# build/release/whole_span_<seed>.txt. Exits non-zero when a seed fails.
# Hours of processor time: not part of ./check.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VASTMERE_RELEASE_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVASTMERE_TESTS=OFF -DVASTMERE_BENCH=ON >/dev/null
cmake --build "$build" -j "${VASTMERE_JOBS:-4}" --target bench_whole_span
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2)
pids=()
for seed in "${seeds[@]}"; do
  "$build/bench/bench_whole_span" --benchmark_filter="^BM_CampaignWholeSpanChecked/$seed/" \
    >"$build/whole_span_$seed.txt" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  report="$build/whole_span_${seeds[$i]}.txt"
  # A seed holds when its check ran to the last replay and raised no error.
  if wait "${pids[$i]}" && grep -q "a client at 5 frames a day" "$report" &&
     ! grep -q 'error_message\|ERROR OCCURRED' "$report"; then
    echo "seed ${seeds[$i]}: the whole span holds together"
  else
    echo "seed ${seeds[$i]}: FAILED (see $build/whole_span_${seeds[$i]}.txt)"
    status=1
  fi
done
exit $status
