#!/bin/sh
# Runs every fuzz target of a build for a long while, one after the other,
# each on as many processes as asked, and prints per target the runs, the
# runs a second and the findings (crashes, leaks, time-outs, out-of-memory).
# Not part of ./check: its short runs are the fuzz.* tests.
#
#   tests/fuzz/run_long.sh [-b build] [-t seconds] [-j processes] [target...]
#
# The build must have been configured with -DVASTMERE_FUZZ=ON (./check's
# build/check is). Defaults: build/check, 600 seconds a target, every core.
# New inputs go into <build>/tests/fuzz/found/<target> as in ./check, the
# findings beside them as <target>-crash-..., and each run's output into
# <build>/tests/fuzz/long/<target>.log.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=build/check
seconds=600
jobs=$(nproc 2>/dev/null || echo 1)
while getopts b:t:j: option; do
    case $option in
        b) build=$OPTARG ;;
        t) seconds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        *) echo "usage: $0 [-b build] [-t seconds] [-j processes] [target...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

fuzz=$build/tests/fuzz
if [ ! -d "$fuzz" ]; then
    echo "$fuzz does not exist: build with -DVASTMERE_FUZZ=ON first" >&2
    exit 2
fi
if [ $# -eq 0 ]; then
    set --
    for binary in "$fuzz"/fuzz_*; do
        [ -x "$binary" ] && set -- "$@" "$(basename "$binary" | sed 's/^fuzz_//')"
    done
fi

mkdir -p "$fuzz/long"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
printf '%-20s %12s %10s %9s\n' target runs exec/s findings
total_findings=0
for target in "$@"; do
    binary=$fuzz/fuzz_$target
    if [ ! -x "$binary" ]; then
        printf '%-20s %s\n' "$target" "no such target"
        continue
    fi
    found=$fuzz/found/$target
    mkdir -p "$found"
    log=$fuzz/long/$target.log
    before=$(ls "$fuzz/found" | grep -c "^$target-" || true)
    # -fork keeps going past a finding and spreads the runs over the jobs;
    # each child's statistics go to the log.
    options=
    [ -f "$here/$target.options" ] && options=$(cat "$here/$target.options")
    seeds="$here/corpus/$target"
    [ -d "$here/seeds/$target" ] && seeds="$seeds $here/seeds/$target"
    # shellcheck disable=SC2086
    "$binary" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $options \
        -artifact_prefix="$fuzz/found/$target-" "$found" $seeds >"$log" 2>&1 || true
    after=$(ls "$fuzz/found" | grep -c "^$target-" || true)
    findings=$((after - before))
    total_findings=$((total_findings + findings))
    # The fork mode's last status line: "#N: cov: ... exec/s E ..."
    runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
    rate=$(grep -o 'exec/s:\{0,1\} [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
    printf '%-20s %12s %10s %9s\n' "$target" "${runs:-?}" "${rate:-?}" "$findings"
done
echo "findings in all: $total_findings (see $fuzz/found)"
