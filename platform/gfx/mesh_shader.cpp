/*
 * Holds the GLSL program that lights and draws meshes per vertex, and feeds it the device's
 * transform, material and light state. Create compiles the two sources below. Use binds the
 * program and sets every uniform from the device: world and world-view-projection matrices, a
 * normal matrix, material colours, up to eight enabled lights in parallel arrays, and whether unit
 * 0's texture is sampled. The vertex shader adds emissive to each light's ambient and Lambert
 * diffuse terms, scaled by distance attenuation and spot cone. The fragment shader multiplies that
 * colour by the texture when there is one.
 */
#include "platform/gfx/mesh_shader.h"

#include <QOpenGLFunctions_3_3_Core>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"

namespace platform::gfx {
namespace {

// Must match the [8] array sizes in the vertex shader; the two change together.
constexpr int kMaxLights = 8;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uWorld;
uniform mat4 uWorldViewProjection;
uniform mat3 uNormalMatrix;
uniform bool uNormalize;
uniform vec4 uDiffuse;
uniform vec4 uAmbient;
uniform vec4 uEmissive;
uniform int uLightCount;
uniform int uLightType[8];        // 1 point, 2 spot, 3 directional
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightRangeAtt[8];   // range, attenuation 0, 1, 2
uniform vec3 uLightSpot[8];       // falloff, cos(theta / 2), cos(phi / 2)
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 world = uWorld * vec4(aPosition, 1.0);
  vec3 normal = uNormalMatrix * aNormal;
  if (uNormalize) normal = normalize(normal);
  vec3 color = uEmissive.rgb;
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight;
    float attenuation = 1.0;
    if (uLightType[i] == 3) {
      toLight = normalize(-uLightDirection[i]);
    } else {
      vec3 d = uLightPosition[i] - world.xyz;
      float distance = length(d);
      if (distance > uLightRangeAtt[i].x) continue;
      toLight = d / max(distance, 1e-6);
      vec4 a = uLightRangeAtt[i];
      attenuation = 1.0 / max(a.y + a.z * distance + a.w * distance * distance, 1e-6);
      if (uLightType[i] == 2) {
        float rho = dot(normalize(uLightDirection[i]), -toLight);
        vec3 s = uLightSpot[i];
        if (rho <= s.z) attenuation = 0.0;
        else if (rho < s.y) attenuation *= pow((rho - s.z) / max(s.y - s.z, 1e-6), s.x);
      }
    }
    color += attenuation * (uAmbient.rgb * uLightAmbient[i] +
                            uDiffuse.rgb * uLightDiffuse[i] * max(dot(normal, toLight), 0.0));
  }
  vColor = vec4(clamp(color, 0.0, 1.0), uDiffuse.a);
  vUv = aUv;
  vec4 clip = uWorldViewProjection * vec4(aPosition, 1.0);
  clip.z = clip.z * 2.0 - clip.w;  // depth 0..1 as the device counts it
  gl_Position = clip;
}
)";

// Alpha is the material's diffuse alpha, multiplied by the texture's alpha when textured.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform bool uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = uTextured ? vColor * texture(uTexture, vUv) : vColor;
}
)";

// The normal matrix needs glm's column form of the world matrix, which is the 16 floats of Matrix
// read as they are.
glm::mat4 ToGlm(const Matrix& m) {
  glm::mat4 g;
  std::memcpy(glm::value_ptr(g), m.m, sizeof m.m);
  return g;
}

}  // namespace

std::unique_ptr<MeshShader> MeshShader::Create(QOpenGLFunctions_3_3_Core& gl, std::string& error) {
  std::unique_ptr<MeshShader> shader(new MeshShader(gl));
  // On failure CompileProgram has filled error, and the shader object is destroyed with program_
  // 0, so its destructor deletes nothing.
  shader->program_ = CompileProgram(gl, kVertexShader, kFragmentShader, error);
  if (!shader->program_) return nullptr;
  return shader;
}

MeshShader::~MeshShader() { Release(); }

void MeshShader::Release() {
  if (program_) gl_.glDeleteProgram(program_);
  // Clearing program_ lets Release run again, from the destructor, without deleting the program
  // twice.
  program_ = 0;
}

// Looked up by name on each call; a uniform the linker dropped gives -1, which the glUniform calls
// ignore.
int MeshShader::Location(const char* name) const { return gl_.glGetUniformLocation(program_, name); }

void MeshShader::Use(const Device& device, bool textured) {
  auto& gl = gl_;
  gl.glUseProgram(program_);
  const Matrix& world = device.GetTransform(TransformKind::World);
  // Row vectors apply left to right: world first, then view, then projection.
  const Matrix wvp = world * device.GetTransform(TransformKind::View) *
                     device.GetTransform(TransformKind::Projection);
  const glm::mat4 worldGlm = ToGlm(world);
  // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: scaling x
  // by 2 scales a normal's x by 0.5.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(worldGlm)));
  gl.glUniformMatrix4fv(Location("uWorld"), 1, GL_FALSE, &world.m[0][0]);
  gl.glUniformMatrix4fv(Location("uWorldViewProjection"), 1, GL_FALSE, &wvp.m[0][0]);
  gl.glUniformMatrix3fv(Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
  // With normalizing off, normals are used as the world matrix leaves them, so a scaled world
  // brightens or dims the lighting.
  gl.glUniform1i(Location("uNormalize"), device.NormalizeNormals());

  const Material& material = device.GetMaterial();
  auto color4 = [&](const char* name, const ColorValue& c) { gl.glUniform4f(Location(name), c.r, c.g, c.b, c.a); };
  color4("uDiffuse", material.diffuse);
  color4("uAmbient", material.ambient);
  color4("uEmissive", material.emissive);

  int count = 0;
  int types[kMaxLights] = {};
  float diffuse[kMaxLights][3] = {}, ambient[kMaxLights][3] = {}, position[kMaxLights][3] = {},
        direction[kMaxLights][3] = {}, rangeAtt[kMaxLights][4] = {}, spot[kMaxLights][3] = {};
  // Slots are scanned in order, and only enabled lights the device returns are packed, so shader
  // index i is the i-th such light; lights beyond eight are not used.
  for (int index = 0; index < device.LightSlotCount() && count < kMaxLights; ++index) {
    Light light;
    if (!device.LightEnabled(index) || !device.GetLight(index, light)) continue;
    // The shader branches on this number as its comment lists, so it depends on the values of the
    // light type enum.
    types[count] = static_cast<int>(light.type);
    const float d[3] = {light.diffuse.r, light.diffuse.g, light.diffuse.b};
    const float a[3] = {light.ambient.r, light.ambient.g, light.ambient.b};
    const float p[3] = {light.position.x, light.position.y, light.position.z};
    const float r[3] = {light.direction.x, light.direction.y, light.direction.z};
    std::memcpy(diffuse[count], d, sizeof d);
    std::memcpy(ambient[count], a, sizeof a);
    std::memcpy(position[count], p, sizeof p);
    std::memcpy(direction[count], r, sizeof r);
    rangeAtt[count][0] = light.range;
    rangeAtt[count][1] = light.attenuation0;
    rangeAtt[count][2] = light.attenuation1;
    rangeAtt[count][3] = light.attenuation2;
    spot[count][0] = light.falloff;
    // Half angles as cosines, theta bounding full light and phi no light: e.g. a phi of pi/2 gives
    // cos(pi/4), about 0.707.
    spot[count][1] = std::cos(light.theta / 2);
    spot[count][2] = std::cos(light.phi / 2);
    ++count;
  }
  gl.glUniform1i(Location("uLightCount"), count);
  // Whole arrays of eight are sent each time, zero past count; the shader's loop stops at
  // uLightCount.
  gl.glUniform1iv(Location("uLightType"), kMaxLights, types);
  gl.glUniform3fv(Location("uLightDiffuse"), kMaxLights, &diffuse[0][0]);
  gl.glUniform3fv(Location("uLightAmbient"), kMaxLights, &ambient[0][0]);
  gl.glUniform3fv(Location("uLightPosition"), kMaxLights, &position[0][0]);
  gl.glUniform3fv(Location("uLightDirection"), kMaxLights, &direction[0][0]);
  gl.glUniform4fv(Location("uLightRangeAtt"), kMaxLights, &rangeAtt[0][0]);
  gl.glUniform3fv(Location("uLightSpot"), kMaxLights, &spot[0][0]);
  gl.glUniform1i(Location("uTextured"), textured);
  // The sampler reads unit 0, where DrawSubset binds the mesh texture.
  gl.glUniform1i(Location("uTexture"), 0);
}

}  // namespace platform::gfx
