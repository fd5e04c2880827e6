#!/usr/bin/env python3
"""Deals the curated mate puzzles (data/puzzles/mateIn*.csv) into the overworld's worlds.

Writes data/content/puzzles/world_01.json to world_03.json, and world_04.json for the frontier
(a world scene of its own): every map gets
nine puzzles whose Lichess ratings rise across the world's maps and within each map, plus its
match set-up against the computer. The plan (mate lengths, teams, maps per world) is below;
the world collection in data/content/overworld/worlds.json names the same records. The tutorial's
lessons (world_00.json) are written by hand: small positions, each showing one rule.

    tools/world-puzzles/make-world-puzzles.py [--data data] [--check]

--check compares the files with what would be written and fails if they differ.
"""
import argparse
import csv
import json
import pathlib
import sys

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

# world: (teams, maps, per-map source) where a source is (mate length, first, last) as
# fractions of that mate length's rating-sorted list.
PLAN = {
    1: (("HumanKingdom", "UndeadLegion"), [(1, 0.03 + 0.19 * i, 0.03 + 0.19 * (i + 1)) for i in range(5)]),
    2: (("ElvishHost", "OrcishHorde"), [(2, 0.15 * i, 0.15 * (i + 1)) for i in range(5)]),
    3: (("OrcishHorde", "UndeadLegion"), [(2, 0.76, 0.84), (2, 0.84, 0.92), (3, 0.62, 0.75), (3, 0.75, 0.88),
                                          (3, 0.88, 1.0)]),
    # The frontier, a world scene of its own: mate in 3, then mate in 4.
    4: (("ElvishHost", "UndeadLegion"), [(3, 0.40, 0.62), (4, 0.0, 0.5), (4, 0.5, 1.0)]),
}
PUZZLES_PER_MAP = 9


def read_mates(data, n):
    rows = []
    with open(data / "puzzles" / f"mateIn{n}.csv", newline="") as f:
        for row in csv.reader(f):
            if len(row) > 4 and row[4].isdigit():
                rows.append({"fen": row[1], "moves": row[2], "rating": int(row[4]), "id": row[0]})
    rows.sort(key=lambda r: (r["rating"], r["id"]))
    return rows


def pick(rows, first, last, count, used):
    """`count` rows spread evenly over [first, last) of the sorted list, skipping used ones."""
    lo, hi = int(first * len(rows)), max(int(first * len(rows)) + count, int(last * len(rows)))
    chosen = []
    for k in range(count):
        i = min(lo + (hi - lo) * k // count, len(rows) - 1)
        while i < len(rows) and rows[i]["id"] in used:
            i += 1
        if i >= len(rows):
            sys.exit(f"not enough puzzles between {first} and {last}")
        used.add(rows[i]["id"])
        chosen.append(rows[i])
    return sorted(chosen, key=lambda r: r["rating"])


def record(ident, fen, moves, teams, rating, is_puzzle):
    return {"Identifier": ident, "FEN": fen, "PiecesP1": teams[0], "PiecesP2": teams[1],
            "PossibleMovesString": moves, "PlayerShouldWinAfterRounds": False, "RoundsWithoutMoves": 0,
            "Difficulty": rating, "IsPuzzle": is_puzzle}


def build(data):
    mates = {n: read_mates(data, n) for n in (1, 2, 3, 4)}
    used = set()
    files = {}
    for world, (teams, maps) in PLAN.items():
        assets = []
        for row, (n, first, last) in enumerate(maps, start=1):
            for place, p in enumerate(pick(mates[n], first, last, PUZZLES_PER_MAP, used), start=1):
                assets.append(record(f"{world:02}_{row:02}_{place:02}", p["fen"], p["moves"], teams, p["rating"], True))
            assets.append(record(f"{world:02}_{row:02}_match", START, "", teams, -1, False))
        lines = ",\n".join("    " + json.dumps(a) for a in assets)
        files[f"world_{world:02}.json"] = '{\n  "kind": "Puzzle",\n  "assets": [\n' + lines + "\n  ]\n}\n"
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default="data", type=pathlib.Path, help="the data folder (default: data)")
    parser.add_argument("--check", action="store_true", help="only compare with the files as they are")
    args = parser.parse_args()
    out = args.data / "content" / "puzzles"
    differ = []
    for name, text in build(args.data).items():
        path = out / name
        if args.check:
            if not path.exists() or path.read_text() != text:
                differ.append(name)
        else:
            path.write_text(text)
            print(f"wrote {path}")
    if differ:
        sys.exit("out of date: " + ", ".join(differ))


if __name__ == "__main__":
    main()
