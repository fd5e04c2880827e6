// What SDL's OpenGL renderers run on, where that changes how a frame is best drawn.
#pragma once

struct SDL_Renderer;

namespace rb {

// An OpenGL renderer whose driver is one of Mesa's software rasterisers (llvmpipe, softpipe):
// every pixel is drawn by the processor.
bool OpenGlDrawsOnProcessor(SDL_Renderer* renderer);

// Before any OpenGL is loaded, where it can only be drawn in software (no graphics device, or
// LIBGL_ALWAYS_SOFTWARE asked for), Mesa's llvmpipe is asked to draw in the game's own thread
// instead of one thread per core: waking them all costs more processor time than it saves for
// a frame of this size. A player's own LP_NUM_THREADS is kept.
void LimitSoftwareOpenGlThreads(bool noGraphicsDevice);

// Whether the window's back buffer still holds the last frame after it was presented, so the
// next frame need only draw what changed. Asked of the driver by drawing and presenting one
// dark frame. Only trusted from Mesa's software rasterisers, whose presenting is a copy.
bool KeepsBackBuffer(SDL_Renderer* renderer);

}  // namespace rb
