#pragma once
// GL for the renderer's .cpp files only. We call GL 3.3 core functions that
// OpenGL ES 3.0 also has, linked directly from libGL.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
