/*
 * Registers three start-up objects with PreLoader, each as a named template whose function adds
 * the components to the object it is handed. Two of them need a single component; the pointer gets
 * its own canvas, a picture and the list of cursors.
 */
#include <vector>

#include "menus/LanguageWidgets.h"
#include "menus/PreLoader.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Widgets.h"
#include "scenes/common/CommonPanels.h"
#include "settings/display/CursorManager.h"
#include "settings/display/FullScreenKeeper.h"

namespace rb::panels {

namespace {

// Above every interface of every scene.
constexpr int kPointerCanvasOrder = 30000;

// A failure while loading the art ends here with a warning and an empty list, so it does not stop
// the pointer object from being built.
std::vector<SO_Cursor> WesnothCursors() {
  try {
    ArtLibrary& art = ArtLibrary::Get();
    art.EnsureManifest();
    // The arrow's tip and the gauntlet's finger tip mark the spot.
    return {{art.Sprite("cursor.normal"), CursorStates::Base, {1, 1}},
            {art.Sprite("cursor.select"), CursorStates::Base_Highlighted, {11, 1}}};
  } catch (const std::exception& e) {
    Log::Warning("the system pointer stays: {}", e.what());
    return {};
  }
}

void BuildPointer(GameObject& root) {
  root.AddComponent<RectTransform>([](RectTransform& r) { r.Stretch(); });
  root.AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = kPointerCanvasOrder; });
  Image* image = ui::MakeImage(root.transform(), "Pointer picture", nullptr, {30, 30}, {0, 0}, {0, 0});
  // The picture is drawn at the pointer, so as a raycast target it would catch the hovers and
  // clicks meant for the widgets below it.
  image->raycastTarget = false;
  root.AddComponent<CursorManager>([&](CursorManager& m) {
    m._cursors = WesnothCursors();
    m._curserObject = image;
  });
}

}  // namespace

void RegisterSystems() {
  PreLoader::RegisterSystem("LanguageInit", Template("LanguageInit", [](GameObject& go) { go.AddComponent<LanguageInit>(); }));
  PreLoader::RegisterSystem("CursorManager", Template("CursorManager", BuildPointer));
  PreLoader::RegisterSystem("FullScreenKeeper",
                            Template("FullScreenKeeper", [](GameObject& go) { go.AddComponent<FullScreenKeeper>(); }));
}

}  // namespace rb::panels
