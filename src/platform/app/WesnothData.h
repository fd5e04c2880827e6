// Where the installed Wesnoth data is (the art, sounds, music and fonts the game reads at run
// time) and which Debian package ships a file of it, for messages about missing files.
//
// Paths are relative to the data folder of the root: "core/images/...", "core/sounds/...";
// the interface pictures, sounds and fonts one level up: "../images/...", "../fonts/...".
// Absolute paths are taken as they are.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rb::wesnoth {

inline constexpr const char* kDefaultRoot = "/usr/share/games/wesnoth/1.16";
inline constexpr const char* kDataPackage = "wesnoth-1.16-data";
inline constexpr const char* kMusicPackage = "wesnoth-1.16-music";

// The first of these environment variables that is set, else the default root.
std::filesystem::path RootFromEnvironment(std::initializer_list<const char*> variables);
// The file a data path stands for under `root`.
std::filesystem::path Resolve(const std::filesystem::path& root, std::string_view path);
// The Debian package that ships a data path (the data package links most fonts from Debian's
// font packages).
std::string PackageFor(std::string_view path);

}  // namespace rb::wesnoth
