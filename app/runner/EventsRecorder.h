#pragma once
#include <cstdio>
#include <string>

// Writes every raise of the events hub as one JSON line:
//   {"t": 1.2333, "frame": 74, "event": "OnLevelCompleteEvent"}
// with "arg" for the two mute toggles. It subscribes to every event when opened, so it
// must be opened before the scene starts.
class EventsRecorder {
public:
    bool Open(const std::string& path);
    void Close();
    ~EventsRecorder() { Close(); }
    int written() const { return m_written; }

private:
    void Write(const char* event, const char* arg);
    std::FILE* m_file = nullptr;
    int m_written = 0;
    int m_ids[9] = {};
};
