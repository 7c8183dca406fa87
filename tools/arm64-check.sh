#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole table on ARM64 against the whole table on this x86-64 machine,
# byte for byte: the program cross-built for aarch64 (where long double is not
# the x87 format, so the build takes the software extended path) runs under
# qemu-aarch64, and for each of the four pitches its screen output, its error
# report and its exit status must equal those of the native build.
#
#   bash tools/arm64-check.sh [TMAX]     (default 2000 deg C: every pitch runs
#                                         to the vapour-volume overflow)
#
# Debian packages, installed when missing and running as root:
#   g++-aarch64-linux-gnu, qemu-user, libmpfr-dev:arm64 (multiarch arm64).
# Build directories: build-arm64-check/x86-64 and build-arm64-check/aarch64.
set -euo pipefail
cd "$(dirname "$0")/.."
tmax=${1:-2000}
top=build-arm64-check
native=$top/x86-64
cross=$top/aarch64

missing=()
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in g++-aarch64-linux-gnu qemu-user libmpfr-dev:arm64 libmpfr-dev; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "arm64-check: missing Debian packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

common=(-DCMAKE_BUILD_TYPE=Release -DVAPTAB_BUILD_TESTS=OFF -DVAPTAB_BUILD_BENCH=OFF)
mkdir -p "$top"
build() {  # label, directory, extra configure arguments...
  local label=$1 dir=$2
  shift 2
  if ! { cmake -S . -B "$dir" "${common[@]}" "$@" && cmake --build "$dir" --target vaptab -j "$(nproc)"; } \
      >"$dir.log" 2>&1; then
    tail -n 30 "$dir.log" >&2
    echo "arm64-check: the build in $dir failed (log: $dir.log)" >&2
    exit 1
  fi
  echo "$label $(file -b "$dir/bin/vaptab" | cut -d, -f2 | sed 's/^ //'), $(grep -o 'Extended precision: [a-z]*' "$dir.log" | tail -n 1)"
}
build "x86-64: " "$native"
build "aarch64:" "$cross" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake"
grep -q 'Extended precision: soft' "$cross.log" || { echo "arm64-check: the aarch64 build did not take the soft path" >&2; exit 1; }

# qemu-aarch64 7.2 (Debian 12) never returns from a guest's pthread_create
# (a two-line std::thread program hangs in it), so the cross-built program
# computes its rows on one thread here, which gives the same bytes as any
# number of threads; the native build runs as a user runs it. A run that hangs
# all the same is ended, and the check fails, after ten minutes.
run_native() { timeout -s KILL 600 "$native/bin/vaptab"; }
run_cross() { VAPTAB_THREADS=1 timeout -s KILL 600 qemu-aarch64 -L /usr/aarch64-linux-gnu "$cross/bin/vaptab"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C  # the program's own Shift-JIS bytes, on a screen that is a file
pitches=(0.01 0.1 1 10)
status=0
for choice in 1 2 3 4; do
  answers=$(printf '%s\n%s\n2\n' "$choice" "$tmax")
  set +e
  printf '%s\n' "$answers" | run_native >"$work/x86.out" 2>"$work/x86.err"
  x86_status=$?
  printf '%s\n' "$answers" | run_cross >"$work/arm.out" 2>"$work/arm.err"
  arm_status=$?
  set -e
  rows=$(grep -acE '^ *-?[0-9]*\.[0-9]{3}  ' "$work/x86.out" || true)
  what="pitch ${pitches[choice - 1]}, maximum $tmax: $rows rows, $(wc -c <"$work/x86.out") bytes, exit $x86_status"
  if cmp -s "$work/x86.out" "$work/arm.out" && cmp -s "$work/x86.err" "$work/arm.err" &&
     [ "$x86_status" = "$arm_status" ]; then
    echo "same     $what"
  else
    status=1
    echo "DIFFERS  $what (aarch64 exit $arm_status)"
    cmp "$work/x86.out" "$work/arm.out" || true
    diff <(tr -d '\r' <"$work/x86.out") <(tr -d '\r' <"$work/arm.out") | head -n 20 || true
    diff "$work/x86.err" "$work/arm.err" || true
  fi
done
exit $status
