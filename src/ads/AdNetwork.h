#pragma once
#include <cstdint>
#include <string_view>

// The ad networks the ads layer knows. `ironSource` has no adapter and is never produced.
enum class AdNetwork : int32_t {
    Admob = 0,     // the primary ad network
    Applovin = 1,  // the mediation network
    ironSource = 2,
};

constexpr std::string_view ToString(AdNetwork network) {
    switch (network) {
        case AdNetwork::Admob: return "Admob";
        case AdNetwork::Applovin: return "Applovin";
        case AdNetwork::ironSource: return "ironSource";
    }
    return "Unknown";
}
