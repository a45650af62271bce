/*
 * Builds GL shader programs and textures and returns their names, which the caller then owns.
 * BuildProgram sends both sources through Compile; a failure is logged but the name is still
 * returned, so a nonzero result does not prove success. A GL context must be current.
 */
#include "engine/render/GlUtil.h"

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

GLuint Compile(GLenum kind, const std::string& source, const char* what) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error("{} shader does not compile: {}", what, log);
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, const char* what) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // While attached, the shaders are only marked for deletion and go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) Log::Error("{} shader program does not link", what);
  return program;
}

GLuint MakeTexture(int width, int height, const void* pixels, GLint internalFormat, GLenum format, GLint filter,
                   GLint wrap) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  // The new texture stays bound after the return.
  glBindTexture(GL_TEXTURE_2D, tex);
  // Rows are read unpadded: 5 one-byte pixels take 5 bytes, not the 8 of GL's default alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return tex;
}

}  // namespace engine::gl
