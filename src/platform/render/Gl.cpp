#include "platform/render/Gl.h"

#include <set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/Log.h"

namespace pl::gl {

const char* ShaderPrefix() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

bool CheckError(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return true;
    // Drain the queue so one fault is reported once, not at every later check.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A fault of the driver repeats every frame; the log needs it once per place.
    static std::set<std::string> reported;
    if (reported.insert(where).second) Log::Error(Str("OpenGL error 0x", std::hex, e, " at ", where));
    return false;
}

void ReleaseShaderCompiler() {
    // Core from OpenGL 4.1 and ES 2.0; older desktop contexts have it with ES2 compatibility.
    const bool available =
        !epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
    if (!available) return;
    glReleaseShaderCompiler();
#if defined(__GLIBC__)
    // Those tables are thousands of small blocks in the middle of the heap:
    // freed, their pages stay with the process until handed back.
    malloc_trim(0);
#endif
}

std::string Describe() {
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + ", " + str(GL_RENDERER);
}

}  // namespace pl::gl
