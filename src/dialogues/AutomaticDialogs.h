// Dialogue pieces that need no player: a character that speaks a fixed sequence of lines by
// itself (AutomaticDialogScript), and the pulsing light of the marker over a character with an
// unsolved puzzle (ExclamationMarkScript).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Light2D.h"
#include "platform/ui/Graphic.h"

namespace rb {

struct AutomaticDialogEntry {
  float TimeUntilSwitch = 3;
  std::shared_ptr<rb::AudioClip> AudioClip;  // optional voice: the line then lasts its length + 1 s
  std::string Text;                      // localization key
};

class AutomaticDialogScript : public Behaviour {
 public:
  static constexpr float kAfterVoiceSeconds = 1;

  // Empty: the character speaks nothing.
  std::optional<std::vector<AutomaticDialogEntry>> DialogTexts;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void FindParts();
  Sequence Speak();
  Ref<AudioSource> _audioSource;
  Ref<Text> _textField;
};

class ExclamationMarkScript : public Behaviour {
 public:
  float Intensitiy = 1;
  float IntensitiyModificator = 0.3f;
  float Speed = 1;       // intensity change per second
  float ChangeRate = 1;  // seconds of rest at each target

  // The intensity the light is heading for now.
  float Target() const { return target_; }

 protected:
  void Awake() override;

 private:
  Sequence Pulse();
  Ref<Light2D> _light;
  float target_ = 0;
};

}  // namespace rb
