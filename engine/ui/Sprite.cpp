/*
 * Builds sprites from pixel buffers. Create checks the sizes before it makes an object, and Solid
 * fills a buffer and hands it to Create, so both share the same checks. Ids come from one atomic
 * counter, so sprites may be constructed on several threads without sharing an id.
 */
#include "engine/ui/Sprite.h"

#include <atomic>
#include <cmath>

#include "engine/log/Debug.h"

namespace Engine {
namespace {
std::atomic<uint64_t> nextSpriteId{0};

uint8_t ToByte(float v) {
    // Written as a negation so that NaN also gives 0 and never reaches lround.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return uint8_t(std::lround(v * 255.0f));
}
}  // namespace

Sprite::Sprite() : m_id(++nextSpriteId) {}

bool Sprite::IsValid() const {
    return width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height) * 4u;
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, int width, int height, std::vector<uint8_t> pixels,
                                       float pixelsPerUnit) {
    // The sign checks come first because the casts to size_t would turn a negative size into a
    // huge one. At the 16384 limit the product is 2^30 bytes, which fits even a 32-bit size_t.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        pixels.size() != size_t(width) * size_t(height) * 4u) {
        Debug::LogError("Sprite \"" + name + "\": " + std::to_string(pixels.size()) + " bytes do not make a " +
                        std::to_string(width) + "x" + std::to_string(height) + " RGBA picture");
        return nullptr;
    }
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Debug::LogWarning("Sprite \"" + name + "\": pixels per unit must be positive; using 100");
        pixelsPerUnit = 100.0f;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->path = s->name;
    s->width = width;
    s->height = height;
    s->pixels = std::move(pixels);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::Solid(std::string name, int width, int height, Color color) {
    // Bad sizes go to Create with no pixels, which logs and returns null before a buffer is
    // allocated here.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return Create(std::move(name), width, height, {});
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4u);
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < px.size(); ++i) px[i] = rgba[i & 3];
    return Create(std::move(name), width, height, std::move(px));
}

}  // namespace Engine
