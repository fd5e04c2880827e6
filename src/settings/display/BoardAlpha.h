// Board transparency: the slider of the options panel, its preview image and the chessboard.
//
// The slider writes PlayerOptions::BoardAlpha at once and announces the value; the preview and
// the chessboard apply the stored value when they start and follow every announcement. Only the
// chessboard's own colour changes: tile overlays and characters keep theirs.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rb {

class BoardAlphaManager : public Behaviour {
 public:
  static inline Event<float> AlphavalueChanged;

  // The slider's value-changed subscriber.
  void SliderChanged(float newValue);
  Slider* GetSlider() const { return _slider.get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Slider> _slider;
};

// The preview image of the options panel.
class BoardAlphaSimulator : public Behaviour {
 public:
  void ChangeAlpha(float newAlpha);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Image> _image;
};

// The tile map that draws the chessboard.
class ChessboardAlphaHandler : public Behaviour {
 public:
  void ChangeAlpha(float newAlpha);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<TileMap> _tilemap;
};

}  // namespace rb
