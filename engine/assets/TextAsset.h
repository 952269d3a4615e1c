#pragma once
#include <string>

#include "engine/assets/Asset.h"

namespace Engine {

// The contents of a text or data file in the asset folder, as loaded (bytes kept as they
// are; no encoding conversion).
class TextAsset : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::string text_) : text(std::move(text_)) {}

    std::string text;
    const std::string& bytes() const { return text; }
};

}  // namespace Engine
