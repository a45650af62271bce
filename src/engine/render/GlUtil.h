#pragma once

// The GL entry points the renderers use, declared by the system headers (linked from libGL).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace engine::gl {

/// A linked program from vertex and fragment source; compile and link failures write one error
/// line naming `what` ("UI", "World").
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, const char* what);

/// A 2D texture of 8-bit channels with one filter and wrap mode; `pixels` may be null.
GLuint MakeTexture(int width, int height, const void* pixels, GLint internalFormat, GLenum format, GLint filter,
                   GLint wrap);

}  // namespace engine::gl
