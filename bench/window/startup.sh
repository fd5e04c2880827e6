#!/usr/bin/env bash
# Start-up time of the game in a window on its own Xvfb display, over RUNS starts: from exec to
# the first frame on screen (read from the game's debug output; the log's clock is the UTC time
# of day), and from exec to the exit after that one frame (what any build can be timed by).
#
#   bench/window/startup.sh build/release/src/app/runeboard [RUNS] [game options, e.g. --scene PlayScene]
set -euo pipefail
game=$1; runs=${2:-10}; shift; [ $# -gt 0 ] && shift
. "$(dirname "$0")/own-display.sh"
DISPLAY=$display "$game" --user-dir "$user" --frames 1 "$@" >/dev/null 2>&1 || true  # first start: caches warm
firsts=(); exits=()
for _ in $(seq "$runs"); do
  t0=$(date +%s.%N)
  DISPLAY=$display RUNEBOARD_LOG_LEVEL=debug "$game" --user-dir "$user" --frames 1 "$@" >"$user/out.log" 2>&1
  t1=$(date +%s.%N)
  exits+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b - a}')")
  # The log's clock is the time of day; the start is taken the same way.
  shown=$(awk '/start-up: first frame shown/ {print $1; exit}' "$user/out.log" || true)
  if [ -n "$shown" ]; then
    firsts+=("$(awk -v t="$shown" -v t0="$t0" 'BEGIN {
      split(t, p, ":"); s = p[1] * 3600 + p[2] * 60 + p[3];
      d = t0 % 86400; printf "%.3f", s - d }')")
  fi
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
echo "$game over $runs starts:"
[ ${#firsts[@]} -gt 0 ] && echo "  exec to first frame shown: median $(median "${firsts[@]}") s (all: ${firsts[*]})"
echo "  exec to exit after one frame: median $(median "${exits[@]}") s (all: ${exits[*]})"
grep "start-up:" "$user/out.log" | sed 's/^/  last start: /' || true
