// TC strings both ways from arbitrary bytes. As text: the decoder refuses it with a reason or
// reads a core that the encoder writes again and that reads back the same. As fields: a core
// made of the bytes is refused with a reason or written as URL-safe base64 that decodes to
// exactly that core. The consent choices and the "consent" profile section come along.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kits/consent/ConsentProfile.h"
#include "kits/consent/TcString.h"

namespace {

using ConsentKit::TcCore;

// Deals out the fuzz input as numbers, front to back. Past the end it yields zero bytes, so even
// an empty input builds a whole core.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Take(int bits) {
        uint64_t v = 0;
        // Consumes whole bytes, most significant first, then masks the surplus: Take(12) would use
        // two bytes and keep the low 12 bits. A 64-bit request skips the mask, since shifting by
        // 64 is undefined.
        for (int i = 0; i < bits; i += 8) v = (v << 8) | (m_pos < m_size ? m_data[m_pos++] : 0);
        return bits >= 64 ? v : v & ((uint64_t(1) << bits) - 1);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Compares the decoded cores rather than the two strings, so the input may spell the same core
// differently from the encoder.
void CheckText(std::string_view text) {
    TcCore core;
    std::string error;
    if (!ConsentKit::DecodeTcString(text, core, error)) {
        if (error.empty()) std::abort();
        return;
    }
    std::string again;
    if (!ConsentKit::EncodeTcString(core, again, error)) std::abort();  // whatever was read can be written
    TcCore back;
    if (!ConsentKit::DecodeTcString(again, back, error) || !(back == core)) std::abort();
}

// The order of the Take calls decides which input byte feeds which field; changing it gives saved
// inputs a different meaning. Several ranges overshoot on purpose of reaching the encoder's
// refusals as well as its successes.
void CheckFields(const uint8_t* data, size_t size) {
    Bytes b(data, size);
    TcCore c;
    c.version = int(b.Take(8) % 4);
    // Five bytes masked to 37 bits, one more than the 36 a TC string has for a time, so values too
    // large for the field occur too.
    c.created = int64_t(b.Take(40) & ((uint64_t(1) << 37) - 1));
    c.lastUpdated = int64_t(b.Take(40) & ((uint64_t(1) << 37) - 1));
    c.cmpId = int(b.Take(16) % 5000);
    c.cmpVersion = int(b.Take(16) % 5000);
    c.consentScreen = int(b.Take(8));
    // The first character runs two past 'Z', to '[' and '\', while the second stays within A to Z.
    // Braces fix the order of the two reads.
    c.consentLanguage = {char('A' + b.Take(8) % 28), char('A' + b.Take(8) % 26)};
    c.vendorListVersion = int(b.Take(16));
    c.tcfPolicyVersion = int(b.Take(8) % 70);
    c.isServiceSpecific = b.Take(8) & 1;
    c.useNonStandardTexts = b.Take(8) & 1;
    c.specialFeatureOptIns = std::bitset<12>(b.Take(16));
    c.purposesConsent = std::bitset<24>(b.Take(24));
    c.purposesLITransparency = std::bitset<24>(b.Take(24));
    c.purposeOneTreatment = b.Take(8) & 1;
    int id = 0;
    // Steps may be 0, so ids can repeat or start at 0, and 39 steps of up to 2999 can pass 65535.
    // The legitimate-interest ids below step by at least 1, so they strictly ascend.
    for (int n = int(b.Take(8) % 40); n > 0; --n) c.vendorConsents.push_back(id += int(b.Take(16) % 3000));
    id = 0;
    for (int n = int(b.Take(8) % 20); n > 0; --n) c.vendorLegitimateInterests.push_back(id += 1 + int(b.Take(8)));
    for (int n = int(b.Take(8) % 3); n > 0; --n) {
        ConsentKit::TcPublisherRestriction p;
        p.purposeId = int(b.Take(8) % 70);
        p.restrictionType = int(b.Take(8) % 5);
        for (int k = int(b.Take(8) % 4); k > 0; --k) {
            const int first = int(b.Take(16));
            // The end lies between first - 8 and first + 247, which makes reversed ranges as well
            // as ordinary ones.
            p.vendorRanges.push_back({first, first + int(b.Take(8)) - 8});
        }
        c.publisherRestrictions.push_back(p);
    }
    std::string text, error;
    if (!ConsentKit::EncodeTcString(c, text, error)) {
        if (error.empty()) std::abort();
        return;
    }
    // The alphabet has no '=' or '.', so padding or a second segment would fail here.
    if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") != std::string::npos)
        std::abort();
    TcCore back;
    if (!ConsentKit::DecodeTcString(text, back, error) || !(back == c)) std::abort();
}

}  // namespace

// The same bytes serve three independent checks: as TC text, as raw field values and as a JSON
// profile section.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckFields(data, size);
    const nlohmann::json section =
        nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (!section.is_discarded()) {
        ConsentKit::ConsentProfile profile;
        // A recognisable value set beforehand shows whether a refused Read changed the profile.
        profile.purposes = "0101010101";
        std::string error;
        if (ConsentKit::ConsentProfile::Read(section, profile, error)) {
            if (profile.purposes.size() != 10 || profile.answerAfter < 0 || profile.updateLatency > 3600) std::abort();
        } else if (error.empty() || profile.purposes != "0101010101") {
            std::abort();
        }
    }
    return 0;
}
