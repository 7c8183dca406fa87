#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printed pages as a PDF, end to end: the real program writing the PDF of a
# table of 1,000, 10,000 and 100,000 rows (23, 223 and 2,223 pages), on one
# core (taskset -c 0, the workers that compute the rows on the same core).
# For each: the peak resident memory (/usr/bin/time), the wall and CPU
# (user + system) time, and pages per second by each; median of RUNS runs.
#
#   bash bench/pdf_pages.sh VAPTAB    (the built program; bench/run.sh passes its own)
#
# Goal: at most 64 MB whatever the page count, at least 1,000 pages a second.
set -euo pipefail
vaptab=${1:?usage: bench/pdf_pages.sh path/to/vaptab}
runs=${RUNS:-5}
cores=${CORES:-0}
command -v pdfinfo >/dev/null 2>&1 || { echo "bench/pdf_pages.sh: needs pdfinfo (Debian: poppler-utils)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench/pdf_pages.sh: needs /usr/bin/time (Debian: time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

echo "== PDF pages on core(s) $cores, median of $runs runs"
for table in "0.01 10" "0.1 1000" "0.01 1000"; do
  set -- $table
  : >"$work/runs"
  for ((i = 0; i < runs; i++)); do
    rm -f "$work/t.pdf"
    taskset -c "$cores" /usr/bin/time -f '%M %e %U %S' -o "$work/time" \
      "$vaptab" --step "$1" --max "$2" --pdf "$work/t.pdf"
    cat "$work/time" >>"$work/runs"
  done
  pages=$(pdfinfo "$work/t.pdf" | awk '/^Pages:/ { print $2 }')
  rss=$(awk '{ print $1 }' "$work/runs" | median)
  wall=$(awk '{ print $2 }' "$work/runs" | median)
  cpu=$(awk '{ print $3 + $4 }' "$work/runs" | median)
  awk -v s="$1" -v m="$2" -v p="$pages" -v r="$rss" -v w="$wall" -v c="$cpu" -v b="$(wc -c <"$work/t.pdf")" 'BEGIN {
    printf "step %-4s to %4s: %4d pages, %7d bytes; peak %6.1f MB; wall %5.2f s = %5.0f pages/s; cpu %5.2f s = %5.0f pages/s\n",
      s, m, p, b, r / 1024, w, p / w, c, p / c }'
done
echo "(goals: at most 64 MB whatever the page count; at least 1,000 pages a second on one core)"
