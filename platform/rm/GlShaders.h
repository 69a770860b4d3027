#pragma once
// The shaders of the GL workers. Colours are written blue first: read back as
// RGBA bytes, that is the byte order of an RGB32 image, so nothing is
// converted on the way.
namespace rm::shaders {

// Made for one set of lights: LIGHTING (0 or 1), LIGHT_COUNT and LIGHT_KINDS
// (one per light: 0 directional, 1 spot, 2 point) are defined before it, so
// that the compiler unrolls the loop over the lights and drops the branches
// of the kinds not there. A software rasteriser runs this shader on the CPU
// for every vertex of every frame.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aFaceNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform vec4 uLightPos[8];
uniform vec3 uLightDir[8];
uniform vec3 uLightColor[8];
uniform vec2 uLightCone[8];  // cosines of umbra and penumbra
uniform vec3 uEye;
uniform vec3 uSpecular;
uniform float uPower;
uniform vec3 uEmissive;
SHADING out vec3 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  vec3 base = aColor.rgb;
#if !LIGHTING
  vColor = base;
#else
  vec3 n = normalize(uNormalMatrix * NORMAL);
  vec3 v = normalize(uEye - world.xyz);
  vec3 diffuse = uAmbient;
  vec3 highlight = vec3(0.0);
#if LIGHT_COUNT > 0
  const int kKinds[LIGHT_COUNT] = int[LIGHT_COUNT](LIGHT_KINDS);
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec3 l;
    float k = 1.0;
    if (kKinds[i] == 0) {
      l = -uLightDir[i];
    } else {
      l = normalize(uLightPos[i].xyz - world.xyz);
      if (kKinds[i] == 1) k = smoothstep(uLightCone[i].y, uLightCone[i].x, dot(-l, uLightDir[i]));
    }
    float nl = dot(n, l);
    if (nl > 0.0) {
      diffuse += uLightColor[i] * (nl * k);
      if (uPower > 0.0) highlight += uLightColor[i] * (k * pow(max(dot(n, normalize(l + v)), 0.0), uPower));
    }
  }
#endif
  vColor = min(uEmissive + base * diffuse + uSpecular * highlight, vec3(1.0));
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
SHADING in vec3 vColor;
uniform bool uNatural;  // into a window: colours in their own order
out vec4 fragColor;
void main() { fragColor = uNatural ? vec4(vColor, 1.0) : vec4(vColor.bgr, 1.0); }
)";

// One triangle over the whole window; each pixel fetches its own texel of a
// texture holding rows from the top, so the picture arrives unchanged. GL's
// window rows run from the bottom.
inline constexpr const char* kCopyVertex = R"(#version 330 core
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kCopyFragment = R"(#version 330 core
uniform sampler2D uTexture;
uniform ivec2 uOrigin;  // of the texture, in the frame
uniform int uHeight;    // of the window
uniform bool uSwapped;  // stored blue first
out vec4 outColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 c = texelFetch(uTexture, ivec2(p.x - uOrigin.x, uHeight - 1 - p.y - uOrigin.y), 0);
  outColor = uSwapped ? vec4(c.bgr, 1.0) : c;
}
)";

// A picture stored as the window holds colours, one texel per pixel of the
// viewport: the plain form a software rasteriser copies fastest.
inline constexpr const char* kPictureVertex = R"(#version 330 core
out vec2 vAt;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vAt = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kPictureFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vAt;
out vec4 outColor;
void main() { outColor = texture(uTexture, vAt); }
)";

}  // namespace rm::shaders
