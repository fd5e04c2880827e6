// Seedable pseudo-random numbers that come out the same for the same seed on every machine
// (the generator and the mappings to ranges are our own, not the standard library's).
//
// Random::Range(0, 10) uses the process-wide generator; Random rng(seed) is a separate one.
#pragma once

#include <cstdint>

namespace rb {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t NextU64();
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int NextInt(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float NextFloat(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  float NextValue() { return NextFloat(0.0f, 1.0f); }

  // The process-wide generator.
  static Random& Shared();
  static void InitState(std::uint64_t seed) { Shared().Seed(seed); }
  static int Range(int minInclusive, int maxExclusive) { return Shared().NextInt(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) {
    return Shared().NextFloat(minInclusive, maxInclusive);
  }
  static float Value() { return Shared().NextValue(); }

 private:
  std::uint64_t s_[4];
};

}  // namespace rb
