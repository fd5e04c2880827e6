// Cameras.
//
// Camera: an orthographic camera at its object's position. The frame is drawn through the
// main camera (the enabled one with the highest depth; the first enabled on a tie).
//
// VirtualCamera + CameraBrain: several virtual cameras describe places to look at; the live
// one is the enabled virtual camera with the highest priority (on a tie, the one enabled
// last). The brain on the real camera follows the live virtual camera and, when that changes,
// blends position and size over a short time (ease in and out). A blend that is interrupted
// starts the next one from where the picture is.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/DrawContext.h"

namespace rb {

class Camera : public Behaviour {
 public:
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size > 0.001f ? size : 0.001f; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }
  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }

  // The camera the frame is drawn through, or nullptr.
  static Camera* Main();

  // Conversions against the current Screen size (pixels: (0,0) top-left, y down).
  Vec2 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  View ViewFor(int width, int height) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize_ = 5;
  Color background_{0.08f, 0.08f, 0.1f, 1};
  int depth_ = 0;
};

class VirtualCamera : public Behaviour {
 public:
  int Priority() const { return priority_; }
  void SetPriority(int priority);
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size > 0.001f ? size : 0.001f; }

  // The live virtual camera of the scene, or nullptr.
  static VirtualCamera* Live();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int priority_ = 10;
  float orthographicSize_ = 5;
};

class CameraBrain : public Behaviour {
 public:
  float BlendTime() const { return blendTime_; }
  void SetBlendTime(float seconds) { blendTime_ = seconds < 0 ? 0 : seconds; }

  VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 while blending, 1 otherwise.
  float BlendProgress() const { return blending_ ? progress_ : 1.0f; }

  // Follows the live camera now (also called every LateUpdate).
  void Refresh(float deltaTime);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Shot {
    Vec2 position;
    float size = 5;
  };
  Shot Current() const;
  void Apply(const Shot& shot);

  Ref<Camera> camera_;
  Ref<VirtualCamera> live_;
  float blendTime_ = 0.8f;
  bool blending_ = false;
  float progress_ = 1;
  Shot from_;
  bool hasLive_ = false;
};

}  // namespace rb
