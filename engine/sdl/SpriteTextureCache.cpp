#include "engine/sdl/SpriteTextureCache.h"

#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/ui/Sprite.h"

namespace Engine::Sdl {

SpriteTextureCache::~SpriteTextureCache() {
    for (auto& [id, e] : m_entries)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* SpriteTextureCache::Get(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !sprite->IsValid()) return nullptr;
    auto it = m_entries.find(sprite->id());
    if (it != m_entries.end()) return it->second.texture;

    // Uploaded as ARGB8888, the format of the pictures it is drawn onto: SDL's software
    // renderer blends that into them on its fast path, other formats pixel by pixel.
    SDL_Texture* tex =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sprite->width, sprite->height);
    std::vector<uint32_t> argb(size_t(sprite->width) * size_t(sprite->height));
    const uint8_t* p = sprite->pixels.data();
    for (size_t i = 0; i < argb.size(); ++i, p += 4)
        argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    if (tex && SDL_UpdateTexture(tex, nullptr, argb.data(), sprite->width * 4) == 0) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else {
        Debug::LogError("Renderer: couldn't upload sprite \"" + sprite->name + "\" (" + SDL_GetError() +
                        "); it is drawn as a plain rectangle");
        if (tex) SDL_DestroyTexture(tex);
        tex = nullptr;
    }
    // A failed upload is remembered too, so it is not retried (and logged) every frame.
    m_entries.emplace(sprite->id(), Entry{sprite, tex});
    return tex;
}

void SpriteTextureCache::Sweep() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine::Sdl
