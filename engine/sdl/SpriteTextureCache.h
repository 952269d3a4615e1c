#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Engine {
class Sprite;
}

namespace Engine::Sdl {

// The textures of the sprites on screen, uploaded once per sprite (keyed by Sprite::id) and
// kept while the sprite lives. Sprites are pictures made once, so their pixels are not
// compared again; a sprite whose pixels change must be made anew. Textures of sprites that
// are gone are released by Sweep.
class SpriteTextureCache {
public:
    explicit SpriteTextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SpriteTextureCache();
    SpriteTextureCache(const SpriteTextureCache&) = delete;
    SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

    // The sprite's texture; nullptr for an invalid sprite or a failed upload (logged once).
    SDL_Texture* Get(const std::shared_ptr<Sprite>& sprite);
    // Releases textures whose sprites no longer exist.
    void Sweep();
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* m_renderer;
    std::unordered_map<uint64_t, Entry> m_entries;
};

}  // namespace Engine::Sdl
