#pragma once
#include "engine/core/Action.h"

// The game's events hub: parts of the game tell each other what happened without holding
// references to each other. Each event is a multicast list of (object, method) pairs, raised
// on the main thread; raising an empty list does nothing.
class Delegates {
public:
    static inline Engine::Action<> OnGameStartEvent;
    static inline Engine::Action<> OnGameRestartEvent;
    static inline Engine::Action<> OnLevelCompleteEvent;
    static inline Engine::Action<> OnLevelFailedEvent;
    static inline Engine::Action<> OnHintShown;
    static inline Engine::Action<> OnHintHide;
    static inline Engine::Action<> OnRemoteValuesFetched;
    // The argument is the muted state: true when the sound (or music) has just been turned off.
    static inline Engine::Action<bool> OnSoundAudioToggle;
    static inline Engine::Action<bool> OnMusicAudioToggle;

    // Empties every list, as at a fresh launch (tests and the headless runner's restarts).
    static void ClearAll();
};
