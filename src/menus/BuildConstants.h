// What this build is: when it was made, its version and release channel, and the platform.
#pragma once

#include <string_view>

namespace rb {

enum class Platforms { None, Android, PC, WebGL };
enum class Architectures { None, Android, Windows_x86, Windows_x64, WebGL };
// Where a build is released: a development build, or a release.
enum class ReleaseTypes { Development, Release };
enum class Distributions { None };

struct BuildConstants {
  // The date and time the constants were compiled ("Dec 24 2026 10:20:00").
  static const std::string_view buildDate;
  // The game's version (the same as Application::Version()).
  static const std::string_view version;
  static constexpr ReleaseTypes releaseType = ReleaseTypes::Development;
  static constexpr Platforms platform = Platforms::PC;
  // Desktop Linux has no entry of its own among the architectures.
  static constexpr Architectures architecture = Architectures::None;
  static constexpr Distributions distribution = Distributions::None;
};

}  // namespace rb
