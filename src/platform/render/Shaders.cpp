/*
 * Holds the GLSL text of four vertex and fragment pairs: lit surfaces, the shadow map's depth
 * pass, the sky and coloured lines. None of them has a #version line, so whatever compiles them
 * must put one in front, and the lit fragment source also needs PL_SHADOWS defined there, with
 * PL_CHEAP as an option. Within a pair the out and in names must match. The lit pair's attribute
 * locations 0 to 4 follow the order in which BuildVertexData writes its floats: position, normal,
 * uv, colour, tangent.
 */
#include "platform/render/Shaders.h"

namespace pl::render::shaders {

// Lighting is done in world space, so the z mirror of the view matrix never
// reaches it. Texture coordinates start at the picture's top-left and v runs
// down it, as the rows are stored; a normal map's red runs along +u and its
// green along +v, so the tangent frame is (u, v, normal) as the mesh has it.
const char* const kLitVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aTangent;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec4 uUvTransform;   // scale xy, offset zw
uniform float uMirror;       // -1 when the model matrix mirrors
uniform float uShadowNormalOffset;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vTangent = vec4(normalize(mat3(uModel) * aTangent.xyz), aTangent.w * uMirror);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    // Pushing the lookup out along the normal keeps lit faces free of acne.
    vShadowPos = uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)GLSL";

// Shadow runs only where the light reaches the face; elsewhere the diffuse term is zero already.
// It dims diffuse light and highlight, never ambient or emission, and points outside the map count
// as lit. uShadowMap must have depth comparison switched on, as sampler2DShadow requires. PL_CHEAP
// leaves out the normal map and the highlight. The shoulder bends values above 0.78 so they
// approach 1: an input of 1.0 becomes 0.78 + 0.22 * (1 - exp(-1)), about 0.92. Fog is mixed in
// afterwards, so full fog shows exactly uFogColor, on unlit surfaces too.
const char* const kLitFragment = R"GLSL(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;

uniform sampler2D uMainTex;
uniform sampler2D uBumpMap;
uniform sampler2DShadow uShadowMap;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uBumpScale;
uniform float uGloss;
uniform int uUnlit;

uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;    // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;

uniform int uShadows;        // 0 off, 1 hard, 2 soft
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uShadowFadeStart;
uniform float uShadowFadeEnd;

uniform vec4 uFog;           // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 uFogColor;

out vec4 fragColor;

float ShadowTap(vec3 p, vec2 offset) {
    return texture(uShadowMap, vec3(p.xy + offset * uShadowTexel, p.z));
}

// The kind of shadow is built into the program, not chosen by a uniform: a
// software rasterizer runs both sides of a branch for every pixel, so a
// program that may take nine taps pays for them even where it takes none.
float Shadow(float viewDistance) {
#if PL_SHADOWS == 0
    return 1.0;
#else
    if (uShadows == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if PL_SHADOWS == 1
    float lit = ShadowTap(p, vec2(0.0));
#else
    // 3x3 taps of 2x2 hardware comparisons: soft, even edges.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) lit += ShadowTap(p, vec2(float(x), float(y)) * 1.25);
    lit /= 9.0;
#endif
    float fade = clamp((viewDistance - uShadowFadeStart) / max(uShadowFadeEnd - uShadowFadeStart, 0.001), 0.0, 1.0);
    return mix(lit, 1.0, fade);
#endif
}

void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifndef PL_CHEAP
    vec3 t = vTangent.xyz - n * dot(n, vTangent.xyz);
    if (dot(t, t) > 1e-8) {
        t = normalize(t);
        vec3 b = cross(n, t) * vTangent.w;
        vec3 m = texture(uBumpMap, vUv).xyz * 2.0 - 1.0;
        m.xy *= uBumpScale;
        n = normalize(t * m.x + b * m.y + n * max(m.z, 0.0));
    }
#endif

    vec3 toEye = uCameraPos - vWorldPos;
    float viewDistance = length(toEye);
    vec3 color;
    if (uUnlit != 0) {
        color = albedo.rgb;
    } else {
        vec3 l = -normalize(uLightDir);
        float ndl = max(dot(n, l), 0.0);
        float shadow = ndl > 0.0 ? Shadow(viewDistance) : 1.0;
        float lit = mix(1.0, shadow, uShadowStrength);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 diffuse = uLightColor * ndl * lit;
#ifdef PL_CHEAP
        color = albedo.rgb * (ambient + diffuse);
#else
        vec3 h = normalize(l + toEye / max(viewDistance, 1e-4));
        float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.6;
        color = albedo.rgb * (ambient + diffuse) + uLightColor * highlight * lit * ndl;
#endif
    }
    color += uEmission;
    if (uUnlit == 0) {
        // A soft shoulder instead of a hard clip: sunlit pale surfaces keep
        // their texture instead of burning out to white; darker colours and
        // unlit ones are untouched.
        const float knee = 0.78;
        vec3 over = max(color - knee, 0.0);
        color = min(color, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
    }

    if (uFog.x > 0.5) {
        float f;
        if (uFog.x < 1.5) f = clamp((viewDistance - uFog.z) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0);
        else if (uFog.x < 2.5) f = 1.0 - exp(-uFog.y * viewDistance);
        else f = 1.0 - exp(-(uFog.y * viewDistance) * (uFog.y * viewDistance));
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, albedo.a);
}
)GLSL";

const char* const kShadowVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPosition, 1.0); }
)GLSL";

// The colour carries no information: the lookup compares depth, which the rasterizer writes
// without help from the shader.
const char* const kShadowFragment = R"GLSL(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)GLSL";

// One triangle that covers the screen at the far plane; each pixel turns its
// position back into a world direction to colour the sky.
const char* const kSkyVertex = R"GLSL(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

// The far-plane point must be divided by p.w before the camera position is taken off, or the
// direction is wrong under perspective. Above the horizon the power below 1 makes the sky colour
// arrive early: y = 0.5 is already 68% sky. Below it, the ground colour is complete from y = -1/3
// down. uSunSize is the disc's angular radius in radians: full inside it, fading to nothing at
// 1.15 times that angle. The test for zero also keeps smoothstep from getting two equal edges,
// which GLSL leaves undefined.
const char* const kSkyFragment = R"GLSL(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPos;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunDir;        // towards the sun
uniform vec3 uSunColor;
uniform float uSunSize;      // 0: no sun disc
out vec4 fragColor;
void main() {
    vec4 p = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCameraPos);
    float y = dir.y;
    vec3 c;
    if (y >= 0.0) c = mix(uHorizonColor, uSkyColor, pow(clamp(y, 0.0, 1.0), 0.55));
    else c = mix(uHorizonColor, uGroundColor, pow(clamp(-y * 3.0, 0.0, 1.0), 0.6));
    if (uSunSize > 0.0) {
        float d = dot(dir, normalize(uSunDir));
        float disc = smoothstep(cos(uSunSize * 1.15), cos(uSunSize), d);
        float glow = pow(max(d, 0.0), 64.0) * 0.35;
        c += uSunColor * (disc + glow);
    }
    fragColor = vec4(c, 1.0);
}
)GLSL";

// Positions are taken as world space already, as there is no model matrix. Location 1 is the
// colour here but the normal in kLitVertex, so lines need a vertex layout of their own.
const char* const kLineVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)GLSL";

// Lines get no light, fog or shoulder; their alpha passes straight through and matters only if
// blending is on.
const char* const kLineFragment = R"GLSL(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)GLSL";

}  // namespace pl::render::shaders
