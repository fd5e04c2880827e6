/*
 * Stops each audio source found whose game object is not this one, sparing those on its own
 * object.
 */
#include "audio/StopAllOtherAudioSources.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace rb {

void StopAllOtherAudioSources::Start() {
  for (AudioSource* source : FindObjectsOfType<AudioSource>())
    if (source->gameObject() != gameObject()) source->Stop();
}

}  // namespace rb
