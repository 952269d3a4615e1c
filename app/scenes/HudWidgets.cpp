/*
 * Builds interface objects in layers: Node and Fill create the object and set its rectangle, and
 * AddImage, AddText and AddButton put one component on an object that already exists. LabelButton
 * chains them into a complete control, while Canvas makes the root the others hang under. Nothing
 * is stored here; the returned pointers are the caller's only link to what was built.
 */
#include "app/scenes/HudWidgets.h"

#include "app/scenes/ThemeArt.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace HudWidgets {

using Engine::GameObject;

GameObject* Node(const char* name, GameObject* parent, Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 position,
                 Engine::Vector2 pivot) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = Engine::RectTransform::Of(go);
    // Both anchors meet in one point, so sizeDelta is the size itself and does not grow with the
    // parent.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return go;
}

GameObject* Fill(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    Engine::RectTransform::Of(go)->Stretch();
    return go;
}

GameObject* Canvas(const char* name, int order) {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = order;
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // With the height deciding, a 1080 x 1920 screen gets scale 2 and is 540 units wide; a square
    // one is 960 units wide.
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    // The height decides: the level drawing keeps its margins at the top and the bottom in
    // proportion to the height on every screen shape.
    scaler->matchWidthOrHeight = 1.0f;
    Engine::RectTransform::Of(go)->Stretch();
    return go;
}

Engine::Image* AddImage(GameObject* go, std::shared_ptr<Engine::Sprite> sprite, Engine::Color color, bool raycastTarget) {
    auto* image = go->AddComponent<Engine::Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

Engine::Text* AddText(GameObject* go, const std::string& text, int fontSize, Engine::Color color, bool bold,
                      Engine::TextAnchor alignment) {
    auto* label = go->AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    label->alignment = alignment;
    // Text never takes the touch, so a tap on a label reaches the button image beneath it.
    label->raycastTarget = false;
    return label;
}

Engine::Button* AddButton(GameObject* go) {
    auto* button = go->AddComponent<Engine::Button>();
    // The image has to be on the object before this call, because it is looked up here once.
    button->targetGraphic = go->GetComponent<Engine::Image>();
    return button;
}

Engine::Button* LabelButton(const char* name, GameObject* parent, Engine::Vector2 anchor, Engine::Vector2 size,
                            Engine::Vector2 position, const std::string& label, Engine::Color fill, Engine::Color labelColor) {
    GameObject* go = Node(name, parent, anchor, size, position);
    // The sprite is drawn at twice the layout size: a 260 x 76 button gets 520 x 152 pixels, and
    // size.y is then half the sprite's height.
    AddImage(go, ThemeArt::RoundedRect(int(size.x * 2), int(size.y * 2), size.y), fill, true);
    GameObject* text = Fill("Label", go);
    // The font follows the button's height and is cut to a whole number: 76 units give 30.
    AddText(text, label, int(size.y * 0.4f), labelColor, true);
    return AddButton(go);
}

}  // namespace HudWidgets
