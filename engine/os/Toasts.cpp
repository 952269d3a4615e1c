/*
 * Works out from the engine's clock when a toast is on screen, without running timers. Show fixes
 * a toast's start time once and appends it to the history; the queries compare the stored times
 * with the present, so nothing needs updating as toasts come and go. One mutex guards the shared
 * state, and whatever depends on the present goes through Now first, which may void the old
 * timetable.
 */
#include "engine/os/Toasts.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Engine {
namespace {
struct ToastState {
    std::mutex mutex;
    std::deque<Toasts::Toast> history;
    double queueEnd = -1;  // real time at which the last queued toast goes
    double lastNow = 0;
    size_t firstCurrent = 0;  // history entries before this belong to an earlier world's clock
};
ToastState& State() {
    static ToastState state;
    return state;
}
// The engine's real time; a clock that went backwards means a fresh world (tests), whose
// screen shows nothing of the old one. Called with the lock held.
double Now(ToastState& s) {
    double now = Runtime::Get().realtimeSinceStartup();
    if (now < s.lastNow) {
        s.queueEnd = -1;
        // The old entries stay in the history, but the queries for the present start after them,
        // since their times mean nothing on the new clock.
        s.firstCurrent = s.history.size();
    }
    s.lastNow = now;
    return now;
}
}  // namespace

void Toasts::Show(const std::string& text, bool isLong) {
    ToastState& s = State();
    Toast toast;
    toast.text = text;
    toast.isLong = isLong;
    toast.duration = isLong ? LongDuration : ShortDuration;
    {
        std::lock_guard lock(s.mutex);
        double now = Now(s);
        // A short toast asked for at 10 runs from 10 to 12; a long one asked for at 11 then runs
        // from 12 to 15.5. After an idle spell queueEnd lies in the past and now wins.
        toast.shownAt = std::max(now, s.queueEnd);
        s.queueEnd = toast.endsAt();
        s.history.push_back(toast);
        while (s.history.size() > HistoryLimit) {
            s.history.pop_front();
            // Dropping the front entry shifts the indices down by one, so the mark moves with
            // them.
            if (s.firstCurrent > 0) --s.firstCurrent;
        }
    }
    Debug::Log(std::string("Toast (") + (isLong ? "long" : "short") + "): " + text);
}

std::vector<Toasts::Toast> Toasts::Active() {
    ToastState& s = State();
    std::lock_guard lock(s.mutex);
    double now = Now(s);
    std::vector<Toast> out;
    // The end is exclusive: at exactly 12, a toast ending at 12 is gone and the next one shows.
    for (size_t i = s.firstCurrent; i < s.history.size(); ++i)
        if (s.history[i].shownAt <= now && now < s.history[i].endsAt()) out.push_back(s.history[i]);
    return out;
}

bool Toasts::Current(Toast& out) {
    ToastState& s = State();
    std::lock_guard lock(s.mutex);
    double now = Now(s);
    for (size_t i = s.firstCurrent; i < s.history.size(); ++i)
        if (s.history[i].shownAt <= now && now < s.history[i].endsAt()) {
            const Toast& t = s.history[i];
            out.text.assign(t.text);
            out.isLong = t.isLong;
            out.shownAt = t.shownAt;
            out.duration = t.duration;
            return true;
        }
    return false;
}

std::vector<Toasts::Toast> Toasts::Pending() {
    ToastState& s = State();
    std::lock_guard lock(s.mutex);
    double now = Now(s);
    std::vector<Toast> out;
    for (size_t i = s.firstCurrent; i < s.history.size(); ++i)
        if (now < s.history[i].endsAt()) out.push_back(s.history[i]);
    return out;
}

std::vector<Toasts::Toast> Toasts::History() {
    ToastState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.history.begin(), s.history.end()};
}

void Toasts::Clear() {
    ToastState& s = State();
    std::lock_guard lock(s.mutex);
    s.history.clear();
    s.queueEnd = -1;
    s.firstCurrent = 0;
    // From zero, the next clock reading isn't mistaken for a step backwards.
    s.lastNow = 0;
}

}  // namespace Engine
