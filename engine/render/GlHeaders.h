#pragma once

// One place that pulls in OpenGL ES 3.0. glvnd exports the entry points
// directly, so no loader is needed on desktop Mesa, and Emscripten provides the
// same header for WebGL 2.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES3/gl3.h>
