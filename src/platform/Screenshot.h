#pragma once
// Pictures of what was drawn: the framebuffer read back into a Texture and
// written as PNG.
#include <filesystem>
#include <optional>

#include "platform/Texture.h"

namespace pl {

// The RGB of the framebuffer bound for reading (the window's back buffer, or
// the renderer's offscreen target), rows from the top, alpha 255. Needs a
// current GL context; an empty texture for a non-positive size.
Texture ReadFramebuffer(int width, int height);

// False, with one log line, when the file cannot be written.
bool SavePng(const Texture& picture, const std::filesystem::path& file);

// A PNG file read back as a picture (RGBA, rows from the top); nullopt,
// with one log line, when the file is missing or not a PNG.
std::optional<Texture> LoadPng(const std::filesystem::path& file);
// "screenshot-YYYYMMDD-HHMMSS.png" in `folder`, with "-2", "-3", ... added
// when that name is taken.
std::filesystem::path TimestampedScreenshotPath(const std::filesystem::path& folder);

}  // namespace pl
