#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The consent framework's TC string, version 2: the core segment, which carries what the
// user chose (purpose consents, legitimate-interest transparency, special features, vendor
// consents, publisher restrictions) as a bit string written in URL-safe base64 without
// padding. Segments after the core (after a '.') are passed over by the decoder; the encoder
// writes the core alone.
//
// Decoding checks every field against the bits that are there and the ranges the format
// allows, so any text is safe to feed it: bad input gives false and a message naming the
// field, never a crash or an unbounded allocation (vendor ids are at most 65535).
namespace ConsentKit {

struct TcPublisherRestriction {
    int purposeId = 0;        // 6 bits
    int restrictionType = 0;  // 2 bits
    // Vendor id ranges, first and last inclusive (a single vendor has first == last).
    std::vector<std::pair<int, int>> vendorRanges;
    bool operator==(const TcPublisherRestriction&) const = default;
};

struct TcCore {
    int version = 2;
    // Deciseconds since the Unix epoch, as the format stores them.
    int64_t created = 0;
    int64_t lastUpdated = 0;
    int cmpId = 0;
    int cmpVersion = 0;
    int consentScreen = 0;
    std::string consentLanguage = "EN";  // two letters A-Z
    int vendorListVersion = 0;
    int tcfPolicyVersion = 2;
    bool isServiceSpecific = true;
    bool useNonStandardTexts = false;
    std::bitset<12> specialFeatureOptIns;  // bit 0 is special feature 1
    std::bitset<24> purposesConsent;       // bit 0 is purpose 1
    std::bitset<24> purposesLITransparency;
    bool purposeOneTreatment = false;
    std::string publisherCC = "AA";
    // Sorted, distinct vendor ids from 1 to 65535.
    std::vector<int> vendorConsents;
    std::vector<int> vendorLegitimateInterests;
    std::vector<TcPublisherRestriction> publisherRestrictions;

    bool operator==(const TcCore&) const = default;

    // Purposes 1 to 10 as ten characters '0'/'1', purpose 1 first (what the framework keeps in
    // the application preferences next to the string).
    std::string PurposeConsentsText() const;
    // Sets purposes 1 to 10 from such text; false (nothing changes) unless it is ten '0'/'1'.
    bool SetPurposeConsentsText(std::string_view text);
};

// Writes the core segment. False with a message when a field does not fit its bits.
bool EncodeTcString(const TcCore& core, std::string& out, std::string& error);
// Reads the core segment of `text`. False with a message naming the field on bad input.
bool DecodeTcString(std::string_view text, TcCore& out, std::string& error);

}  // namespace ConsentKit
