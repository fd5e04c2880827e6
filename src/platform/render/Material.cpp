/*
 * Colours sit in a map keyed by property name, and the team pair is looked up there on each call,
 * so SetColor alone can start recolouring.
 */
#include "platform/render/Material.h"

namespace rb {

std::shared_ptr<Material> Material::TeamColour(std::string name, Color main, Color highlight) {
  auto m = Create(std::move(name));
  m->SetColor(kMainColor, main);
  m->SetColor(kHighlightColor, highlight);
  return m;
}

void Material::SetColor(const std::string& property, Color color) {
  colors_[property] = color;
  // Also grows when the same colour is set again, so that too looks like a change.
  ++version_;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

std::optional<Material::TeamColours> Material::Team() const {
  auto a = colors_.find(kMainColor);
  auto b = colors_.find(kHighlightColor);
  if (a == colors_.end() || b == colors_.end()) return std::nullopt;
  return TeamColours{a->second, b->second};
}

}  // namespace rb
