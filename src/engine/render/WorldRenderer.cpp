/*
 * Draws the 3D scene camera by camera through one shader: opaque meshes, blob shadows, lines,
 * particles, transparent meshes sorted together with world canvases, then text labels. Draw orders
 * the cameras and DrawCamera gathers the visible renderers into scratch lists and runs the passes.
 * Meshes use cached buffers and instancing, while lines, particles, canvases and labels are
 * rebuilt into one dynamic vertex buffer for each draw call. GPU copies are keyed by source
 * address and checked through weak pointers, so a reused address is noticed. Uniforms and GL state
 * carry over from pass to pass, so the order of the passes matters.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GlUtil.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UIMesh.h"
#include "engine/render/UIMeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// Running total of GL objects created, shared by all instances of the renderer. Deleting objects
// does not lower it, so growth from one frame to the next means something was created anew.
uint64_t glObjects = 0;

// One shader serves every pass; the mode picks lit, unlit or glyph coverage. The same source
// compiles for OpenGL 3.3 core and OpenGL ES 3.0 behind its version line.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;  // the inverse transpose of the model's 3 x 3, per instance
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec4 uUVTransform;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vUV = aUV * uUVTransform.xy + uUVTransform.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// In lit mode the ambient light blends by the normal's height: straight up gives the sky colour,
// straight down the ground colour, sideways half of each. Normals are normalised here because
// interpolation and scaling change their length. Fog is linear in the distance to the camera:
// start 10, end 30 and distance 20 give 0.5. It changes colour only, never alpha. Glyph mode
// divides by the current texture size, so texel coordinates stay right when the atlas grows.
const char* const kFragmentShader = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform int uMode;  // 0 lit, 1 unlit, 2 glyph coverage (texels in uv)
uniform int uTextured;  // 0: plain colour, no texture read (cheaper on a software rasteriser)
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec4 uFog;  // start, end, on
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base;
  if (uMode == 2) {
    float coverage = texture(uTexture, vUV / vec2(textureSize(uTexture, 0))).r;
    base = vec4(uColor.rgb * vColor.rgb, uColor.a * vColor.a * coverage);
  } else {
    base = uColor * vColor;
    if (uTextured != 0) base *= texture(uTexture, vUV);
  }
  vec3 rgb = base.rgb;
  if (uMode == 0) {
    vec3 n = normalize(vNormal);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    rgb *= ambient + uLightColor * max(dot(n, -uLightDir), 0.0);
  }
  if (uFog.z > 0.5) {
    float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, base.a);
}
)";

// One object of an instanced draw: its model matrix and the matrix for its normals.
struct Instance {
  // The shader reads this as four consecutive vec4 columns, so it relies on Matrix4x4 storing its
  // elements column by column.
  Matrix4x4 model;
  std::array<float, 9> normal;
};

// Builds the per-instance data from a local-to-world matrix. With a scale of (2, 1, 1) the normal
// matrix becomes diag(0.5, 1, 1), which tilts normals away from the stretched axis; the model
// matrix itself would tilt them the wrong way.
Instance InstanceOf(const Matrix4x4& m) {
  // Inverse transpose of the upper 3 x 3: cofactors over the determinant, so a scaled object still
  // gets normals square to its faces.
  auto a = [&](int r, int c) { return m(r, c); };
  // The signs of the cofactors are folded into the order of the products, so no separate sign
  // table is applied.
  std::array<float, 9> cof = {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
                              a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0), a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2),
                              a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0), a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1),
                              a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
                              a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)};
  // Expansion along the first row, reusing the cofactors already at hand.
  float det = a(0, 0) * cof[0] + a(0, 1) * cof[1] + a(0, 2) * cof[2];
  // An object flattened to zero along an axis has no inverse; its normal matrix becomes all zeros
  // instead of dividing by zero.
  float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // cof[3 * r + c] is the cofactor of (r, c): the inverse transpose's element (r, c) times det.
  // Stored by columns for the shader.
  Instance out{m, {}};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out.normal[static_cast<size_t>(c * 3 + r)] = cof[static_cast<size_t>(3 * r + c)] * inv;
  }
  return out;
}

// CPU layout of one vertex in both the static mesh buffers and the dynamic buffer.
// VertexAttributes describes it to GL with 3, 3, 2 and 4 floats, so changing a field's type means
// changing that function and the shader inputs as well.
struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  Color color;
};

// The values are passed straight to uMode and must match the numbers tested in the fragment
// shader.
enum Mode : GLint { kLit = 0, kUnlit = 1, kGlyphs = 2 };

// Wraps gl::MakeTexture so that each texture made here is counted; calling the gl function
// directly would leave the total short.
GLuint MakeTexture(int w, int h, const void* pixels, GLint internalFormat, GLenum format, GLint filter, GLint wrap) {
  ++glObjects;
  return gl::MakeTexture(w, h, pixels, internalFormat, format, filter, wrap);
}

// Right-handed GL projection with the eye looking along -z: depth -n lands on -1 and depth -f on
// +1 after the divide by w. A vertical field of view of 90 degrees gives t = 1, and an aspect of 2
// then gives 0.5 for x. It needs a non-zero aspect and n different from f.
Matrix4x4 Perspective(float fovDeg, float aspect, float n, float f) {
  Matrix4x4 p;
  float t = 1.0f / std::tan(fovDeg * 0.5f * Mathf::Deg2Rad);
  p(0, 0) = t / aspect;
  p(1, 1) = t;
  p(2, 2) = (f + n) / (n - f);
  p(2, 3) = 2.0f * f * n / (n - f);
  // Puts -z into w, which is what makes distant things smaller. The default matrix is the
  // identity, so the 1 in the last corner has to be cleared too.
  p(3, 2) = -1.0f;
  p(3, 3) = 0.0f;
  return p;
}

// The size is half the visible height: size 5 with aspect 2 shows 10 units up and 20 across. As in
// Perspective, near maps to -1 and far to +1.
Matrix4x4 Orthographic(float size, float aspect, float n, float f) {
  Matrix4x4 p;
  p(0, 0) = 1.0f / (size * aspect);
  p(1, 1) = 1.0f / size;
  p(2, 2) = -2.0f / (f - n);
  p(2, 3) = -(f + n) / (f - n);
  return p;
}

// The view-projection of a camera. Cameras look along their +z; GL's eye space looks along -z.
// A texture target is drawn upside down, so its rows come out top first like every picture the UI
// shows.
Matrix4x4 ViewProjection(const Camera& cam, bool flipY) {
  // The view is the inverse of the camera's position and rotation with a scale of one, so scaling
  // the camera object does not stretch the picture.
  const Transform* t = cam.transform();
  Matrix4x4 view = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::One()).Inverse();
  Matrix4x4 toGl;
  toGl(2, 2) = -1.0f;
  Matrix4x4 proj = cam.orthographic()
                       ? Orthographic(cam.orthographicSize(), cam.aspect(), cam.nearClipPlane(), cam.farClipPlane())
                       : Perspective(cam.fieldOfView(), cam.aspect(), cam.nearClipPlane(), cam.farClipPlane());
  // Negating the y row flips the picture and also reverses the winding on screen, which DrawCamera
  // makes up for with glFrontFace.
  if (flipY) {
    for (int c = 0; c < 4; ++c) proj(1, c) = -proj(1, c);
  }
  // Read from right to left: world to camera space, then z negated for GL, then projected.
  return proj * toGl * view;
}

// Tests the layer only. No bounds are checked, so objects outside the view still go to GL and are
// clipped there.
bool Visible(const Camera& cam, const Component& c) { return cam.Sees(c.gameObject()->layer()); }

// A disc facing up, solid at the centre and fading to nothing at the rim: the blob shadow.
std::shared_ptr<Mesh> MakeShadowDisc() {
  // The mesh has one centre vertex and 16 on the rim, 17 in all. The UV count further down is
  // written as a literal and has to change together with this number.
  constexpr int kSegments = 16;
  std::vector<Vector3> v{{0, 0, 0}};
  std::vector<Color> c{{1, 1, 1, 1}};
  std::vector<uint32_t> t;
  for (int i = 0; i < kSegments; ++i) {
    float a = Mathf::PI * 2.0f * static_cast<float>(i) / kSegments;
    // The rim has radius 0.5, so the disc is one unit wide and a scale equals the wanted diameter.
    v.push_back({std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f});
    c.push_back({1, 1, 1, 0});
    // The modulo closes the ring: for the last segment, i = 15, the next vertex is 1 again.
    auto next = static_cast<uint32_t>(1 + (i + 1) % kSegments);
    // This order makes the face normal point up, so with back faces culled the disc shows from
    // above and not from below.
    t.insert(t.end(), {0, next, static_cast<uint32_t>(1 + i)});
  }
  auto m = std::make_shared<Mesh>("BlobShadow");
  m->SetVertices(std::move(v));
  m->SetColors(std::move(c));
  m->SetUV(std::vector<Vector2>(17, Vector2{0.5f, 0.5f}));
  m->SetTriangles(std::move(t));
  m->RecalculateNormals();
  return m;
}

}  // namespace

struct WorldRenderer::Impl {
  // Buffers of one mesh. The version is compared with the mesh's own, so an edited mesh is
  // uploaded again into the same GL objects.
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const Texture> source;
    GLuint id = 0;
  };
  // Framebuffer with its attachments for a texture that a camera draws into. The depth buffer
  // stays 0 when the render texture asks for no depth bits.
  struct Target {
    std::weak_ptr<Texture> source;
    GLuint fbo = 0, color = 0, depth = 0;
  };
  // Something transparent, drawn after the opaque pass from far to near: a mesh or a world canvas.
  struct Transparent {
    // Distance from the camera to the object's origin, the sort key. Either the renderer and mesh
    // are set, or the canvas is; a non-null canvas decides how the entry is drawn.
    float distance;
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Canvas* canvas = nullptr;
  };

  Font* font = nullptr;
  bool gles = false;
  GLuint program = 0;
  GLint viewProjLoc = -1, uvLoc = -1, modeLoc = -1, colorLoc = -1, lightDirLoc = -1, lightColorLoc = -1, skyLoc = -1,
        groundLoc = -1, cameraLoc = -1, fogLoc = -1, fogColorLoc = -1, textureLoc = -1, texturedLoc = -1;
  // One buffer serves the instances of all meshes. Each mesh's VAO points at it, so it must exist
  // before the first MeshFor, and each draw replaces its contents.
  GLuint instanceVbo = 0;
  GLuint dynamicVao = 0, dynamicVbo = 0;
  // The white texture doubles as a marker: when it is the one chosen, the shader is told to skip
  // the texture read.
  GLuint white = 0, softDot = 0, atlasTexture = 0;
  // Height and version of the atlas at its last upload; SyncAtlas compares them to tell whether
  // the GPU copy is stale.
  int atlasHeight = 0;
  uint64_t atlasVersion = 0;
  GlyphAtlas atlas;
  std::map<const Mesh*, GpuMesh> meshes;
  std::map<const Texture*, GpuTexture> textures;
  std::map<const Texture*, Target> targets;
  std::shared_ptr<const Mesh> shadowDisc;
  // Points into the owning WorldRenderer, so that object must stay at the same address for as long
  // as this Impl is used.
  FrameStats* stats = nullptr;

  // Per frame scratch, kept to spare allocations.
  std::map<std::pair<const Mesh*, const Material*>, std::vector<Instance>> batches;
  // These lists are refilled for each camera, not just once a frame, so nothing in them may be
  // carried from one camera to the next.
  std::vector<Instance> shadows;
  std::vector<Transparent> transparent;
  std::vector<Vertex> dynamicVerts;
  UIMesh canvasMesh;

  // Constant attribute values belong to the context and not to a VAO, so DrawDynamic sets them
  // before each of its draws. They take effect only where the attribute arrays are disabled, as
  // they are in the dynamic VAO.
  void SetIdentityInstance() {
    // Instance attributes off: the model and normal matrices are identity constants.
    for (GLuint i = 0; i < 4; ++i) {
      glVertexAttrib4f(4 + i, i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.f, i == 3 ? 1.f : 0.f);
    }
    for (GLuint i = 0; i < 3; ++i) glVertexAttrib3f(8 + i, i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.f);
  }

  // Records attributes 4 to 10 in the VAO that is bound now. A matrix attribute takes one location
  // per column, and a divisor of 1 advances it once per instance instead of once per vertex. It
  // leaves the instance buffer bound, so a caller must bind its own buffer again before uploading
  // vertices.
  void BindInstanceAttributes() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(4 + i);
      glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(offsetof(Instance, model) + i * 4 * sizeof(float)));
      glVertexAttribDivisor(4 + i, 1);
    }
    for (GLuint i = 0; i < 3; ++i) {
      glEnableVertexAttribArray(8 + i);
      glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(offsetof(Instance, normal) + i * 3 * sizeof(float)));
      glVertexAttribDivisor(8 + i, 1);
    }
  }

  // Records attributes 0 to 3 against the VAO and array buffer bound at the time of the call, so
  // both must be bound first.
  static void VertexAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
  }

  // Returns the up-to-date GPU copy of a mesh, uploading it when it is new, changed, or a
  // different mesh at an old address. The reference stays valid while other meshes are added,
  // because map nodes do not move. After an upload no VAO is bound.
  const GpuMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& g = meshes[mesh.get()];
    if (g.vao && g.source.lock() == mesh && g.version == mesh->version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
      glObjects += 3;
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      VertexAttributes();
      BindInstanceAttributes();
      // The element buffer binding is stored in the VAO, so drawing later needs only the VAO. That
      // is also why the upload of indices below happens while the VAO is bound.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    } else {
      glBindVertexArray(g.vao);
    }
    const auto& pos = mesh->vertices();
    std::vector<Vertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
      verts[i].position = pos[i];
      // Normals, UVs and colours may be missing or shorter than the positions. The gaps get an up
      // normal, a zero UV and white, so a mesh without colours is not tinted.
      verts[i].normal = i < mesh->normals().size() ? mesh->normals()[i] : Vector3::Up();
      verts[i].uv = i < mesh->uv().size() ? mesh->uv()[i] : Vector2{0, 0};
      verts[i].color = i < mesh->colors().size() ? mesh->colors()[i] : Color::White();
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles().size() * sizeof(uint32_t)),
                 mesh->triangles().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.source = mesh;
    // Recorded after the upload, so later calls return early until the version changes.
    g.version = mesh->version();
    g.indexCount = static_cast<GLsizei>(mesh->triangles().size());
    return g;
  }

  // Picks the GL texture for a material or canvas batch. The fallback is returned for a null
  // texture and for one without pixels.
  GLuint TextureFor(const std::shared_ptr<const Texture>& t, GLuint fallback) {
    if (!t) return fallback;
    // A render texture's picture lives on the GPU, so it is looked up before the pixel test. The
    // name is there only once TargetFor has run for it.
    if (GLuint rt = RenderTexture::NativeColorTexture(t.get())) return rt;
    if (t->pixels().empty()) return fallback;
    GpuTexture& g = textures[t.get()];
    // The address alone is no proof of identity, since a new texture may be allocated where a
    // freed one was; the weak pointer tells them apart.
    if (g.id && g.source.lock() == t) return g.id;
    if (g.id) glDeleteTextures(1, &g.id);
    g.id = MakeTexture(t->width(), t->height(), t->pixels().data(), GL_RGBA8, GL_RGBA, GL_LINEAR, GL_REPEAT);
    g.source = t;
    return g.id;
  }

  // Makes the framebuffer for a target on first use and reuses it after that. Creating one leaves
  // it bound, so callers bind the framebuffer they want afterwards.
  const Target& TargetFor(const std::shared_ptr<Texture>& t) {
    Target& g = targets[t.get()];
    if (g.fbo && g.source.lock() == t) return g;
    FreeTarget(g);
    auto* rt = dynamic_cast<RenderTexture*>(t.get());
    // A target that is not a RenderTexture gets 16 bits of depth; a RenderTexture decides for
    // itself, and 0 leaves the depth attachment out.
    int depthBits = rt ? rt->depth() : 16;
    g.color = MakeTexture(t->width(), t->height(), nullptr, GL_RGBA8, GL_RGBA, GL_LINEAR, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &g.fbo);
    ++glObjects;
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    if (depthBits > 0) {
      glGenRenderbuffers(1, &g.depth);
      ++glObjects;
      glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, t->width(),
                            t->height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    // An incomplete target is only logged. It is cached all the same, so the message does not come
    // again each frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Render target {} ({} x {}) is not complete", t->name(), t->width(), t->height());
    }
    g.source = t;
    // Publishes the colour texture so that TextureFor, and others asking the RenderTexture, can
    // sample what was drawn.
    if (rt) rt->SetNativeColorTexture(g.color);
    return g;
  }

  static void FreeTarget(Target& g) {
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    if (g.color) glDeleteTextures(1, &g.color);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
    // If the render texture outlives the framebuffer, its published name is cleared, so nobody
    // goes on using a deleted GL texture.
    if (auto live = g.source.lock()) {
      if (auto* rt = dynamic_cast<RenderTexture*>(live.get())) rt->SetNativeColorTexture(0);
    }
    // Resets all names to 0, which lets TargetFor fill the same entry again.
    g = {};
  }

  // Frees what belongs to meshes, textures and targets that are gone.
  template <typename Map, typename Free>
  static void DropExpired(Map& map, Free free) {
    // Erasing returns the next iterator, so the loop steps forward itself only when an entry is
    // kept.
    for (auto it = map.begin(); it != map.end();) {
      if (it->second.source.expired()) {
        free(it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }
  static void FreeMesh(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }

  // Needs the GL context, because the sources may have died at any time since the last frame and
  // their GL objects are deleted here.
  void DropUnused() {
    DropExpired(meshes, FreeMesh);
    DropExpired(textures, [](GpuTexture& t) { glDeleteTextures(1, &t.id); });
    DropExpired(targets, FreeTarget);
  }

  // Sets colour, mode, UV transform and texture for the next draw. Passes that must be unlit
  // whatever the material says set the mode again after this call.
  void UseMaterial(const Material& m, GLuint fallbackTexture) {
    Color c = m.color();
    glUniform4f(colorLoc, c.r, c.g, c.b, c.a);
    glUniform1i(modeLoc, m.lit() ? kLit : kUnlit);
    Vector2 s = m.mainTextureScale(), o = m.mainTextureOffset();
    glUniform4f(uvLoc, s.x, s.y, o.x, o.y);
    // This may upload a texture and disturb the binding, so the lookup comes before the bind.
    GLuint tex = TextureFor(m.mainTexture(), fallbackTexture);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(texturedLoc, tex != white ? 1 : 0);
  }

  // Draws one mesh once per instance with the material uniforms already set. The whole instance
  // buffer is replaced each time; the mesh's VAO keeps pointing at it because the buffer name does
  // not change.
  void DrawInstances(const GpuMesh& g, const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    ++stats->drawCalls;
    stats->instances += static_cast<int>(instances.size());
  }

  // Draws dynamicVerts as one unindexed primitive list and does nothing when it is empty. The
  // vertices are already in world space, hence the identity instance. Callers set the uniforms and
  // texture first and clear the list themselves.
  void DrawDynamic(GLenum primitive) {
    if (dynamicVerts.empty()) return;
    glBindVertexArray(dynamicVao);
    SetIdentityInstance();
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicVerts.size() * sizeof(Vertex)), dynamicVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(dynamicVerts.size()));
    ++stats->drawCalls;
  }

  // Uploads the glyph atlas again when its version or height has changed. It has to run after the
  // glyphs of a draw are placed and before that draw. The texture name may change, so atlasTexture
  // must be read after the call.
  void SyncAtlas() {
    if (atlasTexture && atlasVersion == atlas.version() && atlasHeight == atlas.height()) return;
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    // Glyph coverage in the red channel; both GL flavours take R8.
    atlasTexture = MakeTexture(atlas.width(), atlas.height(), atlas.coverage().data(), GL_R8, GL_RED, GL_NEAREST,
                               GL_CLAMP_TO_EDGE);
    atlasHeight = atlas.height();
    atlasVersion = atlas.version();
  }

  void DrawCamera(const Camera& cam, int width, int height, GLint screenFbo);
  void DrawLines(const Camera& cam, Vector3 camPos);
  void DrawParticles(const Camera& cam, Vector3 camPos);
  void DrawLabels(const Camera& cam, Vector3 camPos);
  void DrawCanvas(Canvas& canvas);
};

// Needs a current GL context: the shader, the shared buffers and the built-in textures are all
// made here. Mesh, texture and target copies follow on first use.
WorldRenderer::WorldRenderer(Font* font, Options options) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.font = font;
  m.gles = options.gles;
  m.stats = &stats_;
  // The version line must be the first thing in the source, so it is put in front of the shared
  // shader text together with the precision that ES needs.
  const std::string header = options.gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  m.program = gl::BuildProgram(header + kVertexShader, header + kFragmentShader, "World");
  ++glObjects;
  auto loc = [&](const char* name) { return glGetUniformLocation(m.program, name); };
  m.viewProjLoc = loc("uViewProj");
  m.uvLoc = loc("uUVTransform");
  m.modeLoc = loc("uMode");
  m.colorLoc = loc("uColor");
  m.lightDirLoc = loc("uLightDir");
  m.lightColorLoc = loc("uLightColor");
  m.skyLoc = loc("uAmbientSky");
  m.groundLoc = loc("uAmbientGround");
  m.cameraLoc = loc("uCameraPos");
  m.fogLoc = loc("uFog");
  m.fogColorLoc = loc("uFogColor");
  m.textureLoc = loc("uTexture");
  m.texturedLoc = loc("uTextured");

  glGenBuffers(1, &m.instanceVbo);
  glGenVertexArrays(1, &m.dynamicVao);
  glGenBuffers(1, &m.dynamicVbo);
  glObjects += 3;
  glBindVertexArray(m.dynamicVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.dynamicVbo);
  // Only attributes 0 to 3 are enabled in this VAO. The instance attributes stay off, so the
  // identity constants apply.
  Impl::VertexAttributes();
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  m.white = MakeTexture(1, 1, white, GL_RGBA8, GL_RGBA, GL_NEAREST, GL_REPEAT);
  // A soft round dot: the default particle.
  constexpr int kDot = 32;
  std::vector<uint8_t> dot(kDot * kDot * 4, 255);
  for (int y = 0; y < kDot; ++y) {
    for (int x = 0; x < kDot; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
      // Distance is measured from the texel's centre, with 1 at the edge of the square. Doubling
      // the alpha keeps the inner half solid: radius 0.5 gives 255, radius 0.75 gives 127, and the
      // corners beyond 1 are clamped to 0.
      float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      dot[static_cast<size_t>((y * kDot + x) * 4 + 3)] = static_cast<uint8_t>(std::min(255.0f, a * 2.0f * 255.0f));
    }
  }
  m.softDot = MakeTexture(kDot, kDot, dot.data(), GL_RGBA8, GL_RGBA, GL_LINEAR, GL_CLAMP_TO_EDGE);
  m.shadowDisc = MakeShadowDisc();
}

// The GL context must still be current. Targets go through FreeTarget rather than plain deletes,
// so that surviving render textures forget their GL names.
WorldRenderer::~WorldRenderer() {
  Impl& m = *impl_;
  for (auto& [k, g] : m.meshes) Impl::FreeMesh(g);
  for (auto& [k, t] : m.textures) glDeleteTextures(1, &t.id);
  for (auto& [k, t] : m.targets) Impl::FreeTarget(t);
  if (m.atlasTexture) glDeleteTextures(1, &m.atlasTexture);
  glDeleteTextures(1, &m.white);
  glDeleteTextures(1, &m.softDot);
  glDeleteBuffers(1, &m.instanceVbo);
  glDeleteBuffers(1, &m.dynamicVbo);
  glDeleteVertexArrays(1, &m.dynamicVao);
  glDeleteProgram(m.program);
}

uint64_t WorldRenderer::glObjectsMade() { return glObjects; }

// Draws all cameras into the framebuffer bound by the caller. Stats are reset and dead GPU copies
// freed even when there is no camera to draw.
void WorldRenderer::Draw(int width, int height) {
  Impl& m = *impl_;
  stats_ = {};
  m.DropUnused();
  // Clearing happens only here, before any glyph is placed, so texel rectangles handed out during
  // the frame keep pointing at their glyphs.
  if (m.atlas.full()) m.atlas.Clear();
  // Texture targets first (the screen shows them through raw images), each group by depth.
  std::vector<Camera*> cams = Camera::allCameras();
  // The sort is stable, so cameras of equal depth keep the order of the list. With depths 0 to
  // screen, 5 to texture and 1 to texture, the order is texture 1, texture 5, screen 0.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
    if (ta != tb) return ta;
    return a->depth() < b->depth();
  });
  if (cams.empty()) return;
  GLint screenFbo = 0;
  // The caller's framebuffer counts as the screen and need not be 0, so it is remembered before
  // texture targets replace the binding.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
  GLint viewport[4] = {0, 0, width, height};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glUseProgram(m.program);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(m.textureLoc, 0);
  for (const Camera* cam : cams) {
    m.DrawCamera(*cam, width, height, screenFbo);
    ++stats_.cameras;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glBindVertexArray(0);
  glUseProgram(0);
  // Framebuffer and viewport go back to what the caller had. The switches below are set to fixed
  // values instead, whatever they were before.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
}

void WorldRenderer::Impl::DrawCamera(const Camera& cam, int width, int height, GLint screenFbo) {
  const std::shared_ptr<Texture>& target = cam.targetTexture();
  bool toTexture = target != nullptr;
  if (toTexture) {
    glBindFramebuffer(GL_FRAMEBUFFER, TargetFor(target).fbo);
    glViewport(0, 0, target->width(), target->height());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
    glViewport(0, 0, width, height);
  }
  const EnvironmentSettings& env = Environment::Current();
  // glClear obeys the depth mask, so depth writes must be on or the depth buffer would keep its
  // old contents.
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags()) {
    case Camera::ClearFlags::Skybox:
      // The sky is a flat colour; no cube map or dome is drawn.
      glClearColor(env.skyColor.r, env.skyColor.g, env.skyColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::SolidColor: {
      Color c = cam.backgroundColor();
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    // Keeps the colours of earlier cameras and draws over them, with nothing hidden by their
    // depth.
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
  }

  Matrix4x4 vp = ViewProjection(cam, toTexture);
  Vector3 camPos = cam.transform()->position();
  glUniformMatrix4fv(viewProjLoc, 1, GL_FALSE, vp.m.data());
  const Light* light = Light::main();
  Vector3 ld = light ? light->direction() : Vector3{0.3f, -1.0f, 0.4f};
  // The shader expects a unit vector. The lower bound on the length leaves a zero direction at
  // zero instead of dividing by it.
  ld = ld / std::max(ld.Magnitude(), 1e-6f);
  Color lc = light ? light->color() : Color::White();
  // Without a main light the intensity is 0, so the default direction has no effect and only
  // ambient light remains.
  float li = light ? light->intensity() : 0.0f;
  glUniform3f(lightDirLoc, ld.x, ld.y, ld.z);
  glUniform3f(lightColorLoc, lc.r * li, lc.g * li, lc.b * li);
  glUniform3f(skyLoc, env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
  glUniform3f(groundLoc, env.ambientGround.r, env.ambientGround.g, env.ambientGround.b);
  glUniform3f(cameraLoc, camPos.x, camPos.y, camPos.z);
  glUniform4f(fogLoc, env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f, 0.0f);
  glUniform3f(fogColorLoc, env.fogColor.r, env.fogColor.g, env.fogColor.b);

  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets a surface drawn again at exactly the same depth pass the test.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind clockwise seen from the front in the engine's left-handed axes; GL's eye space is
  // mirrored, and the flipped projection of a texture target mirrors it back.
  glFrontFace(toTexture ? GL_CCW : GL_CW);
  glDisable(GL_BLEND);

  // Opaque meshes, batched by mesh and material.
  for (auto& [key, list] : batches) list.clear();
  shadows.clear();
  transparent.clear();
  for (const MeshRenderer* r : RenderList<MeshRenderer>::items()) {
    if (!Visible(cam, *r)) continue;
    const MeshFilter* f = r->GetComponent<MeshFilter>();
    std::shared_ptr<const Mesh> mesh = f ? f->sharedMesh() : nullptr;
    if (!mesh || mesh->triangles().empty()) continue;
    const Material* mat = r->sharedMaterial().get();
    const Transform* t = r->transform();
    if (r->shadowRadius() > 0.0f) {
      Vector3 p = t->position();
      // The disc mesh is one unit wide, so the scale is the diameter. The small lift above the
      // ground height keeps the shadow from flickering against a ground surface at that height.
      float d = r->shadowRadius() * 2.0f;
      shadows.push_back(
          InstanceOf(Matrix4x4::TRS({p.x, env.groundHeight + 0.02f, p.z}, Quaternion::Identity(), {d, 1, d})));
    }
    if (mat->transparent()) {
      transparent.push_back({Vector3::Distance(t->position(), camPos), r, mesh.get()});
      // Uploaded now, while the shared pointer is at hand; the later passes have only the raw
      // address to find it by.
      MeshFor(mesh);
      continue;
    }
    batches[{mesh.get(), mat}].push_back(InstanceOf(t->localToWorldMatrix()));
    MeshFor(mesh);
  }
  for (auto it = batches.begin(); it != batches.end();) {
    if (it->second.empty()) {
      it = batches.erase(it);  // a mesh or material gone since: its address may come back
      continue;
    }
    // MeshFor ran for each mesh put in a batch above, so this lookup finds a filled entry.
    const GpuMesh& g = meshes[it->first.first];
    UseMaterial(*it->first.second, white);
    DrawInstances(g, it->second);
    ++it;
  }

  // Blob shadows, blended over the ground, never writing depth.
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up properly in a texture target: alpha 0.5
  // over an empty pixel gives 0.5, where the colour factors would give 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Stays off until the end of this function. Everything blended is still hidden by opaque meshes
  // but does not hide what is drawn after it.
  glDepthMask(GL_FALSE);
  if (!shadows.empty()) {
    // Black, with the strength as alpha; the disc's vertex alpha fades it from full at the centre
    // to none at the rim.
    glUniform4f(colorLoc, 0, 0, 0, env.shadowStrength);
    glUniform1i(modeLoc, kUnlit);
    glUniform4f(uvLoc, 1, 1, 0, 0);
    glUniform1i(texturedLoc, 0);
    DrawInstances(MeshFor(shadowDisc), shadows);
  }

  // Strips and quads face the camera, so either winding may show.
  glDisable(GL_CULL_FACE);
  // Lines and particles are not part of the distance sort: transparent meshes and canvases always
  // blend over them, even when they lie further away.
  DrawLines(cam, camPos);
  DrawParticles(cam, camPos);

  // World canvases are blended like transparent meshes, sorted with them by their origin.
  for (Canvas* canvas : UIMeshBuilder::WorldCanvases()) {
    if (Visible(cam, *canvas)) {
      transparent.push_back({Vector3::Distance(canvas->transform()->position(), camPos), nullptr, nullptr, canvas});
    }
  }

  // Transparent meshes and canvases, far to near.
  std::sort(transparent.begin(), transparent.end(),
            [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
  // Transparent meshes are drawn one at a time, because batching equal ones would break the order
  // from far to near.
  std::vector<Instance> one(1);
  for (const Transparent& tr : transparent) {
    if (tr.canvas) {
      DrawCanvas(*tr.canvas);
      continue;
    }
    auto it = meshes.find(tr.mesh);
    if (it == meshes.end()) continue;
    UseMaterial(*tr.renderer->sharedMaterial(), white);
    one[0] = InstanceOf(tr.renderer->transform()->localToWorldMatrix());
    DrawInstances(it->second, one);
  }
  DrawLabels(cam, camPos);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Builds the canvas in its own plane, then moves each vertex to world space on the CPU. Building
// may add glyphs to the atlas, so SyncAtlas runs afterwards. Without a font the builder gets no
// atlas either.
void WorldRenderer::Impl::DrawCanvas(Canvas& canvas) {
  UIMeshBuilder(font, font ? &atlas : nullptr).BuildInCanvasPlane(canvas, canvasMesh);
  if (canvasMesh.batches().empty()) return;
  const Matrix4x4& toWorld = canvas.transform()->localToWorldMatrix();
  const std::vector<UIVertex>& verts = canvasMesh.vertices();
  const std::vector<uint32_t>& indices = canvasMesh.indices();
  // Colours come from the vertices, so the uniform is set to white. This and the UV transform undo
  // what an earlier material left behind.
  glUniform4f(colorLoc, 1, 1, 1, 1);
  glUniform4f(uvLoc, 1, 1, 0, 0);
  for (const UIBatch& b : canvasMesh.batches()) {
    dynamicVerts.clear();
    // The indices are expanded into plain vertices, since DrawDynamic uses no element buffer. Six
    // indices of a quad become six vertices.
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      const UIVertex& v = verts[indices[i]];
      dynamicVerts.push_back({toWorld.MultiplyPoint({v.position.x, v.position.y, 0}), Vector3::Up(), v.uv, v.color});
    }
    GLuint tex = white;
    if (b.source == UISource::Glyphs) {
      SyncAtlas();
      tex = atlasTexture;
    } else if (b.source == UISource::Texture) {
      tex = TextureFor(b.texture, white);
    }
    glUniform1i(modeLoc, b.source == UISource::Glyphs ? kGlyphs : kUnlit);
    glUniform1i(texturedLoc, tex != white ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    DrawDynamic(GL_TRIANGLES);
  }
}

// Draws each line as a flat strip turned toward the camera, two vertices per point. Each line is
// its own draw call, because consecutive strips in one buffer would be joined.
void WorldRenderer::Impl::DrawLines(const Camera& cam, Vector3 camPos) {
  for (const LineRenderer* line : RenderList<LineRenderer>::items()) {
    if (!Visible(cam, *line) || line->positionCount() < 2) continue;
    std::vector<Vector3> pts = line->WorldPositions();
    dynamicVerts.clear();
    float along = 0.0f;
    float total = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i) total += Vector3::Distance(pts[i - 1], pts[i]);
    for (size_t i = 0; i < pts.size(); ++i) {
      // The last point has no next one and reuses the direction of the segment before it. The
      // check for at least two points makes that step back possible.
      Vector3 dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
      if (i > 0) along += Vector3::Distance(pts[i - 1], pts[i]);
      Vector3 side = Vector3::Cross(dir, camPos - pts[i]);
      float len = side.Magnitude();
      // When a segment points straight at the camera or has no length, the cross product vanishes
      // and the world's right axis stands in.
      side = len > 1e-6f ? side / len : Vector3::Right();
      float u = total > 0.0f ? along / total : 0.0f;
      // Half the width, since the strip goes out to both sides. From 0.2 to 0.4 at the middle of
      // the line gives 0.15. A line of zero length keeps its start width.
      float w = (line->startWidth() + (line->endWidth() - line->startWidth()) * u) * 0.5f;
      // The texture repeats once a world unit along the line.
      dynamicVerts.push_back({pts[i] - side * w, Vector3::Up(), {along, 0}, Color::White()});
      dynamicVerts.push_back({pts[i] + side * w, Vector3::Up(), {along, 1}, Color::White()});
    }
    UseMaterial(*line->sharedMaterial(), white);
    // UseMaterial may have chosen lit, but these vertices carry only a placeholder normal.
    glUniform1i(modeLoc, kUnlit);
    DrawDynamic(GL_TRIANGLE_STRIP);
  }
}

// Draws each system as camera-facing quads in one call. The particles keep their list order and
// are not sorted by distance.
void WorldRenderer::Impl::DrawParticles(const Camera& cam, Vector3 /*camPos*/) {
  Vector3 right = cam.transform()->right(), up = cam.transform()->up();
  for (const ParticleSystem* ps : RenderList<ParticleSystem>::items()) {
    if (ps->drawnOnCanvas() || ps->particleCount() == 0 || !Visible(cam, *ps)) continue;
    dynamicVerts.clear();
    for (const Particle& p : ps->particles()) {
      Vector3 c = ps->WorldPosition(p);
      float h = ps->SizeOf(p) * 0.5f;
      Color col = ps->ColorOf(p);
      // Corners run from lower left round to upper left, spanned by the camera's own axes so the
      // quad stays square on screen. They are split into the triangles a, b, d and a, d, e.
      Vector3 a = c - right * h - up * h, b = c + right * h - up * h, d = c + right * h + up * h,
              e = c - right * h + up * h;
      for (auto [pos, uv] : {std::pair{a, Vector2{0, 0}}, std::pair{b, Vector2{1, 0}}, std::pair{d, Vector2{1, 1}},
                             std::pair{a, Vector2{0, 0}}, std::pair{d, Vector2{1, 1}}, std::pair{e, Vector2{0, 1}}}) {
        dynamicVerts.push_back({pos, Vector3::Up(), uv, col});
      }
    }
    const Material& mat = *ps->sharedMaterial();
    // A material without a texture gets the soft dot. It is not the white texture, so the shader
    // does read it.
    UseMaterial(mat, softDot);
    glUniform1i(modeLoc, kUnlit);
    DrawDynamic(GL_TRIANGLES);
  }
}

// Draws all visible labels in one call after the other passes. Triangles blend in buffer order, so
// sorting the labels from far to near before filling the buffer is enough.
void WorldRenderer::Impl::DrawLabels(const Camera& cam, Vector3 camPos) {
  if (!font) return;
  // Glyphs are rasterised at this one pixel size and scaled in the world, so labels of different
  // sizes share the same atlas entries.
  constexpr int kPixelSize = 48;
  struct Label {
    float distance;
    const TextMesh* text;
  };
  std::vector<Label> labels;
  for (const TextMesh* t : RenderList<TextMesh>::items()) {
    if (!t->text().empty() && Visible(cam, *t))
      labels.push_back({Vector3::Distance(t->transform()->position(), camPos), t});
  }
  if (labels.empty()) return;
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.distance > b.distance; });
  dynamicVerts.clear();
  const float lineHeight = static_cast<float>(font->Metrics(kPixelSize).lineHeight);
  for (const Label& l : labels) {
    const TextMesh& tm = *l.text;
    const Transform* tr = tm.transform();
    Vector3 right, up;
    if (tm.faceCamera()) {
      right = cam.transform()->right();
      up = cam.transform()->up();
    } else {
      // Reads right for a camera looking along the label's forward axis.
      right = tr->right();
      up = tr->up();
    }
    // World units per pixel, with the label's size being the height of one line. A line height of
    // 60 pixels and a size of 0.5 give 1/120, so a glyph 30 pixels tall stands 0.25 units high.
    float scale = tm.size() / std::max(lineHeight, 1.0f);
    constexpr float kBoxWidth = 4096.0f;
    const float boxHeight = lineHeight * 8.0f;
    TextLayout layout = TextLayout::Build(*font, tm.text(), kPixelSize, {kBoxWidth, boxHeight});
    Vector3 centre = tr->position();
    Color c = tm.color();
    for (const TextLayout::Glyph& g : layout.glyphs()) {
      const AtlasGlyph* ag = atlas.Get(*font, g.glyph, kPixelSize);
      // Skips glyphs the atlas does not supply and those without pixels, which leave only their
      // space in the layout.
      if (!ag || ag->texels.width <= 0) continue;
      // Taking off half the box puts the middle of the layout box, not its corner, at the label's
      // position.
      float x0 = g.pen.x + static_cast<float>(ag->left) - kBoxWidth * 0.5f;
      float y1 = g.pen.y + static_cast<float>(ag->top) - boxHeight * 0.5f;
      float x1 = x0 + ag->texels.width, y0 = y1 - ag->texels.height;
      auto at = [&](float x, float y) { return centre + right * (x * scale) + up * (y * scale); };
      const Rect& r = ag->texels;
      // Atlas rows run from top to bottom while y runs up, so the lower corners take yMax and the
      // upper ones yMin. The values are texels, which the shader divides by the atlas size.
      Vertex v0{at(x0, y0), Vector3::Up(), {r.xMin(), r.yMax()}, c};
      Vertex v1{at(x1, y0), Vector3::Up(), {r.xMax(), r.yMax()}, c};
      Vertex v2{at(x1, y1), Vector3::Up(), {r.xMax(), r.yMin()}, c};
      Vertex v3{at(x0, y1), Vector3::Up(), {r.xMin(), r.yMin()}, c};
      dynamicVerts.insert(dynamicVerts.end(), {v0, v1, v2, v0, v2, v3});
    }
  }
  // Get may have added glyphs for any label, so one sync after the loop covers them all and the
  // texture bound below holds them.
  SyncAtlas();
  glUniform4f(colorLoc, 1, 1, 1, 1);
  glUniform1i(modeLoc, kGlyphs);
  glUniform4f(uvLoc, 1, 1, 0, 0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  DrawDynamic(GL_TRIANGLES);
}

}  // namespace engine
