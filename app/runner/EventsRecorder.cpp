/*
 * Turns game events into JSON lines by adding one handler per event to the static delegates. Open
 * fills m_ids in a fixed order that Close follows to unsubscribe, and a non-null m_file marks the
 * handlers as in place. The handlers hold this recorder's address, so it must stay where it is
 * until Close or the destructor has removed them.
 */
#include "app/runner/EventsRecorder.h"

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "src/game/Delegates.h"

bool EventsRecorder::Open(const std::string& path) {
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        Engine::Debug::LogError("Cannot write the events file " + path);
        return false;
    }
    int i = 0;
    // Slots 0 to 6 go to the seven events without an argument, 7 and 8 to the toggles; a new event
    // needs the same slot in Close and a larger m_ids.
    auto plain = [&](Engine::Action<>& ev, const char* name) { m_ids[i++] = ev.Add([this, name] { Write(name, nullptr); }); };
    plain(Delegates::OnGameStartEvent, "OnGameStartEvent");
    plain(Delegates::OnGameRestartEvent, "OnGameRestartEvent");
    plain(Delegates::OnLevelCompleteEvent, "OnLevelCompleteEvent");
    plain(Delegates::OnLevelFailedEvent, "OnLevelFailedEvent");
    plain(Delegates::OnHintShown, "OnHintShown");
    plain(Delegates::OnHintHide, "OnHintHide");
    plain(Delegates::OnRemoteValuesFetched, "OnRemoteValuesFetched");
    m_ids[i++] = Delegates::OnSoundAudioToggle.Add([this](bool b) { Write("OnSoundAudioToggle", b ? "true" : "false"); });
    m_ids[i++] = Delegates::OnMusicAudioToggle.Add([this](bool b) { Write("OnMusicAudioToggle", b ? "true" : "false"); });
    return true;
}

void EventsRecorder::Close() {
    if (!m_file) return;
    Engine::Action<>* plain[] = {&Delegates::OnGameStartEvent, &Delegates::OnGameRestartEvent,
                                 &Delegates::OnLevelCompleteEvent, &Delegates::OnLevelFailedEvent,
                                 &Delegates::OnHintShown, &Delegates::OnHintHide, &Delegates::OnRemoteValuesFetched};
    for (int i = 0; i < 7; ++i) plain[i]->Remove(m_ids[i]);
    Delegates::OnSoundAudioToggle.Remove(m_ids[7]);
    Delegates::OnMusicAudioToggle.Remove(m_ids[8]);
    std::fclose(m_file);
    m_file = nullptr;
}

void EventsRecorder::Write(const char* event, const char* arg) {
    if (!m_file) return;
    const Engine::Runtime& rt = Engine::Runtime::Get();
    // arg goes in without quotes, so "true" becomes a JSON boolean.
    if (arg)
        std::fprintf(m_file, "{\"t\": %.4f, \"frame\": %lld, \"event\": \"%s\", \"arg\": %s}\n", rt.time(),
                     static_cast<long long>(rt.frameCount()), event, arg);
    else
        std::fprintf(m_file, "{\"t\": %.4f, \"frame\": %lld, \"event\": \"%s\"}\n", rt.time(),
                     static_cast<long long>(rt.frameCount()), event);
    // Flushing hands the line to the system at once, so a crash later in the run does not lose it.
    std::fflush(m_file);
    ++m_written;
}
