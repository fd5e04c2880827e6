// The computer opponent's name at each difficulty, and the difficulty picture for a level.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rb {

class OpponentNames {
 public:
  static constexpr int kLevels = 101;  // difficulties 0..100

  // The name at difficulty 0..100; empty outside (no such opponent).
  static std::string_view NameAt(int difficulty);
  static const std::array<std::string_view, kLevels>& All();

  // Which of `pictureCount` pictures (weakest first) stands for a level 0..100: spread evenly,
  // 100 picks the last. -1 without pictures.
  static int PictureIndex(int pictureCount, int difficulty);
};

}  // namespace rb
