/*
 * Reads colour schemes from JSON, lets a button write one into a material, and applies or
 * separates the colours of the two sides. FromJson builds the ColorCollection that Shipped fetches
 * by its resource path. InitScript caches a scheme and a material, and SetColor writes the one
 * into the other. Store, Stored and Apply share one preference per side. KeepSidesApart compares
 * what the materials hold at that moment, so it has to run after Apply, which would otherwise
 * overwrite its result.
 */
#include "settings/display/TeamColors.h"

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "settings/PreferenceKeys.h"

namespace rb {

namespace {

Color ReadColor(const nlohmann::json& value, const AssetSource& source, const char* what) {
  if (!value.is_array() || (value.size() != 3 && value.size() != 4))
    source.Error(std::string("\"") + what + "\" must be [r, g, b] or [r, g, b, a] with values from 0 to 1");
  Color c{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value.size() == 4 ? value[3].get<float>() : 1.0f};
  return c;
}

// Every side other than 2 falls back to side 1's key.
IntPreference KeyFor(int side) { return side == 2 ? keys::TeamColorP2 : keys::TeamColorP1; }

}  // namespace

std::unique_ptr<ColorCollection> ColorCollection::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
    source.Error("a colour collection needs a \"name\"");
  auto collection = std::make_unique<ColorCollection>();
  collection->SetAssetName(entry["name"].get<std::string>());
  if (!entry.contains("Colors") || !entry["Colors"].is_array()) source.Error("a colour collection needs a list \"Colors\"");
  for (const auto& c : entry["Colors"]) {
    if (!c.is_object() || !c.contains("PrimaryColor") || !c.contains("SecondaryColor"))
      source.Error("each colour needs \"PrimaryColor\" and \"SecondaryColor\"");
    collection->Colors.push_back(
        {ReadColor(c["PrimaryColor"], source, "PrimaryColor"), ReadColor(c["SecondaryColor"], source, "SecondaryColor")});
  }
  return collection;
}

ColorCollection* ColorCollection::Shipped() { return Resources::Load<ColorCollection>("Settings/TeamColors"); }

void ColorChoseScript::InitScript(const ColorVariation& colorVariation, MaterialPtr material) {
  LogAndPassOn("ColorChoseScript.InitScript", [&] {
    _colorVariation = colorVariation;
    _material = std::move(material);
    // Alpha 255, not 1: the colours are drawn clamped, so both read as opaque.
    _primaryColor = colorVariation.GetPrimaryColor();
    _primaryColor.a = 255;
    _secondaryColor = colorVariation.GetSecondaryColor();
    _secondaryColor.a = 255;
    if (PrimaryColor) PrimaryColor->color = _primaryColor;
    if (SecondaryColor) SecondaryColor->color = _secondaryColor;
  });
}

void ColorChoseScript::SetColor() {
  LogAndPassOn("ColorChoseScript.SetColor", [&] {
    // Without a material, as before InitScript, a click changes nothing.
    if (!_material) return;
    _material->SetColor(Material::kMainColor, _primaryColor);
    _material->SetColor(Material::kHighlightColor, _secondaryColor);
  });
}

namespace TeamColorChoice {

int Stored(int side) { return Preferences::Get(KeyFor(side)); }

void Store(int side, int index) { Preferences::Set(KeyFor(side), index); }

void Apply(int side, const MaterialPtr& material) {
  if (!material) return;
  int index = Stored(side);
  // A negative index means no stored choice, so the collection is not loaded at all. An index at
  // or past the end, such as 5 with five schemes, leaves the material as it is.
  ColorCollection* collection = index >= 0 ? ColorCollection::Shipped() : nullptr;
  if (!collection || index >= static_cast<int>(collection->Colors.size())) return;
  const ColorVariation& v = collection->Colors[static_cast<std::size_t>(index)];
  material->SetColor(Material::kMainColor, v.GetPrimaryColor());
  material->SetColor(Material::kHighlightColor, v.GetSecondaryColor());
}

bool LookAlike(Color a, Color b) {
  const float apart = 0.25f;
  // All three channels must be close at once and alpha is ignored. Red (0.85, 0.1, 0.1) and blue
  // (0.15, 0.36, 0.95) differ by 0.7 in the first channel, which alone sets them apart.
  return std::abs(a.r - b.r) < apart && std::abs(a.g - b.g) < apart && std::abs(a.b - b.b) < apart;
}

bool KeepSidesApart(const MaterialPtr& side1, const MaterialPtr& side2) {
  // With one shared material, recolouring side 2 would recolour side 1 too.
  if (!side1 || !side2 || side1 == side2) return false;
  const Color own = side1->GetColor(Material::kMainColor);
  if (!LookAlike(own, side2->GetColor(Material::kMainColor))) return false;
  // Without a collection: the shipped teams' own two colours, blue and red.
  std::vector<ColorVariation> schemes = {{{0.85f, 0.1f, 0.1f, 1}, {1.0f, 0.64f, 0.5f, 1}},
                                         {{0.15f, 0.36f, 0.95f, 1}, {0.7f, 0.83f, 1.0f, 1}}};
  if (ColorCollection* collection = ColorCollection::Shipped(); collection && !collection->Colors.empty())
    schemes = collection->Colors;
  for (const ColorVariation& v : schemes) {
    // Compared with side 1's colour, which is never changed here. If side 1 wears the fallback
    // red, the first fallback scheme is skipped and side 2 gets the blue one.
    if (LookAlike(own, v.GetPrimaryColor())) continue;
    side2->SetColor(Material::kMainColor, v.GetPrimaryColor());
    side2->SetColor(Material::kHighlightColor, v.GetSecondaryColor());
    Log::Info("both sides would wear the same colour; side 2 takes another");
    return true;
  }
  // Reached when each scheme resembles side 1's colour: side 2 then keeps its own.
  return false;
}

}  // namespace TeamColorChoice

}  // namespace rb
