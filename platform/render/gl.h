#pragma once
// OpenGL 3.3 core entry points straight from libGL, plus small helpers shared by the renderers.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// GLSL version line and screenCorner(): by gl_VertexID, the corners of one triangle that covers
// the whole screen (three vertices, no buffers), for full-screen passes.
#define CT_GLSL_SCREEN_TRIANGLE \
  "#version 330 core\n"        \
  "vec2 screenCorner() { return vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0); }\n"

namespace ct::gl {

// Compiles and links a program; 0 with the driver's log in error on failure.
GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error);
// A 2-D RGBA8 texture with mipmaps and repeat/clamp wrapping.
GLuint uploadRgba(const unsigned char* pixels, int w, int h, bool repeat, bool mipmaps);
// First GL error since the last call, as text ("" when none).
std::string errorText();

}  // namespace ct::gl
