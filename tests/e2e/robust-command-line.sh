#!/usr/bin/env bash
# What the game refuses at start, in plain words and with a non-zero exit: broken content
# (no picture of a half-built scene), positions that cannot be played, addresses that are no
# web address, numbers out of range, a malformed size. Exit 77 (skipped) without the Wesnoth art.
set -uo pipefail
bin=$1
data=$2
art=${RUNEBOARD_ART_DIR:-/usr/share/games/wesnoth/1.16}
[ -d "$art/data/core/images" ] || { echo "no Wesnoth art at $art: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
run() { "$bin" --headless --frames 2 --user-dir "$work/user" "$@" 2>&1; }

# Refused at start: exit code 2 and one line that says why.
refused() {
  local expect=$1; shift
  msg=$(run "$@"); code=$?
  [ $code -eq 2 ] || fail "$* gave exit code $code: $msg"
  grep -qF -- "$expect" <<<"$msg" || fail "$*: no \"$expect\" in: $msg"
  if grep -q "^  at " <<<"$msg"; then fail "$*: a stack trace reached the terminal: $msg"; fi
}
refused 'rank 1 ("8k") has more than 8 squares' --fen "4K3/8/8/8/8/8/8/8k w"
refused 'has more than 8 squares' --fen "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w"
refused 'Black is not to move but its king on e8 is in check' --fen "4k3/8/8/8/8/8/8/4R2K w"
refused 'is no piece letter' --fen "4k3/8/8/8/8/8/8/4X2K w"
refused "already checkmated" --fen "6RK/5nPP/8/8/8/8/8/6k1 w"
refused "no legal move (stalemate)" --fen "K7/2q5/1k6/8/8/8/8/8 w"
refused 'White has no king' --fen "8/8/8/8/8/8/8/8 w - - 0 1"
refused 'only http:// and https:// addresses' --online-url file:///etc/passwd
refused 'only http:// and https:// addresses' --online-url "ftp://example.org/"
refused 'got "800x600junk"' --size 800x600junk
msg=$(run --max-rounds -1); code=$?
[ $code -ne 0 ] || fail "--max-rounds -1 was accepted"
grep -qF -- '0 or more (got "-1")' <<<"$msg" || fail "--max-rounds -1: $msg"
if grep -q "1797693" <<<"$msg"; then fail "--max-rounds -1 shows a 309-digit range: $msg"; fi

# A scene whose content is broken: a non-zero exit naming the file, and no picture.
for broken in empty null truncated; do
  rm -rf "$work/data" && cp -r "$data" "$work/data"
  case $broken in
    empty) : >"$work/data/content/menus/states.json" ;;
    null) echo null >"$work/data/content/menus/states.json" ;;
    truncated) head -c 200 "$data/content/menus/states.json" >"$work/data/content/menus/states.json" ;;
  esac
  rm -f "$work/shot.png"
  msg=$("$bin" --scene PlayScene --headless --screenshot "$work/shot.png" --settle 0.2 --user-dir "$work/user" \
    --data-dir "$work/data" 2>&1); code=$?
  [ $code -ne 0 ] || fail "a $broken states.json gave exit code 0"
  grep -q "cannot be built: .*menus/states.json" <<<"$msg" || fail "a $broken states.json is not named: $msg"
  [ ! -e "$work/shot.png" ] || fail "a picture of the half-built scene was written ($broken states.json)"
done

# The game on the data in $work/data, in a window: it must show the plain error panel naming
# what is broken (WHAT, PATTERN) and end with exit code 1.
expect_error_window() {
  msg=$("$bin" --frames 30 --user-dir "$work/user" --data-dir "$work/data" 2>&1); code=$?
  [ $code -eq 1 ] || fail "$1 in a window gave exit code $code: $msg"
  grep -q "$2" <<<"$msg" || fail "$1 is not named: $msg"
  grep -qF 'scene "Error" opened' <<<"$msg" || fail "the window did not show $1: $msg"
}

# A broken art list: a window says so on a plain panel (it cannot use the art) and the run ends
# with a non-zero exit; a run without a window ends with the same words.
rm -rf "$work/data" && cp -r "$data" "$work/data"
head -c 300 "$data/content/art/manifest.json" >"$work/data/content/art/manifest.json"
expect_error_window "a broken art manifest" "cannot start: the art manifest .*manifest.json"
if grep -q "cannot be drawn" <<<"$msg"; then fail "the error panel could not write: $msg"; fi
msg=$(run --data-dir "$work/data"); code=$?
[ $code -eq 1 ] || fail "a broken art manifest without a window gave exit code $code: $msg"
grep -q "the art manifest .*manifest.json" <<<"$msg" || fail "the broken art manifest is not named (headless): $msg"

# A team the game starts with whose file is broken or gone: the window names the file (before,
# the game left without a window, as if the command line had asked for a team that is not there).
for broken in truncated missing; do
  rm -rf "$work/data" && cp -r "$data" "$work/data"
  case $broken in
    truncated) head -c 200 "$data/content/teams/HumanKingdom.json" >"$work/data/content/teams/HumanKingdom.json" ;;
    missing) rm "$work/data/content/teams/HumanKingdom.json" ;;
  esac
  expect_error_window "a $broken team file" 'cannot start: the team "HumanKingdom" cannot be read'
done
# A broken text table: the window names it rather than showing keys on every button.
rm -rf "$work/data" && cp -r "$data" "$work/data"
head -c 300 "$data/localization/German.json" >"$work/data/localization/German.json"
expect_error_window "a broken text table" 'cannot start: the localization table .*German.json was not read'
# A team asked for by name that does not exist stays a refusal of the command line.
msg=$(run --team1 Nobody); code=$?
[ $code -eq 2 ] || fail "--team1 Nobody gave exit code $code: $msg"

# A store that cannot be written: said once, without claiming the settings are kept in it.
# (root writes anything: the read-only run gives root up)
mkdir -p "$work/ro" "$work/rouser" && run --prefs-file "$work/ro/p.sqlite3" >/dev/null
chmod a-w "$work/ro/p.sqlite3" "$work/ro"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
  chown 65534:65534 "$work/rouser"
fi
msg=$("${as_user[@]}" "$bin" --headless --frames 2 --user-dir "$work/rouser" --prefs-file "$work/ro/p.sqlite3" 2>&1); code=$?
[ $code -eq 0 ] || fail "a read-only store stopped the game: $msg"
grep -q "read-only" <<<"$msg" || fail "a read-only store is not mentioned: $msg"
if grep -q "Preferences are kept in" <<<"$msg"; then fail "a read-only store is said to keep the preferences: $msg"; fi
ls "$work/ro" | grep -q damaged && fail "a read-only store was set aside"
# The player sees it too, on a notice over the first scene (the log alone is no message to a player):
# a write-protected store, a damaged one set aside, one held locked by another program; none for a sound one.
msg=$("${as_user[@]}" "$bin" --frames 30 --user-dir "$work/rouser" --prefs-file "$work/ro/p.sqlite3" 2>&1)
grep -q "The player is told: .*p.sqlite3, is write-protected" <<<"$msg" || fail "no notice of a read-only store: $msg"
mkdir -p "$work/damaged" && head -c 4096 /dev/urandom >"$work/damaged/p.sqlite3"
msg=$("$bin" --frames 30 --user-dir "$work/user" --prefs-file "$work/damaged/p.sqlite3" 2>&1)
grep -q "The player is told: .*It was kept as .*p.sqlite3.damaged-" <<<"$msg" || fail "no notice of a damaged store: $msg"
msg=$("$bin" --frames 30 --user-dir "$work/user" --prefs-file "$work/damaged/p.sqlite3" 2>&1)
if grep -q "The player is told" <<<"$msg"; then fail "a notice for a sound store: $msg"; fi
python3 -c 'import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA locking_mode=EXCLUSIVE"); db.execute("BEGIN EXCLUSIVE"); db.execute("DELETE FROM preferences WHERE 0")
print("locked", flush=True); time.sleep(20)' "$work/damaged/p.sqlite3" >"$work/locker.out" &
locker=$!
for _ in $(seq 50); do grep -q locked "$work/locker.out" 2>/dev/null && break; sleep 0.1; done
msg=$("$bin" --frames 30 --user-dir "$work/user" --prefs-file "$work/damaged/p.sqlite3" 2>&1)
kill "$locker" 2>/dev/null; wait "$locker" 2>/dev/null
grep -q "The player is told: .*cannot be opened in .*p.sqlite3 right now" <<<"$msg" || fail "no notice of a locked store: $msg"
[ "$(ls "$work/damaged" | grep -c 'damaged-[0-9-]*$')" -eq 1 ] || fail "a locked store was set aside: $(ls "$work/damaged")"
mkdir -p "$work/folder.sqlite3"
msg=$(run --prefs-file "$work/folder.sqlite3"); code=$?
[ -d "$work/folder.sqlite3" ] || fail "a folder given as the store was moved: $msg"
# An http endpoint starts the puzzle-season service: it signs in and fetches the configuration.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$(dirname "$0")/../../scripts/remote-config-server" "$port" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && break; sleep 0.1; done
# Headless frames take no time, so the game runs until its log shows the answer (or 30 s pass).
"$bin" --headless --frames 100000000 --user-dir "$work/online" --online-url "http://127.0.0.1:$port" >"$work/online.out" 2>&1 &
game=$!
for _ in $(seq 300); do
  grep -q "Remote configuration received" "$work/online.out" 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill "$game" "$server" 2>/dev/null
wait "$game" 2>/dev/null
grep -q "Remote configuration received (2 values)" "$work/online.out" || fail "no puzzle-season service ran: $(cat "$work/online.out")"
echo "all refused as they should be"
