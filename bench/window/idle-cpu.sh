#!/usr/bin/env bash
# Processor time of the game idling on the match screen in a window on its own Xvfb display:
# every thread of the process, over SECONDS after a short start, as a share of one core.
#
#   bench/window/idle-cpu.sh build/release/src/app/runeboard [SECONDS] --scene PlayScene
set -euo pipefail
game=$1; seconds=${2:-10}; shift; [ $# -gt 0 ] && shift
. "$(dirname "$0")/own-display.sh"
DISPLAY=$display "$game" --user-dir "$user" "$@" >/dev/null 2>&1 &
pid=$!
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
sleep 3
c0=$(cpu "$pid"); t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu "$pid"); t1=$(date +%s.%N)
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v g="$game" \
  'BEGIN { printf "%s: %.0f %% of a core while idle on the match screen\n", g, 100 * (c1 - c0) / hz / (t1 - t0) }'
