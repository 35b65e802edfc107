#include "platform/render/ImGuiLayer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cfloat>
#include <system_error>
#include <vector>

#include "platform/GuiFont.h"
#include "platform/Log.h"
#include "platform/render/Gl.h"

namespace pl::render {

bool ImGuiLayer::Init(const std::filesystem::path& fontFile) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    m_context = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

    ImFont* font = nullptr;
    std::error_code ec;
    if (!fontFile.empty() && std::filesystem::is_regular_file(fontFile, ec)) {
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 1;
        // Latin-1 and GuiFont's extra ranges: the glyphs the GUI measures.
        // ImGui keeps the pointer, so the list lives as long as the program.
        static const std::vector<ImWchar> ranges = [] {
            std::vector<ImWchar> r{0x0020, 0x00FF};
            for (const auto& range : GuiFont::kExtraRanges) {
                r.push_back(static_cast<ImWchar>(range[0]));
                r.push_back(static_cast<ImWchar>(range[1]));
            }
            r.push_back(0);
            return r;
        }();
        font = io.Fonts->AddFontFromFileTTF(fontFile.string().c_str(), kBaseFontSize, &config, ranges.data());
        if (!font) Log::Warn(Str("the font ", fontFile.string(), " cannot be read; using ImGui's own font"));
    } else {
        Log::Warn("no font file for the GUI; using ImGui's own font (small and blurry when scaled)");
    }
    if (!font) io.Fonts->AddFontDefault();

    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("the GUI's OpenGL backend cannot start");
        return false;
    }
    m_backend = true;
    // Made now rather than in the first frame, so the compiler can go with the renderer's.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    gl::ReleaseShaderCompiler();
    return true;
}

ImGuiLayer::~ImGuiLayer() {
    if (m_inFrame) ImGui::EndFrame();
    if (m_backend) ImGui_ImplOpenGL3_Shutdown();
    if (m_context) ImGui::DestroyContext();
}

void ImGuiLayer::BeginFrame(int drawableWidth, int drawableHeight, float dt) {
    if (!m_backend) return;
    if (m_inFrame) ImGui::EndFrame();  // a frame that never reached EndFrame
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(drawableWidth > 0 ? drawableWidth : 1),
                            static_cast<float>(drawableHeight > 0 ? drawableHeight : 1));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = dt > 1e-4f ? dt : 1e-4f;
    // ImGui's own widgets are not used; keep its idea of the mouse out of the way.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    m_inFrame = true;
}

void ImGuiLayer::EndFrame() {
    if (!m_inFrame) return;
    m_inFrame = false;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace pl::render
