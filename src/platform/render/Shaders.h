#pragma once
// GLSL sources of the renderer (3.3 core, kept to what ES 3.0 also has; the
// version line is added by Program::Build).
namespace pl::render::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace pl::render::shaders
