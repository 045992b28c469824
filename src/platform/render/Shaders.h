#pragma once

// Shader sources of the renderer, GLSL 3.30 core and GLSL ES 3.00 alike
// (GlProgram adds the version line).
namespace eng::shaders {

// Lit meshes, one instance per object: model matrix, colour, and params
// (x: receives shadows, y: unlit, zw: texture tiling). uFogPlane turns a world
// point into its share of fog (0 and below: none, 1 and above: all the fog
// colour); it is affine in the position, so the vertices' values interpolate
// exactly. The sun and sky are
// worked out per vertex: the world is low-poly with flat faces, where that is
// exact, and the software rasteriser pays for every value a pixel interpolates.
inline const char* litVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToSun;
uniform vec4 uFogPlane;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
out vec3 vShadow;
out vec2 vLight; // sun term, sky term
out vec3 vWorld;
out vec3 vNormal;
out float vFog;
flat out vec2 vParams;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(m) * aNormal);
    vLight = vec2(max(dot(n, uToSun), 0.0), 0.8 + 0.2 * n.y);
#ifdef TEXTURED
    vUv = aUv * iParams.zw;
#endif
    vColor = aColor * iColor;
    vShadow = (uLightViewProj * world).xyz * 0.5 + 0.5;
    vParams = iParams.xy;
    vWorld = world.xyz;
    vNormal = n;
    vFog = dot(uFogPlane, world);
    gl_Position = uViewProj * world;
}
)";

inline const char* litFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec4 vColor;
in vec3 vShadow;
in vec2 vLight;
in vec3 vWorld;
in vec3 vNormal;
in float vFog;
flat in vec2 vParams;
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform float uShadows;
// Point and spot lights: position and 1 / range squared; colour and the cone
// ramp's offset; direction towards the light and the ramp's scale (0 for a
// point light, whose offset is 1). They fade with the square of
// (1 - (d / range)^2). No branches: the rasteriser shades pixels in blocks, so
// that a skipped light saves nothing unless a whole block skips it.
uniform int uLightCount;
uniform vec4 uLightPos[6];
uniform vec4 uLightColor[6];
uniform vec4 uLightDir[6];
out vec4 fragColor;
vec3 localLight() {
    vec3 sum = vec3(0.0);
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d2 = dot(toLight, toLight);
        float fade = max(1.0 - d2 * uLightPos[i].w, 0.0);
        vec3 l = toLight * inversesqrt(max(d2, 1e-6));
        float cone = clamp(dot(l, uLightDir[i].xyz) * uLightDir[i].w + uLightColor[i].w, 0.0, 1.0);
        sum += uLightColor[i].rgb * (fade * fade * cone * max(dot(n, l), 0.0));
    }
    return sum;
}
void main() {
#ifdef TEXTURED
    vec4 base = texture(uTexture, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
#ifdef BLENDED
    if (base.a < 0.004) discard;
#endif
    if (vParams.y > 0.5) {
        fragColor = vec4(mix(base.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
        return;
    }
    float lit = 1.0;
    if (uShadows > 0.5 && vParams.x > 0.5 && vLight.x > 0.0) {
        vec3 p = vShadow;
        if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
            float bias = 0.0015 + 0.003 * (1.0 - vLight.x);
            lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
        }
    }
    vec3 light = uAmbient * vLight.y + uSunColor * vLight.x * (1.0 - uShadowStrength * (1.0 - lit));
    if (uLightCount > 0) light += localLight();
    fragColor = vec4(mix(base.rgb * light, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

inline const char* shadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
}
)";

inline const char* shadowFragment = R"(
void main() {}
)";

// Sprites, text and screen-space pictures: pre-transformed quads.
inline const char* quadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline const char* quadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// The 3D view drawn at a lower scale, stretched over the screen by one triangle
// that covers it (no vertex buffer: the corners come from the vertex index).
inline const char* stretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
inline const char* stretchFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv);
}
)";
} // namespace eng::shaders
