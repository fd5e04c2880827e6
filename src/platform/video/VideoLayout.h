// How a video is fitted into the rectangle it is shown in.
#pragma once

#include "platform/core/Math.h"

namespace rb {

enum class VideoAspectMode {
  FitInside,  // the whole picture, as large as fits; bars where the shapes differ
  Fill,       // the whole rectangle, the picture cut at two edges where the shapes differ
  Stretch,    // the whole picture in the whole rectangle, its shape changed to the rectangle's
};

const char* ToString(VideoAspectMode mode);

struct VideoLayout {
  Rect screen;  // where the picture is drawn, inside the frame (same units as the frame)
  Rect source;  // the part of the picture drawn, normalised 0..1 (x, y from the top-left)
};

// The layout of a picture of `videoWidth` × `videoHeight` (its display size) in `frame`,
// centred. A picture or frame without area gives an empty screen rectangle.
VideoLayout LayoutVideo(VideoAspectMode mode, const Rect& frame, float videoWidth, float videoHeight);

}  // namespace rb
