// Start-up: builds the objects that live across every scene, once, before the first scene.
//
// Which objects they are is content: the resource "Systems" (data/content/systems.json) lists
// them by name, and whoever provides one registers how it is built:
//
//   PreLoader::RegisterSystem("CursorManager", Template("Cursor", [](GameObject& go) { ... }));
//   PreLoader::Execute();    // "Systems" with one child per listed object, kept across scene loads
//
// Every scene then finds them as usual (FindObjectOfType<CursorManager>()).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/core/Template.h"

namespace rb {

class GameObject;

// The "Systems" resource: the names of the objects to build, in order.
class SystemsList : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "Systems";
  std::vector<std::string> objects;
  static std::unique_ptr<SystemsList> FromJson(const nlohmann::json& entry, const AssetSource& source);
};

class PreLoader {
 public:
  static constexpr const char* kResource = "Systems";

  // Registers (or replaces) the recipe of a system object.
  static void RegisterSystem(std::string name, Template recipe);
  static bool HasSystem(std::string_view name);

  // Builds the listed objects under one "Systems" object that survives scene loads. Runs once:
  // while that object lives, later calls return it unchanged. Throws ContentError when the
  // resource is missing or names an object nobody registered.
  static GameObject* Execute();
  // The built "Systems" object, or nullptr.
  static GameObject* Instance();
};

}  // namespace rb
