/*
 * Draws the screen UI with OpenGL, one draw call per batch. Each Draw rebuilds the mesh on the
 * CPU, brings the GPU copies of textures and the glyph atlas up to date, then streams the geometry
 * and walks the batches in order. The mesh build fills the atlas, so the atlas upload has to come
 * after it. Picture textures are uploaded on first use and cached until their source is gone. An
 * OpenGL context must be current for construction, drawing and destruction.
 */
#include "engine/render/UIRenderer.h"

#include <cstddef>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/GlUtil.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/UIMesh.h"
#include "engine/render/UIMeshBuilder.h"

namespace engine {
namespace {

// Maps pixels to clip space with the origin at the bottom left: on a screen 1920 wide, x = 0
// becomes -1, 960 becomes 0 and 1920 becomes 1.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUV = aUV;
  vColor = aColor;
}
)";

// Mode 0: RGBA texture (plain white is a 1x1 texture); 1: glyph coverage in red, coordinates in texels.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    float coverage = texture(uTexture, vUV / vec2(textureSize(uTexture, 0))).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
  } else {
    fragColor = vColor * texture(uTexture, vUV);
  }
}
)";

GLuint MakeTexture(GLint internalFormat, GLenum format, int w, int h, const void* pixels, GLint filter) {
  return gl::MakeTexture(w, h, pixels, internalFormat, format, filter, GL_CLAMP_TO_EDGE);
}

// The reference is weak so that the cache does not keep a picture alive; its expiry is the signal
// to delete the GL texture.
struct Uploaded {
  std::weak_ptr<const Texture> source;
  GLuint id = 0;
};

}  // namespace

struct UIRenderer::Impl {
  // Borrowed, not owned: the font must outlive the renderer.
  Font* font = nullptr;
  GlyphAtlas atlas;
  UIMesh mesh;
  GLuint program = 0;
  GLint screenLoc = -1;
  GLint modeLoc = -1;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;
  GLuint white = 0;
  GLuint atlasTexture = 0;
  // The atlas version last uploaded; SyncAtlas compares it to skip frames that added no glyphs.
  uint64_t atlasVersion = 0;
  int atlasHeight = 0;
  std::map<const Texture*, Uploaded> textures;

  // The pointer must not be null. UIMesh ensures this by turning quads without a texture into
  // white ones before they reach a batch.
  GLuint TextureFor(const std::shared_ptr<const Texture>& t) {
    if (GLuint target = RenderTexture::NativeColorTexture(t.get())) return target;  // a camera draws it
    auto it = textures.find(t.get());
    // The address may belong to a new texture once the old one is gone.
    if (it != textures.end() && it->second.source.lock() == t) return it->second.id;
    if (it != textures.end()) {
      glDeleteTextures(1, &it->second.id);
      textures.erase(it);
    }
    GLuint id = MakeTexture(GL_RGBA8, GL_RGBA, t->width(), t->height(), t->pixels().data(), GL_LINEAR);
    textures[t.get()] = {t, id};
    return id;
  }

  void DropUnusedTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Uploads the whole atlas when its version has changed. The same height reuses the GL texture's
  // storage; a new height needs a new texture, as its size is fixed when it is made.
  void SyncAtlas() {
    if (atlas.version() == atlasVersion) return;
    if (atlasTexture && atlasHeight == atlas.height()) {
      glBindTexture(GL_TEXTURE_2D, atlasTexture);
      // Atlas rows are one byte a texel; the default alignment of 4 would misread rows whose width
      // is not a multiple of 4.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width(), atlas.height(), GL_RED, GL_UNSIGNED_BYTE,
                      atlas.coverage().data());
    } else {
      if (atlasTexture) glDeleteTextures(1, &atlasTexture);
      atlasTexture = MakeTexture(GL_R8, GL_RED, atlas.width(), atlas.height(), atlas.coverage().data(), GL_NEAREST);
      atlasHeight = atlas.height();
    }
    atlasVersion = atlas.version();
  }
};

UIRenderer::UIRenderer(Font* font) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.font = font;
  m.program = gl::BuildProgram(kVertexShader, kFragmentShader, "UI");
  m.screenLoc = glGetUniformLocation(m.program, "uScreen");
  m.modeLoc = glGetUniformLocation(m.program, "uMode");

  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // The vertex array object records this binding, so it must be made while the array is bound, and
  // binding the array in Draw brings it back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UIVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UIVertex, color)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  m.white = MakeTexture(GL_RGBA8, GL_RGBA, 1, 1, white, GL_NEAREST);
}

UIRenderer::~UIRenderer() {
  Impl& m = *impl_;
  for (auto& [key, t] : m.textures) glDeleteTextures(1, &t.id);
  if (m.atlasTexture) glDeleteTextures(1, &m.atlasTexture);
  glDeleteTextures(1, &m.white);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  glDeleteVertexArrays(1, &m.vao);
  glDeleteProgram(m.program);
}

void UIRenderer::Draw(int width, int height) {
  Impl& m = *impl_;
  // Must happen before the build: the quads store atlas positions, which clearing afterwards would
  // invalidate.
  if (m.atlas.full()) m.atlas.Clear();  // start over once a frame overflowed it
  UIMeshBuilder(m.font, &m.atlas).Build(m.mesh);
  // Runs after the build, which released the last frame's batches and their hold on textures, and
  // before the early return, so textures are freed even when nothing is drawn.
  m.DropUnusedTextures();
  if (m.mesh.batches().empty() || width <= 0 || height <= 0) return;
  m.SyncAtlas();

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of one so that the target gathers true coverage: 0.5 drawn over 0
  // leaves 0.5, where the colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.program);
  glUniform2f(m.screenLoc, static_cast<float>(width), static_cast<float>(height));
  // The sampler uniform is not set here and keeps its initial value 0, which means this unit.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  // Unlike the index buffer, this binding is not part of the vertex array object, so it is made
  // again before the upload.
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.mesh.vertices().size() * sizeof(UIVertex)),
               m.mesh.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.mesh.indices().size() * sizeof(uint32_t)),
               m.mesh.indices().data(), GL_STREAM_DRAW);
  for (const UIBatch& b : m.mesh.batches()) {
    GLuint tex = b.source == UISource::Glyphs    ? m.atlasTexture
                 : b.source == UISource::Texture ? m.TextureFor(b.texture)
                                                 : m.white;
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(m.modeLoc, b.source == UISource::Glyphs ? 1 : 0);
    // The last argument is a byte offset into the index buffer: a batch starting at index 12
    // begins at byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  // Unbinding keeps later index buffer bindings from altering this vertex array. Depth testing and
  // culling stay off, so a later pass that needs them must enable them itself.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

}  // namespace engine
