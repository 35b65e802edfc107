#pragma once
// A linked shader program with its uniform locations looked up once.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Math.h"
#include "platform/render/Gl.h"

namespace pl::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles both stages after the version prefix; logs the compiler's
    // message and returns false on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    bool valid() const { return m_id != 0; }
    void Use() const { glUseProgram(m_id); }
    GLint Location(const char* uniform);

    void Set(const char* u, int v) { glUniform1i(Location(u), v); }
    void Set(const char* u, float v) { glUniform1f(Location(u), v); }
    void Set(const char* u, Vector2 v) { glUniform2f(Location(u), v.x, v.y); }
    void Set(const char* u, Vector3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, Color c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
    void Set3(const char* u, Color c) { glUniform3f(Location(u), c.r, c.g, c.b); }
    void Set(const char* u, float x, float y, float z, float w) { glUniform4f(Location(u), x, y, z, w); }
    void Set(const char* u, const Matrix4x4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m.m[0][0]); }
    void SetMat3(const char* u, const float* m9) { glUniformMatrix3fv(Location(u), 1, GL_FALSE, m9); }

private:
    GLuint m_id = 0;
    std::string m_name;
    // Looked up by the caller's text itself: a frame sets uniforms by name
    // and should not make a string to find each one.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> m_locations;
};

}  // namespace pl::gl
