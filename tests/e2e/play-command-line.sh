#!/usr/bin/env bash
# The command line of the match scene: --help names the teams, a wrong team, position or language is
# refused with a message and exit code 2, and a headless run writes a picture of the match.
# Exit 77 (skipped) without the Wesnoth art.
set -uo pipefail
bin=$1
out=$2
art=${RUNEBOARD_ART_DIR:-/usr/share/games/wesnoth/1.16}
[ -d "$art/data/core/images" ] || { echo "no Wesnoth art at $art: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
mkdir -p "$out"
fail() { echo "FAILED: $*" >&2; exit 1; }

help=$("$bin" --help) || fail "--help"
for team in "Human Kingdom" "Undead Legion" "Orcish Horde" "Elvish Host"; do
  grep -q "\"$team\"" <<<"$help" || fail "--help does not name $team"
done
grep -q -- "--team1" <<<"$help" || fail "--help has no --team1"

msg=$("$bin" --scene PlayScene --headless --frames 1 --user-dir "$user" --team2 Dwarves 2>&1); code=$?
[ $code -eq 2 ] || fail "an unknown team gave exit code $code"
grep -q 'no team "Dwarves"' <<<"$msg" || fail "no message names the unknown team: $msg"
grep -q '"Elvish Host"' <<<"$msg" || fail "the message does not list the teams: $msg"

msg=$("$bin" --scene PlayScene --headless --frames 1 --user-dir "$user" --fen "8/8/8/8/8/8/8/8 w - - 0 1" 2>&1); code=$?
[ $code -eq 2 ] || fail "a position without kings gave exit code $code"
grep -q "White has no king" <<<"$msg" || fail "no message about the position: $msg"

msg=$("$bin" --scene PlayScene --headless --frames 1 --user-dir "$user" --fen "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1" 2>&1); code=$?
[ $code -eq 2 ] || fail "a position with Black to move gave exit code $code"
grep -q "starts with White" <<<"$msg" || fail "no message about the side to move: $msg"

# Against the computer White opens such a position: Black must not stand in check then.
msg=$("$bin" --mode SinglePlayer --headless --frames 1 --user-dir "$user" --fen "4k3/8/8/8/8/8/4R3/4K3 b - - 0 1" 2>&1); code=$?
[ $code -eq 2 ] || fail "White opening against a king in check gave exit code $code"
grep -q "White begins" <<<"$msg" || fail "no message about White beginning: $msg"

msg=$("$bin" --scene PlayScene --headless --frames 1 --user-dir "$user" --record "$user/missing/games.pgn" 2>&1); code=$?
[ $code -eq 2 ] || fail "a record in a missing folder gave exit code $code"
grep -q "does not exist" <<<"$msg" || fail "no message about the missing folder: $msg"
[ ! -e "$user/missing" ] || fail "the missing folder was created"

msg=$("$bin" --scene PlayScene --headless --frames 1 --user-dir "$user" --name1 "Abcdefghijklmnopqrstuvwxy" 2>&1); code=$?
[ $code -ne 0 ] || fail "a name of 25 characters was taken"
grep -q "at most 24 characters" <<<"$msg" || fail "no message about the long name: $msg"
grep -q "for this run" <<<"$help" || fail "--help does not say the names are for this run"

msg=$("$bin" --scene PlayScene --headless --frames 1 --user-dir "$user" --language Klingon 2>&1); code=$?
[ $code -ne 0 ] || fail "an unknown language was taken"
grep -q "English" <<<"$msg" || fail "no message naming the languages: $msg"
"$bin" --scene PlayScene --headless --frames 5 --user-dir "$user" --language German || fail "the German run"

# King against king is dead from the start: the match ends drawn and its record is written.
"$bin" --scene PlayScene --headless --frames 30 --user-dir "$user" --record "$user/games.pgn" \
  --fen "4k3/8/8/8/8/8/8/4K3 w - - 0 1" --name1 Ada --name2 Bo || fail "the recorded run"
grep -q '\[Result "1/2-1/2"\]' "$user/games.pgn" || fail "no drawn record: $(cat "$user/games.pgn")"
grep -q '\[Termination "dead position"\]' "$user/games.pgn" || fail "no termination in the record"
grep -q '\[White "Ada"\]' "$user/games.pgn" || fail "no name in the record"

for bad in "--difficulty 101" "--difficulty -1" "--mode Nonsense" "--matches 0"; do
  # shellcheck disable=SC2086
  msg=$("$bin" $bad --headless --frames 1 --user-dir "$user" 2>&1); code=$?
  [ $code -ne 0 ] || fail "$bad was accepted"
  grep -q -- "${bad%% *}" <<<"$msg" || fail "the message for $bad does not name the option: $msg"
  [ "$(grep -c . <<<"$msg")" -le 2 ] || fail "more than one message for $bad: $msg"
done

# Every scene opens on its own, without the ones a player passes on the way to it.
for scene in Logo ChooseDirectionScene MainMenu MatchSetup PlayScene Overworld Frontier Tutorial Showcase EngineTestBoard; do
  msg=$("$bin" --scene "$scene" --headless --frames 2 --user-dir "$(mktemp -d -p "$user")" 2>&1) || fail "--scene $scene headless: $msg"
  grep -q "scene \"$scene\" opened" <<<"$msg" || fail "--scene $scene did not open it: $msg"
done
msg=$("$bin" --mode SinglePlayer --headless --frames 2 --user-dir "$user" 2>&1) || fail "--mode alone: $msg"
grep -q 'scene "PlayScene" opened' <<<"$msg" || fail "--mode does not open the match: $msg"

"$bin" --mode SinglePlayer --fen "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1" --headless --frames 30 --user-dir "$user" >/dev/null 2>&1 \
  || fail "against the computer a position with Black to move is yours to play as Black"
msg=$("$bin" --headless --frames 1 --user-dir "$user" --fen "8/8/8/8/8/8/8/8 w - - 0 1" 2>&1); code=$?
[ $code -eq 2 ] || fail "a position without kings for the menus' matches gave exit code $code"

# Two simulated matches back to back, then the game closes by itself.
msg=$(timeout 120 "$bin" --mode Simulation --fen "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1" --difficulty 60 --matches 2 \
  --headless --user-dir "$user" 2>&1); code=$?
[ $code -eq 0 ] || fail "the simulation run ended with $code: $msg"
grep -q "2 finished matches" <<<"$msg" || fail "the simulation run did not count two matches: $msg"

shot="$out/play-command-line.png"
rm -f "$shot"
"$bin" --scene PlayScene --headless --screenshot "$shot" --settle 1.0 --user-dir "$user" \
  --team1 "elvish host" --team2 OrcishHorde --orientation Classic --name1 Ada --name2 Bo || fail "the headless run"
[ -s "$shot" ] || fail "no picture written"
echo "wrote $shot"
