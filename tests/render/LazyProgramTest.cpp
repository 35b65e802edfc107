// Programs built on first use: compiled once, when first asked for; one that
// does not compile is reported once and never tried again, so a frame that
// needs it every time does not flood the log or stall on the compiler.
#include "RenderFixture.h"

#include <string>

#include "platform/Log.h"
#include "platform/render/LazyProgram.h"

namespace rendertest {
namespace {

using namespace pl;

constexpr const char* kVertex =
    "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
constexpr const char* kFragment = "out vec4 oColor;\nvoid main() { oColor = vec4(1.0); }\n";

int LogLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : Log::Recent())
        n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(RenderTest, AProgramIsBuiltOnFirstUseOnceAndAFaultyOneIsReportedOnce) {
    gl::LazyProgram good{"test plain", kVertex, kFragment};
    EXPECT_FALSE(good.built());
    gl::Program* program = good.Get();
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->valid());
    EXPECT_TRUE(good.built());
    EXPECT_EQ(good.Get(), program) << "built once";

    Log::ClearRecent();
    gl::LazyProgram faulty{"test faulty", kVertex,
                           "out vec4 oColor;\nvoid main() { oColor = undeclared; }\n"};
    EXPECT_EQ(faulty.Get(), nullptr);
    EXPECT_EQ(faulty.Get(), nullptr);
    EXPECT_TRUE(faulty.failed());
    EXPECT_EQ(LogLinesWith("shader test faulty"), 1);

    // After the compiler let go of its tables a later program still builds.
    gl::ReleaseShaderCompiler();
    gl::LazyProgram later{"test later", kVertex, kFragment};
    ASSERT_NE(later.Get(), nullptr);
    EXPECT_TRUE(later.Get()->valid());
}

}  // namespace
}  // namespace rendertest
