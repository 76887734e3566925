/*
 * Turns GLSL source strings into linked GL programs and holds the sources for three of them:
 * instanced surfaces, the shadow map's depth pass and the UI. build sends a vertex and a fragment
 * body through compile, then returns a program the caller owns or throws with the driver's log.
 * The attribute locations written in the sources have to agree with the constants used when vertex
 * arrays are set up. Both instanced vertex shaders place a mesh from the same four model columns,
 * so its shadow falls from where it is drawn.
 */
#include "platform/render/shaders.h"

#include <stdexcept>
#include <string>

namespace platform::shaders {
namespace {

// Goes in front of each body, so the bodies start straight with their declarations. GLSL allows
// only comments and white space before a version line, which is why this part comes first. The
// precision lines matter to GLSL ES, which has no default float precision in fragment shaders;
// desktop GLSL accepts them without effect.
const char* const kHeader =
    SG_GLSL_VERSION
    "precision highp float;\n"
    "precision highp int;\n";

// Returns a shader object the caller has to delete, or throws after deleting it. name is used only
// in the error text, together with the stage, so that a failure can be traced to one of the
// sources.
GLuint compile(const char* name, GLenum type, const char* body) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {kHeader, body};
    // GL joins the two strings as if they were one source. The null length array tells it that
    // each part ends at its terminator. Line numbers in the driver's log therefore count the
    // header's lines too.
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    // Stays 0, which reads as failure, if the query writes nothing.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts zeroed and GL writes at most its size with the terminator included, so
        // a longer log is cut off but still ends properly.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        // Deleted only after the log has been read, since the log belongs to the shader object.
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return s;
}

}  // namespace

// Compiles both stages, links them and returns the program, which the caller releases with
// glDeleteProgram. It needs a current GL context, and a failure in either stage or in linking
// comes out as std::runtime_error.
GLuint build(const char* name, const char* vertexBody, const char* fragmentBody) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexBody);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentBody);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader that is still attached is only marked for deletion and goes away with the program,
    // so from here on the program is the one object left to manage.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    // Linking can fail although both stages compiled, because only here are they matched against
    // each other. An input such as vNormal that the fragment shader reads needs an output of the
    // same name and type in the vertex shader.
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
    return p;
}

// ---- 3D surfaces

const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProj * world;
}
)";

// Lacquer and bronze: a Blinn-Phong key light with Schlick Fresnel and a
// metallic workflow, soft PCF shadows, a warm hemisphere ambient and a cheap
// sky reflection so that polished metal never reads as black. Lighting is done
// in linear light and tone-mapped back to the display.
const char* const litFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform int uLit;            // 0: unlit (colour, texture, emission)
uniform int uReceiveShadows;
uniform int uHasShadow;
uniform mat4 uLightViewProj;
uniform vec2 uShadowTexel;
uniform float uNormalBias;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform float uMetallic;
uniform float uSmoothness;
uniform int uDirCount;
uniform vec3 uDirDirection[3];
uniform vec3 uDirColor[3];
uniform int uPointCount;
uniform vec4 uPointPosition[4];  // w: range
uniform vec3 uPointColor[4];

const float kMetalPeak = 0.8, kDielectricPeak = 4.0;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toDisplay(vec3 c) {
    c = c * (1.0 + c / 9.0) / (1.0 + c);  // gentle Reinhard, white at 3
    return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
}

float shadowAt(vec3 world, vec3 n) {
    if (uHasShadow == 0 || uReceiveShadows == 0) return 1.0;
    vec4 ls = uLightViewProj * vec4(world + n * uNormalBias, 1.0);
    vec3 p = ls.xyz / ls.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered lookups half a texel apart: each compares a 2x2 block, so
    // together they give a soft 3x3 edge for the price of four.
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
    return sum * 0.25;
}

vec3 fresnel(vec3 f0, float cosTheta) {
    float x = 1.0 - clamp(cosTheta, 0.0, 1.0);
    float x2 = x * x;
    return f0 + (vec3(1.0) - f0) * (x2 * x2 * x);  // Schlick's fifth power, without pow()
}

vec3 sky(vec3 dir) {
    float t = clamp(dir.y * 0.5 + 0.5, 0.0, 1.0);
    return mix(vec3(0.10, 0.07, 0.05), vec3(1.25, 1.05, 0.80), smoothstep(0.25, 0.95, t));
}

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    if (uLit == 0) {
        fragColor = vec4(base.rgb + vEmission, base.a);
        return;
    }
    vec3 albedo = toLinear(base.rgb);
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    float smoothness = clamp(uSmoothness, 0.0, 1.0);
    float shininess = exp2(10.0 * smoothness + 1.0);
    vec3 f0 = mix(vec3(0.04), albedo, uMetallic);
    vec3 diffuse = albedo * (1.0 - uMetallic);
    vec3 colour = vec3(0.0);
    vec3 glint = vec3(0.0);  // the lights' highlights
    for (int i = 0; i < 3; ++i) {
        if (i >= uDirCount) break;
        vec3 l = -uDirDirection[i];
        float ndl = max(dot(n, l), 0.0);
        if (ndl <= 0.0) continue;
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 8.0;
        float lit = i == 0 ? shadowAt(vWorld, n) : 1.0;
        vec3 light = uDirColor[i] * ndl * lit;
        colour += diffuse * light;
        glint += fresnel(f0, dot(h, v)) * spec * smoothness * light;
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPosition[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
        fall *= fall;
        vec3 l = d / max(dist, 0.0001);
        float ndl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 8.0;
        vec3 light = uPointColor[i] * ndl * fall;
        colour += diffuse * light;
        glint += fresnel(f0, dot(h, v)) * spec * smoothness * light;
    }
    // A metal's highlight keeps the metal's hue: its brightest channel is held
    // below the tone curve's white, so that a flat coin face catching the key
    // light full on reads as bright gold, not as a white disc. The white glint of
    // lacquer or glass is held only far past white.
    float peak = max(glint.r, max(glint.g, glint.b));
    colour += glint * min(1.0, mix(kDielectricPeak, kMetalPeak, uMetallic) / max(peak, 1e-4));
    vec3 ambient = toLinear(uAmbient);
    vec3 hemi = mix(ambient * 0.45, ambient * 1.1, n.y * 0.5 + 0.5);
    colour += diffuse * hemi;
    vec3 r = reflect(-v, n);
    vec3 envF = fresnel(f0, dot(n, v)) * mix(0.25, 1.0, smoothness);
    vec3 keyColour = uDirCount > 0 ? uDirColor[0] : vec3(0.0);
    colour += envF * sky(r) * (ambient * 2.5 + keyColour * 0.3);
    colour += toLinear(vEmission);
    fragColor = vec4(toDisplay(colour), base.a);
}
)";

// Reads the position and the model columns from locations 0 and 3 to 6, the same as litVertex, so
// one vertex array setup serves both programs. The normal, colour and emission attributes may stay
// enabled; this shader does not read them.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The shadow framebuffer has no colour attachment, so this output is discarded. The depth that the
// rasteriser writes is the result of the pass.
const char* const shadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// ---- UI

const char* const uiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Multiplies the texture by the vertex colour, without premultiplying by alpha, which suits the
// renderer's GL_SRC_ALPHA blending. Grey is applied after the tint, so a coloured graphic loses
// its tint as well, while alpha is kept. The weights add up to 1, so white stays white and pure
// red becomes a grey of 0.299.
const char* const uiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uGrey;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uGrey == 1) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    fragColor = c;
}
)";

}  // namespace platform::shaders
