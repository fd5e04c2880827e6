/*
 * Keeps a process-wide table of named recipes and builds the objects the content lists under one
 * root. Registration has to come before Execute, which checks the whole list against the table
 * before it creates anything. The finished root is kept in a static reference, and that reference
 * decides whether Execute builds or just returns.
 */
#include "menus/PreLoader.h"

#include <map>

#include "platform/core/Core.h"
#include "platform/core/Log.h"

namespace rb {

namespace {

// Constructed on the first call, so registering works even during static initialisation.
// std::less<> lets HasSystem search with a string_view without making a string.
std::map<std::string, Template, std::less<>>& Recipes() {
  static std::map<std::string, Template, std::less<>> recipes;
  return recipes;
}

Ref<GameObject>& Built() {
  static Ref<GameObject> built;
  return built;
}

}  // namespace

std::unique_ptr<SystemsList> SystemsList::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
    source.Error("the systems list needs a \"name\"");
  auto list = std::make_unique<SystemsList>();
  list->SetAssetName(entry["name"].get<std::string>());
  if (!entry.contains("objects") || !entry["objects"].is_array()) source.Error("the systems list needs \"objects\" (names)");
  for (const auto& name : entry["objects"]) {
    if (!name.is_string()) source.Error("each system object is named by a string");
    list->objects.push_back(name.get<std::string>());
  }
  return list;
}

void PreLoader::RegisterSystem(std::string name, Template recipe) { Recipes()[std::move(name)] = std::move(recipe); }

bool PreLoader::HasSystem(std::string_view name) { return Recipes().find(name) != Recipes().end(); }

GameObject* PreLoader::Instance() { return Built().get(); }

GameObject* PreLoader::Execute() {
  return LogAndPassOn("PreLoader.Execute", [&]() -> GameObject* {
    if (GameObject* existing = Built().get()) return existing;
    SystemsList* list = Resources::Load<SystemsList>(kResource);
    if (!list) throw ContentError(std::string("the content has no \"") + kResource + "\" list (data/content/systems.json)");
    // A pass of its own, so an unknown name throws before the root or any child exists.
    for (const std::string& name : list->objects)
      if (!HasSystem(name)) throw ContentError("\"" + std::string(kResource) + "\" lists \"" + name + "\", which the game does not know");
    GameObject* root = GameObject::Create(kResource);
    DontDestroyOnLoad(root);
    for (const std::string& name : list->objects) {
      // The lookup needs no end() test, because the pass above found every name.
      GameObject* child = Instantiate(Recipes().find(name)->second, root->transform());
      child->SetName(name);
    }
    Built() = root;
    return root;
  });
}

}  // namespace rb
