// curate-puzzles: turns Lichess puzzle export rows into the game's puzzle files, keeping only
// the rows that replay correctly on the game's own rules model.
#include "platform/app/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "curate-puzzles/Curation.h"

namespace fs = std::filesystem;

namespace {

// The rows of an existing puzzle file (0 when there is none).
int CountRows(const fs::path& file) {
  // A missing file needs no test of its own: the stream fails to open, the first getline fails,
  // and the count stays 0. Blank lines are not counted.
  std::ifstream in(file);
  int rows = 0;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ++rows;
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  rb::CommandLine app{
      "Reads Lichess puzzle export rows (SOURCE/mateIn1.csv .. mateIn4.csv, header line optional)\n"
      "and writes the game's puzzle files (OUT/mateIn1.csv .. mateIn4.csv: id, FEN, moves, an empty\n"
      "used-mark, rating, rating deviation, popularity, plays, themes; no header, no quoting).\n"
      "A row is kept only when its line replays legally on the game's rules model and ends in\n"
      "mate, its FEN's castling field matches the unmoved kings and rooks, and it has no en\n"
      "passant square. Prints how many rows were kept and rejected, and why, per file.\n"
      "A file is never replaced by an empty result or one with less than half its rows unless\n"
      "--force is given; the tool exits non-zero when any file could not be made."};
  std::string source = "../shared/data/lichess-mates";
  std::string out = "data/puzzles";
  bool verbose = false;
  bool force = false;
  app.Add("--source", source, "folder with the export rows").ShowDefault();
  app.Add("--out", out, "folder for the game's puzzle files").ShowDefault();
  app.Flag("-v,--verbose", verbose, "list every rejected row with its reason");
  app.Flag("--force", force, "replace a puzzle file even with an empty or much smaller result");
  // Parse hands back an exit code when the program should end here; without one the options are
  // filled in and the run goes on.
  if (auto exit = app.Parse(argc, argv)) return *exit;

  std::error_code ec;
  // A folder that already exists is not an error here; ec is set only when the folder cannot be
  // made.
  fs::create_directories(out, ec);
  if (ec) {
    fmt::print(stderr, "curate-puzzles: cannot create {}: {}\n", out, ec.message());
    return 1;
  }
  // A file that fails is counted and the loop goes on, so one bad source does not hold up the
  // other mate lengths; the count decides the exit code.
  int failures = 0;
  for (int n = 1; n <= 4; ++n) {
    std::string name = fmt::format("mateIn{}.csv", n);
    fs::path in = fs::path(source) / name;
    fs::path target = fs::path(out) / name;
    std::ifstream input(in);
    if (!input) {
      fmt::print(stderr, "curate-puzzles: cannot read {}\n", in.string());
      ++failures;
      continue;
    }
    // Written next to the target and renamed, so a failed run never leaves half a file.
    fs::path temp = target;
    // += joins text without a separator, giving mateIn1.csv.tmp beside the target; / would name a
    // file inside mateIn1.csv. Staying in the same folder lets the rename below swap the file in
    // without copying.
    temp += ".tmp";
    // Binary mode keeps line ends as written on every platform, and trunc discards what an earlier
    // run may have left under this name.
    std::ofstream output(temp, std::ios::binary | std::ios::trunc);
    if (!output) {
      fmt::print(stderr, "curate-puzzles: cannot write {}\n", temp.string());
      ++failures;
      continue;
    }
    // n is the mate count as well as the file number, so a row in mateIn3.csv must have 2 * 3 = 6
    // moves.
    rb::curation::FileReport report = rb::curation::CurateStream(input, output, n);
    // Closing flushes the last buffered rows, so a full disk may show only now; the stream must be
    // tested after this and before the rename. Reaching the end of the input sets eof and fail but
    // not bad, so bad() singles out a read that broke off.
    output.close();
    if (!output || input.bad()) {
      fmt::print(stderr, "curate-puzzles: writing {} failed\n", target.string());
      fs::remove(temp, ec);
      ++failures;
      continue;
    }
    // The old rows must be counted before the rename replaces them. With 1000 old rows, 499 new
    // ones are refused and 500 pass; --force overrides the refusal.
    if (auto refusal = rb::curation::RefuseReplacement(report.kept, CountRows(target)); refusal && !force) {
      fmt::print(stderr, "curate-puzzles: {} is left as it is: {} (kept {}, rejected {}); pass --force to replace it\n",
                 target.string(), *refusal, report.kept, report.rejected);
      fs::remove(temp, ec);
      ++failures;
      continue;
    }
    fs::rename(temp, target, ec);
    if (ec) {
      fmt::print(stderr, "curate-puzzles: cannot replace {}: {}\n", target.string(), ec.message());
      ++failures;
      continue;
    }
    fmt::print("{}: kept {}, rejected {}\n", name, report.kept, report.rejected);
    // The map is ordered by the enum, so reasons print in the order Reason declares them.
    for (const auto& [reason, count] : report.reasons) {
      if (reason != rb::curation::Reason::Kept) fmt::print("  {:5}  {}\n", count, rb::curation::ReasonText(reason));
    }
    if (verbose)
      for (const std::string& row : report.rejectedRows) fmt::print("    {}\n", row);
  }
  return failures == 0 ? 0 : 1;
}
