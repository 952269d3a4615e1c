#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace Engine::Sdl {

// Turns SDL's mouse, touch and keyboard events into the engine's queued input.
//
// The game is played with fingers, so the mouse's left button is a finger: pressed, dragged
// and lifted, it queues finger events (finger 0 when no screen is touched), and the engine's
// pointer events and multi-touch switch apply to it as to any finger. The right and middle
// buttons stay mouse buttons. SDL's doubles are dropped: mouse events that SDL makes from
// touches (SDL_TOUCH_MOUSEID), and finger events it makes from the mouse (SDL_MOUSE_TOUCHID,
// with SDL_HINT_MOUSE_TOUCH_EVENTS), so each press counts once.
//
// Positions become the engine's screen pixels (origin bottom-left, y up) through the window's
// size and Screen's size. Escape (and the Android back key) is KeyCode::Escape, the back key.
class SdlInput {
public:
    // The window whose coordinates mouse events are in (its size is read at each event).
    void SetWindow(SDL_Window* window) { m_window = window; }
    // Queues what the event means; false for events that are not input.
    bool Handle(const SDL_Event& event);
    // Lifts every finger held (focus lost: the lift would never arrive).
    void CancelAll();

    // Window coordinates (pixels of the window, top-left origin) to the engine's screen.
    Vector2 WindowToScreen(float x, float y) const;
    // SDL's normalised touch position (0..1, top-left origin) to the engine's screen.
    static Vector2 TouchToScreen(float x, float y);
    static KeyCode MapKey(SDL_Keycode key, SDL_Scancode scancode);

    // Fingers held now (the mouse's left button included).
    int heldCount() const;

private:
    struct Slot {
        bool used = false;
        bool mouse = false;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
    };
    int FindSlot(bool mouse, SDL_TouchID touch, SDL_FingerID finger) const;
    int TakeSlot(bool mouse, SDL_TouchID touch, SDL_FingerID finger);

    SDL_Window* m_window = nullptr;
    std::array<Slot, 10> m_slots{};
};

}  // namespace Engine::Sdl
