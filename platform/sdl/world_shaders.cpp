// The world pass's GLSL programs: lit meshes, soft sprites, the sky and outlines.
#include "platform/sdl/world_shaders.h"

namespace engine::sdl {

// Per-object data (model and normal matrices, colour, emission, fog, the point lights that
// reach it) comes from the instance buffer, so objects that share a mesh draw in one call.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iEmission;  // rgb: light the surface gives off; a: 1 where fog applies
layout(location = 13) in uint iPointMask;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out vec3 vEmission;
flat out float vFog;
flat out uint vPointMask;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor * aColor;
    vEmission = iEmission.rgb;
    vFog = iEmission.a;
    vPointMask = iPointMask;
    gl_Position = uViewProjection * world;
}
)";

// Lambert lighting with a hemisphere tilt on the ambient, so tops read lighter than sides even
// when the sun is out (night); point lights fall off smoothly to zero at their range.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in vec3 vEmission;
flat in float vFog;
flat in uint vPointMask;  // the lights that reach this object
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec4 uPointPosition[16];
uniform vec3 uPointColor[16];
uniform usampler2D uLightGrid;  // the lights that can reach each cell of a grid on x and z
uniform vec3 uLightGridPlace;    // the grid's lowest x and z, and 1 / its cell size
uniform ivec2 uLightGridSize;    // cells along x and z
uniform vec3 uCameraPosition;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParameters;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = vColor;
    vec3 light = uAmbient * (0.7 + 0.3 * n.y);
    light += uSunColor * max(dot(n, -uSunDirection), 0.0);
    // Only the lights that reach both the object and this point's cell: the loop runs once per
    // such light, lowest first (a light left out would add nothing here). A light's number is
    // the exponent of its bit as a float (exact for every power of two), which costs the
    // software rasterizer far less than a log2 per light and pixel.
    ivec2 cell = ivec2(floor((vWorld.xz - uLightGridPlace.xy) * uLightGridPlace.z));
    uint lights = 0u;
    if (all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, uLightGridSize)))
        lights = vPointMask & texelFetch(uLightGrid, cell, 0).r;
    while (lights != 0u) {
        uint bit = lights & (~lights + 1u);
        lights ^= bit;
        int i = int(floatBitsToUint(float(bit)) >> 23u) - 127;
        vec3 toLight = uPointPosition[i].xyz - vWorld;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointPosition[i].w, 0.0, 1.0);
        float facing = max(dot(n, toLight / max(distance, 1e-4)), 0.0) * 0.8 + 0.2;
        light += uPointColor[i] * falloff * falloff * facing;
    }
    vec3 color = base.rgb * light + vEmission;
    if (uFogMode != 0 && vFog > 0.5) {
        float d = length(vWorld - uCameraPosition);
        float f = 1.0;
        if (uFogMode == 1) f = (uFogParameters.z - d) / max(uFogParameters.z - uFogParameters.y, 1e-4);
        else if (uFogMode == 2) f = exp(-uFogParameters.x * d);
        else f = exp(-(uFogParameters.x * d) * (uFogParameters.x * d));
        color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(color, base.a);
}
)";

const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A soft disc: full in the middle, fading to nothing at the edge.
const char* const kSpriteFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform float uSoftness;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = 1.0 - smoothstep(1.0 - uSoftness, 1.0, r);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// A full-screen triangle; each pixel's view ray is built from the camera's axes, scaled to the
// view's half extents, so the gradient follows the real horizon.
const char* const kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vRay = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float height = normalize(vRay).y;
    fragColor = vec4(mix(uHorizon, uTop, smoothstep(-0.02, 0.45, height)), 1.0);
}
)";

// The outline: the back faces of the mesh pushed out along normals smoothed over the vertices
// that share a position (so hard edges do not crack open), in one flat colour. Only the rim
// around the object stays in front of the object itself.
const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 aSmoothNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform float uWidth;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aSmoothNormal;
    float len = length(n);
    if (len > 1e-6) world.xyz += n / len * uWidth;
    gl_Position = uViewProjection * world;
}
)";

const char* const kOutlineFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

}  // namespace engine::sdl
