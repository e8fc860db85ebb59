#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine, headless and quiet:
#
#   wine-run.sh WINEPREFIX PROGRAM [ARGUMENTS...]
#   wine-run.sh WINEPREFIX --init     creates the prefix and returns
#
# The prefix belongs to the build tree. It is created once, under a lock, so
# that test programs started in parallel never race to create it.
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
exec "$wine" "$@"
