#!/usr/bin/env bash
# The benchmarks: one table row against plain double, the whole program
# against the floor of one write per record, and the peak memory for a small
# and a large table.
#
#   bash bench/run.sh [BUILD_DIR]    (default: build-bench, configured and built here)
#
# RUNS (default 7) sets how many timed runs each median is taken over.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${RUNS:-7}

need() {  # command, Debian package
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y -qq "$2" >/dev/null || { apt-get update -qq && apt-get install -y -qq "$2" >/dev/null; }
  fi
  command -v "$1" >/dev/null 2>&1 || { echo "bench/run.sh: needs $1 (Debian: $2)" >&2; exit 1; }
}
need strace strace
[ -x /usr/bin/time ] || need /usr/bin/time time

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAPTAB_BUILD_BENCH=ON -DVAPTAB_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vaptab write_floor row_bench -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vaptab=$build/vaptab
# The program's own bytes, the same on every machine: Shift-JIS on a screen
# that is a file.
export LC_ALL=C

echo "== one table row"
"$build/bench/row_bench" --benchmark_min_time=0.5 | tail -n 1

# Median wall time of a command, in nanoseconds, over $runs runs.
median_ns() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    "$@"
    t1=$(date +%s%N)
    times+=($((t1 - t0)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

# The table for pitch 0.01 up to 1000 deg C (100,000 rows) on the screen,
# standard output a file.
answers=$'1\n1000\n2\n'
run_program() { printf '%s' "$answers" | "$vaptab" >"$work/out"; }
run_floor() { "$build/bench/write_floor" "$work/capture" "$work/sizes" >"$work/out"; }

printf '%s' "$answers" | "$vaptab" >"$work/capture"
printf '%s' "$answers" | strace -o "$work/trace" -e trace=write -e signal=none "$vaptab" >/dev/null
awk '/^write\(1,/ { print $NF }' "$work/trace" >"$work/sizes"
rows=$(tr -d '\r' <"$work/capture" | grep -acE '^ *-?[0-9]*\.[0-9]{3}  ' || true)
writes=$(wc -l <"$work/sizes")
run_floor
cmp -s "$work/out" "$work/capture" || { echo "bench/run.sh: the floor did not write the capture" >&2; exit 1; }

echo "== whole program: $rows rows, $(wc -c <"$work/capture") bytes in $writes writes, median of $runs runs"
program=$(median_ns run_program)
floor=$(median_ns run_floor)
awk -v p="$program" -v f="$floor" 'BEGIN {
  printf "program %.1f ms, write floor %.1f ms, ratio %.2f (goal: at most 1.25)\n", p / 1e6, f / 1e6, p / f }'

echo "== peak resident memory"
peak_kb() {  # maximum temperature
  printf '1\n%s\n2\n' "$1" | /usr/bin/time -f '%M' -o "$work/rss" "$vaptab" >/dev/null
  cat "$work/rss"
}
small=$(peak_kb 10)
large=$(peak_kb 1000)
awk -v s="$small" -v l="$large" 'BEGIN {
  printf "1,000 rows %d kB, 100,000 rows %d kB, ratio %.3f (goal: within 10%%)\n", s, l, l / s }'
