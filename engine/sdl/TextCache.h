#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/sdl/FontLibrary.h"

namespace Engine::Sdl {

// One laid-out text: its lines as textures of white glyphs (the colour is applied when
// drawing, so a fading or recoloured label reuses its textures).
struct TextLayout {
    struct Line {
        SDL_Texture* texture = nullptr;  // nullptr for an empty line
        int width = 0;
        int height = 0;
    };
    std::vector<Line> lines;
    int lineSkip = 0;    // distance between baselines at line spacing 1
    int fontHeight = 0;  // height of one line
    int width = 0;       // widest line
};

// Text textures by (string, pixel size, bold), made with SDL_ttf on first use and kept while
// they are drawn. Lines break at '\n' and, when a wrap width is given, between words. An
// entry not drawn for a while is released at the end of a frame, so changing texts (counters)
// do not pile up; a steady screen finds every text in the cache and allocates nothing.
class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The layout of `text`; nullptr without fonts or for an empty text. `wrapWidth` <= 0
    // breaks at '\n' only.
    const TextLayout* Get(std::string_view text, int pixelSize, bool bold, float wrapWidth);
    // Counts a frame, destroys the textures of layouts replaced during it and releases entries
    // unused for `kKeepFrames` frames. Call when the frame's drawing has been sent.
    void EndFrame();
    size_t size() const { return m_entries.size(); }
    bool hasFonts() { return m_fonts.available(); }

    static constexpr int64_t kKeepFrames = 600;

private:
    struct Entry {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        TextLayout natural;   // broken at '\n' only
        TextLayout wrapped;   // broken to wrapWidth as well
        int wrapWidth = -1;   // of `wrapped`; -1 when there is none
        int64_t lastUsed = 0;
    };
    static uint64_t Key(std::string_view text, int pixelSize, bool bold);
    void Build(TextLayout& out, TTF_Font* font, std::string_view text, int wrapWidth);
    void AddLine(TextLayout& out, TTF_Font* font, const std::string& line);
    // Textures of a layout that is replaced or dropped stay alive until the frame ends: what
    // was drawn with them earlier in the frame may not have reached the renderer yet.
    void Release(TextLayout& layout);
    void DestroyRetired();

    SDL_Renderer* m_renderer;
    std::vector<SDL_Texture*> m_retired;
    FontLibrary m_fonts;
    std::unordered_map<uint64_t, Entry> m_entries;
    int64_t m_frame = 0;
};

}  // namespace Engine::Sdl
