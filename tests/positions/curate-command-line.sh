#!/usr/bin/env bash
# curate-puzzles never replaces the game's puzzle files with an empty or much smaller result
# unless --force is given, and exits non-zero when it did not do its job.
set -uo pipefail
bin=$1
shipped=$2
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
mkdir -p "$work/out" "$work/empty" "$work/none"
cp "$shipped"/mateIn*.csv "$work/out/"
for n in 1 2 3 4; do : >"$work/empty/mateIn$n.csv"; done
sums() { (cd "$work/out" && md5sum mateIn*.csv); }
before=$(sums)

msg=$("$bin" --source "$work/empty" --out "$work/out" 2>&1); code=$?
[ $code -ne 0 ] || fail "a source without rows exited 0: $msg"
[ "$(sums)" = "$before" ] || fail "the puzzle files were replaced by an empty source"
grep -q "pass --force" <<<"$msg" || fail "no word on --force: $msg"
ls "$work/out" | grep -q tmp && fail "a temporary file was left behind"

msg=$("$bin" --source "$work/none" --out "$work/out" 2>&1); code=$?
[ $code -ne 0 ] || fail "a missing source exited 0"
[ "$(sums)" = "$before" ] || fail "the puzzle files changed with a missing source"

"$bin" --source "$work/empty" --out "$work/out" --force >/dev/null 2>&1 || fail "--force did not replace"
[ ! -s "$work/out/mateIn1.csv" ] || fail "--force did not write the empty result"
echo "the puzzle files are safe"
