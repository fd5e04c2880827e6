/*
 * Expands a seed into four state words, steps them with xoshiro256** and maps the 64-bit results
 * onto ranges.
 */
#include "platform/core/Random.h"

#include <chrono>

namespace rb {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances the local seed, so the four words differ and cannot all be zero, a state the
  // generator would never leave.
  for (auto& word : s_) word = SplitMix(seed);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
  std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::NextInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because the span from INT_MIN to INT_MAX does not fit an int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  std::uint64_t x;
  // Redraws values past the last whole multiple of span. For span 10 the top six 64-bit values are
  // rejected.
  do {
    x = NextU64();
  } while (x >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(x % span));
}

float Random::NextFloat(float minInclusive, float maxInclusive) {
  // 24 random bits over [0, 2^24] inclusive, so both ends can come out.
  double unit = static_cast<double>(NextU64() % ((1u << 24) + 1)) / static_cast<double>(1u << 24);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

Random& Random::Shared() {
  // Seeded from the clock on first use; InitState makes a run repeatable.
  static Random shared(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return shared;
}

}  // namespace rb
