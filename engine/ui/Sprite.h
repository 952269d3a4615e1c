#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"

namespace Engine {

// A picture for interface images: RGBA8 pixels, rows from the top, made by code (the project
// generates its sprites) or by an asset loader.
class Sprite : public Asset {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA, row-major from the top row
    float pixelsPerUnit = 100.0f;

    // A sprite of the given pixels; null (with a logged error) when the sizes and the pixel
    // count disagree, so a broken picture never reaches the renderer.
    static std::shared_ptr<Sprite> Create(std::string name, int width, int height, std::vector<uint8_t> pixels,
                                          float pixelsPerUnit = 100.0f);
    // A sprite of one colour.
    static std::shared_ptr<Sprite> Solid(std::string name, int width, int height, Color color);

    bool IsValid() const;
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    // Distinct for every sprite made in this process, so a renderer can key its textures on it.
    uint64_t id() const { return m_id; }

    Sprite();

private:
    uint64_t m_id;
};

}  // namespace Engine
