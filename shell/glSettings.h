// The GL settings the viewer starts with; the GL tests use the same ones, so
// they judge the state the viewer really runs in.
#pragma once

#include "platform/platform.h"

// The pixel format the viewer asks for: double-buffered 32-bit RGBA on the
// window, 24-bit depth, 8-bit stencil, no accumulation buffer.
platform::PixelFormatDescriptor requestedPixelFormat();

// The state set once after the context is current: the clear colour, smooth
// shading, depth test passing on equal depth, and culling of front faces
// (the meshes wind their visible side clockwise).
void setFixedGlState();
