#!/usr/bin/env bash
# Perft of the start position on the rules model next to Stockfish's own "go perft", in one run.
#
#   bench/rules/perft-vs-stockfish.sh [DEPTH] [PERFT...]     (default: 5, build/release/tools/perft/perft)
#
# Each PERFT binary (e.g. a build of another branch) is timed single-threaded and with -j N for
# N = 2, 4, 8 up to the cores here; Stockfish is timed the same way, through UCI.
set -euo pipefail
depth=${1:-5}; shift || true
tools=("$@")
[ ${#tools[@]} -eq 0 ] && tools=("$(dirname "$0")/../../build/release/tools/perft/perft")
engine=${RUNEBOARD_STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}
now() { date +%s.%N; }
# Only the search is timed: the engine is started and ready before "go perft" is sent.
coproc SF { "$engine"; }
echo isready >&"${SF[1]}"
while read -r line <&"${SF[0]}"; do [ "$line" = readyok ] && break; done
echo "position startpos" >&"${SF[1]}"
t0=$(now)
echo "go perft $depth" >&"${SF[1]}"
nodes=""
while read -r line <&"${SF[0]}"; do
  case $line in "Nodes searched"*) nodes=${line##* }; break ;; esac
done
t1=$(now)
echo quit >&"${SF[1]}"
wait "$SF_PID" 2>/dev/null || true
sf=$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')
printf 'stockfish go perft %s: %s nodes in %.3f s\n' "$depth" "$nodes" "$sf"
cores=$(nproc)
for tool in "${tools[@]}"; do
  for j in 1 2 4 8; do
    [ "$j" -gt "$cores" ] && break
    out=$("$tool" -d "$depth" -j "$j" 2>&1)
    n=$(awk '/^Nodes searched/ {print $3}' <<<"$out")
    s=$(awk '/ s$/ {print $1}' <<<"$out")
    printf '%s -j %s: %s nodes in %.3f s (%.0f x stockfish)\n' "$tool" "$j" "$n" "$s" "$(awk -v a="$s" -v b="$sf" 'BEGIN {print a / b}')"
  done
done
