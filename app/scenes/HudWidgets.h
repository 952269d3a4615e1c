#pragma once
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
}  // namespace Engine

// Small builders for the HUD and the dialogs: an interface object placed by its anchors, an
// image, a label, a button. Layout units are those of a 540 x 960 portrait screen; canvases
// scale with the screen's height, so the width in units follows the screen's shape.
namespace HudWidgets {

constexpr float kReferenceWidth = 540.0f;
constexpr float kReferenceHeight = 960.0f;

// A child pinned at `anchor` of its parent (a point anchor), `size` units, its pivot at
// `pivot`, moved by `position` from the anchor.
Engine::GameObject* Node(const char* name, Engine::GameObject* parent, Engine::Vector2 anchor, Engine::Vector2 size,
                         Engine::Vector2 position = {}, Engine::Vector2 pivot = {0.5f, 0.5f});
// A child that fills its parent.
Engine::GameObject* Fill(const char* name, Engine::GameObject* parent);
// A root canvas that scales with the screen's height, sorted at `order`.
Engine::GameObject* Canvas(const char* name, int order);

Engine::Image* AddImage(Engine::GameObject* go, std::shared_ptr<Engine::Sprite> sprite, Engine::Color color,
                        bool raycastTarget);
Engine::Text* AddText(Engine::GameObject* go, const std::string& text, int fontSize, Engine::Color color, bool bold,
                      Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
// A button whose target graphic is the image on the same object.
Engine::Button* AddButton(Engine::GameObject* go);
// A rounded button with a label, `fill` coloured.
Engine::Button* LabelButton(const char* name, Engine::GameObject* parent, Engine::Vector2 anchor, Engine::Vector2 size,
                            Engine::Vector2 position, const std::string& label, Engine::Color fill, Engine::Color labelColor);

}  // namespace HudWidgets
