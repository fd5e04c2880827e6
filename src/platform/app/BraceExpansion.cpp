/*
 * Expands a brace pattern in three passes: it splits the pattern into plain texts and groups,
 * works out an upper bound for the output, and then builds the names. The middle pass must stay
 * ahead of the last, since it keeps the limits before memory is reserved. Texts and group items
 * are views into the caller's pattern and are copied only when a name is built.
 */
#include "platform/app/BraceExpansion.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace rb {
namespace {

std::string_view Trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// At most 12 characters are taken, so the distance between two range ends cannot overflow a long
// long. Trailing characters, as in "3x", make it no number.
std::optional<long long> WholeNumber(std::string_view text) {
  long long value = 0;
  if (text.empty() || text.size() > 12) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One brace group: a number range or a list of alternatives.
struct Group {
  bool isRange = false;
  long long from = 0, to = 0;
  std::size_t width = 0;  // zero padding of a range
  std::vector<std::string_view> items;

  std::size_t Count() const {
    if (!isRange) return items.size();
    // Both ends count: 3..1 gives 3 - 1 + 1 = 3.
    return static_cast<std::size_t>((from <= to ? to - from : from - to) + 1);
  }
};

Group ReadGroup(std::string_view body) {
  Group g;
  // A comma anywhere makes the group a list, and so do ends that are not whole numbers: "{1..x}"
  // is the single item "1..x".
  if (auto dots = body.find(".."); dots != std::string_view::npos && body.find(',') == std::string_view::npos) {
    std::string_view a = Trim(body.substr(0, dots)), b = Trim(body.substr(dots + 2));
    auto from = WholeNumber(a), to = WholeNumber(b);
    if (from && to) {
      g.isRange = true;
      g.from = *from;
      g.to = *to;
      // A lone "0" asks for no padding, but "01" and "-05" do. The width includes the minus sign.
      auto padded = [](std::string_view n) { return n.size() > 1 && (n[0] == '0' || (n[0] == '-' && n[1] == '0')); };
      g.width = padded(a) || padded(b) ? std::max(a.size(), b.size()) : 0;
      return g;
    }
  }
  std::size_t start = 0;
  // Running one step past the end stores the last item. An empty body therefore gives one empty
  // item, so "a{}b" becomes "ab".
  for (std::size_t i = 0; i <= body.size(); ++i) {
    if (i == body.size() || body[i] == ',') {
      g.items.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  return g;
}

std::string Shown(std::string_view pattern) {
  return pattern.size() <= 80 ? std::string(pattern) : std::string(pattern.substr(0, 77)) + "...";
}

}  // namespace

std::vector<std::string> ExpandBraces(std::string_view pattern) {
  // The pattern as plain parts between groups: text, group, text, group, ..., text.
  std::vector<std::string_view> texts;
  std::vector<Group> groups;
  std::size_t at = 0;
  while (true) {
    std::size_t open = pattern.find('{', at);
    // The first '}' closes the group, so groups do not nest.
    std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
    if (close == std::string_view::npos) {
      texts.push_back(pattern.substr(at));
      break;
    }
    // Each group is preceded by its text, and the loop ends by adding one more text, so texts is
    // always one longer than groups. The building loop relies on this.
    texts.push_back(pattern.substr(at, open - at));
    groups.push_back(ReadGroup(pattern.substr(open + 1, close - open - 1)));
    at = close + 1;
  }
  std::size_t total = 1;
  std::size_t longest = 0;  // of one name: the plain text plus the longest item of every group
  for (std::string_view t : texts) longest += t.size();
  for (const Group& g : groups) {
    std::size_t n = g.Count();
    if (n == 0) return {};
    // Dividing avoids overflow in total * n. With n = 100 the quotient is 100, so a total of 100
    // passes (10000 names) and 101 is refused.
    if (n > kMaxBraceNames || total > kMaxBraceNames / n)
      throw BraceExpansionError(fmt::format("the pattern \"{}\" gives more than {} names; split it into smaller ones",
                                            Shown(pattern), kMaxBraceNames));
    total *= n;
    // 13 is enough for any number of a range, whose ends have at most 12 characters.
    std::size_t widest = g.isRange ? std::max<std::size_t>(g.width, 13) : 0;
    for (std::string_view item : g.items) widest = std::max(widest, item.size());
    longest += widest;
  }
  // Every name is counted at the longest length, so this can overestimate: "{a,bbb}" counts as 6
  // bytes though it yields 4.
  if (total * longest > kMaxBraceBytes)
    throw BraceExpansionError(fmt::format("the pattern \"{}\" gives more than {} MiB of names; split it into smaller ones",
                                          Shown(pattern), kMaxBraceBytes >> 20));
  auto itemText = [](const Group& g, std::size_t k) {
    if (!g.isRange) return std::string(g.items[k]);
    const long long v = g.from <= g.to ? g.from + static_cast<long long>(k) : g.from - static_cast<long long>(k);
    std::string num = std::to_string(v < 0 ? -v : v);
    // The sign takes one place of the width, and the test keeps the unsigned subtraction from
    // wrapping at width 0. In "{-05..5}" the width is 3, giving "-05" and "005".
    const std::size_t digits = g.width > (v < 0 ? 1u : 0u) ? g.width - (v < 0 ? 1 : 0) : 0;
    if (num.size() < digits) num.insert(0, digits - num.size(), '0');
    return (v < 0 ? "-" : "") + num;
  };
  // Each name is built once, its groups counting like the digits of an odometer (the last fastest).
  std::vector<std::string> out;
  out.reserve(total);
  std::vector<std::size_t> digit(groups.size(), 0);
  for (std::size_t n = 0; n < total; ++n) {
    std::string name(texts[0]);
    for (std::size_t i = 0; i < groups.size(); ++i) {
      name += itemText(groups[i], digit[i]);
      name += texts[i + 1];
    }
    out.push_back(std::move(name));
    // A group that runs out returns to 0 and carries to the group on its left: in "{a,b}-{1..2}",
    // "a-2" is followed by "b-1".
    for (std::size_t i = groups.size(); i-- > 0;) {
      if (++digit[i] < groups[i].Count()) break;
      digit[i] = 0;
    }
  }
  return out;
}

}  // namespace rb
