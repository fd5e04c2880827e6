#!/usr/bin/env bash
# The engine tools exit non-zero when they could not do their job (no engine, every game failed).
set -uo pipefail
cli=$1
ladder=$2
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fail() { echo "FAILED: $*" >&2; exit 1; }
"$ladder" --engine /bin/false --levels 0,10 --games 2 --opening-plies 0 >/dev/null 2>&1 && fail "engine-ladder exited 0 when every game failed"
"$cli" --engine /bin/false -c "init 0 100" -c search >/dev/null 2>&1 && fail "engine-cli exited 0 when its search failed"
"$cli" -c "nonsense" >/dev/null 2>&1 && fail "engine-cli exited 0 after an unknown command"
if command -v stockfish >/dev/null || [ -x /usr/games/stockfish ]; then
  "$cli" -c "init 0 100" -c search >/dev/null 2>&1 || fail "engine-cli failed a search that works"
fi
echo "the tools say when they failed"
