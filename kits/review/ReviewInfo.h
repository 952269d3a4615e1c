#pragma once
#include <cstdint>

namespace Review {

// What a successful request for review information hands out: a ticket for one launch of
// the review flow. A ticket launches once; a second launch with it fails.
class ReviewInfo {
public:
    explicit ReviewInfo(uint64_t id) : m_id(id) {}
    uint64_t id() const { return m_id; }

private:
    uint64_t m_id;
};

}  // namespace Review
