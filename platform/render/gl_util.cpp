/*
 * Builds shader programs, uploads RGBA images and turns pending GL errors into text. A failed
 * build comes back as program id 0, with the driver's log in the caller's string. All of it works
 * on whichever GL context is current at the call.
 */
#include "platform/render/gl.h"

#include <vector>

namespace ct::gl {

namespace {

GLuint compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    // The driver may report a length of zero; the string then still has one character, so data()
    // points at real storage. The reported length includes the terminating null, which stays at
    // the end of the message.
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSrc, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSrc, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // The program keeps attached shaders alive, so deleting them here only marks them; they go when
  // the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = "link: " + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint uploadRgba(const unsigned char* pixels, int w, int h, bool repeat, bool mipmaps) {
  GLuint t = 0;
  glGenTextures(1, &t);
  // The new texture stays bound on return, and Painter2D::init counts on that to set a further
  // parameter on it.
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

std::string errorText() {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return {};
  std::string out;
  // glGetError hands out one recorded flag per call, so the loop runs until none is left. Errors
  // raised by earlier calls are emptied too.
  while (e != GL_NO_ERROR) {
    if (!out.empty()) out += ", ";
    switch (e) {
      case GL_INVALID_ENUM: out += "invalid enum"; break;
      case GL_INVALID_VALUE: out += "invalid value"; break;
      case GL_INVALID_OPERATION: out += "invalid operation"; break;
      case GL_OUT_OF_MEMORY: out += "out of memory"; break;
      case GL_INVALID_FRAMEBUFFER_OPERATION: out += "invalid framebuffer operation"; break;
      default: out += "GL error " + std::to_string(e);
    }
    e = glGetError();
  }
  return out;
}

}  // namespace ct::gl
