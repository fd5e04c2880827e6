// Material: how a sprite is drawn, with named colour properties.
//
// A material that has both "ColorChoosen" and "ColorHighlight" recolours the team-colour
// pixels of everything drawn with it (see TeamColor.h). Materials are shared: every renderer
// that holds the same material shows a change at once.
//
//   auto light = Material::TeamColour("Light", {0.1f, 0.3f, 0.9f}, {0.7f, 0.8f, 1.0f});
//   renderer->SetMaterial(light);
//   light->SetColor("ColorChoosen", {0.9f, 0.1f, 0.1f});   // the whole side turns red
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace rb {

class Material {
 public:
  static constexpr const char* kMainColor = "ColorChoosen";
  static constexpr const char* kHighlightColor = "ColorHighlight";

  explicit Material(std::string name = "Default") : name_(std::move(name)) {}
  static std::shared_ptr<Material> Create(std::string name) { return std::make_shared<Material>(std::move(name)); }
  static std::shared_ptr<Material> TeamColour(std::string name, Color main, Color highlight);

  const std::string& Name() const { return name_; }

  void SetColor(const std::string& property, Color color);
  // The property's colour, or white when it is not set.
  Color GetColor(const std::string& property) const;
  bool HasProperty(const std::string& property) const { return colors_.count(property) != 0; }
  const std::map<std::string, Color>& Colors() const { return colors_; }

  // Grows on every change, so drawers can tell when to refresh what they made from it.
  std::uint64_t Version() const { return version_; }

  // Both team colours, when the material recolours.
  struct TeamColours {
    Color main;
    Color highlight;
  };
  std::optional<TeamColours> Team() const;

 private:
  std::string name_;
  std::map<std::string, Color> colors_;
  std::uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace rb
