/*
 * Turns a slash-separated resource path into a file or folder under the content root and hands out
 * the data assets read from it. A request is split into segments, matched against the disk
 * ignoring case, and each file found is parsed once into a shared cache that keeps its raw JSON
 * until a request for its kind builds the assets. The cache owns the assets and callers get plain
 * pointers, which last until the root is changed or everything is unloaded. Two locks are used,
 * one for the cache and one for folder listings; where both are held, the cache lock is taken
 * first.
 */
#include "platform/app/Resources.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// Starts with `pending` filled and `assets` empty; Build swaps the two in one go. A file whose
// kind nobody asks for keeps its JSON for good.
struct LoadedFile {
  std::string kind;
  nlohmann::json pending;  // the entries, until the first request of this kind builds them
  bool built = false;
  std::vector<std::unique_ptr<DataAsset>> assets;
};

// The mutex is recursive because factories and ForEachEntry callbacks run while it is held and may
// ask for other resources on the same thread. They must not unload or change the root from there:
// the LoadedFile in use would be destroyed under its caller.
struct State {
  std::recursive_mutex mutex;
  fs::path root;
  std::map<fs::path, LoadedFile> files;
  std::set<std::string> reportedMissing;
};

State& S() {
  static State* s = new State();  // assets live until the process ends
  return *s;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Drops empty and "." segments, so "a//./b/" gives "a", "b". A ".." is kept for ResolveSegments to
// refuse.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    if (!seg.empty() && seg != ".") out.emplace_back(seg);
    start = end + 1;
  }
  return out;
}

// The content folders' entries by lower-case name, each folder listed once (content does not
// change while the game runs; a new content folder or UnloadAll forgets them).
struct Listing {
  struct Entry {
    fs::path path;
    bool folder;
  };
  std::multimap<std::string, Entry> byName;
};
struct Listings {
  std::mutex mutex;
  std::map<fs::path, Listing> folders;
};
Listings& L() {
  static Listings* l = new Listings();  // asked until the process ends
  return *l;
}

void ForgetListings() {
  std::lock_guard lock(L().mutex);
  L().folders.clear();
}

// The entry of `folder` called `name` (exact match first, then ignoring case).
std::optional<fs::path> FindChild(const fs::path& folder, const std::string& name, bool wantFolder) {
  std::error_code ec;
  fs::path exact = folder / name;
  // The exact name is tried on disk first, so a path written in the right case needs neither the
  // lock nor a listing.
  if (wantFolder ? fs::is_directory(exact, ec) : fs::is_regular_file(exact, ec)) return exact;
  std::lock_guard lock(L().mutex);
  // The listing is made on the first miss in a folder. A folder that cannot be read gets an empty
  // listing, which also stays until the listings are forgotten.
  auto [at, fresh] = L().folders.try_emplace(folder);
  if (fresh)
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      bool isFolder = it->is_directory(kind);
      if (isFolder || it->is_regular_file(kind))
        at->second.byName.emplace(Lower(it->path().filename().string()), Listing::Entry{it->path(), isFolder});
    }
  std::optional<fs::path> found;
  // Names differing only in case can sit side by side on a case-sensitive disk, hence a multimap
  // and a choice among the matches.
  auto [from, to] = at->second.byName.equal_range(Lower(name));
  for (auto it = from; it != to; ++it)
    if (it->second.folder == wantFolder && (!found || it->second.path < *found))
      found = it->second.path;  // the same answer on every machine
  return found;
}

// Folders and files along the segments; the last may be a folder or "<name>.json".
std::optional<fs::path> ResolveSegments(const fs::path& root, const std::vector<std::string>& segs) {
  fs::path at = root;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const bool last = i + 1 == segs.size();
    if (segs[i] == "..") return std::nullopt;  // stay inside the content folder
    // A file wins over a folder of the same name: for "Puzzles/World_01" the last step looks for
    // World_01.json and only then for a folder World_01. Earlier segments can only be folders.
    if (last) {
      if (auto file = FindChild(at, segs[i] + ".json", false)) return file;
    }
    auto folder = FindChild(at, segs[i], true);
    if (!folder) return std::nullopt;
    at = *folder;
  }
  return at;
}

// The caller holds the state mutex. The reference stays valid while other files are added, since
// map nodes do not move. A file that throws is not cached, so the next request reads it again.
LoadedFile& ReadFile(const fs::path& file) {
  State& s = S();
  auto it = s.files.find(file);
  if (it != s.files.end()) return it->second;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(Application::ReadAllText(file));
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(fmt::format("{}: not valid JSON ({})", file.string(), e.what()));
  } catch (const FileReadError& e) {
    throw ContentError(e.what());
  }
  if (!doc.is_object() || !doc.contains("kind") || !doc["kind"].is_string() || !doc.contains("assets") ||
      !doc["assets"].is_array())
    throw ContentError(fmt::format("{}: a content file is an object with a text \"kind\" and a list \"assets\"",
                                   file.string()));
  LoadedFile loaded;
  loaded.kind = doc["kind"].get<std::string>();
  loaded.pending = std::move(doc["assets"]);
  return s.files.emplace(file, std::move(loaded)).first->second;
}

void Build(LoadedFile& loaded, const fs::path& file, std::string_view kind,
           std::unique_ptr<DataAsset> (*make)(const nlohmann::json&, const AssetSource&)) {
  // A file of another kind is left untouched, so a later request for its own kind can still build
  // it.
  if (loaded.built || loaded.kind != kind) return;
  // Assets gather in a local list and are committed at the end. If an entry throws, the file stays
  // unbuilt with its JSON intact, and no half-built list is ever handed out.
  std::vector<std::unique_ptr<DataAsset>> assets;
  std::set<std::string> names;
  const auto& entries = loaded.pending;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The index is the zero-based place in the JSON list and counts skipped entries too, so "entry
    // 2" is the third one written.
    AssetSource source{file, i};
    if (!entries[i].is_object()) source.Error("an asset is a JSON object");
    std::unique_ptr<DataAsset> asset = make(entries[i], source);
    if (!asset) continue;  // an entry its kind skips (it has said why)
    if (!names.insert(asset->AssetName()).second)
      source.Error(fmt::format("a second asset called \"{}\" in the same file", asset->AssetName()));
    assets.push_back(std::move(asset));
  }
  loaded.assets = std::move(assets);
  loaded.pending = nullptr;
  loaded.built = true;
}

std::vector<fs::path> JsonFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting makes the order of assets from a folder repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string AssetSource::Describe() const { return fmt::format("{}, entry {}", file.string(), index); }

void AssetSource::Error(std::string_view message) const {
  throw ContentError(fmt::format("{}: {}", Describe(), message));
}

fs::path Resources::ContentRoot() {
  {
    std::lock_guard lock(S().mutex);
    if (!S().root.empty()) return S().root;
  }
  return Application::DataPath() / "content";
}

// Clearing the files frees every asset built from them, so pointers handed out earlier dangle.
// Clearing the reported paths lets a missing one be logged again under the new root.
void Resources::SetContentRoot(const fs::path& folder) {
  std::lock_guard lock(S().mutex);
  S().root = folder;
  S().files.clear();
  S().reportedMissing.clear();
  ForgetListings();
}

void Resources::UnloadAll() {
  std::lock_guard lock(S().mutex);
  S().files.clear();
  S().reportedMissing.clear();
  ForgetListings();
}

std::optional<fs::path> Resources::Resolve(std::string_view path) {
  return ResolveSegments(ContentRoot(), Segments(path));
}

bool Resources::ForEachEntry(const fs::path& file, std::string_view kind,
                             const std::function<void(const nlohmann::json& entry)>& each) {
  std::lock_guard lock(S().mutex);
  LoadedFile& loaded = ReadFile(file);
  if (loaded.kind != kind) return false;
  // While unbuilt, the cached JSON serves the request; Build throws that JSON away.
  if (!loaded.built) {
    for (const nlohmann::json& entry : loaded.pending) each(entry);
    return true;
  }
  // Built already: the entries as written are gone, so the file is read again.
  nlohmann::json doc = nlohmann::json::parse(Application::ReadAllText(file), nullptr, false);
  // Text that no longer parses gives a discarded value, which is not an object, so no entry is
  // visited.
  if (doc.is_object() && doc.contains("assets") && doc["assets"].is_array())
    for (const nlohmann::json& entry : doc["assets"]) each(entry);
  return true;
}

std::vector<DataAsset*> Resources::Assets(std::string_view path, std::string_view kind, Factory make, bool single) {
  const fs::path root = ContentRoot();
  std::lock_guard lock(S().mutex);
  std::vector<std::string> segs = Segments(path);
  std::vector<DataAsset*> out;
  // Files of another kind add nothing, which lets a folder mix kinds. They are still read, so a
  // malformed one throws whatever kind was asked for.
  auto collect = [&](const fs::path& file) {
    LoadedFile& loaded = ReadFile(file);
    Build(loaded, file, kind, make);
    if (loaded.kind != kind) return;
    for (auto& a : loaded.assets) out.push_back(a.get());
  };

  std::optional<fs::path> target = segs.empty() ? std::optional<fs::path>(root) : ResolveSegments(root, segs);
  std::error_code ec;
  if (target && fs::is_regular_file(*target, ec)) {
    collect(*target);
  } else if (target && fs::is_directory(*target, ec) && !single) {
    for (const fs::path& file : JsonFilesIn(*target)) collect(file);
  } else if (single && segs.size() >= 2) {
    // "<file>/<asset name>"
    std::vector<std::string> parent(segs.begin(), segs.end() - 1);
    if (auto file = ResolveSegments(root, parent); file && fs::is_regular_file(*file, ec)) {
      collect(*file);
      // Asset names are compared exactly, unlike the file and folder names before them.
      std::erase_if(out, [&](DataAsset* a) { return a->AssetName() != segs.back(); });
    }
  }
  if (single && out.size() > 1) out.erase(out.begin() + 1, out.end());  // not resize(1): g++ 12 -O3 warns wrongly
  // The key is the lower-case path plus the kind, so the same miss spelled in another case stays
  // quiet, while a miss for another kind is logged.
  if (out.empty() && S().reportedMissing.insert(Lower(path) + "|" + std::string(kind)).second)
    Log::Warning("No {} found at the resource path \"{}\" (content folder {})", kind, path, root.string());
  return out;
}

}  // namespace rb
