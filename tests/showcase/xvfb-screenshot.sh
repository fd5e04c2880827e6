#!/usr/bin/env bash
# Runs the showcase in a window on a virtual X display, lets the game write its own
# screenshot, then grabs the whole X screen as well. Exit 77 (skipped) without Xvfb.
set -euo pipefail
bin=$1
out=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb): skipped"
  exit 77
fi
mkdir -p "$out"
game_shot="$out/showcase-xvfb.png"
screen_shot="$out/showcase-xvfb-screen.png"
rm -f "$game_shot" "$screen_shot"
# X's own libraries keep a few allocations until exit; that is not ours to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_VIDEODRIVER=x11 SDL_RENDER_VSYNC=0 SDL_FRAMEBUFFER_ACCELERATION=0
export RB_BIN="$bin" RB_GAME_SHOT="$game_shot" RB_SCREEN_SHOT="$screen_shot"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$RB_BIN" --scene Showcase --screenshot "$RB_GAME_SHOT" --settle 2.5 --frames 100000 --user-dir "$(mktemp -d)" &
  game=$!
  for _ in $(seq 1 1200); do
    [ -s "$RB_GAME_SHOT" ] && break
    kill -0 $game 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  if command -v import >/dev/null 2>&1; then import -window root "$RB_SCREEN_SHOT" || true; fi
  kill $game 2>/dev/null || true
  wait $game 2>/dev/null || true
'
if [ ! -s "$game_shot" ]; then
  echo "the game wrote no screenshot" >&2
  exit 1
fi
echo "wrote $game_shot"
[ -s "$screen_shot" ] && echo "wrote $screen_shot"
exit 0
