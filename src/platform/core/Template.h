// Template: a recipe for an object tree (the engines' "prefab").
//
//   Template tile("Tile", [](GameObject& root) { root.AddComponent<TileScript>(...); });
//   GameObject* t = Instantiate(tile, boardTransform, {x, y, 0});
//
// The recipe runs with lifecycle calls held back: every Awake and OnEnable of the new
// tree runs after the whole tree is built, so recipes may wire objects to each other.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace rb {

class GameObject;
class Transform;

class Template {
 public:
  using Recipe = std::function<void(GameObject& root)>;

  Template() = default;
  Template(std::string name, Recipe recipe)
      : name_(std::move(name)), recipe_(std::make_shared<Recipe>(std::move(recipe))) {}

  const std::string& Name() const { return name_; }
  explicit operator bool() const { return recipe_ != nullptr; }
  bool operator==(const Template& o) const { return recipe_ == o.recipe_; }

  // Runs the recipe on an existing root (used by Instantiate).
  void Build(GameObject& root) const;

 private:
  std::string name_;
  std::shared_ptr<const Recipe> recipe_;
};

// Creates the template's tree under `parent` (or at the scene root) at the template's own
// local position. Throws NullReferenceError for an empty template.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Same, placed at a world position.
GameObject* Instantiate(const Template& source, Vec3 worldPosition, Transform* parent = nullptr);

}  // namespace rb
