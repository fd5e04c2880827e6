/*
 * Computes where a picture is drawn and which part of it is used, without any state: FitInside
 * shrinks the screen rectangle, Fill crops the source, and Stretch keeps both whole.
 */
#include "platform/video/VideoLayout.h"

#include <algorithm>

namespace rb {

const char* ToString(VideoAspectMode mode) {
  switch (mode) {
    case VideoAspectMode::FitInside: return "fit inside";
    case VideoAspectMode::Fill: return "fill";
    case VideoAspectMode::Stretch: return "stretch";
  }
  return "?";
}

VideoLayout LayoutVideo(VideoAspectMode mode, const Rect& frame, float videoWidth, float videoHeight) {
  VideoLayout out{frame, {0, 0, 1, 1}};
  if (videoWidth <= 0 || videoHeight <= 0 || frame.width <= 0 || frame.height <= 0) {
    // Returning here also keeps zero sizes out of the divisions below.
    out.screen = {frame.Center().x, frame.Center().y, 0, 0};
    return out;
  }
  if (mode == VideoAspectMode::Stretch) return out;
  float sx = frame.width / videoWidth, sy = frame.height / videoHeight;
  if (mode == VideoAspectMode::FitInside) {
    // A 1920x1080 picture in an 800x600 frame: the smaller scale, 0.4167, gives 800x450 with bars
    // of 75 above and below.
    float s = std::min(sx, sy);
    float w = videoWidth * s, h = videoHeight * s;
    out.screen = {frame.x + (frame.width - w) / 2, frame.y + (frame.height - h) / 2, w, h};
    return out;
  }
  // Fill: scale to cover, show the middle part of the picture.
  float s = std::max(sx, sy);
  // The same picture filling 800x600 is scaled to about 1067x600, so visibleW is 0.75 and the
  // source starts at 0.125. The min absorbs rounding above 1.
  float visibleW = std::min(1.0f, frame.width / (videoWidth * s));
  float visibleH = std::min(1.0f, frame.height / (videoHeight * s));
  out.source = {(1 - visibleW) / 2, (1 - visibleH) / 2, visibleW, visibleH};
  return out;
}

}  // namespace rb
