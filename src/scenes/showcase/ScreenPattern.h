#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Texture.h"

namespace rb::showcase {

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

}  // namespace rb::showcase
