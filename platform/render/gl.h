#pragma once
// GL for the renderer's .cpp files only. We call GL 3.3 core functions that
// OpenGL ES 3.0 also has, linked directly from libGL; the browser build gets
// the same functions from WebGL 2 (OpenGL ES 3.0). SG_GLSL_VERSION opens every
// shader.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define SG_GLSL_VERSION "#version 300 es\n"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#define SG_GLSL_VERSION "#version 330 core\n"
#endif
