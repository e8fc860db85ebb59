#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine, headless and quiet:
#
#   wine-run.sh WINEPREFIX PROGRAM [ARGUMENTS...]
#   wine-run.sh WINEPREFIX --init     creates the prefix and returns
#   wine-run.sh WINEPREFIX --start    also starts the prefix's wine session
#
# The prefix belongs to the build tree. It is created once, under a lock, so
# that test programs started in parallel never race to create it.
#
# A wine session (wineserver, wineboot, the device services) starts with the
# first program and, as the distribution's wineserver runs by default, ends
# the moment the last one exits, so the next program boots it afresh. That
# takes a second on a quiet machine; with a dozen test programs started at
# once on a busy one, each waiting on the boot, it took minutes, all charged
# to the first tests ctest started. So every program here keeps the session
# up for a while after it ends, and ctest starts it before the first test
# (--start, from the build tree's CTestCustom.cmake).
set -euo pipefail

prefix=$1; shift
mkdir -p "$(dirname "$prefix")"
prefix="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"  # wine wants it absolute
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers, no desktop window, no display needed.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

if [ ! -f "$prefix/.ready" ]; then
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.ready"
  fi
  exec 9>&-
fi

[ "${1:-}" = "--init" ] && exit 0

# Seconds the session outlives its last program: longer than any pause
# between two test programs of one ctest run.
session_linger_seconds=60
# Starts the session's server unless it runs already (then it says so and
# fails, which is fine).
wineserver -p"$session_linger_seconds" >/dev/null 2>&1 || true
if [ "${1:-}" = "--start" ]; then
  # Any program boots the rest of the session.
  "$wine" cmd.exe /c exit 0 >/dev/null 2>&1
  exit 0
fi
exec "$wine" "$@"
