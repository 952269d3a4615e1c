/*
 * Reads the bytes a journal has gained since the last call and cuts them at newlines, carrying the
 * unfinished end over in m_partial.
 */
#include "src/ads/JournalTail.h"

#include <filesystem>
#include <fstream>

#include "kits/services/Journal.h"

size_t JournalTail::Poll(std::vector<std::string>& out) {
    const std::string path = Services::Journal::PathOf(m_fileName);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || path != m_path || size < m_offset) {
        m_path = path;
        m_offset = 0;
        m_partial.clear();
        if (ec) return 0;
    }
    if (size == m_offset) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    in.seekg(std::streamoff(m_offset));
    std::string chunk(size_t(size - m_offset), '\0');
    in.read(chunk.data(), std::streamsize(chunk.size()));
    chunk.resize(size_t(in.gcount()));
    // Advances by what was really read, so a short read is continued by the next call.
    m_offset += chunk.size();
    size_t added = 0;
    size_t start = 0;
    for (size_t i = 0; i < chunk.size(); ++i) {
        if (chunk[i] != '\n') continue;
        m_partial.append(chunk, start, i - start);
        if (!m_partial.empty()) {
            out.push_back(std::move(m_partial));
            ++added;
        }
        m_partial.clear();
        start = i + 1;
    }
    // A chunk "ab\ncd" hands over "ab" and keeps "cd" here until its newline arrives; blank lines
    // are dropped.
    m_partial.append(chunk, start, std::string::npos);
    return added;
}
