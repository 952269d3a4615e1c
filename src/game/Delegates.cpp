/*
 * Empties each event in turn; an event left out would keep its listeners across a restart.
 */
#include "src/game/Delegates.h"

void Delegates::ClearAll() {
    OnGameStartEvent.Clear();
    OnGameRestartEvent.Clear();
    OnLevelCompleteEvent.Clear();
    OnLevelFailedEvent.Clear();
    OnHintShown.Clear();
    OnHintHide.Clear();
    OnRemoteValuesFetched.Clear();
    OnSoundAudioToggle.Clear();
    OnMusicAudioToggle.Clear();
}
