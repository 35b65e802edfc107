#pragma once
// The one place that includes the OpenGL headers (through epoxy, which loads
// the functions of whatever context is current). Only files in render/ and
// the window include it, so the rest of the engine builds without GL.
#include <epoxy/gl.h>

#include <string>

namespace pl::gl {

// Shaders are written for OpenGL 3.3 core and kept to what OpenGL ES 3.0 also
// has; this prefix is the only difference between the two.
const char* ShaderPrefix();

// False when GL reported an error; logged the first time at each `where`.
bool CheckError(const char* where);

// Lets the driver free its shader compiler's own tables (Mesa keeps the
// whole built-in function library of GLSL, megabytes, once it compiled
// anything) until the next compile needs them again, and hands the freed
// pages back to the system. Call it once a batch of programs is built
// (not every frame); harmless where the driver has nothing to free.
void ReleaseShaderCompiler();

// "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." for the log.
std::string Describe();

}  // namespace pl::gl
