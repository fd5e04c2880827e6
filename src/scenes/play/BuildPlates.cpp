/*
 * Builds the two player plates and the round counter on the match canvas. The helpers create the
 * widgets, mostly without text or picture, and return pointers to them; BuildPlates stores these
 * in one PlayerPlates component on the canvas, which also knows the GameManager. The counter has
 * its own display component and a follower that refers to it.
 */
#include "match/MatchComponents.h"
#include "menus/widgets/LocalizedText.h"
#include "platform/core/Core.h"
#include "platform/render/ArtLibrary.h"
#include "platform/ui/Widgets.h"
#include "scenes/play/PlayBuilders.h"
#include "scenes/play/PlayLook.h"
#include "scenes/play/PlayerPlates.h"
#include "scenes/play/RoundCounterFollower.h"

namespace rb::play {

namespace {

PlateParts MakePlate(Transform* canvas, const std::string& name) {
  PlateParts parts;
  Image* panel = ui::MakePanel(canvas, name, kPlateSize, {0, 0}, "ui.panel.translucent");
  parts.rect = panel->GetComponent<RectTransform>();
  parts.group = panel->gameObject()->AddComponent<CanvasGroup>();
  Transform* p = panel->transform();
  // The bar is 18 shorter than the plate and anchored to the middle of its left edge, which leaves
  // 9 units free above and below.
  parts.bar = ui::MakeColorRect(p, "Side colour", ui::kGold, {6, kPlateSize.y - 18}, {10, 0}, {0, 0.5f});
  parts.bar->raycastTarget = false;
  parts.portrait = ui::MakeImage(p, "Portrait", nullptr, {84, 84}, {62, 2}, {0, 0.5f});
  parts.name = ui::MakeText(p, "Name", "", 22, {150, 30}, {175, -28}, TextAnchor::MiddleLeft, {0, 1});
  parts.name->font = "ui.bold";
  parts.name->color = ui::kGold;
  // A long name ends in "…" rather than running over the team below it.
  parts.name->wrap = false;
  parts.name->ellipsis = true;
  parts.team = ui::MakeText(p, "Team", "", 16, {150, 24}, {175, -56}, TextAnchor::MiddleLeft, {0, 1});
  parts.team->wrap = false;
  parts.team->ellipsis = true;
  parts.toMove = ui::MakeText(p, "To move", "", 17, {150, 26}, {175, 24}, TextAnchor::MiddleLeft, {0, 0});
  // The caption is set by its key, unlike the name and team, which stay empty here.
  parts.toMove->gameObject()->AddComponent<LocalizedText>([](LocalizedText& l) { l.key = "ToMove"; });
  parts.toMove->font = "ui.bold";
  parts.toMove->color = {0.55f, 1.0f, 0.55f, 1};
  return parts;
}

// Shown only with a round limit.
RectTransform* MakeRoundCounter(Transform* c) {
  ArtLibrary& art = ArtLibrary::Get();
  RectTransform* counter = ui::MakeElement(c, "Round counter", {176, 50}, {-18, -18}, {1, 1});
  // Pivot and anchor are both the upper right corner, so the offset of -18 is the margin to the
  // canvas edges.
  counter->pivot = {1, 1};
  // Created before the text and the symbol so that it lies behind them. The symbol spans -69 to
  // -35 and the text -30 to 70, so they stand side by side.
  Image* counterBack = ui::MakePanel(counter->transform(), "Round counter backdrop", {176, 50}, {0, 0}, "ui.panel.translucent");
  Text* counterText = ui::MakeText(counter->transform(), "Round counter text", "", 22, {100, 40}, {20, 0},
                                   TextAnchor::MiddleCenter);
  counterText->font = "ui.bold";
  counterText->color = ui::kGold;
  Image* counterSymbol = ui::MakeImage(counter->transform(), "Round counter symbol", nullptr, {34, 34}, {-52, 0});
  // Sits on the counter and not on the backdrop it is given, so hiding the backdrop does not
  // switch the display off.
  auto* counterDisplay = counter->gameObject()->AddComponent<RoundCounterDisplay>([&](RoundCounterDisplay& d) {
    d._counterText = counterText;
    d._backgroundImage = counterBack->gameObject();
    d._winconditionImage = counterSymbol;
    d.WinSprite = art.Sprite("Team.round.win");
    d.LooseSprite = art.Sprite("Team.round.loose");
  });
  counter->gameObject()->AddComponent<RoundCounterFollower>([&](RoundCounterFollower& f) { f.display = counterDisplay; });
  return counter;
}

}  // namespace

void BuildPlates(Transform& canvas, GameManager* gm) {
  auto* plates = canvas.gameObject()->AddComponent<PlayerPlates>([&](PlayerPlates& p) { p.gm = gm; });
  // The parts are stored after AddComponent has returned, so PlayerPlates cannot count on them
  // while it is being added; only gm is set by then. Index 0 is the plate named 1.
  plates->plates[0] = MakePlate(&canvas, "Plate 1");
  plates->plates[1] = MakePlate(&canvas, "Plate 2");
  plates->counter = MakeRoundCounter(&canvas);
}

}  // namespace rb::play
