#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's two commands on a fresh machine: a minimal Debian bookworm root
# (debootstrap's minbase variant plus g++, cmake, make, git and
# ca-certificates, nothing recommended), a fresh clone of the current commit
# in it, and the two lines of the README's first sh block run in it as they
# stand, one after the other, in a chroot. Prints each command's status and
# time; fails when one fails or runs longer than its time limit.
#
#   bash tools/fresh-machine-check.sh
#
# Needs root (debootstrap, mounts, chroot); installs debootstrap when missing.
# The root is built once and cached outside the tree, in
# ${XDG_CACHE_HOME:-$HOME/.cache}/vaptab-fresh-root (or VAPTAB_FRESH_CACHE),
# and built again when it is older than VAPTAB_FRESH_MAX_AGE_DAYS (7) or when
# what it is built from changes (suite, mirror, packages). Each run works on
# a pristine view of it (an overlay, or a copy where overlays cannot be
# mounted), so what one run installs never hides a missing install step from
# the next. The root reaches the archive through the same mirror and apt
# proxy settings as this machine.
#
# VAPTAB_FRESH_TIMEOUT_MIN (default 40) limits each command, in minutes (on 15
# cores the first takes about a minute, the second about eight).
# The first command ends by starting the program's dialogue; it is given the
# answers of a ten-row table on the screen, as a script would.
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD

suite=bookworm
packages=(g++ cmake make git ca-certificates)
max_age_days=${VAPTAB_FRESH_MAX_AGE_DAYS:-7}
limit_min=${VAPTAB_FRESH_TIMEOUT_MIN:-40}
cache=${VAPTAB_FRESH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vaptab-fresh-root}
dialogue_answers=$'4\n100\n2\n'

say() { printf 'fresh-machine: %s\n' "$*"; }
die() { printf 'fresh-machine: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, mount, chroot)"

# The README's commands, as the commit checked gives them: the lines of its
# first sh block, which must be two.
commit=$(git rev-parse HEAD)
mapfile -t commands < <(git show "$commit:README.md" | awk '/^```sh$/ { inside = 1; next } inside && /^```/ { exit } inside')
[ ${#commands[@]} -eq 2 ] || die "README.md: the first sh block has ${#commands[@]} lines, not the two commands"

# The archive as this machine's apt reaches it: Debian's repositories for the
# suite and its updates (from the package lists, fetched first where there
# are none), and the settings that say how to get there.
debian_repos() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(ORIGIN) $(TARGET_OF)' |
    awk -v s="$suite" '$3 == "Debian" && $4 == "deb" && ($2 == s || index($2, s "-") == 1) { print $1, $2 }' | sort -u
}
mapfile -t repos < <(debian_repos)
if [ ${#repos[@]} -eq 0 ]; then
  apt-get update >/dev/null || die "apt-get update failed"
  mapfile -t repos < <(debian_repos)
fi
[ ${#repos[@]} -gt 0 ] || die "apt knows no Debian $suite repository here"
mirror=$(printf '%s\n' "${repos[@]}" | awk -v s="$suite" '$2 == s { print $1; exit }')
[ -n "$mirror" ] || die "apt knows no Debian repository for $suite itself"
apt_settings=$(apt-config dump | grep -E '^Acquire::((https?|ftp)::Proxy|Check-Valid-Until|Check-Date)' || true)
proxy_env=()
for v in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
  [ -n "${!v:-}" ] && proxy_env+=("$v=${!v}")
done

recipe="suite=$suite variant=minbase packages=${packages[*]} repos=${repos[*]} settings=$apt_settings"
mkdir -p "$cache"
exec 9>"$cache/lock"
flock -n 9 || die "another run holds $cache/lock"

# Mounts under a root, each undone on exit; nothing under the root is removed
# while anything is still mounted there.
mounted=()
mount_system() {  # root
  local r=$1
  mount -t proc proc "$r/proc" && mounted=("$r/proc" "${mounted[@]}")
  mount -t sysfs sysfs "$r/sys" && mounted=("$r/sys" "${mounted[@]}")
  mount --rbind /dev "$r/dev" && mount --make-rslave "$r/dev" && mounted=("$r/dev" "${mounted[@]}")
}
# Ends what is left running inside a root: a process is ours when its root
# is that folder (a service a test started and did not end).
end_processes_in() {  # root
  local want pid
  want=$(readlink -f "$1")
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$want" ] || continue
    say "ending process $pid left running in the root: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-80)"
    kill -KILL "$pid" 2>/dev/null || true
  done
}
unmount_all() {
  local m
  for m in "${mounted[@]}"; do
    umount -R "$m" 2>/dev/null || umount -R -l "$m" 2>/dev/null || true
  done
  mounted=()
}
no_mounts_under() {  # folder
  ! awk '{ print $2 }' /proc/mounts | grep -q "^$(readlink -f "$1")/"
}
remove_tree() {  # folder
  [ -e "$1" ] || return 0
  no_mounts_under "$1" || die "not removing $1: something is still mounted under it"
  rm -rf --one-file-system "$1"
}
in_root() {  # root command...
  local r=$1
  shift
  chroot "$r" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CI=true "${proxy_env[@]}" "$@"
}
# The machine's name lookup and apt settings, so that the root reaches the
# archive as this machine does; services are never started inside the root.
configure_root() {  # root
  local r=$1 repo
  cp /etc/resolv.conf /etc/hosts "$r/etc/" 2>/dev/null || true
  : >"$r/etc/apt/sources.list"
  for repo in "${repos[@]}"; do
    printf 'deb %s main\n' "$repo" >>"$r/etc/apt/sources.list"
  done
  printf '%s\n' "$apt_settings" >"$r/etc/apt/apt.conf.d/90host-access"
  printf '#!/bin/sh\nexit 101\n' >"$r/usr/sbin/policy-rc.d"
  chmod 755 "$r/usr/sbin/policy-rc.d"
}

run=$cache/run
cleanup() {
  set +e
  [ -d "$run/root" ] && end_processes_in "$run/root"
  [ -d "$cache/root.new" ] && end_processes_in "$cache/root.new"
  unmount_all
  umount "$run/root" 2>/dev/null
  remove_tree "$run"
  remove_tree "$cache/root.new"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The cached root, built when missing, old or made from another recipe.
stale=""
if [ ! -f "$cache/root/etc/debian_version" ] || [ ! -f "$cache/recipe" ]; then
  stale="missing"
elif [ "$(cat "$cache/recipe")" != "$recipe" ]; then
  stale="built from another recipe"
elif [ -n "$(find "$cache/recipe" -mtime "+$max_age_days")" ]; then
  stale="older than $max_age_days days"
fi
if [ -n "$stale" ]; then
  say "building the minimal $suite root in $cache/root ($stale)"
  command -v debootstrap >/dev/null || {
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap >/dev/null ||
      { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap >/dev/null; }
  }
  remove_tree "$cache/root.new"
  start=$SECONDS
  debootstrap --variant=minbase "$suite" "$cache/root.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 30 "$cache/debootstrap.log" >&2; die "debootstrap failed (log: $cache/debootstrap.log)"; }
  configure_root "$cache/root.new"
  mount_system "$cache/root.new"
  { in_root "$cache/root.new" apt-get update &&
    in_root "$cache/root.new" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "${packages[@]}"; } >>"$cache/debootstrap.log" 2>&1 ||
    { tail -n 30 "$cache/debootstrap.log" >&2; die "installing ${packages[*]} failed (log: $cache/debootstrap.log)"; }
  in_root "$cache/root.new" apt-get clean
  end_processes_in "$cache/root.new"
  unmount_all
  # As a fresh image comes: no package lists, so the first install must update.
  rm -rf "$cache/root.new/var/lib/apt/lists/"*
  remove_tree "$cache/root"
  mv "$cache/root.new" "$cache/root"
  printf '%s' "$recipe" >"$cache/recipe"
  say "root built in $((SECONDS - start)) s"
fi

# A pristine view of the root for this run.
remove_tree "$run"
mkdir -p "$run/upper" "$run/work" "$run/root"
if ! mount -t overlay overlay -o "lowerdir=$cache/root,upperdir=$run/upper,workdir=$run/work" "$run/root" 2>/dev/null; then
  cp -a "$cache/root/." "$run/root/"
fi
configure_root "$run/root"

# A fresh clone of the current commit; what is not committed is not checked.
[ -z "$(git status --porcelain --untracked-files=no)" ] || say "the work tree has changes that are not committed: checking $commit alone"
git clone -q --no-local --no-checkout "$source_tree" "$run/root/root/vaptab"
git -C "$run/root/root/vaptab" checkout -q --detach "$commit"
say "checking $(git log -1 --format='%h %s' "$commit") on $(cat "$cache/root/etc/debian_version") (minbase + ${packages[*]})"

mount_system "$run/root"
status=0
for i in 0 1; do
  cmd=${commands[i]}
  log=$run/command-$((i + 1)).log
  input=/dev/null
  if [ "$i" -eq 0 ]; then
    printf '%s' "$dialogue_answers" >"$run/answers"
    input=$run/answers
  fi
  start=$SECONDS
  set +e
  timeout -k 30 "$((limit_min * 60))" \
    chroot "$run/root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      CI=true "${proxy_env[@]}" /bin/bash -c "cd /root/vaptab && $cmd" <"$input" >"$log" 2>&1
  rc=$?
  set -e
  took=$((SECONDS - start))
  end_processes_in "$run/root"
  time=$(printf '%dm%02ds' $((took / 60)) $((took % 60)))
  if [ "$rc" -eq 0 ]; then
    say "command $((i + 1)): ok in $time: $cmd"
  else
    status=1
    what="status $rc"
    [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && what="no end after $limit_min min (status $rc)"
    say "command $((i + 1)): FAILED ($what) after $time: $cmd"
    if grep -q 'The following tests FAILED' "$log"; then
      sed -n '/The following tests FAILED/,/^Errors while running/p' "$log"
    fi
    tail -n 40 "$log" | sed 's/^/  | /'
  fi
  mkdir -p "$cache/logs"
  cp "$log" "$cache/logs/"
  say "log: $cache/logs/$(basename "$log")"
done
exit $status
