#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmarks: one table row against plain double, the whole program
# against the floor of one write per record on all cores, on two and on one,
# for the native and the software extended path, the peak memory for a
# small and a large table, and printed pages as a PDF (bench/pdf_pages.sh).
#
#   bash bench/run.sh [BUILD_DIR]    (default: build-bench, configured and built here;
#                                     the software path goes to BUILD_DIR-soft)
#
# RUNS (default 7) sets how many timed runs each median is taken over;
# SOFT=0 leaves the software path out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
soft_build=$build-soft
runs=${RUNS:-7}
soft=${SOFT:-1}

need() {  # command, Debian package
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y -qq "$2" >/dev/null || { apt-get update -qq && apt-get install -y -qq "$2" >/dev/null; }
  fi
  command -v "$1" >/dev/null 2>&1 || { echo "bench/run.sh: needs $1 (Debian: $2)" >&2; exit 1; }
}
need strace strace
need taskset util-linux
[ -x /usr/bin/time ] || need /usr/bin/time time

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAPTAB_BUILD_BENCH=ON -DVAPTAB_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vaptab write_floor row_bench -j "$jobs" >/dev/null
if [ "$soft" = 1 ]; then
  cmake -S . -B "$soft_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAPTAB_SOFT_EXTENDED=ON \
    -DVAPTAB_BUILD_BENCH=OFF -DVAPTAB_BUILD_TESTS=OFF >/dev/null
  cmake --build "$soft_build" --target vaptab -j "$jobs" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
floor=$build/bench/write_floor
# The program's own bytes, the same on every machine: Shift-JIS on a screen
# that is a file.
export LC_ALL=C

echo "== one table row"
"$build/bench/row_bench" --benchmark_min_time=0.5 | grep -E '^(row: |rows in chunks|checked row: |alternating passes)'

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

# The cores a run may use: "all", or a list for taskset -c.
on_cores() {  # cores, command...
  local cores=$1
  shift
  if [ "$cores" = all ]; then "$@"; else taskset -c "$cores" "$@"; fi
}
core_count() {  # cores
  if [ "$1" = all ]; then nproc; else taskset -c "$1" nproc; fi
}

# The table for pitch 0.01 up to 1000 deg C (100,000 rows) on the screen,
# standard output a file.
answers=$'1\n1000\n2\n'

# The whole program against its floor, for one build on each set of cores.
# The floor is taken from the program's own write calls (strace -f, so that
# no thread's write is missed), and checked to give back the same bytes.
whole_program() {  # label, build dir, cores...
  local label=$1 dir=$2
  shift 2
  local vaptab=$dir/bin/vaptab
  printf '%s' "$answers" | "$vaptab" >"$work/capture"
  # The size asked for is the third argument (the data itself left out with
  # -s 0): with threads, a call's result may come on a line of its own.
  printf '%s' "$answers" | strace -f -s 0 -o "$work/trace" -e trace=write -e signal=none "$vaptab" >/dev/null
  sed -nE 's/^([0-9]+ +)?write\(1, ""(\.\.\.)?, ([0-9]+).*/\3/p' "$work/trace" >"$work/sizes"
  local rows writes
  rows=$(tr -d '\r' <"$work/capture" | grep -acE '^ *-?[0-9]*\.[0-9]{3}  ' || true)
  writes=$(wc -l <"$work/sizes")
  "$floor" "$work/capture" "$work/sizes" >"$work/out"
  cmp -s "$work/out" "$work/capture" || { echo "bench/run.sh: the floor did not write the capture" >&2; exit 1; }
  echo "== whole program, $label: $rows rows, $(wc -c <"$work/capture") bytes in $writes writes, median of $runs runs"

  local cores
  for cores in "$@"; do
    run_program() { printf '%s' "$answers" | on_cores "$cores" "$vaptab" >"$work/out"; }
    run_floor() { on_cores "$cores" "$floor" "$work/capture" "$work/sizes" >"$work/out"; }
    # The two alternate, so that a change in the machine's load falls on both.
    : >"$work/program_ms"
    : >"$work/floor_ms"
    for ((i = 0; i < runs; i++)); do
      time_run run_program >>"$work/program_ms"
      time_run run_floor >>"$work/floor_ms"
    done
    cmp -s "$work/out" "$work/capture" || { echo "bench/run.sh: a timed run changed the output" >&2; exit 1; }
    local program_wall floor_wall program_cpu floor_cpu
    program_wall=$(awk '{ print $1 }' "$work/program_ms" | median)
    floor_wall=$(awk '{ print $1 }' "$work/floor_ms" | median)
    program_cpu=$(awk '{ print $2 }' "$work/program_ms" | median)
    floor_cpu=$(awk '{ print $2 }' "$work/floor_ms" | median)
    echo "$label $cores $program_wall" >>"$work/walls"
    awk -v pw="$program_wall" -v fw="$floor_wall" -v pc="$program_cpu" -v fc="$floor_cpu" \
      -v cores="$cores" -v n="$(core_count "$cores")" 'BEGIN {
      printf "cores %-5s (%2d): wall program %7.1f ms, floor %6.1f ms, ratio %5.2f;  cpu program %7.1f ms, floor %6.1f ms\n",
        cores, n, pw, fw, pw / fw, pc, fc }'
  done
}

: >"$work/walls"
whole_program native "$build" all 0-3 0,1 0
echo "(goals: all cores at most 1.10, two cores at most 1.30)"
if [ "$soft" = 1 ]; then
  whole_program soft "$soft_build" all 0-3 0,1 0
  awk '$1 == "soft" { w[$2] = $3 } END {
    printf "soft path: one core %.1f ms, four cores %.1f ms, speed-up %.2f (goal: at least 3)\n", w["0"], w["0-3"], w["0"] / w["0-3"] }' "$work/walls"
fi

echo "== peak resident memory, median of $runs runs"
peak_kb() {  # build dir, pitch choice, maximum temperature
  for ((i = 0; i < runs; i++)); do
    printf '%s\n%s\n2\n' "$2" "$3" | /usr/bin/time -f '%M' -o "$work/rss" "$1/bin/vaptab" >/dev/null
    cat "$work/rss"
  done | median
}
for dir in "$build" $([ "$soft" = 1 ] && echo "$soft_build"); do
  small=$(peak_kb "$dir" 1 10)
  large=$(peak_kb "$dir" 1 1000)
  wide=$(peak_kb "$dir" 3 1000)
  awk -v d="$dir" -v s="$small" -v l="$large" -v w="$wide" 'BEGIN {
    printf "%s: 1,000 rows (to 10 deg C) %d kB, 100,000 rows (to 1000 deg C) %d kB, ratio %.3f (goal: within 10%%)\n", d, s, l, l / s
    printf "%s: 1,000 rows to 1000 deg C (pitch 1) %d kB: the same temperatures with a hundredth of the rows\n", d, w }'
done

if "$build/bin/vaptab" --step 10 --max 10 --pdf "$work/probe.pdf" 2>/dev/null; then
  need pdfinfo poppler-utils
  RUNS=$runs bash bench/pdf_pages.sh "$build/bin/vaptab"
else
  echo "== PDF pages: skipped, this build cannot draw (Cairo, Pango and IPA Gothic needed)"
fi
