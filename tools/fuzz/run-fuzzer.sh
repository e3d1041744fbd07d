#!/bin/sh
# Fuzzes the cost table reader with libFuzzer (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer).
#
#   tools/fuzz/run-fuzzer.sh SECONDS [JOBS]
#
# Configures and builds tests/fuzz/ in build-fuzz/ at the top of the source
# tree (reused on later runs), then fuzzes for SECONDS seconds in JOBS
# processes (default 1), starting from the seed files in tests/fuzz/corpus/
# and the inputs earlier runs kept in build-fuzz/corpus/. Inputs that crash
# or hang go to build-fuzz/artifacts/. Exits 0 when nothing was found,
# non-zero on a finding or when the build fails. Works from any directory.
set -eu

usage() {
    echo "usage: $0 SECONDS [JOBS]" >&2
    exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
seconds=$1
jobs=${2:-1}
case $seconds in '' | *[!0-9]*) usage ;; esac
case $jobs in '' | *[!0-9]*) usage ;; esac
[ "$seconds" -ge 1 ] && [ "$jobs" -ge 1 ] || usage

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seeds="$root/tests/fuzz/corpus"
dictionary="$root/tests/fuzz/cost_table.dict"

compiler=
for candidate in clang++ clang++-14; do
    if command -v "$candidate" >/dev/null 2>&1; then
        compiler=$(command -v "$candidate")
        break
    fi
done
if [ -z "$compiler" ]; then
    echo "run-fuzzer.sh: clang++ not found (Debian: apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
fi

mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" >"$build/configure.log" 2>&1 || {
        cat "$build/configure.log" >&2
        rm -f "$build/CMakeCache.txt" # configure afresh next time
        echo "run-fuzzer.sh: configuring the fuzz build failed" >&2
        exit 1
    }
fi
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" >"$build/build.log" 2>&1 || {
    cat "$build/build.log" >&2
    echo "run-fuzzer.sh: building the fuzzer failed" >&2
    exit 1
}

mkdir -p "$build/corpus" "$build/artifacts"
log="$build/last-run.log"
marker="$build/run-started"
touch "$marker"

# New inputs go to the first corpus folder, so the seed folder stays as it is
# in the source tree. Fork mode keeps going after libFuzzer's own limits and
# shares the corpus between the processes.
set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -dict="$dictionary" -artifact_prefix="$build/artifacts/" -print_final_stats=1
[ "$jobs" -gt 1 ] && set -- "$@" -fork="$jobs"

echo "run-fuzzer.sh: fuzzing the cost table reader for $seconds s in $jobs process(es)"
status=0
started=$(date +%s)
(cd "$build" && ./fuzz_cost_table "$@" "$build/corpus" "$seeds") >"$log" 2>&1 || status=$?
elapsed=$(($(date +%s) - started))

# The last status line ("#N ... cov: C ft: F corp: ... exec/s: E ...") has the totals.
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
executions=$(printf '%s\n' "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')
[ -n "$executions" ] || executions=$(grep -E '^stat::number_of_executed_units:' "$log" | tail -n 1 | awk '{print $2}' || true)
coverage=$(printf '%s\n' "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
features=$(printf '%s\n' "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
corpus=$(printf '%s\n' "$last" | sed -n 's/.* corp: \([0-9]*\).*/\1/p')
# One process prints its average rate at the end; in fork mode work it out.
rate=$(grep -E '^stat::average_exec_per_sec:' "$log" | tail -n 1 | awk '{print $2}' || true)
if [ -z "$rate" ] && [ -n "$executions" ] && [ "$elapsed" -gt 0 ]; then
    rate=$((executions / elapsed))
fi
echo "executions: ${executions:-?}  exec/s: ${rate:-?}  cov: ${coverage:-?}  ft: ${features:-?}  corpus: ${corpus:-?}"

found=$(find "$build/artifacts" -type f -newer "$marker" 2>/dev/null || true)
if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    # Show the report: the sanitizer or check message and the stack.
    grep -E -A 40 'ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error:|check failed:' "$log" | head -n 80 >&2 || true
    echo "result: FOUND A PROBLEM (libFuzzer exit status $status); full log: $log" >&2
    for file in $found; do
        echo "input: $file (run it again: $build/fuzz_cost_table $file)" >&2
        od -A x -t x1z -v "$file" | head -n 20 >&2
    done
    [ "$status" -ne 0 ] || status=1
    exit "$status"
fi
echo "result: no crash, hang or failed check"
