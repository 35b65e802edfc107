/*
 * Builds a shader program from two sources and remembers where its uniforms sit. Build compiles
 * both stages, links them and swaps the result in only on success; Location then asks GL once per
 * name. A GL context must be current.
 */
#include "platform/render/GlProgram.h"

#include <vector>

#include "platform/Log.h"

namespace pl::gl {

namespace {

GLuint Compile(GLenum stage, const char* name, const char* source) {
    GLuint s = glCreateShader(stage);
    // The prefix comes first because GLSL wants #version ahead of all other code.
    const char* parts[2] = {ShaderPrefix(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error(Str("shader ", name, (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                       " does not compile: ", log.data()));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Program::~Program() {
    if (m_id) glDeleteProgram(m_id);
}

bool Program::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    m_name = name;
    GLuint vs = Compile(GL_VERTEX_SHADER, name, vertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, name, fragmentSource);
    // Both stages are compiled before this check, so one call logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error(Str("shader program ", name, " does not link: ", log.data()));
        glDeleteProgram(p);
        return false;
    }
    // A failed rebuild returns before this and leaves the old program usable. Locations belong to
    // one linked program, so they are dropped with it.
    if (m_id) glDeleteProgram(m_id);
    m_id = p;
    m_locations.clear();
    return true;
}

GLint Program::Location(const char* uniform) {
    auto it = m_locations.find(std::string_view(uniform));
    if (it != m_locations.end()) return it->second;
    // A name the program lacks gives -1, which is cached too; glUniform calls ignore that
    // location.
    GLint loc = glGetUniformLocation(m_id, uniform);
    m_locations.emplace(uniform, loc);
    return loc;
}

}  // namespace pl::gl
