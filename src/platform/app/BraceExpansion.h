// Brace patterns: the one expander for art frames, sound pools and team content.
//
//   ExpandBraces("x{1..3}.png")      // x1.png x2.png x3.png
//   ExpandBraces("x{3..1}")          // x3 x2 x1
//   ExpandBraces("idle{1,2,3,2}")    // idle1 idle2 idle3 idle2 (alternatives, repeats kept)
//   ExpandBraces("A{01..03}")        // A01 A02 A03 (a leading zero pads to the wider end)
//   ExpandBraces("{a,b}-{1..2}")     // a-1 a-2 b-1 b-2 (groups multiply out left to right)
//
// A range is two whole numbers around "..", spaces around them ignored; anything else in braces
// is a list of alternatives split at commas, taken as written. An unclosed brace is plain text.
// No braces: the text itself. A pattern that would give more than kMaxBraceNames names, or more
// than kMaxBraceBytes of text in all, is refused with BraceExpansionError before anything is
// expanded, so no content file can make the game run out of memory.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

inline constexpr std::size_t kMaxBraceNames = 10000;
inline constexpr std::size_t kMaxBraceBytes = 16u << 20;

class BraceExpansionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::string> ExpandBraces(std::string_view pattern);

}  // namespace rb
