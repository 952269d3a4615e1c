#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// The first-ad-launch timer experiment: puts the player in one of four groups, stored as the
// int "TimerAdValuesTest", and gives the group its first-ad cool-down.
//
// The group, by the ads switch FirstAdLaunchTest: 0 -> 0; 2, 3, 4 -> 1, 2, 3 (forced); any
// other switch keeps a stored group 1-3, else draws it from the game-analytics service's
// remote value "FirstAdLaunch" ("", "0" -> 0; "1"-"3" -> 1-3; other text stores nothing; a
// configuration that is not ready -> 0). A drawn group 1-3 sticks across runs; group 0 is
// drawn again every time.
//
// When it runs: in the Gameplay scene, before the HUD starts the first-ad cool-down (this
// component starts before the HUD). What a group changes: group 0 is the control and keeps
// the cool-down of AppConstants::FirstAdLaunchTimer (built-in or the remote
// "FirstAdLaunchTimer"); groups 1-3 set it to groupCoolDownSeconds[group - 1], again after the
// game's remote values arrive so that the remote key cannot undo the group. Each run reports
// its group once as a custom event of kind Extras: "TimerAdValuesTest", "Group<n>".
class NewABTestScript : public Engine::Component {
public:
    static inline Engine::Handle<NewABTestScript> instance;
    static constexpr const char* StoredKey = "TimerAdValuesTest";

    // First-ad cool-down in seconds of groups 1, 2 and 3.
    std::array<int64_t, 3> groupCoolDownSeconds = {10, 30, 60};

    void FirstAdLaunchTimerTest();
    // The stored group, 0 when none or out of range.
    static int32_t StoredGroup();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void ApplyGroup();
    bool m_reported = false;
};
