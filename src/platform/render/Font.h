// Fonts and text pictures (SDL2_ttf). Works without a display.
//
//   auto font = Font::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
//   auto picture = font->Render("Check!", 0, TextAlign::Center);   // white, alpha-edged text
//
// A character the font lacks is drawn from the fallback font (DejaVu Sans), and one that font
// lacks as well as the replacement mark U+FFFD: never as an empty box. In wrapped text of
// several lines such characters become "?".
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

struct _TTF_Font;

namespace rb {

enum class TextAlign { Left, Center, Right };

class Font {
 public:
  // Opens (or reuses) the font at a pixel size. Throws std::runtime_error naming the file.
  static std::shared_ptr<Font> Open(const std::filesystem::path& file, int pixelSize);

  explicit Font(_TTF_Font* font, std::filesystem::path file, int size);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::filesystem::path& File() const { return file_; }
  int PixelSize() const { return size_; }
  int LineHeight() const;
  // Width in pixels of one line of text.
  int MeasureWidth(const std::string& utf8) const;

  // The text in white on transparent, wrapped at `wrapWidth` pixels (0: only at line breaks).
  // An empty text gives an empty texture (0x0). The cost grows with the length of the text, not
  // its square; a picture is at most 8192 pixels on a side and text beyond that is cut.
  std::shared_ptr<Texture> Render(const std::string& utf8, int wrapWidth, TextAlign align) const;
  // The lines Render draws a long text in: broken at the last space that fits (a word longer
  // than the line is cut), and at every "\n". Without wrapping only "\n" breaks.
  std::vector<std::string> BreakLines(const std::string& utf8, int wrapWidth) const;

  // Where a character's glyph comes from.
  enum class GlyphSource { Font, Fallback, Replacement };
  GlyphSource SourceOf(char32_t codepoint) const;
  // The font for characters this one lacks (default: Debian's DejaVu Sans).
  static void SetFallbackFile(std::filesystem::path file);
  static std::filesystem::path FallbackFile();

 private:
  struct Run {
    const Font* font;
    std::string utf8;
    std::shared_ptr<const Font> hold;  // keeps a fallback font open while the run is used
  };
  // The text cut into pieces each drawn with one font; empty when every glyph is this font's.
  std::vector<Run> Runs(const std::string& utf8) const;
  std::shared_ptr<Font> Fallback() const;
  std::shared_ptr<Texture> RenderRuns(const std::vector<Run>& runs) const;
  std::shared_ptr<Texture> RenderPlain(const std::string& utf8, int wrapWidth, TextAlign align) const;
  std::shared_ptr<Texture> RenderLong(const std::string& utf8, int wrapWidth, TextAlign align) const;

  _TTF_Font* font_;
  std::filesystem::path file_;
  int size_;
  std::shared_ptr<const std::vector<char>> bytes_;  // the file, which the font reads from
};

}  // namespace rb
