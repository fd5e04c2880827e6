// A square or a step on the board: x is the rank index (0 = White's home rank, 7 = Black's),
// y the file index (0 = file a, 7 = file h). The engine library numbers square (x, y) as 8·x + y.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>

namespace rb {

struct BoardPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr BoardPosition() = default;
  constexpr BoardPosition(std::int32_t rank, std::int32_t file) : x(rank), y(file) {}

  friend constexpr bool operator==(const BoardPosition&, const BoardPosition&) = default;
  friend constexpr BoardPosition operator+(BoardPosition a, BoardPosition b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr BoardPosition operator-(BoardPosition a, BoardPosition b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr BoardPosition operator*(BoardPosition a, std::int32_t k) { return {a.x * k, a.y * k}; }

  // The engine library's square number (a1 = 0, h1 = 7, a8 = 56, h8 = 63).
  constexpr std::int32_t SquareNumber() const { return 8 * x + y; }
  static constexpr BoardPosition FromSquareNumber(std::int32_t n) { return {n / 8, n % 8}; }
};

}  // namespace rb

template <>
struct std::hash<rb::BoardPosition> {
  std::size_t operator()(const rb::BoardPosition& p) const noexcept {
    return std::hash<std::int64_t>()((static_cast<std::int64_t>(p.x) << 32) ^ static_cast<std::uint32_t>(p.y));
  }
};

template <>
struct fmt::formatter<rb::BoardPosition> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const rb::BoardPosition& p, Context& ctx) const {
    return fmt::format_to(ctx.out(), "({}, {})", p.x, p.y);
  }
};
