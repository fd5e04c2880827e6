// Team colours: the colour schemes offered for the two sides and the buttons that choose one.
//
// A scheme (ColorVariation) is a main and a highlight colour; the collection is content
// ("Settings/TeamColors", kind "ColorCollection"). A button (ColorChoseScript) shows its scheme
// and, when clicked, gives it to one side's material: every character drawn with that material
// turns at once. The options panel also stores the choice per side (TeamColorChoice), and
// the match applies it to the sides' materials when it builds them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

namespace rb {

struct ColorVariation {
  Color PrimaryColor;
  Color SecondaryColor;
  Color GetPrimaryColor() const { return PrimaryColor; }
  Color GetSecondaryColor() const { return SecondaryColor; }
};

class ColorCollection : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "ColorCollection";
  std::vector<ColorVariation> Colors;
  const std::vector<ColorVariation>& GetColors() const { return Colors; }

  static std::unique_ptr<ColorCollection> FromJson(const nlohmann::json& entry, const AssetSource& source);
  // The shipped schemes (nullptr when the content has none).
  static ColorCollection* Shipped();
};

class ColorChoseScript : public Behaviour {
 public:
  // The two swatches of the button.
  Ref<Image> PrimaryColor, SecondaryColor;

  void InitScript(const ColorVariation& colorVariation, MaterialPtr material);
  // Bound to the button's click.
  void SetColor();

  Color ChosenPrimary() const { return _primaryColor; }
  Color ChosenSecondary() const { return _secondaryColor; }
  const MaterialPtr& GetMaterial() const { return _material; }

 private:
  ColorVariation _colorVariation;
  MaterialPtr _material;
  Color _primaryColor;
  Color _secondaryColor;
};

// The scheme each side chose, kept in the preference store ("TeamColorP1", "TeamColorP2": the
// position in the collection; -1, the default, keeps the team's own colours).
namespace TeamColorChoice {
// side: 1 or 2.
int Stored(int side);
void Store(int side, int index);
// Gives the stored scheme of `side` to `material` (nothing when none is stored or it is out of
// range).
void Apply(int side, const MaterialPtr& material);
// When the two sides' materials would show the same main colour (one scheme chosen for both, or
// two teams that colour alike), side 2 takes the first scheme of the collection that looks
// different from side 1's, so the sides can always be told apart. Returns true when it changed
// side 2. Nothing happens when either is missing or both are one material.
bool KeepSidesApart(const MaterialPtr& side1, const MaterialPtr& side2);
// Whether two colours look alike on the board (no channel differs by as much as 0.25).
bool LookAlike(Color a, Color b);
}  // namespace TeamColorChoice

}  // namespace rb
