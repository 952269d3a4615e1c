#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A label drawn in its rectangle.
class Text : public Graphic {
public:
    Text() { color = {0.19607843f, 0.19607843f, 0.19607843f, 1.0f}; }

    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float lineSpacing = 1.0f;
};

}  // namespace Engine
