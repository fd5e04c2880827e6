// Resources: data assets by resource path, loaded from the JSON content in <data>/content/.
//
//   std::vector<Puzzle*> world = Resources::LoadAll<Puzzle>("Puzzles/World_01");
//   Puzzle* first = Resources::Load<Puzzle>("Puzzles/World_01/01_01_01");
//
// A resource path names folders and a file below the content folder, segment by segment,
// ignoring case ("Puzzles/World_01" finds content/puzzles/world_01.json). A content file holds
// assets of one kind:
//
//   { "kind": "Puzzle", "assets": [ { ... }, { ... } ] }
//
// LoadAll(path) gives the assets of that kind in the file named by the path, or in every file
// of the folder named by it (files in name order), in file order. Load(path) gives one asset:
// the single asset of the file named by the path, or the asset called by the last segment in
// the file named by the rest. A path that names nothing gives an empty list or nullptr (logged
// once). A file that is not valid content throws ContentError naming the file and the entry.
//
// An asset kind T derives from DataAsset and provides
//   static constexpr std::string_view kAssetKind = "Puzzle";
//   static std::unique_ptr<T> FromJson(const nlohmann::json& entry, const AssetSource& source);
// FromJson names the asset (SetAssetName) and throws ContentError (source.Error(...)) for a
// missing or wrong field. It may return nullptr for an entry that is well-formed but cannot be
// used (it logs one line saying why); that entry is skipped. Two assets of one file may not
// share a name.
//
// Assets are loaded once and live until the process ends, so raw pointers to them stay valid;
// changes made to them in memory stay for the rest of the run. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trackable.h"

namespace rb {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A data asset. Trackable, so code that must notice an unload in tests can hold a Ref<>.
class DataAsset : public Trackable {
 public:
  ~DataAsset() override = default;
  // The asset's name inside its file (what Load finds it by).
  const std::string& AssetName() const { return assetName_; }

 protected:
  void SetAssetName(std::string name) { assetName_ = std::move(name); }

 private:
  std::string assetName_;
};

// Where an entry comes from, for error messages.
struct AssetSource {
  std::filesystem::path file;
  std::size_t index = 0;

  // "<file>, entry <index>: <message>"
  [[noreturn]] void Error(std::string_view message) const;
  std::string Describe() const;
};

class Resources {
 public:
  template <class T>
  static std::vector<T*> LoadAll(std::string_view path) {
    std::vector<T*> out;
    for (DataAsset* a : Assets(path, T::kAssetKind, &Make<T>, /*single=*/false)) out.push_back(static_cast<T*>(a));
    return out;
  }

  template <class T>
  static T* Load(std::string_view path) {
    auto found = Assets(path, T::kAssetKind, &Make<T>, /*single=*/true);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }

  // The content folder: SetContentRoot(), else <Application::DataPath()>/content.
  static std::filesystem::path ContentRoot();
  static void SetContentRoot(const std::filesystem::path& folder);

  // Forgets every loaded asset (they are freed). Only for tests and tools that know nobody
  // holds a pointer to one; Ref<> holders read none afterwards.
  static void UnloadAll();

  // The file or folder a path names, if any (for tools and error messages).
  static std::optional<std::filesystem::path> Resolve(std::string_view path);

  // Calls `each` with every entry of a content file of `kind` as written, without building any
  // asset; the file is read once for this and for the assets later loaded from it. False when
  // the file holds another kind. Throws ContentError for a broken file.
  static bool ForEachEntry(const std::filesystem::path& file, std::string_view kind,
                           const std::function<void(const nlohmann::json& entry)>& each);

 private:
  using Factory = std::unique_ptr<DataAsset> (*)(const nlohmann::json&, const AssetSource&);

  template <class T>
  static std::unique_ptr<DataAsset> Make(const nlohmann::json& entry, const AssetSource& source) {
    return T::FromJson(entry, source);
  }

  static std::vector<DataAsset*> Assets(std::string_view path, std::string_view kind, Factory make, bool single);
};

}  // namespace rb
