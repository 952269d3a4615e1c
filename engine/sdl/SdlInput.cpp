/*
 * Turns SDL mouse, touch and key events into calls that queue input for the engine. Handle
 * converts positions to screen pixels with the origin at the bottom left. The left mouse button
 * and each touching finger hold a slot from press to release, and the slot's index is the finger
 * id the engine sees. Moves and releases are passed on only if their slot is found, so a press
 * that got no slot is ignored to its end.
 */
#include "engine/sdl/SdlInput.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace Engine::Sdl {

Vector2 SdlInput::WindowToScreen(float x, float y) const {
    int w = 0, h = 0;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);
    // Without a usable window size the scale becomes 1, and window pixels are taken as screen
    // pixels.
    if (w <= 0 || h <= 0) {
        w = Screen::width();
        h = Screen::height();
    }
    // SDL counts y downwards and the result counts upwards. With a 400x800 window on an 800x1600
    // screen, the mouse at (0, 0) gives (1, 1599).
    const float sx = float(Screen::width()) / float(w), sy = float(Screen::height()) / float(h);
    // The centre of the window pixel, so both axes map the same way round.
    return {(x + 0.5f) * sx, float(Screen::height()) - (y + 0.5f) * sy};
}

// SDL gives touches as fractions of the window, so its size isn't needed: (0.25, 0.25) on an
// 800x1600 screen becomes (200, 1200).
Vector2 SdlInput::TouchToScreen(float x, float y) {
    return {x * float(Screen::width()), (1.0f - y) * float(Screen::height())};
}

int SdlInput::FindSlot(bool mouse, SDL_TouchID touch, SDL_FingerID finger) const {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        // There is at most one mouse slot, so its ids are not compared. A finger must match in
        // both ids, since two touch devices may use the same finger id.
        if (s.used && s.mouse == mouse && (mouse || (s.touch == touch && s.finger == finger))) return int(i);
    }
    return -1;
}

int SdlInput::TakeSlot(bool mouse, SDL_TouchID touch, SDL_FingerID finger) {
    // A second press without a release in between gets the slot it already has, so one finger
    // never holds two.
    int found = FindSlot(mouse, touch, finger);
    if (found >= 0) return found;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].used) {
            m_slots[i] = Slot{true, mouse, touch, finger};
            return int(i);
        }
    return -1;  // more fingers than the engine follows
}

int SdlInput::heldCount() const {
    int n = 0;
    for (const Slot& s : m_slots) n += s.used ? 1 : 0;
    return n;
}

// Ends every held press as cancelled, not as released. With the slots cleared, the release that
// SDL may still send later finds none and is dropped.
void SdlInput::CancelAll() {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].used) {
            Input::QueueFingerCancel(int(i));
            m_slots[i] = Slot{};
        }
}

KeyCode SdlInput::MapKey(SDL_Keycode key, SDL_Scancode scancode) {
    // Tested first, so that the back button acts as Escape whatever key code comes with it.
    if (scancode == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;
    // Relies on both enums listing these keys in unbroken order: SDLK_c lies 2 after SDLK_a and
    // becomes A + 2. The digits and function keys work the same way.
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::A) + int(key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + int(key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// Returns true for every event of the types listed here, even when it is dropped, and false for
// other types.
bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // a touch, already counted
            Vector2 p = WindowToScreen(float(e.button.x), float(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down) {
                    // The mouse has no touch ids, so zeros fill their place.
                    int id = TakeSlot(true, 0, 0);
                    if (id >= 0) Input::QueueFingerDown(id, p);
                } else {
                    int id = FindSlot(true, 0, 0);
                    if (id >= 0) {
                        // The release is queued before the slot is cleared, so a new press that
                        // takes over the same id always comes after it.
                        Input::QueueFingerUp(id, p);
                        m_slots[size_t(id)] = Slot{};
                    }
                }
            } else {
                // The right button is 1 and the middle one 2; the left one never gets here, as it
                // acts as a finger. Further buttons are swallowed.
                int button = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                if (button < 0) return true;
                if (down)
                    Input::QueueMouseDown(button, p);
                else
                    Input::QueueMouseUp(button, p);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            int id = FindSlot(true, 0, 0);
            // The slot exists only while the left button is down, so moving the mouse without it
            // queues nothing.
            if (id >= 0) Input::QueueFingerMove(id, WindowToScreen(float(e.motion.x), float(e.motion.y)));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, already counted
            Vector2 p = TouchToScreen(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                int id = TakeSlot(false, e.tfinger.touchId, e.tfinger.fingerId);
                if (id >= 0) Input::QueueFingerDown(id, p);
            } else {
                int id = FindSlot(false, e.tfinger.touchId, e.tfinger.fingerId);
                // Reached by a finger that found every slot taken, or whose press was cancelled by
                // CancelAll.
                if (id < 0) return true;
                if (e.type == SDL_FINGERMOTION) {
                    Input::QueueFingerMove(id, p);
                } else {
                    Input::QueueFingerUp(id, p);
                    m_slots[size_t(id)] = Slot{};
                }
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system repeats a held key; only the first press counts, so each press queues one
            // key down.
            if (e.key.repeat) return true;
            KeyCode k = MapKey(e.key.keysym.sym, e.key.keysym.scancode);
            if (k == KeyCode::None) return true;
            if (e.type == SDL_KEYDOWN)
                Input::QueueKeyDown(k);
            else
                Input::QueueKeyUp(k);
            return true;
        }
        default: return false;
    }
}

}  // namespace Engine::Sdl
