// The showcase: one screen that shows every engine facility at once — animated characters
// of two teams in their colours on a tile-map board, flickering lights over a darker
// ambient, two virtual cameras that blend, and every interface widget.
#include <cmath>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/anim/Animation.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scenes/Scenes.h"
#include "scenes/showcase/ShowcaseMedia.h"

namespace rb {

namespace {

constexpr Vec2 kBoardOrigin{-6.4f, -4.0f};  // lower-left corner of square a1

Vec3 Square(int column, int row) { return {kBoardOrigin.x + column + 0.5f, kBoardOrigin.y + row + 0.5f, 0}; }

int SortOrderFor(float y) { return 100 - static_cast<int>(y * 10); }

// A light that wanders between random strengths and sizes, like a fire.
class FireFlicker : public Behaviour {
 public:
  float baseIntensity = 1.2f, intensitySpread = 0.25f;
  float baseOuter = 4.5f, outerSpread = 0.4f;
  float speed = 1.5f;

 protected:
  void Awake() override {
    light_ = GetComponent<Light2D>();
    rng_.Seed(static_cast<std::uint64_t>(gameObject()->InstanceId()) * 7919u);
    Pick();
  }
  void Update() override {
    if (!light_) return;
    float step = speed * Time::DeltaTime();
    light_->SetIntensity(mathf::MoveTowards(light_->Intensity(), targetIntensity_, step));
    light_->SetOuterRadius(mathf::MoveTowards(light_->OuterRadius(), targetOuter_, step * 2));
    if (light_->Intensity() == targetIntensity_ || light_->OuterRadius() == targetOuter_) Pick();
  }

 private:
  void Pick() {
    targetIntensity_ = baseIntensity + rng_.NextFloat(-intensitySpread, intensitySpread);
    targetOuter_ = baseOuter + rng_.NextFloat(-outerSpread, outerSpread);
  }
  Ref<Light2D> light_;
  Random rng_;
  float targetIntensity_ = 1, targetOuter_ = 4;
};

// A skeleton that walks between two squares and rests in between.
class Walker : public Behaviour {
 public:
  Vec3 a, b;
  float speed = 1.6f;

 protected:
  void Start() override {
    anim_ = GetComponent<Animator>();
    rendi_ = GetComponent<SpriteRenderer>();
    StartSequence(Patrol());
  }

 private:
  Sequence Patrol() {
    bool toB = true;
    for (;;) {
      Vec3 target = toB ? b : a;
      if (anim_) anim_->SetTrigger("Walk");
      if (rendi_) rendi_->SetFlipX(target.x < transform()->Position().x);
      while (transform()->Position() != target) {
        Vec3 p = transform()->Position();
        float step = speed * Time::DeltaTime();
        transform()->SetPosition({mathf::MoveTowards(p.x, target.x, step), mathf::MoveTowards(p.y, target.y, step), 0});
        if (rendi_) rendi_->SetSortingOrder(SortOrderFor(transform()->Position().y));
        co_await EndOfFrame();
      }
      if (anim_) anim_->Play("Idle", -1, 0);
      co_await Wait(1.2);
      toB = !toB;
    }
  }
  Ref<Animator> anim_;
  Ref<SpriteRenderer> rendi_;
};

// A little moving picture drawn into a texture every frame — the same path a video takes.
class ScreenPattern : public Behaviour {
 public:
  std::shared_ptr<Texture> texture;

 protected:
  void Update() override {
    if (!texture) return;
    float t = static_cast<float>(Time::SinceStart());
    int w = texture->Width(), h = texture->Height();
    // Three moving waves; sums of angles are split so each row and column is computed once.
    cols_.resize(static_cast<std::size_t>(w) * 3);
    rows_.resize(static_cast<std::size_t>(h) * 3);
    for (int x = 0; x < w; ++x) {
      float u = static_cast<float>(x) / w;
      cols_[x * 3] = std::sin(u * 9 + t * 2.1f);
      cols_[x * 3 + 1] = std::sin(u * 6 + t);
      cols_[x * 3 + 2] = std::cos(u * 6 + t);
    }
    for (int y = 0; y < h; ++y) {
      float v = static_cast<float>(y) / h;
      rows_[y * 3] = std::sin(v * 7 - t * 1.3f);
      rows_[y * 3 + 1] = std::cos(v * 6);
      rows_[y * 3 + 2] = std::sin(v * 6);
    }
    std::uint8_t* px = texture->MutablePixels();
    for (int y = 0; y < h; ++y) {
      const float* r = &rows_[y * 3];
      for (int x = 0; x < w; ++x) {
        const float* c = &cols_[x * 3];
        float wave = c[0] + r[0] + (c[1] * r[1] + c[2] * r[2]);
        float k = (wave + 3) / 6;
        std::uint8_t* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
        p[0] = static_cast<std::uint8_t>(40 + 180 * k);
        p[1] = static_cast<std::uint8_t>(30 + 120 * k * k);
        p[2] = static_cast<std::uint8_t>(90 + 120 * (1 - k));
        p[3] = 255;
      }
    }
    texture->MarkChanged();
  }

 private:
  std::vector<float> cols_, rows_;
};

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
    StartSequence(Fight(d, next_ % 3 == 0));
  }
  void SwitchCamera() {
    if (!overview || !closeUp) return;
    bool close = closeUp->Priority() > overview->Priority();
    closeUp->SetPriority(close ? 9 : 11);
    timer_ = 0;
  }
  void SetBoardOpacity(float percent) {
    if (board) {
      Color c = board->GetColor();
      c.a = percent / 100.0f;
      board->SetColor(c);
    }
    if (opacityLabel) opacityLabel->text = fmt::format("Board opacity: {}", static_cast<int>(percent));
  }
  void NameChanged(std::string name) {
    if (greeting) greeting->SetText(name.empty() ? "Welcome, stranger." : "Welcome, " + name + "!");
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
      std::string name = live ? live->gameObject()->name() : "none";
      cameraLabel->text = brain && brain->IsBlending()
                              ? fmt::format("Camera: blending to {} ({:.0f} %)", name, brain->BlendProgress() * 100)
                              : "Camera: " + name;
    }
  }

 private:
  Sequence Run() {
    co_await Wait(0.8);
    for (;;) {
      NextDuel();
      co_await Wait(2.6);
    }
  }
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
    if (auto* r = d.victim->GetComponent<SpriteRenderer>()) {
      Color c = r->GetColor();
      c.a = 1;
      r->SetColor(c);
    }
  }
  int next_ = 0;
  float timer_ = 0;
};

GameObject* MakeCharacter(GameObject* parent, const std::string& name, const std::string& controller, Vec3 at,
                          const MaterialPtr& material, bool faceLeft) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale({1.3f, 1.3f, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName("Characters");
    r.SetSortingOrder(SortOrderFor(at.y));
    r.SetMaterial(material);
    r.SetFlipX(faceLeft);
  });
  go->AddComponent<Animator>([&](Animator& a) { a.SetController(AnimationLibrary::Get().Controller(controller)); });
  go->AddComponent<BoxCollider2D>([](BoxCollider2D& c) { c.SetSize({0.8f, 0.9f}); });
  return go;
}

GameObject* MakeLoop(GameObject* parent, const std::string& name, const std::string& controller, Vec3 at,
                     const std::string& layer, float scale = 1) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale({scale, scale, 1});
  go->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSortingLayerName(layer);
    r.SetSortingOrder(SortOrderFor(at.y));
  });
  go->AddComponent<Animator>([&](Animator& a) { a.SetController(AnimationLibrary::Get().Controller(controller)); });
  return go;
}

}  // namespace

void BuildShowcase() {
  ArtLibrary& art = ArtLibrary::Get();
  art.EnsureManifest();
  AnimationLibrary::Get().LoadFolder(Application::DataPath() / "content" / "showcase");

  GameObject* root = GameObject::Create("Showcase");

  // --- cameras ---
  GameObject* camObj = GameObject::Create("Main Camera", root->transform());
  camObj->AddComponent<Camera>([](Camera& c) {
    c.SetOrthographicSize(5.2f);
    c.SetBackgroundColor({0.05f, 0.06f, 0.09f, 1});
  });
  camObj->AddComponent<CameraBrain>([](CameraBrain& b) { b.SetBlendTime(1.2f); });
  GameObject* overview = GameObject::Create("Overview", root->transform());
  overview->transform()->SetPosition({0, 0, 0});
  auto* vOverview = overview->AddComponent<VirtualCamera>([](VirtualCamera& v) {
    v.SetPriority(10);
    v.SetOrthographicSize(5.2f);
  });
  GameObject* close = GameObject::Create("Close-up", root->transform());
  close->transform()->SetPosition({-3.2f, -0.6f, 0});
  auto* vClose = close->AddComponent<VirtualCamera>([](VirtualCamera& v) {
    v.SetPriority(9);
    v.SetOrthographicSize(2.6f);
  });

  // --- the landscape and the board ---
  GameObject* landscape = GameObject::Create("Landscape", root->transform());
  landscape->transform()->SetLocalScale({1.4f, 1.4f, 1});
  landscape->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(art.Sprite("landscape.grassland"));
    r.SetSortingLayerName("Background");
  });
  auto white = Sprite::FromTexture(Texture::Solid(4, 4, Color::White(), "white"), 4);
  GameObject* frame = GameObject::Create("Board frame", root->transform());
  frame->transform()->SetPosition({kBoardOrigin.x + 4, kBoardOrigin.y + 4, 0});
  frame->transform()->SetLocalScale({8.3f, 8.3f, 1});
  frame->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
    r.SetSprite(white);
    r.SetColor({0.16f, 0.11f, 0.07f, 0.9f});
    r.SetSortingLayerName("Background");
    r.SetSortingOrder(10);
  });
  GameObject* boardObj = GameObject::Create("Chessboard", root->transform());
  boardObj->transform()->SetPosition({kBoardOrigin.x, kBoardOrigin.y, 0});
  auto* board = boardObj->AddComponent<TileMap>([&](TileMap& t) {
    t.Resize(8, 8);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        t.SetTile(col, row, white, (row + col) % 2 ? Color{0.88f, 0.81f, 0.65f, 1} : Color{0.42f, 0.3f, 0.22f, 1});
    t.SetColor({1, 1, 1, 0.88f});
    t.SetSortingLayerName("Board");
  });

  // --- characters of two teams in their colours ---
  auto lightTeam = Material::TeamColour("Light", {0.16f, 0.34f, 0.9f}, {0.7f, 0.82f, 1.0f});
  auto darkTeam = Material::TeamColour("Dark", {0.78f, 0.08f, 0.08f}, {1.0f, 0.62f, 0.45f});
  GameObject* pieces = GameObject::Create("Pieces", root->transform());
  auto* aPawn = MakeCharacter(pieces, "Spearman", "Showcase.A.Pawn", Square(2, 4), lightTeam, false);
  auto* bPawn = MakeCharacter(pieces, "Skeleton", "Showcase.B.Pawn", Square(3, 4), darkTeam, true);
  auto* aKing = MakeCharacter(pieces, "Grand Marshal", "Showcase.A.King", Square(1, 2), lightTeam, false);
  auto* bRook = MakeCharacter(pieces, "Revenant", "Showcase.B.Rook", Square(2, 2), darkTeam, true);
  auto* aBishop = MakeCharacter(pieces, "Longbowman", "Showcase.A.Bishop", Square(4, 6), lightTeam, false);
  auto* bBishop = MakeCharacter(pieces, "Skeleton Archer", "Showcase.B.Bishop", Square(5, 6), darkTeam, true);
  auto* walker = MakeCharacter(pieces, "Walking skeleton", "Showcase.B.Pawn", Square(6, 1), darkTeam, true);
  walker->AddComponent<Walker>([](Walker& w) {
    w.a = Square(6, 1);
    w.b = Square(3, 0);
  });
  MakeCharacter(pieces, "Spearman guard", "Showcase.A.Pawn", Square(6, 5), lightTeam, true);

  // --- lights ---
  GameObject* ambient = GameObject::Create("Ambient light", root->transform());
  ambient->AddComponent<Light2D>([](Light2D& l) {
    l.SetKind(Light2D::Kind::Global);
    l.SetColor({0.62f, 0.64f, 0.78f});
    l.SetIntensity(0.5f);
  });
  GameObject* brazier = MakeLoop(root, "Brazier", "Showcase.Loop", {kBoardOrigin.x - 0.7f, kBoardOrigin.y + 6.4f, 0},
                                 "Characters", 1.3f);
  brazier->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({1.0f, 0.72f, 0.42f});
    l.SetIntensity(1.2f);
    l.SetInnerRadius(0.8f);
    l.SetOuterRadius(4.5f);
  });
  brazier->AddComponent<FireFlicker>();
  GameObject* cold = GameObject::Create("Moon light", root->transform());
  cold->transform()->SetPosition({kBoardOrigin.x + 6.5f, kBoardOrigin.y + 1.2f, 0});
  cold->AddComponent<Light2D>([](Light2D& l) {
    l.SetColor({0.55f, 0.68f, 1.0f});
    l.SetIntensity(0.9f);
    l.SetInnerRadius(0.6f);
    l.SetOuterRadius(3.6f);
  });
  MakeLoop(root, "Banner", "Showcase.Flag", {kBoardOrigin.x + 8.3f, kBoardOrigin.y + 7.3f, 0}, "Characters", 1.3f);

  // --- the interface ---
  GameObject* canvas = ui::MakeCanvas("Showcase Interface");
  Transform* c = canvas->transform();

  Image* banner = ui::MakePanel(c, "Title banner", {430, 64}, {20, -18}, "ui.panel.translucent", {0, 1});
  banner->GetComponent<RectTransform>()->pivot = {0, 1};
  Text* title = ui::MakeText(banner->transform(), "Title", "Runeboard  \u2014  Showcase", 30, {410, 60}, {0, 0});
  title->font = "title";
  title->color = ui::kGold;
  Text* cameraLabel = ui::MakeText(c, "Camera label", "Camera: Overview", 17, {520, 30}, {24, 20},
                                   TextAnchor::LowerLeft, {0, 0});
  cameraLabel->GetComponent<RectTransform>()->pivot = {0, 0};

  // The panel slides in through its animator (a property clip), like every menu.
  RectTransform* host = ui::MakeElement(c, "Facilities host", {430, 690}, {-14, 0}, {1, 0.5f});
  host->pivot = {1, 0.5f};
  Image* panel = ui::MakePanel(host->transform(), "Facilities", {430, 690}, {0, 0});
  panel->gameObject()->AddComponent<CanvasGroup>();
  auto* panelAnim = panel->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Interface.Panel")); });
  Transform* p = panel->transform();
  Text* header = ui::MakeText(p, "Header", "Facilities", 28, {390, 40}, {0, -22}, TextAnchor::MiddleCenter, {0.5f, 1});
  header->font = "title";
  header->color = ui::kGold;
  ui::MakeText(p, "About", "Two teams in their own colours on a tile-map board, flickering lights over a darker "
               "ambient, and two cameras that blend. Every widget on this panel is live.",
               15, {390, 64}, {0, -86}, TextAnchor::UpperLeft, {0.5f, 1});

  ui::MakeText(p, "Colours label", "Light team colour", 15, {390, 22}, {0, -150}, TextAnchor::MiddleLeft, {0.5f, 1});
  auto* row = ui::MakeRow(p, "Colour row", {390, 34}, {0, -182}, 8, {0.5f, 1});
  row->expandWidth = true;
  struct Choice {
    const char* name;
    Color main, highlight;
  };
  const Choice choices[] = {{"Blue", {0.16f, 0.34f, 0.9f}, {0.7f, 0.82f, 1.0f}},
                            {"Green", {0.1f, 0.6f, 0.2f}, {0.7f, 1.0f, 0.6f}},
                            {"Gold", {0.85f, 0.62f, 0.1f}, {1.0f, 0.9f, 0.55f}},
                            {"Purple", {0.5f, 0.15f, 0.7f}, {0.85f, 0.65f, 1.0f}}};
  std::vector<Button*> colourButtons;
  for (const Choice& ch : choices) colourButtons.push_back(ui::MakeButton(row->transform(), ch.name, ch.name, {90, 34}, {0, 0}));

  auto* attack = ui::MakeButton(p, "Attack", "Attack!", {250, 50}, {-62, -248}, "ui.button.large", {0.5f, 1});
  auto* help = ui::MakeIconButton(p, "Help", "icon.help", {40, 40}, {150, -248}, {0.5f, 1});
  auto* switchCam = ui::MakeButton(p, "Switch camera", "Switch camera", {190, 34}, {-100, -306}, "ui.button", {0.5f, 1});
  auto* locked = ui::MakeButton(p, "Locked", "Locked", {190, 34}, {100, -306}, "ui.button", {0.5f, 1});
  locked->SetInteractable(false);

  Text* opacityLabel =
      ui::MakeText(p, "Opacity label", "Board opacity: 88", 15, {390, 22}, {0, -350}, TextAnchor::MiddleLeft, {0.5f, 1});
  auto* slider = ui::MakeSlider(p, "Board opacity", 0, 100, true, {380, 22}, {0, -380}, {0.5f, 1});
  slider->SetValueWithoutNotify(88);

  ui::MakeText(p, "Name label", "Player name", 15, {390, 22}, {0, -420}, TextAnchor::MiddleLeft, {0.5f, 1});
  auto* nameField = ui::MakeTextInput(p, "Name", "Type a name\u2026", {390, 36}, {0, -452}, {0.5f, 1});
  nameField->characterLimit = 20;
  auto* greeting = ui::MakeTextInput(p, "Greeting", "", {390, 36}, {0, -496}, {0.5f, 1});
  greeting->readOnly = true;
  greeting->SetTextWithoutNotify("Welcome, stranger.");

  auto* lower = ui::MakeRow(p, "Picture row", {390, 120}, {0, -590}, 16, {0.5f, 1});
  lower->controlHeight = false;
  Image* star = ui::MakeImage(lower->transform(), "Star", art.Sprite("star.laurel"), {96, 96}, {0, 0});
  auto* starAnim = star->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Interface.Star")); });
  auto screenTexture = Texture::Create(160, 90, "showcase screen");
  RawImage* screen = ui::MakeRawImage(lower->transform(), "Screen", screenTexture, {192, 108}, {0, 0});
  screen->gameObject()->AddComponent<ScreenPattern>([&](ScreenPattern& s) { s.texture = screenTexture; });
  ui::MakeText(p, "Footer", "F11: full screen", 13, {390, 20}, {0, 16}, TextAnchor::MiddleCenter, {0.5f, 0});

  // The fade over everything, last so it is drawn on top.
  Image* fade = ui::MakeColorRect(c, "Fade", Color::Black(), {0, 0}, {0, 0});
  fade->GetComponent<RectTransform>()->Stretch();
  fade->raycastTarget = false;
  fade->gameObject()->AddComponent<Animator>(
      [](Animator& a) { a.SetController(AnimationLibrary::Get().Controller("Interface.Fade")); });

  // --- the director ---
  auto* director = root->AddComponent<ShowcaseDirector>([&](ShowcaseDirector& d) {
    d.duels = {{aPawn->GetComponent<Animator>(), bPawn->GetComponent<Animator>()},
               {bRook->GetComponent<Animator>(), aKing->GetComponent<Animator>()},
               {aBishop->GetComponent<Animator>(), bBishop->GetComponent<Animator>()},
               {bPawn->GetComponent<Animator>(), aPawn->GetComponent<Animator>()}};
    d.overview = vOverview;
    d.closeUp = vClose;
    d.star = starAnim;
    d.cameraLabel = cameraLabel;
    d.board = board;
    d.opacityLabel = opacityLabel;
    d.nameField = nameField;
    d.greeting = greeting;
    d.light = lightTeam;
  });
  attack->OnClick.Add(director, &ShowcaseDirector::NextDuel);
  switchCam->OnClick.Add(director, &ShowcaseDirector::SwitchCamera);
  help->OnClick.Add(director, [starAnim] { starAnim->SetTrigger("PuzzleSolved"); });
  slider->OnValueChanged.Add(director, &ShowcaseDirector::SetBoardOpacity);
  nameField->OnValueChanged.Add(director, &ShowcaseDirector::NameChanged);
  for (std::size_t i = 0; i < colourButtons.size(); ++i) {
    Choice ch = choices[i];
    colourButtons[i]->OnClick.Add(director, [director, ch] { director->SetTeamColour(ch.main, ch.highlight); });
  }
  panelAnim->SetTrigger("Open_Menu");

  AddShowcaseMedia(*root, *canvas);
}

}  // namespace rb
