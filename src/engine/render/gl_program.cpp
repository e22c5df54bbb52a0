/*
 * Compiles a vertex and a fragment body behind a common version header, links them and keeps the
 * resulting program with its uniform locations. A build works on local GL objects and replaces the
 * held program only after linking succeeds. Uniforms are then set through location(), and as
 * glUniform calls act on the program in use, use() has to come before set(). All of it needs a
 * current GL context.
 */
#include "engine/render/gl_program.h"

#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so that the text is a valid empty string when the driver reports a
    // log length of 0.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\0')) s.pop_back();
    return s;
}

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string shaderHeader(bool gles) {
    if (gles)
        return "#version 300 es\n"
               "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(std::string_view name, bool gles, std::string_view vertexBody, std::string_view fragmentBody,
                      std::string& error) {
    const std::string header = shaderHeader(gles);
    std::string stageError;
    GLuint vs = compile(GL_VERTEX_SHADER, header + std::string(vertexBody), stageError);
    if (!vs) {
        error = log::concat("shader '", name, "' (vertex): ", stageError);
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + std::string(fragmentBody), stageError);
    if (!fs) {
        glDeleteShader(vs);
        error = log::concat("shader '", name, "' (fragment): ", stageError);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them once the program that
    // holds them is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = log::concat("shader '", name, "' (link): ", infoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a successful link, so a failed rebuild leaves the previous program and
    // its locations usable.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    // Locations belong to one linked program and may differ in the next.
    locations_.clear();
    return true;
}

GLint GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(program_, uniform);
    // A name the program lacks is cached too, as -1, which glUniform calls silently ignore.
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace engine
