#!/usr/bin/env bash
# cmake --install into a fresh prefix, check the files and their validators, then run the
# installed game from outside the source tree with no RUNEBOARD_* variable: it must find its
# data, art and engine library by itself and draw the match; moved to another folder, it must
# still load the engine library it came with and let the computer play. Exit 77 (skipped)
# without the art.
set -uo pipefail
build=$1
out=$2
[ -d /usr/share/games/wesnoth/1.16/data/core/images ] || { echo "no Wesnoth art: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

id=org.runeboard.Runeboard
for f in bin/runeboard lib/runeboard/libStockfishLib.so lib/runeboard/libruneboard_ffmpeg.so share/runeboard/data/content \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/runeboard.6 \
         share/icons/hicolor/64x64/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for size in 64 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size} px icon is $got"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "fps" "$prefix/share/man/man6/runeboard.6" || fail "the manual page does not list the options"
readelf -d "$prefix/bin/runeboard" | grep -q 'R.*PATH.*\$ORIGIN/\.\./lib/runeboard' || fail "no run path to the engine library"

# From a folder of its own, without any of our variables.
mkdir -p "$work/elsewhere" "$out"
cd "$work/elsewhere" || fail "cd"
for v in $(env | grep -o '^RUNEBOARD_[A-Z_]*'); do unset "$v"; done
shot=$out/installed-game.png
rm -f "$shot"
RUNEBOARD_LOG_LEVEL=debug "$prefix/bin/runeboard" --headless --screenshot "$shot" --settle 1.5 --user-dir "$work/user" \
  >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game"; }
[ -s "$shot" ] || fail "no picture written"
grep -q "data from $prefix/share/runeboard/data" "$work/run.log" || { cat "$work/run.log"; fail "the data did not come from the prefix"; }

# Moved elsewhere (the run path is relative to the game), the computer plays both sides for a
# move each: the engine library must be the moved prefix's own, not the build tree's.
moved=$work/moved
mv "$prefix" "$moved" || fail "moving the prefix"
RUNEBOARD_LOG_LEVEL=debug "$moved/bin/runeboard" --headless --mode Simulation --difficulty 0 --max-rounds 2 --matches 1 \
  --frames 20000 --record "$work/match.pgn" --user-dir "$work/user2" >"$work/play.log" 2>&1 ||
  { cat "$work/play.log"; fail "the moved game"; }
grep -q "StockfishLib loaded from $moved/lib/runeboard/libStockfishLib.so" "$work/play.log" ||
  { cat "$work/play.log"; fail "the engine library did not come from the moved prefix"; }
grep -Eq '^1\. [a-hKQRBNO][^ ]* [a-hKQRBNO]' "$work/match.pgn" 2>/dev/null ||
  { cat "$work/play.log" "$work/match.pgn"; fail "no computer move recorded"; }
echo "wrote $shot; the moved game played: $(grep -E '^1\.' "$work/match.pgn")"
