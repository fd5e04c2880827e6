/*
 * Runs the showcase's action once its fields are filled in. One endless sequence starts a duel
 * every 2.6 seconds, while Update counts the time to the next camera switch and rewrites the
 * camera label. The buttons call the same NextDuel and SwitchCamera, so both paths share the duel
 * counter and the camera timer.
 */
#pragma once

#include <string>
#include <vector>
#include <fmt/format.h>

#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/i18n/Localization.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace rb::showcase {

// Drives the scene: duels between the teams, the camera switch, the star, the texts.
class ShowcaseDirector : public Behaviour {
 public:
  struct Duel {
    Ref<Animator> attacker, victim;
  };
  std::vector<Duel> duels;
  Ref<VirtualCamera> overview, closeUp;
  Ref<Animator> star;
  Ref<Text> cameraLabel;
  Ref<TileMap> board;
  Ref<Text> opacityLabel;
  Ref<TextInput> nameField, greeting;
  MaterialPtr light;
  float cameraPeriod = 5;

  void NextDuel() {
    if (duels.empty()) return;
    Duel& d = duels[static_cast<std::size_t>(next_++ % static_cast<int>(duels.size()))];
    // The counter has already moved on here, so every third call is deadly: with two duels, call 3
    // kills in the first and call 6 in the second.
    StartSequence(Fight(d, next_ % 3 == 0));
  }
  void SwitchCamera() {
    if (!overview || !closeUp) return;
    bool close = closeUp->Priority() > overview->Priority();
    // The close-up jumps between 9 and 11, so the overview's priority has to lie between them for
    // the switch to work.
    closeUp->SetPriority(close ? 9 : 11);
    // A switch by button also restarts the wait, so the automatic one does not follow right behind
    // it.
    timer_ = 0;
  }
  void SetBoardOpacity(float percent) {
    if (board) {
      Color c = board->GetColor();
      c.a = percent / 100.0f;
      board->SetColor(c);
    }
    if (opacityLabel) opacityLabel->text = Localization::Translate("Showcase.Opacity", static_cast<int>(percent));
  }
  void NameChanged(std::string name) {
    if (greeting)
      greeting->SetText(name.empty() ? Localization::Translate("Showcase.Stranger")
                                     : Localization::Translate("Showcase.Welcome", name));
  }
  void SetTeamColour(Color main, Color highlight) {
    if (!light) return;
    light->SetColor(Material::kMainColor, main);
    light->SetColor(Material::kHighlightColor, highlight);
  }

 protected:
  void Start() override { StartSequence(Run()); }
  void Update() override {
    timer_ += Time::DeltaTime();
    if (timer_ >= cameraPeriod) SwitchCamera();
    if (cameraLabel) {
      auto* brain = FindObjectOfType<CameraBrain>();
      VirtualCamera* live = VirtualCamera::Live();
      // The cameras' object names are the keys of their shown names.
      const std::string name =
          Localization::Translate("Showcase.Camera." + (live ? live->gameObject()->name() : std::string("None")));
      cameraLabel->text =
          brain && brain->IsBlending()
              ? Localization::Translate("Showcase.CameraBlend", name,
                                        fmt::format("{:.0f}", brain->BlendProgress() * 100))
              : Localization::Translate("Showcase.Camera", name);
    }
  }

 private:
  Sequence Run() {
    co_await Wait(0.8);
    for (;;) {
      NextDuel();
      // A deadly duel takes 0.45 + 1.6 = 2.05 seconds, so it is over before the next automatic one
      // begins.
      co_await Wait(2.6);
    }
  }
  // The duel is taken by value because the sequence outlives the call. The victim is checked again
  // after each wait, since it may be gone by then.
  Sequence Fight(Duel d, bool deadly) {
    if (!d.attacker || !d.victim) co_return;
    d.attacker->SetTrigger("Attack");
    co_await Wait(0.45);
    if (!d.victim) co_return;
    d.victim->SetTrigger(deadly ? "Die" : "GetHit");
    if (star) star->SetTrigger("PuzzleSolved");
    if (!deadly) co_return;
    co_await Wait(1.6);
    if (!d.victim) co_return;
    d.victim->Play("Idle", -1, 0);
    // The alpha is set back too, in case the death left the sprite faded.
    if (auto* r = d.victim->GetComponent<SpriteRenderer>()) {
      Color c = r->GetColor();
      c.a = 1;
      r->SetColor(c);
    }
  }
  int next_ = 0;
  float timer_ = 0;
};

}  // namespace rb::showcase
