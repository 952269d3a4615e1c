/*
 * Keeps one list of played haptics and one presenter callback for the whole process. Play records
 * the type with the engine's unscaled time, logs it and then calls the presenter, while the other
 * calls read, count or clear the same list. There is no locking, so calls must not overlap between
 * threads.
 */
#include "kits/haptics/Haptics.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Haptics {
namespace {
std::vector<PlayedHaptic>& PlayedList() {
    static std::vector<PlayedHaptic> list;
    return list;
}
std::function<void(HapticType)>& Presenter() {
    static std::function<void(HapticType)> presenter;
    return presenter;
}
}  // namespace

const char* ToString(HapticType type) {
    switch (type) {
        case HapticType::Selection: return "Selection";
        case HapticType::Success: return "Success";
        case HapticType::Warning: return "Warning";
        case HapticType::Failure: return "Failure";
        case HapticType::LightImpact: return "LightImpact";
        case HapticType::MediumImpact: return "MediumImpact";
        case HapticType::HeavyImpact: return "HeavyImpact";
        case HapticType::RigidImpact: return "RigidImpact";
        case HapticType::SoftImpact: return "SoftImpact";
    }
    return "Unknown";
}

// The second argument is left unnamed because it has no effect here.
void HapticController::Play(HapticType type, bool) {
    PlayedList().push_back({type, Engine::Runtime::Get().unscaledTime()});
    Engine::Debug::Log(std::string("Haptic: ") + ToString(type));
    // Calling an empty std::function throws, so this test is what makes a null presenter work.
    if (Presenter()) Presenter()(type);
}

// This is the live list: a later Play may move its elements, so don't keep iterators or element
// references.
const std::vector<PlayedHaptic>& HapticController::Played() { return PlayedList(); }
void HapticController::ClearPlayed() { PlayedList().clear(); }
int HapticController::Count(HapticType type) {
    return int(std::count_if(PlayedList().begin(), PlayedList().end(), [type](auto& p) { return p.type == type; }));
}
void HapticController::SetPresenter(std::function<void(HapticType)> presenter) { Presenter() = std::move(presenter); }

}  // namespace Haptics
