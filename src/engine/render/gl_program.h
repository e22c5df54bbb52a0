#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// The first lines of every shader: desktop GL 3.3 core or GLES 3.0, chosen when the context
// is made. Shader bodies are written in the common subset of both.
std::string shaderHeader(bool gles);

// A linked vertex + fragment program with a cache of uniform locations.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns false and error names the program and the
    // driver's message.
    bool build(std::string_view name, bool gles, std::string_view vertexBody, std::string_view fragmentBody,
               std::string& error);
    bool isValid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    GLint location(const char* uniform);  // uniform: a string literal
    void set(const char* u, int v) { glUniform1i(location(u), v); }
    void set(const char* u, float v) { glUniform1f(location(u), v); }
    void set(const char* u, const glm::vec2& v) { glUniform2f(location(u), v.x, v.y); }
    void set(const char* u, const glm::vec3& v) { glUniform3f(location(u), v.x, v.y, v.z); }
    void set(const char* u, const glm::vec4& v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
    void set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(location(u), 1, GL_FALSE, &m[0][0]); }
    void set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }
    void set(const char* u, const glm::vec4* v, int count) { glUniform4fv(location(u), count, &v[0][0]); }

private:
    GLuint program_ = 0;
    // Keyed by the address of the uniform's name: callers pass string literals.
    std::unordered_map<const char*, GLint> locations_;
};

}  // namespace engine
