#pragma once
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace Engine::Sdl {

// The DejaVu fonts of the machine (fonts-dejavu-core), found at run time in the usual font
// folders, opened once per pixel size. Without them texts are not drawn: one log line says
// so, and nothing fails.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font at `pixelSize` (clamped to 4..512); the regular face stands in for a missing
    // bold one. nullptr when no font was found.
    TTF_Font* Get(int pixelSize, bool bold);
    bool available() const { return !m_regularPath.empty(); }
    const std::string& regularPath() const { return m_regularPath; }
    const std::string& boldPath() const { return m_boldPath; }

    // The first existing file among the standard places for `fileName`, or "".
    static std::string Find(const char* fileName);

private:
    struct Face {
        int size;
        bool bold;
        TTF_Font* font;
    };
    std::string m_regularPath, m_boldPath;
    std::vector<Face> m_faces;
    bool m_ttfStarted = false;
};

}  // namespace Engine::Sdl
