/*
 * Turns names from a JSON manifest into textures, sprites, frame lists, panels and fonts, and
 * answers missing files with the package to install. A lookup by name makes sure a manifest is
 * loaded, copies the entry under lock_, and then loads the files with the lock released, because
 * the loaders take it themselves. Only textures are cached here, by art path. Manifests add up:
 * loading another one replaces entries of the same name and keeps the rest until ForgetManifest().
 */
#include "platform/render/ArtLibrary.h"

#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/app/WesnothData.h"

#include <nlohmann/json.hpp>


#include "platform/core/Log.h"

namespace rb {

ArtLibrary& ArtLibrary::Get() {
  // Built on the first call; C++ guarantees that threads arriving together get the same finished
  // object.
  static ArtLibrary library;
  return library;
}

std::filesystem::path ArtLibrary::Root() const {
  std::lock_guard guard(lock_);
  // A root set by SetRoot() wins; the environment is asked again on each call while none is set.
  if (!root_.empty()) return root_;
  return wesnoth::RootFromEnvironment({"RUNEBOARD_ART_DIR"});
}

void ArtLibrary::SetRoot(std::filesystem::path root) {
  {
    std::lock_guard guard(lock_);
    root_ = std::move(root);
  }
  // Textures are cached by art path, not by file, so the old root's pictures would otherwise still
  // be served. ClearCache() takes lock_, hence the inner scope above.
  ClearCache();
}

std::filesystem::path ArtLibrary::Resolve(std::string_view artPath) const { return wesnoth::Resolve(Root(), artPath); }

std::string ArtLibrary::PackageFor(std::string_view artPath) { return wesnoth::PackageFor(artPath); }

// An empty result means installed. Only the core images folder is looked at, so single files can
// still be missing.
std::string ArtLibrary::CheckInstalled() const {
  auto root = Root();
  std::error_code ec;
  if (!std::filesystem::is_directory(root / "data" / "core" / "images", ec))
    return "the game's art is not installed: " + (root / "data").string() +
           " has no core/images. Install the Debian package " + kDataPackage + " (apt-get install " +
           kDataPackage + ") or set RUNEBOARD_ART_DIR to a Wesnoth 1.16 folder.";
  return {};
}

void ArtLibrary::ThrowMissing(std::string_view artPath, const std::filesystem::path& file) const {
  std::string package = PackageFor(artPath);
  std::string problem = CheckInstalled();
  // If the whole data package is absent, say so instead of naming one file. Art from another
  // package keeps its own message, since installing the data package would not bring it.
  if (!problem.empty() && package == kDataPackage) throw ArtMissingError(problem);
  throw ArtMissingError("missing art " + std::string(artPath) + " (" + file.string() +
                        "): install the Debian package " + package + " (apt-get install " + package +
                        ") or set RUNEBOARD_ART_DIR to a Wesnoth 1.16 folder.");
}

std::shared_ptr<Texture> ArtLibrary::LoadTexture(std::string_view artPath) {
  std::string key(artPath);
  {
    std::lock_guard guard(lock_);
    // The lock is not held while a file loads. Two threads may therefore load the same path; the
    // later one replaces the cache entry, and both textures stay valid through their shared
    // pointers.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  }
  auto file = Resolve(artPath);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) ThrowMissing(artPath, file);
  std::shared_ptr<Texture> t;
  try {
    t = Texture::Load(file);
  } catch (const std::exception& e) {
    // The file exists but cannot be loaded. Callers get the same exception type as for a missing
    // file, with the art path and package added. Nothing is cached, so the next call tries again.
    throw ArtMissingError(std::string(e.what()) + " (art " + key + ", package " + PackageFor(artPath) + ")");
  }
  std::lock_guard guard(lock_);
  textures_[key] = t;
  return t;
}

std::shared_ptr<rb::Sprite> ArtLibrary::LoadSprite(std::string_view artPath, float pixelsPerUnit, Vec2 pivot) {
  auto s = rb::Sprite::FromTexture(LoadTexture(artPath), pixelsPerUnit, pivot);
  // The sprite carries its art path as its name, which tells where it came from.
  s->name = std::string(artPath);
  return s;
}

std::vector<std::shared_ptr<rb::Sprite>> ArtLibrary::LoadFrames(std::string_view pattern, float pixelsPerUnit) {
  std::vector<std::shared_ptr<rb::Sprite>> out;
  // Frames keep the order in which the pattern expands. One that cannot be loaded throws, so no
  // partial list is returned.
  for (const std::string& path : ExpandBraces(pattern)) out.push_back(LoadSprite(path, pixelsPerUnit));
  return out;
}

std::shared_ptr<Font> ArtLibrary::LoadFont(std::string_view fontPath, int pixelSize) {
  auto file = Resolve(fontPath);
  std::error_code ec;
  // The data package's fonts are symlinks into font packages: a dangling link means that
  // package is missing.
  if (!std::filesystem::exists(file, ec)) ThrowMissing(fontPath, file);
  try {
    return Font::Open(file, pixelSize);
  } catch (const std::exception& e) {
    throw ArtMissingError(std::string(e.what()) + " (package " + PackageFor(fontPath) + ")");
  }
}

namespace {

float PositiveNumber(const nlohmann::json& v, const std::string& what) {
  // Both limits are excluded: 0 and 1000000 are refused, 0.5 passes. The range is checked as a
  // double, before the value is narrowed to float.
  if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() < 1e6))
    throw ContentError(what + " must be a positive number");
  return v.get<float>();
}

// Frames one manifest may name in all: many patterns of 10,000 names each would still fill the
// memory (the game's manifests name under a thousand).
constexpr std::size_t kMaxManifestFrames = 100000;

// The frames of a sequence: one path pattern or a list of them, at most kMaxBraceNames in all;
// `left` is what the manifest may still name.
std::vector<std::string> ReadSequence(const nlohmann::json& v, const std::string& where, std::size_t& left) {
  std::vector<std::string> paths;
  auto add = [&](const nlohmann::json& item) {
    if (!item.is_string()) throw ContentError(where + " must list paths");
    try {
      for (auto& p : ExpandBraces(item.get<std::string>())) paths.push_back(p);
    } catch (const BraceExpansionError& e) {
      throw ContentError(where + ": " + e.what());
    }
    // Both limits are checked after each pattern, so a long list stops at the first one that goes
    // too far instead of filling memory first.
    if (paths.size() > kMaxBraceNames) throw ContentError(where + ": more than 10000 frames");
    if (paths.size() > left)
      throw ContentError(where + ": the manifest names more than " + std::to_string(kMaxManifestFrames) + " frames in all");
  };
  if (v.is_array()) {
    for (auto& item : v) add(item);
  } else {
    add(v);
  }
  // Sprite() takes the first frame of a sequence without checking, so an empty one must not get
  // through.
  if (paths.empty()) throw ContentError(where + " has no frames");
  // Cannot wrap below zero, because add() has compared the size with left: with 40 left, 41 frames
  // are refused and 40 bring it to 0.
  left -= paths.size();
  return paths;
}

}  // namespace

ArtLibrary::SpriteEntry ArtLibrary::ReadSprite(const nlohmann::json& v, const std::string& where, float ppu) {
  SpriteEntry e;
  e.pixelsPerUnit = ppu;
  // The short form, just a path, takes the manifest's scale and leaves pivot and border at their
  // defaults.
  if (v.is_string()) {
    e.path = v.get<std::string>();
    return e;
  }
  // contains() must come before v["path"]: reading a missing key of a const JSON object is
  // undefined.
  if (!v.is_object() || !v.contains("path") || !v["path"].is_string()) throw ContentError(where + " needs a path");
  e.path = v["path"].get<std::string>();
  if (v.contains("pixelsPerUnit")) e.pixelsPerUnit = PositiveNumber(v["pixelsPerUnit"], where + ": pixelsPerUnit");
  if (v.contains("pivot")) {
    auto& p = v["pivot"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw ContentError(where + ": pivot needs 2 numbers");
    e.pivot = {p[0].get<float>(), p[1].get<float>()};
  }
  if (v.contains("border")) {
    auto& b = v["border"];
    bool numbers = b.is_array() && b.size() == 4;
    // The loop runs only for an array of four, so b[i] is never out of range, and it stops at the
    // first entry that is no number.
    for (std::size_t i = 0; numbers && i < 4; ++i) numbers = b[i].is_number();
    if (!numbers) throw ContentError(where + ": border needs 4 numbers");
    e.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
  }
  return e;
}

// Works in three steps: parse the file, check each section into local maps, then merge them under
// the lock. Each error up to the merge leaves the library as it was.
void ArtLibrary::LoadManifest(const std::filesystem::path& file) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(Application::ReadAllText(file));
  } catch (const nlohmann::json::exception& e) {
    throw ContentError("the art manifest " + file.string() + " is not valid JSON: " + e.what());
  } catch (const FileReadError& e) {
    throw ContentError(std::string("the art manifest cannot be read: ") + e.what());
  }
  auto where = [&](const std::string& section, const std::string& name) {
    return file.string() + ": " + section + " \"" + name + "\"";
  };
  if (!j.is_object())
    throw ContentError("the art manifest " + file.string() + " must be a JSON object of sprites, sequences, panels and fonts");
  // Null means the section is absent, which is allowed; a section of the wrong type throws. The
  // pointer leads into j and is good only while j lives.
  auto section = [&](const char* key) -> const nlohmann::json* {
    if (!j.contains(key)) return nullptr;
    if (!j[key].is_object()) throw ContentError(file.string() + ": \"" + key + "\" must be an object of names");
    return &j[key];
  };
  // Read into a copy first: a manifest refused half-way changes nothing.
  float ppu = defaultPixelsPerUnit_;
  std::map<std::string, SpriteEntry> sprites;
  std::map<std::string, std::vector<std::string>> sequences;
  std::map<std::string, PanelEntry> panels;
  std::map<std::string, std::string> fonts;
  // Must be read before the sprites, which take it as their scale unless they give their own.
  if (j.contains("pixelsPerUnit")) ppu = PositiveNumber(j["pixelsPerUnit"], file.string() + ": \"pixelsPerUnit\"");
  if (auto* list = section("sprites"))
    for (auto& [name, v] : list->items()) sprites[name] = ReadSprite(v, where("sprite", name), ppu);
  // One budget for the whole manifest: each sequence takes its frames out of it.
  std::size_t framesLeft = kMaxManifestFrames;
  if (auto* list = section("sequences"))
    for (auto& [name, v] : list->items()) sequences[name] = ReadSequence(v, where("sequence", name), framesLeft);
  if (auto* list = section("panels")) {
    for (auto& [name, v] : list->items()) {
      if (!v.is_object() || !v.contains("background") || !v.contains("borders") || !v["background"].is_string() ||
          !v["borders"].is_string())
        throw ContentError(where("panel", name) + " needs a background and borders (paths)");
      panels[name] = {v["background"].get<std::string>(), v["borders"].get<std::string>()};
    }
  }
  if (auto* list = section("fonts")) {
    for (auto& [name, v] : list->items()) {
      if (!v.is_string()) throw ContentError(where("font", name) + " needs a path");
      fonts[name] = v.get<std::string>();
    }
  }
  // The maps and the scale change under one lock, so a lookup that holds it sees either the state
  // before the merge or the one after.
  std::lock_guard guard(lock_);
  // Sprites loaded earlier keep the scale stored in their entry, while sequences take whatever
  // default is current when they are asked for.
  defaultPixelsPerUnit_ = ppu;
  for (auto& [k, v] : sprites) sprites_[k] = std::move(v);
  for (auto& [k, v] : sequences) sequences_[k] = std::move(v);
  for (auto& [k, v] : panels) panels_[k] = std::move(v);
  for (auto& [k, v] : fonts) fonts_[k] = std::move(v);
  // Set for whichever manifest was loaded, so after an explicit LoadManifest() the default one is
  // not read on top.
  manifestLoaded_ = true;
}

void ArtLibrary::ForgetManifest() {
  std::lock_guard guard(lock_);
  sprites_.clear();
  sequences_.clear();
  panels_.clear();
  fonts_.clear();
  // Otherwise a next manifest without its own scale would inherit the last one's.
  defaultPixelsPerUnit_ = 72;
  // The next lookup by name loads the default manifest again. Cached textures are kept.
  manifestLoaded_ = false;
}

void ArtLibrary::EnsureManifest() {
  {
    std::lock_guard guard(lock_);
    if (manifestLoaded_) return;
  }
  // Called unlocked, since LoadManifest() takes lock_. If it throws, the flag stays false and the
  // next lookup tries again.
  LoadManifest(Application::DataPath() / "content" / "art" / "manifest.json");
}

// Does not load the manifest, so before the first load the answer is false for each name.
bool ArtLibrary::HasName(const std::string& name) const {
  std::lock_guard guard(lock_);
  return sprites_.count(name) || sequences_.count(name) || panels_.count(name) || fonts_.count(name);
}

std::shared_ptr<rb::Sprite> ArtLibrary::Sprite(const std::string& name) {
  EnsureManifest();
  SpriteEntry e;
  {
    std::lock_guard guard(lock_);
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
      auto seq = sequences_.find(name);
      if (seq == sequences_.end()) throw std::runtime_error("the art manifest names no sprite \"" + name + "\"");
      // A sequence can stand in for a sprite: its first frame is used, at the default scale.
      e.path = seq->second.front();
      e.pixelsPerUnit = defaultPixelsPerUnit_;
    } else {
      e = it->second;
    }
  }
  auto s = LoadSprite(e.path, e.pixelsPerUnit, e.pivot);
  s->border = e.border;
  return s;
}

std::vector<std::shared_ptr<rb::Sprite>> ArtLibrary::Frames(const std::string& name) {
  EnsureManifest();
  std::vector<std::string> paths;
  float ppu;
  {
    std::lock_guard guard(lock_);
    ppu = defaultPixelsPerUnit_;
    auto it = sequences_.find(name);
    // Here a sequence wins over a sprite of the same name; Sprite() prefers the sprite. A lone
    // sprite counts as a sequence of one frame.
    if (it != sequences_.end()) {
      paths = it->second;
    } else if (auto sp = sprites_.find(name); sp != sprites_.end()) {
      paths = {sp->second.path};
    } else {
      throw std::runtime_error("the art manifest names no sequence \"" + name + "\"");
    }
  }
  std::vector<std::shared_ptr<rb::Sprite>> out;
  for (auto& p : paths) out.push_back(LoadSprite(p, ppu));
  return out;
}

PanelFrame ArtLibrary::Panel(const std::string& name) {
  EnsureManifest();
  PanelEntry e;
  {
    std::lock_guard guard(lock_);
    auto it = panels_.find(name);
    if (it == panels_.end()) throw std::runtime_error("the art manifest names no panel \"" + name + "\"");
    e = it->second;
  }
  auto piece = [&](const char* part) {
    std::string p = e.borders;
    // "border-{}.png" with "topleft" gives "border-topleft.png". Only the first "{}" is replaced;
    // without one, the eight pieces share a single file.
    auto at = p.find("{}");
    if (at != std::string::npos) p.replace(at, 2, part);
    return LoadTexture(p);
  };
  PanelFrame f;
  f.background = LoadTexture(e.background);
  f.top = piece("top");
  f.bottom = piece("bottom");
  f.left = piece("left");
  f.right = piece("right");
  f.topLeft = piece("topleft");
  f.topRight = piece("topright");
  // The lower corners are spelled "bot" in the file names, not "bottom" as the edge is.
  f.bottomLeft = piece("botleft");
  f.bottomRight = piece("botright");
  return f;
}

std::string ArtLibrary::FontPath(const std::string& name) const {
  std::lock_guard guard(lock_);
  auto it = fonts_.find(name);
  // An unknown name comes back unchanged, which lets callers pass a path in place of a name.
  return it == fonts_.end() ? name : it->second;
}

std::shared_ptr<Font> ArtLibrary::FontNamed(const std::string& name, int pixelSize) {
  // A font given by its path needs no manifest: the error panel writes with one when the
  // manifest itself is what is broken.
  if (name.find('/') == std::string::npos) EnsureManifest();
  return LoadFont(FontPath(name), pixelSize);
}

std::vector<std::string> ArtLibrary::ManifestPaths() const {
  std::lock_guard guard(lock_);
  // Paths are collected from the entries alone, without looking at the disk. Art used by two
  // entries is listed twice.
  std::vector<std::string> out;
  for (auto& [n, e] : sprites_) out.push_back(e.path);
  for (auto& [n, list] : sequences_)
    for (auto& p : list) out.push_back(p);
  for (auto& [n, e] : panels_) {
    out.push_back(e.background);
    // These must stay the same eight parts that Panel() fills in, or the list would no longer
    // match the files a panel loads.
    for (const char* part : {"top", "bottom", "left", "right", "topleft", "topright", "botleft", "botright"}) {
      std::string p = e.borders;
      if (auto at = p.find("{}"); at != std::string::npos) p.replace(at, 2, part);
      out.push_back(p);
    }
  }
  for (auto& [n, p] : fonts_) out.push_back(p);
  return out;
}

void ArtLibrary::ClearCache() {
  std::lock_guard guard(lock_);
  // Drops only the library's own references: a texture still used by a sprite lives on, and the
  // next request for its path loads a new one.
  textures_.clear();
}

}  // namespace rb
