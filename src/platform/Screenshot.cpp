/*
 * Moves pictures between the OpenGL framebuffer, Texture and image files. In memory a picture is
 * tightly packed RGBA, four bytes a pixel with the top row first, and reading, saving and loading
 * all rely on that layout. TimestampedScreenshotPath only picks a name; SavePng makes the folder
 * and writes the file.
 */
#include "platform/Screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <ctime>
#include <system_error>

#include "platform/Log.h"
#include "platform/render/Gl.h"

namespace pl {

Texture ReadFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) return Texture("screenshot", 0, 0);
    Texture t("screenshot", width, height);
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    // Rows are packed without padding, whatever alignment was set before; the stride below counts
    // on it. An alignment of 8, for one, would pad rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    gl::CheckError("reading the framebuffer");
    // GL hands the bottom row first; pictures keep the top row first.
    std::vector<uint8_t>& px = t.mutablePixels();
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With a height of 3, picture row 0 comes from GL row 2 and row 2 from GL row 0.
        const uint8_t* src = &rows[static_cast<size_t>(height - 1 - y) * stride];
        uint8_t* dst = &px[static_cast<size_t>(y) * stride];
        for (size_t i = 0; i < stride; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;  // the window's alpha is whatever blending left there
        }
    }
    return t;
}

bool SavePng(const Texture& picture, const std::filesystem::path& file) {
    if (picture.width() <= 0 || picture.height() <= 0) {
        Log::Error(Str("screenshot ", file.string(), ": nothing to save"));
        return false;
    }
    std::error_code ec;
    // The error code keeps a failure here from throwing; a folder that is still missing shows up
    // as a failed write.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int ok = stbi_write_png(file.string().c_str(), picture.width(), picture.height(), 4, picture.pixels().data(),
                            picture.width() * 4);
    if (!ok) {
        Log::Error(Str("screenshot ", file.string(), ": the file cannot be written"));
        return false;
    }
    return true;
}

std::optional<Texture> LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below takes w * h * 4 bytes.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data || w <= 0 || h <= 0) {
        if (data) stbi_image_free(data);
        Log::Warn(Str("picture ", file.string(), ": cannot be read"));
        return std::nullopt;
    }
    Texture t(file.stem().string(), w, h);
    std::vector<uint8_t>& px = t.mutablePixels();
    // The pixels are copied out before stb's buffer is freed, so the texture owns its own.
    px.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return t;
}

std::filesystem::path TimestampedScreenshotPath(const std::filesystem::path& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = std::string("screenshot-") + stamp;
    std::filesystem::path p = folder / (base + ".png");
    std::error_code ec;
    // With the plain name and "-2" taken, the result is "-3"; the numbers end at 999. An error
    // from exists() counts as a free name. The file is not created here, so the name is not
    // reserved.
    for (int n = 2; std::filesystem::exists(p, ec) && n < 1000; ++n) p = folder / (base + "-" + std::to_string(n) + ".png");
    return p;
}

}  // namespace pl
