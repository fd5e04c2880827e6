/*
 * Turns look.json into the BoardLook that the board's builders draw from. ReadLook opens the file
 * under the data path, parses it and copies the values field by field, passing each colour through
 * ColourOf. Keys are read with at(), so none is optional, and the defaults in BoardLook never
 * stand in for a missing entry.
 */
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#include "platform/app/Application.h"
#include "scenes/enginetestboard/EngineTestBoardBuilders.h"

namespace rb::enginetestboard {
namespace {

// Takes [r, g, b] or [r, g, b, a]: [0.2, 0.4, 0.6] gets alpha 1, and numbers after the fourth are
// ignored.
Color ColourOf(const nlohmann::json& v) {
  const auto& c = v.get<std::vector<float>>();
  if (c.size() < 3) throw std::runtime_error("a colour needs three or four numbers");
  return {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f};
}

}  // namespace

BoardLook ReadLook() {
  const auto file = Application::DataPath() / "content" / "enginetestboard" / "look.json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  try {
    const auto j = nlohmann::json::parse(in);
    BoardLook look;
    look.cameraSize = j.at("camera").at("size").get<float>();
    look.background = ColourOf(j.at("camera").at("background"));
    look.backdrop = j.at("backdrop").at("sprite").get<std::string>();
    look.backdropTint = ColourOf(j.at("backdrop").at("tint"));
    const auto& squares = j.at("squares");
    look.dark = ColourOf(squares.at("dark"));
    look.light = ColourOf(squares.at("light"));
    look.frame = ColourOf(squares.at("frame"));
    look.target = ColourOf(squares.at("target"));
    look.labels = ColourOf(squares.at("labels"));
    const auto& pieces = j.at("pieces");
    look.pieceFont = pieces.at("font").get<std::string>();
    look.piecePixels = pieces.at("pixels").get<int>();
    look.pieceSize = pieces.at("size").get<float>();
    look.white = {ColourOf(pieces.at("white").at("fill")), ColourOf(pieces.at("white").at("outline"))};
    look.black = {ColourOf(pieces.at("black").at("fill")), ColourOf(pieces.at("black").at("outline"))};
    look.rimPixels = pieces.at("rim").get<float>();
    // The key's single character becomes the map key that PieceTemplate looks up in upper case, so
    // a glyph filed under "p" would not be found.
    for (const auto& [kind, glyph] : pieces.at("glyphs").items()) {
      if (kind.size() != 1) throw std::runtime_error("a glyph key is one piece letter, not \"" + kind + "\"");
      look.glyphs[kind[0]] = glyph.get<std::string>();
    }
    return look;
  } catch (const nlohmann::json::exception& e) {
    // A syntax error, a missing key or a value of the wrong type arrives here and leaves as a
    // runtime_error that names the file.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

}  // namespace rb::enginetestboard
