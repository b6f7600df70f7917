#pragma once
// OpenGL 3.3 core entry points straight from libGL, plus small helpers shared by the renderers.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace ct::gl {

// Compiles and links a program; 0 with the driver's log in error on failure.
GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error);
// A 2-D RGBA8 texture with mipmaps and repeat/clamp wrapping.
GLuint uploadRgba(const unsigned char* pixels, int w, int h, bool repeat, bool mipmaps);
// First GL error since the last call, as text ("" when none).
std::string errorText();

}  // namespace ct::gl
