#pragma once
#include <array>
#include <cstring>

namespace Engine {

// Identity of a member-function pointer, so that callbacks can be found again by
// (object, method) the way they were registered.
struct MethodKey {
    std::array<unsigned char, 16> bytes{};

    template <class M>
    static MethodKey Of(M method) {
        static_assert(sizeof(M) <= 16, "member pointer larger than expected");
        MethodKey key;
        std::memcpy(key.bytes.data(), &method, sizeof(M));
        return key;
    }
    bool operator==(const MethodKey&) const = default;
};

}  // namespace Engine
