#include "platform/render/ArtLibrary.h"

#include "platform/app/Application.h"
#include "platform/app/WesnothData.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/core/Log.h"

namespace rb {

namespace {

std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> ExpandGroup(std::string_view body) {
  std::vector<std::string> out;
  if (auto dots = body.find(".."); dots != std::string_view::npos && body.find(',') == std::string_view::npos) {
    std::string a = Trim(body.substr(0, dots)), b = Trim(body.substr(dots + 2));
    char* endA = nullptr;
    char* endB = nullptr;
    long from = std::strtol(a.c_str(), &endA, 10), to = std::strtol(b.c_str(), &endB, 10);
    if (!a.empty() && !b.empty() && *endA == 0 && *endB == 0) {
      size_t width = (a.size() > 1 && a[0] == '0') || (b.size() > 1 && b[0] == '0') ? std::max(a.size(), b.size()) : 0;
      long step = from <= to ? 1 : -1;
      for (long v = from;; v += step) {
        std::string num = std::to_string(v);
        if (num.size() < width) num.insert(0, width - num.size(), '0');
        out.push_back(num);
        if (v == to || out.size() > 100000) break;
      }
      return out;
    }
  }
  size_t start = 0;
  for (size_t i = 0; i <= body.size(); ++i) {
    if (i == body.size() || body[i] == ',') {
      out.emplace_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> ExpandBraces(std::string_view pattern) {
  auto open = pattern.find('{');
  if (open == std::string_view::npos) return {std::string(pattern)};
  auto close = pattern.find('}', open);
  if (close == std::string_view::npos) return {std::string(pattern)};
  std::string head(pattern.substr(0, open));
  std::vector<std::string> tails = ExpandBraces(pattern.substr(close + 1));
  std::vector<std::string> out;
  for (const std::string& item : ExpandGroup(pattern.substr(open + 1, close - open - 1)))
    for (const std::string& tail : tails) out.push_back(head + item + tail);
  return out;
}

ArtLibrary& ArtLibrary::Get() {
  static ArtLibrary library;
  return library;
}

std::filesystem::path ArtLibrary::Root() const {
  std::lock_guard guard(lock_);
  if (!root_.empty()) return root_;
  return wesnoth::RootFromEnvironment({"RUNEBOARD_ART_DIR"});
}

void ArtLibrary::SetRoot(std::filesystem::path root) {
  {
    std::lock_guard guard(lock_);
    root_ = std::move(root);
  }
  ClearCache();
}

std::filesystem::path ArtLibrary::Resolve(std::string_view artPath) const { return wesnoth::Resolve(Root(), artPath); }

std::string ArtLibrary::PackageFor(std::string_view artPath) { return wesnoth::PackageFor(artPath); }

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
  if (!problem.empty() && package == kDataPackage) throw ArtMissingError(problem);
  throw ArtMissingError("missing art " + std::string(artPath) + " (" + file.string() +
                        "): install the Debian package " + package + " (apt-get install " + package +
                        ") or set RUNEBOARD_ART_DIR to a Wesnoth 1.16 folder.");
}

std::shared_ptr<Texture> ArtLibrary::LoadTexture(std::string_view artPath) {
  std::string key(artPath);
  {
    std::lock_guard guard(lock_);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  }
  auto file = Resolve(artPath);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) ThrowMissing(artPath, file);
  std::shared_ptr<Texture> t;
  try {
    t = Texture::Load(file);
  } catch (const std::exception& e) {
    throw ArtMissingError(std::string(e.what()) + " (art " + key + ", package " + PackageFor(artPath) + ")");
  }
  std::lock_guard guard(lock_);
  textures_[key] = t;
  return t;
}

std::shared_ptr<rb::Sprite> ArtLibrary::LoadSprite(std::string_view artPath, float pixelsPerUnit, Vec2 pivot) {
  auto s = rb::Sprite::FromTexture(LoadTexture(artPath), pixelsPerUnit, pivot);
  s->name = std::string(artPath);
  return s;
}

std::vector<std::shared_ptr<rb::Sprite>> ArtLibrary::LoadFrames(std::string_view pattern, float pixelsPerUnit) {
  std::vector<std::shared_ptr<rb::Sprite>> out;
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

void ArtLibrary::LoadManifest(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read the art manifest " + file.string());
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error("the art manifest " + file.string() + " is not valid JSON: " + e.what());
  }
  auto where = [&](const std::string& section, const std::string& name) {
    return file.string() + ": " + section + " \"" + name + "\"";
  };
  std::lock_guard guard(lock_);
  if (j.contains("pixelsPerUnit")) defaultPixelsPerUnit_ = j["pixelsPerUnit"].get<float>();
  if (j.contains("sprites")) {
    for (auto& [name, v] : j["sprites"].items()) {
      SpriteEntry e;
      e.pixelsPerUnit = defaultPixelsPerUnit_;
      if (v.is_string()) {
        e.path = v.get<std::string>();
      } else if (v.is_object() && v.contains("path") && v["path"].is_string()) {
        e.path = v["path"].get<std::string>();
        if (v.contains("pixelsPerUnit")) e.pixelsPerUnit = v["pixelsPerUnit"].get<float>();
        if (v.contains("pivot")) e.pivot = {v["pivot"].at(0).get<float>(), v["pivot"].at(1).get<float>()};
        if (v.contains("border")) {
          auto& b = v["border"];
          if (!b.is_array() || b.size() != 4) throw std::runtime_error(where("sprite", name) + ": border needs 4 numbers");
          e.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
        }
      } else {
        throw std::runtime_error(where("sprite", name) + " needs a path");
      }
      sprites_[name] = e;
    }
  }
  if (j.contains("sequences")) {
    for (auto& [name, v] : j["sequences"].items()) {
      std::vector<std::string> paths;
      auto add = [&](const nlohmann::json& item) {
        if (!item.is_string()) throw std::runtime_error(where("sequence", name) + " must list paths");
        for (auto& p : ExpandBraces(item.get<std::string>())) paths.push_back(p);
      };
      if (v.is_array()) {
        for (auto& item : v) add(item);
      } else {
        add(v);
      }
      if (paths.empty()) throw std::runtime_error(where("sequence", name) + " has no frames");
      sequences_[name] = paths;
    }
  }
  if (j.contains("panels")) {
    for (auto& [name, v] : j["panels"].items()) {
      if (!v.contains("background") || !v.contains("borders"))
        throw std::runtime_error(where("panel", name) + " needs background and borders");
      panels_[name] = {v["background"].get<std::string>(), v["borders"].get<std::string>()};
    }
  }
  if (j.contains("fonts")) {
    for (auto& [name, v] : j["fonts"].items()) {
      if (!v.is_string()) throw std::runtime_error(where("font", name) + " needs a path");
      fonts_[name] = v.get<std::string>();
    }
  }
  manifestLoaded_ = true;
}

void ArtLibrary::EnsureManifest() {
  {
    std::lock_guard guard(lock_);
    if (manifestLoaded_) return;
  }
  LoadManifest(Application::DataPath() / "content" / "art" / "manifest.json");
}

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
  f.bottomLeft = piece("botleft");
  f.bottomRight = piece("botright");
  return f;
}

std::string ArtLibrary::FontPath(const std::string& name) const {
  std::lock_guard guard(lock_);
  auto it = fonts_.find(name);
  return it == fonts_.end() ? name : it->second;
}

std::shared_ptr<Font> ArtLibrary::FontNamed(const std::string& name, int pixelSize) {
  EnsureManifest();
  return LoadFont(FontPath(name), pixelSize);
}

std::vector<std::string> ArtLibrary::ManifestPaths() const {
  std::lock_guard guard(lock_);
  std::vector<std::string> out;
  for (auto& [n, e] : sprites_) out.push_back(e.path);
  for (auto& [n, list] : sequences_)
    for (auto& p : list) out.push_back(p);
  for (auto& [n, e] : panels_) {
    out.push_back(e.background);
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
  textures_.clear();
}

}  // namespace rb
