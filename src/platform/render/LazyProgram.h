#pragma once
// A shader program that keeps its sources and is compiled the first time a
// frame asks for it. Each quality level draws with two or three of the
// renderer's programs; a linked program holds the driver's compiled code
// (on a software rasterizer, megabytes of it) for as long as it lives, so
// the ones a level never uses are better never built. A program that does
// not build is logged once and asked for again never.
#include <string>

#include "platform/render/GlProgram.h"

namespace pl::gl {

class LazyProgram {
public:
    LazyProgram(std::string name, std::string vertexSource, std::string fragmentSource);

    // The built program, compiled now if this is the first call; nullptr
    // when it does not compile or link (the caller draws without it).
    Program* Get();
    bool built() const { return m_state == State::Built; }
    bool failed() const { return m_state == State::Failed; }

private:
    enum class State { Waiting, Built, Failed };
    std::string m_name, m_vertex, m_fragment;
    State m_state = State::Waiting;
    Program m_program;
};

}  // namespace pl::gl
