/*
 * Keeps rendered text as line textures, keyed by string, pixel size and weight. Get finds or
 * builds an entry, which holds an unwrapped layout and one wrapped layout for the width last asked
 * for. Replaced or evicted textures go to m_retired and are destroyed at the next EndFrame, so
 * what was handed out earlier in a frame can still be drawn. EndFrame therefore belongs after the
 * frame's drawing.
 */
#include "engine/sdl/TextCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Engine::Sdl {
namespace {

// Empty text and a failed measurement both count as 0, which the wrapping takes as fitting.
int LineWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

// Release only queues textures, so DestroyRetired has to follow. The renderer must still exist
// here, because SDL_DestroyRenderer frees its textures itself.
TextCache::~TextCache() {
    for (auto& [key, e] : m_entries) {
        Release(e.natural);
        Release(e.wrapped);
    }
    DestroyRetired();
}

void TextCache::Release(TextLayout& layout) {
    for (auto& line : layout.lines)
        if (line.texture) m_retired.push_back(line.texture);
    layout.lines.clear();
    layout.width = 0;
}

void TextCache::DestroyRetired() {
    for (SDL_Texture* t : m_retired) SDL_DestroyTexture(t);
    m_retired.clear();
}

// Different texts can share a key, so Get compares the stored fields before it trusts a match.
uint64_t TextCache::Key(std::string_view text, int pixelSize, bool bold) {
    uint64_t h = std::hash<std::string_view>{}(text);
    h ^= uint64_t(pixelSize) * 0x9E3779B97F4A7C15ull + (bold ? 0x632BE59BD9B4E019ull : 0);
    return h;
}

void TextCache::AddLine(TextLayout& out, TTF_Font* font, const std::string& line) {
    TextLayout::Line l;
    // An empty line keeps this height and has no texture, so blank lines still take up their row.
    l.height = out.fontHeight;
    if (!line.empty()) {
        // Colour is not part of the key; white glyphs can take any tint through SDL's colour
        // modulation.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) {
            l.texture = SDL_CreateTextureFromSurface(m_renderer, s);
            l.width = s->w;
            l.height = s->h;
            SDL_FreeSurface(s);
            if (l.texture) {
                SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
            }
        }
    }
    out.width = std::max(out.width, l.width);
    out.lines.push_back(l);
}

void TextCache::Build(TextLayout& out, TTF_Font* font, std::string_view text, int wrapWidth) {
    Release(out);
    out.lineSkip = TTF_FontLineSkip(font);
    out.fontHeight = TTF_FontHeight(font);
    size_t start = 0;
    // `<=` lets a trailing newline produce a last, blank line: "a\n" gives two lines.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        // Text with CRLF line ends would otherwise render the carriage return.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (wrapWidth <= 0) {
            AddLine(out, font, std::string(para));
        } else {
            // Greedy word wrap; a word wider than the box stays on a line of its own.
            std::string line;
            size_t w = 0;
            bool any = false;
            while (w <= para.size()) {
                size_t sp = para.find(' ', w);
                if (sp == std::string_view::npos) sp = para.size();
                std::string_view word = para.substr(w, sp - w);
                // Consecutive spaces yield empty words, which keeps them inside a line; leading
                // ones vanish because `line` is still empty.
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (!line.empty() && LineWidth(font, candidate) > wrapWidth) {
                    AddLine(out, font, line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                any = true;
                w = sp + 1;
            }
            if (any) AddLine(out, font, line);
        }
        start = end + 1;
    }
}

// The layout belongs to the cache. Asking for the same text at another wrap width rebuilds the
// wrapped layout in place, so use the result before such a call and do not keep it across frames.
const TextLayout* TextCache::Get(std::string_view text, int pixelSize, bool bold, float wrapWidth) {
    if (text.empty()) return nullptr;
    // Clamped before hashing, so sizes 2 and 4 share an entry.
    pixelSize = std::clamp(pixelSize, 4, 512);
    uint64_t key = Key(text, pixelSize, bold);
    auto it = m_entries.find(key);
    if (it != m_entries.end() &&
        (it->second.text != text || it->second.pixelSize != pixelSize || it->second.bold != bold)) {
        // A hash collision: the slot goes to the text drawn now.
        Release(it->second.natural);
        Release(it->second.wrapped);
        m_entries.erase(it);
        it = m_entries.end();
    }
    TTF_Font* font = nullptr;
    if (it == m_entries.end()) {
        font = m_fonts.Get(pixelSize, bold);
        // Nothing is stored without a font, so the next call tries again.
        if (!font) return nullptr;
        Entry e;
        e.text = std::string(text);
        e.pixelSize = pixelSize;
        e.bold = bold;
        Build(e.natural, font, text, 0);
        it = m_entries.emplace(key, std::move(e)).first;
    }
    Entry& e = it->second;
    e.lastUsed = m_frame;
    // Wrapping only matters once the widest line does not fit; the pixel below the box edge
    // is slack for rounding, so a box sized to its text keeps it on one line.
    int wrap = std::isfinite(wrapWidth) ? int(std::floor(wrapWidth)) : 0;
    // With wrapWidth 100.6, wrap is 100: text 101 wide stays unwrapped, 102 wraps. An infinite
    // width gives 0, meaning no wrapping.
    if (wrap <= 0 || e.natural.width <= wrap + 1) return &e.natural;
    if (e.wrapWidth != wrap) {
        if (!font) font = m_fonts.Get(pixelSize, bold);
        // wrapWidth is left as it was, so a later call attempts the wrap again.
        if (!font) return &e.natural;
        Build(e.wrapped, font, text, wrap);
        e.wrapWidth = wrap;
    }
    return &e.wrapped;
}

void TextCache::EndFrame() {
    // Comes before the sweep, so textures the sweep retires last until the next EndFrame.
    DestroyRetired();
    ++m_frame;
    if (m_frame % 120 != 0) return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Checked every 120 frames, so an entry can outlive kKeepFrames by up to 119 frames.
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            Release(it->second.natural);
            Release(it->second.wrapped);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::Sdl
