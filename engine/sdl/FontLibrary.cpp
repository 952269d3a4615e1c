/*
 * Looks up the regular and bold font files once at construction, then opens faces on demand and
 * caches them by size and weight. Get() hands out pointers the library still owns, so they must
 * not be used after it is destroyed. If SDL_ttf fails to start, m_regularPath stays empty and
 * Get() returns before opening anything.
 */
#include "engine/sdl/FontLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/log/Debug.h"

namespace Engine::Sdl {
namespace {

// Debian and Ubuntu first (fonts-dejavu-core), then the layouts of other distributions.
constexpr const char* kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
    "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/truetype", "/usr/local/share/fonts",
};

}  // namespace

std::string FontLibrary::Find(const char* fileName) {
    // The error_code overload makes an unreadable folder count as a miss instead of throwing.
    std::error_code ec;
    for (const char* folder : kFontFolders) {
        std::filesystem::path p = std::filesystem::path(folder) / fileName;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

FontLibrary::FontLibrary() {
    // TTF_Init counts its users, so every library holds one start of its own.
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Text: the font library couldn't start (") + TTF_GetError() +
                        "); texts are not drawn");
        return;
    }
    m_ttfStarted = true;
    m_regularPath = Find("DejaVuSans.ttf");
    m_boldPath = Find("DejaVuSans-Bold.ttf");
    // A bold file alone serves both weights, so a path still empty after this means neither was
    // found.
    if (m_regularPath.empty()) m_regularPath = m_boldPath;
    if (m_regularPath.empty())
        Debug::LogWarning("Text: the DejaVu fonts were not found (install fonts-dejavu-core); texts are not drawn");
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit shuts the library down; failed entries hold null.
    for (Face& f : m_faces)
        if (f.font) TTF_CloseFont(f.font);
    m_faces.clear();
    if (m_ttfStarted) TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (m_regularPath.empty()) return nullptr;
    // Size and weight are settled before the lookup, so requests for 600 and 512 share one 512
    // entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    bold = bold && !m_boldPath.empty();
    for (const Face& f : m_faces)
        if (f.size == pixelSize && f.bold == bold) return f.font;
    const std::string& path = bold ? m_boldPath : m_regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        Debug::LogError("Text: couldn't open " + path + " (" + TTF_GetError() + ")");
        m_faces.push_back({pixelSize, bold, nullptr});  // not tried again
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    m_faces.push_back({pixelSize, bold, font});
    return font;
}

}  // namespace Engine::Sdl
