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

# One run of a command: its wall time and its CPU time (user + system), in
# milliseconds. The CPU time is the steadier figure on a machine that others
# share; the wall time is what a user waits.
time_run() {
  local t0 t1 cpu
  t0=$(date +%s%N)
  cpu=$( { TIMEFORMAT='%3U %3S'; time "$@"; } 2>&1 )
  t1=$(date +%s%N)
  awk -v w="$(( (t1 - t0) / 1000 ))" -v c="$cpu" 'BEGIN { split(c, a, " "); printf "%.3f %.3f\n", w / 1000, (a[1] + a[2]) * 1000 }'
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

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
# The two alternate, so that a change in the machine's load falls on both.
: >"$work/program_ms"
: >"$work/floor_ms"
for ((i = 0; i < runs; i++)); do
  time_run run_program >>"$work/program_ms"
  time_run run_floor >>"$work/floor_ms"
done
for what in wall cpu; do
  column=$([ "$what" = wall ] && echo 1 || echo 2)
  program=$(awk -v c="$column" '{ print $c }' "$work/program_ms" | median)
  floor=$(awk -v c="$column" '{ print $c }' "$work/floor_ms" | median)
  awk -v p="$program" -v f="$floor" -v what="$what" 'BEGIN {
    printf "%-4s program %.1f ms, write floor %.1f ms, ratio %.2f (goal: at most 1.25)\n", what, p, f, p / f }'
done

echo "== peak resident memory, median of $runs runs"
peak_kb() {  # pitch choice, maximum temperature
  for ((i = 0; i < runs; i++)); do
    printf '%s\n%s\n2\n' "$1" "$2" | /usr/bin/time -f '%M' -o "$work/rss" "$vaptab" >/dev/null
    cat "$work/rss"
  done | median
}
small=$(peak_kb 1 10)
large=$(peak_kb 1 1000)
wide=$(peak_kb 3 1000)
awk -v s="$small" -v l="$large" -v w="$wide" 'BEGIN {
  printf "1,000 rows (to 10 deg C) %d kB, 100,000 rows (to 1000 deg C) %d kB, ratio %.3f (goal: within 10%%)\n", s, l, l / s
  printf "1,000 rows to 1000 deg C (pitch 1) %d kB: the same temperatures with a hundredth of the rows\n", w }'
