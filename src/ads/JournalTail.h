#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Follows one JSON-lines journal in the data folder: each Poll hands over the complete lines
// appended since the last one (a line still being written waits for its newline). A file that
// is gone or shorter than before (a new data folder, a new run) is followed again from its
// start. Reading only; main thread.
class JournalTail {
public:
    explicit JournalTail(std::string fileName) : m_fileName(std::move(fileName)) {}

    // Appends the new complete lines to `out`; returns how many.
    size_t Poll(std::vector<std::string>& out);
    const std::string& fileName() const { return m_fileName; }

private:
    std::string m_fileName;
    std::string m_path;
    uint64_t m_offset = 0;
    std::string m_partial;
};
