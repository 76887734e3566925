#pragma once
// The renderer's GLSL programs. Sources are written in the subset shared by
// GLSL 3.30 core and GLSL ES 3.00; only the version line differs.
#include <string>

#include "platform/render/gl.h"

namespace platform::shaders {

constexpr int kMaxDirectional = 3;  // the first is the key light, with the shadow
constexpr int kMaxPoint = 4;

// Attribute locations shared by the programs and the vertex arrays.
enum Attribute : GLuint {
    aPosition = 0,
    aNormal = 1,
    aUv = 2,
    aModel0 = 3,  // 3..6: the model matrix's columns (per instance)
    aNormal0 = 7, // 7..9: the normal matrix's columns (per instance)
    aColor = 10,  // per instance
    aEmission = 11,
    // UI
    aUiPos = 0,
    aUiUv = 1,
    aUiColor = 2,
};

extern const char* const litVertex;
extern const char* const litFragment;
extern const char* const shadowVertex;
extern const char* const shadowFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;

// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint build(const char* name, const char* vertexBody, const char* fragmentBody);

}  // namespace platform::shaders
