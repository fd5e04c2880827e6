/*
 * Turns the state of the preference store into words for the player and shows them on a panel with
 * a close button over a dimmed scene. StoreNoticeText picks the words, ShowStoreNotice shows them
 * if there are some, and ShowStoreNoticeOnFailedWrite looks for writes that fail later; both hand
 * their text to BuildNotice, which also logs it.
 */
#include "app/StoreNotice.h"

#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Widgets.h"

namespace rb {

std::string StoreNoticeText(const PreferenceStore& store) {
  // A store chosen to live in memory has no file to speak of.
  if (store.File().empty()) return "";
  const std::string file = store.File().string();
  std::string text;
  if (const auto& aside = store.SetAsideFile()) text = Localization::Translate("StoreNoticeSetAside", aside->string());
  // Read-only takes precedence: its words are returned alone, without the set-aside notice
  // gathered above.
  if (store.IsReadOnly()) return Localization::Translate("StoreNoticeReadOnly", file);
  if (!store.IsPersistent()) {
    // A file set aside and a store that does not persist give two paragraphs in one notice.
    if (!text.empty()) text += "\n\n";
    text += Localization::Translate("StoreNoticeNotSaved", file);
  }
  return text;
}

namespace {

void BuildNotice(const std::string& text) {
  Log::Info("The player is told: {}", text);
  GameObject* canvas = ui::MakeCanvas("Store notice", 150);
  DontDestroyOnLoad(canvas);
  Transform* c = canvas->transform();
  // Dims the scene and takes its clicks until the notice is closed.
  ui::MakeColorRect(c, "Shade", Color{0, 0, 0, 0.55f}, {10000, 10000}, {0, 0});
  Transform* panel = ui::MakePanel(c, "Notice panel", {900, 330}, {0, 0})->transform();
  Text* heading = ui::MakeText(panel, "Title", Localization::Translate("StoreNoticeTitle"), 30, {820, 50}, {0, 120});
  heading->color = ui::kGold;
  Text* words = ui::MakeText(panel, "Message", text, 20, {820, 180}, {0, 0}, TextAnchor::UpperLeft);
  words->color = ui::kParchment;
  Button* close = ui::MakeButton(panel, "Close", Localization::Translate("Close"), {200, 52}, {0, -120});
  // The handler holds a Ref and asks it again on each click, so a click after the canvas is gone
  // destroys nothing.
  close->OnClick.Add(canvas, [notice = Ref<GameObject>(canvas)] {
    if (GameObject* shown = notice.get()) Destroy(shown);
  });
}

}  // namespace

void ShowStoreNotice() {
  const std::string text = StoreNoticeText(Preferences::Store());
  if (!text.empty()) BuildNotice(text);
}

void ShowStoreNoticeOnFailedWrite() {
  static bool told = false;
  if (told) return;
  const PreferenceStore& store = Preferences::Store();
  // Until a write has failed the flag stays false, so the next call looks again.
  if (!store.HasFailedWrites()) return;
  told = true;
  BuildNotice(Localization::Translate("StoreNoticeWriteFailed", store.File().string()));
}

}  // namespace rb
