// A linked OpenGL shader program with cached uniform locations. A shader that does not compile
// or link is reported with an error line naming it, and the program stays empty (draws nothing).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace app {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;

    bool ok() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace app
