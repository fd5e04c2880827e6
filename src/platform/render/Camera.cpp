/*
 * Cameras and virtual cameras enter a registry while enabled, and Main() and Live() search it
 * afresh on each call, so a changed depth or priority counts from the next call. CameraBrain
 * drives the real camera: LateUpdate() asks Live() for the target and writes a position and size
 * to its own transform and Camera. World and screen conversions build a View from the current
 * transform and size, so they follow those writes at once.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Registry.h"
#include "platform/render/Screen.h"

namespace rb {

void Camera::OnEnable() { Registry<Camera>::Add(this); }
void Camera::OnDisable() { Registry<Camera>::Remove(this); }

Camera* Camera::Main() {
  Camera* best = nullptr;
  Registry<Camera>::ForEach([&](Camera& c) {
    if (!best || c.depth_ > best->depth_) best = &c;
  });
  return best;
}

View Camera::ViewFor(int width, int height) const {
  View v;
  v.center = transform()->Position().xy();
  v.orthographicSize = orthographicSize_;
  v.width = width;
  v.height = height;
  return v;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewFor(Screen::Width(), Screen::Height()).WorldToScreen(world.xy());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  return Vec3(ViewFor(Screen::Width(), Screen::Height()).ScreenToWorld(screen));
}

void VirtualCamera::OnEnable() { Registry<VirtualCamera>::Add(this); }
void VirtualCamera::OnDisable() { Registry<VirtualCamera>::Remove(this); }

void VirtualCamera::SetPriority(int priority) { priority_ = priority; }

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* best = nullptr;
  std::uint64_t bestSeq = 0;
  for (auto& e : Registry<VirtualCamera>::Snapshot()) {
    VirtualCamera* v = e.ref.get();
    // The sequence settles ties whatever the registry order: with priorities 10 and 10 and
    // sequences 3 and 7, the second wins.
    if (!best || v->priority_ > best->priority_ || (v->priority_ == best->priority_ && e.sequence > bestSeq)) {
      best = v;
      bestSeq = e.sequence;
    }
  }
  return best;
}

void CameraBrain::Awake() { camera_ = GetComponent<Camera>(); }

void CameraBrain::LateUpdate() { Refresh(Time::DeltaTime()); }

CameraBrain::Shot CameraBrain::Current() const {
  Shot s;
  s.position = transform()->Position().xy();
  s.size = camera_ ? camera_->OrthographicSize() : 5;
  return s;
}

void CameraBrain::Apply(const Shot& shot) {
  Vec3 p = transform()->Position();
  transform()->SetPosition({shot.position.x, shot.position.y, p.z});
  if (camera_) camera_->SetOrthographicSize(shot.size);
}

void CameraBrain::Refresh(float deltaTime) {
  if (!camera_) camera_ = GetComponent<Camera>();
  VirtualCamera* live = VirtualCamera::Live();
  if (!live) {
    // With this state forgotten, the next live camera is cut to, not blended to.
    live_.reset();
    hasLive_ = false;
    blending_ = false;
    return;
  }
  if (live != live_.get()) {
    if (hasLive_ && blendTime_ > 0) {
      // Progress stays 0 for this call, so the picture does not jump when a blend starts.
      from_ = Current();
      blending_ = true;
      progress_ = 0;
    } else {
      blending_ = false;  // the first live camera: cut
    }
    live_ = live;
    hasLive_ = true;
  } else if (blending_) {
    progress_ += deltaTime / blendTime_;
    if (progress_ >= 1) {
      progress_ = 1;
      blending_ = false;
    }
  }
  // Read on every call, so a blend also follows a target that moves.
  Shot target{live->transform()->Position().xy(), live->OrthographicSize()};
  if (!blending_) {
    Apply(target);
    return;
  }
  float t = progress_;
  // Slow at both ends: t = 0.25 gives 0.156, t = 0.5 gives 0.5.
  float eased = t * t * (3 - 2 * t);
  Apply(Shot{from_.position + (target.position - from_.position) * eased,
             from_.size + (target.size - from_.size) * eased});
}

}  // namespace rb
