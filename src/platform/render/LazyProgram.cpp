#include "platform/render/LazyProgram.h"

#include <utility>

namespace pl::gl {

LazyProgram::LazyProgram(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_name(std::move(name)), m_vertex(std::move(vertexSource)), m_fragment(std::move(fragmentSource)) {}

Program* LazyProgram::Get() {
    if (m_state == State::Waiting) {
        // Build logs the compiler's message; a failure is not retried every frame.
        m_state = m_program.Build(m_name.c_str(), m_vertex.c_str(), m_fragment.c_str()) ? State::Built
                                                                                        : State::Failed;
        if (m_state == State::Built) {
            // Nothing rebuilds a program: the sources are not needed again.
            std::string().swap(m_vertex);
            std::string().swap(m_fragment);
        }
    }
    return m_state == State::Built ? &m_program : nullptr;
}

}  // namespace pl::gl
