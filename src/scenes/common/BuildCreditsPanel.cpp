/*
 * Builds the credits panel from a fixed table of localization keys and optional links.
 * BuildCreditsPanel makes the frame and title, then stacks one CreditBlock per entry down the
 * panel and ends with a close button. The blocks share a single HttpLink component on the panel's
 * content, which opens whichever address a link button carries.
 */
#include <string>

#include "menus/SmallWidgets.h"
#include "platform/core/Core.h"
#include "scenes/common/CommonPanels.h"
#include "scenes/common/PanelKit.h"

namespace rb::panels {

namespace {

struct Credit {
  const char* heading;  // localization keys
  const char* body;
  const char* link;     // shown on the link button, opened through HttpLink
};

const Credit kCredits[] = {
    {"CreditsArtHeading", "CreditsArtBody", "https://www.wesnoth.org"},
    {"CreditsEngineHeading", "CreditsEngineBody", "https://stockfishchess.org"},
    {"CreditsPuzzlesHeading", "CreditsPuzzlesBody", "https://database.lichess.org"},
    {"CreditsLibrariesHeading", "CreditsLibrariesBody", nullptr},
};

// Here top is the distance from the panel's upper edge down to the middle of the heading, hence
// the minus signs. The body is centred 52 lower and is 76 high, so a block at 84 has its text
// between 98 and 174.
void CreditBlock(Transform* content, const Credit& credit, float top, HttpLink* links) {
  Text* heading = MakeLabel(content, credit.heading, credit.heading, kHeadingSize, {520, 28}, {40, -top}, TextAnchor::MiddleLeft,
                            {0, 1});
  heading->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  heading->font = "ui.bold";
  heading->color = ui::kGold;
  Text* body = MakeLabel(content, credit.body, credit.body, kBodySize - 1, {780, 76}, {40, -(top + 52)},
                         TextAnchor::UpperLeft, {0, 1});
  body->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  // An entry without a link ends here, with no button.
  if (!credit.link) return;
  std::string address = credit.link;
  Button* b = ui::MakeButton(content, std::string(credit.heading) + " link", address, {300, 30}, {-40, -top}, "ui.button",
                             {1, 1});
  b->GetComponent<RectTransform>()->pivot = {1, 0.5f};
  if (Transform* label = b->transform()->Find("Label")) label->gameObject()->GetComponent<Text>()->fontSize = 14;
  AddClickFeedback(b);
  b->OnClick.Add(links, [links, address] { links->OpenUrl(address); });
}

}  // namespace

Panel BuildCreditsPanel(Transform* canvas) {
  Panel p = MakeMenuPanel(canvas, "Credits", {880, 640});
  Transform* c = p.content;
  Text* title = MakeLabel(c, "Credits title", "Credits", kTitleSize, {600, 44}, {0, -34}, TextAnchor::MiddleCenter, {0.5f, 1});
  title->font = "title";
  title->color = ui::kGold;
  auto* links = c->gameObject()->AddComponent<HttpLink>();
  float top = 84;
  for (const Credit& credit : kCredits) {
    CreditBlock(c, credit, top, links);
    // Must exceed the 90 units a block reaches below its top. Four entries start at 84, 206, 328
    // and 450; a fifth would run into the close button.
    top += 122;
  }
  ActionButton(c, "Credits close", "Close", MenuActions::MenuClosed, {170, 40}, {0, 34}, {0.5f, 0});
  return p;
}

}  // namespace rb::panels
