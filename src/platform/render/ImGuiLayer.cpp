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

namespace {

// The backend makes its font texture from whatever atlas io.Fonts names, as
// RGBA. It gets a stand-in with ImGui's small built-in font for that, and the
// real atlas goes up here instead: alpha only, its colour read as white, which
// is exactly what the backend's texels hold. Returns 0 when it fails.
GLuint UploadAlphaAtlas(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return 0;
    GLint lastTexture = 0, lastAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlignment);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 3.0 has no GL_TEXTURE_SWIZZLE_RGBA: one channel at a time.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of any width
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    if (!gl::CheckError("uploading the font atlas")) {
        glDeleteTextures(1, &id);
        return 0;
    }
    return id;
}

}  // namespace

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
    // Made now rather than in the first frame, so the shader compiler can be let go.
    ImFontAtlas standIn;
    ImFontAtlas* fonts = io.Fonts;
    io.Fonts = &standIn;
    const bool made = ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts = fonts;
    gl::ReleaseShaderCompiler();
    if (!made) {
        Log::Error("the GUI's OpenGL backend cannot start");
        return false;
    }
    m_fontTexture = UploadAlphaAtlas(*fonts);
    if (!m_fontTexture) {
        Log::Error("the GUI's font atlas cannot be uploaded");
        return false;
    }
    fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m_fontTexture)));
    // The glyphs' places stay; the pixels live on in the texture only, and
    // nothing builds the atlas again, so the font file's bytes can go too.
    fonts->ClearTexData();
    fonts->ClearInputData();
    return true;
}

ImGuiLayer::~ImGuiLayer() {
    if (m_inFrame) ImGui::EndFrame();
    if (m_fontTexture) glDeleteTextures(1, &m_fontTexture);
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
