/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting program id. An id of
 * 0 marks the empty state that failures and moves leave behind. Creating, destroying and querying
 * a program all need the OpenGL context to be current.
 */
#include "app/desktop/GlProgram.h"

#include <utility>

#include "platform/core/Debug.h"

namespace app {

namespace {
// Returns 0 on failure, after logging the driver's message, cut to fit the buffer.
GLuint Compile(const char* name, GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        engine::Debug::LogError(std::string("Renderer: shader '") + name + "' does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::GlProgram(const char* name, const char* vs, const char* fs) {
    // Both are compiled before either is checked, so errors in both are reported together.
    GLuint v = Compile(name, GL_VERTEX_SHADER, vs), f = Compile(name, GL_FRAGMENT_SHADER, fs);
    if (v && f) {
        id_ = glCreateProgram();
        glAttachShader(id_, v);
        glAttachShader(id_, f);
        glLinkProgram(id_);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(id_, sizeof log, nullptr, log);
            engine::Debug::LogError(std::string("Renderer: shader '") + name + "' does not link: " + log);
            glDeleteProgram(id_);
            id_ = 0;
        }
    }
    // The linked program no longer needs the shader objects; while attached they are only marked,
    // and go with the program.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// Zeroing the source id stops its destructor from deleting the program now owned here.
GlProgram::GlProgram(GlProgram&& o) noexcept : id_(std::exchange(o.id_, 0)), uniforms_(std::move(o.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
        // Locations belong to one linked program, so the cache moves with the id.
        uniforms_ = std::move(o.uniforms_);
    }
    return *this;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A missing uniform's -1 is cached too, and glUniform calls ignore that location.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace app
