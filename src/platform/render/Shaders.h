#pragma once

// Shader sources of the renderer, GLSL 3.30 core and GLSL ES 3.00 alike
// (GlProgram adds the version line).
namespace eng::shaders {

// Meshes, one instance per object: model matrix, colour, and params (zw: texture tiling).
// One source, compiled per variant of what a mesh needs (LitPrograms): TEXTURED, UNLIT,
// SHADOWED (receives the sun's shadow), BLENDED (alpha-blended) and LIGHTS, the number of point
// and spot lights that reach it (0 for most meshes, so that a day level never runs light code).
// Every value a pixel interpolates costs every pixel on the software rasteriser, so the sun,
// the sky and the ambient light are worked out per vertex: the world is low-poly with flat
// faces, where that is exact. vColor is what lights the surface without the sun's shadowed
// share, vSunlight that share. uFogPlane turns a world point into its share of fog (0 and
// below: none, 1 and above: all the fog colour); it is affine in the position, so the vertices'
// values interpolate exactly and are clamped per pixel.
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
uniform vec4 uFogPlane;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
#ifdef BLENDED
out vec4 vColor;
#else
out vec3 vColor;
#endif
out float vFog;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWED
uniform mat4 uLightViewProj;
out vec3 vSunlight;
out vec3 vShadow;
#endif
#if LIGHTS > 0
out vec3 vAlbedo;
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    vec4 albedo = aColor * iColor;
#ifdef UNLIT
    vec3 light = vec3(1.0);
#else
    vec3 n = normalize(mat3(m) * aNormal);
    float sun = max(dot(n, uToSun), 0.0);
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * sun;
#endif
#ifdef SHADOWED
    vSunlight = albedo.rgb * uSunColor * (sun * uShadowStrength);
    light -= uSunColor * (sun * uShadowStrength);
    vShadow = (uLightViewProj * world).xyz * 0.5 + 0.5;
    vShadow.z -= 0.0015 + 0.003 * (1.0 - sun);
#endif
#if LIGHTS > 0
    vAlbedo = albedo.rgb;
    vWorld = world.xyz;
    vNormal = n;
#endif
#ifdef BLENDED
    vColor = vec4(albedo.rgb * light, albedo.a);
#else
    vColor = albedo.rgb * light;
#endif
#ifdef TEXTURED
    vUv = aUv * iParams.zw;
#endif
    vFog = dot(uFogPlane, world);
    gl_Position = uViewProj * world;
}
)";

inline const char* litFragment = R"(
#ifdef BLENDED
in vec4 vColor;
#else
in vec3 vColor;
#endif
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWED
in vec3 vSunlight;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
// Lit outside the shadow map's box.
float sunShare() {
    float lit = texture(uShadowMap, vShadow);
    bool inside = all(greaterThan(vShadow.xy, vec2(0.0))) && all(lessThan(vShadow, vec3(1.0)));
    return inside ? lit : 1.0;
}
#endif
#if LIGHTS > 0
in vec3 vAlbedo;
in vec3 vWorld;
in vec3 vNormal;
// Point and spot lights: position and 1 / range squared; colour and the cone ramp's offset;
// direction towards the light and the ramp's scale (0 for a point light, whose offset is 1).
// They fade with the square of (1 - (d / range)^2). No branches: the rasteriser shades pixels
// in blocks, so that a skipped light saves nothing unless a whole block skips it.
uniform vec4 uLightPos[LIGHTS];
uniform vec4 uLightColor[LIGHTS];
uniform vec4 uLightDir[LIGHTS];
vec3 localLight() {
    vec3 sum = vec3(0.0);
    vec3 n = normalize(vNormal);
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d2 = dot(toLight, toLight);
        float fade = max(1.0 - d2 * uLightPos[i].w, 0.0);
        vec3 l = toLight * inversesqrt(max(d2, 1e-6));
        float cone = clamp(dot(l, uLightDir[i].xyz) * uLightDir[i].w + uLightColor[i].w, 0.0, 1.0);
        sum += uLightColor[i].rgb * (fade * fade * cone * max(dot(n, l), 0.0));
    }
    return sum;
}
#endif
void main() {
    vec3 c = vColor.rgb;
#ifdef SHADOWED
    c += vSunlight * sunShare();
#endif
#if LIGHTS > 0
    c += vAlbedo * localLight();
#endif
    float alpha = 1.0;
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    c *= t.rgb;
    alpha = t.a;
#endif
#ifdef BLENDED
    alpha *= vColor.a;
    if (alpha < 0.004) discard;
#endif
    fragColor = vec4(mix(c, uFogColor, clamp(vFog, 0.0, 1.0)), alpha);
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
// The yardstick of pixel cost: one constant colour (drawn with stretchVertex).
inline const char* yardstickFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(0.5, 0.6, 0.7, 1.0);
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
