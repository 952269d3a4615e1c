/*
 * Writes and reads the core segment as one long row of bits. EncodeTcString checks the fields,
 * appends them to a BitWriter and turns the row into text; DecodeTcString turns the characters
 * back into bits and takes the fields out through a BitReader. The fields carry no tags, so both
 * functions must keep exactly the same order and widths. Both assign `out` only as their last
 * step, so a failure leaves the caller's value as it was.
 */
#include "kits/consent/TcString.h"

#include <algorithm>

namespace ConsentKit {
namespace {

// The largest number that 16 bits hold, the width in which vendor ids are stored.
constexpr int kMaxVendorId = 65535;

class BitWriter {
public:
    void Put(uint64_t value, int bits) {
        // Highest bit first: Put(2, 6) appends 000010. Bits of the value above `bits` are dropped
        // without an error, so callers check the range beforehand.
        for (int i = bits - 1; i >= 0; --i) m_bits.push_back(((value >> i) & 1u) != 0);
    }
    void PutBool(bool b) { m_bits.push_back(b); }
    size_t size() const { return m_bits.size(); }

    std::string Base64Url() const {
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        // Whole bytes first (the format pads the last byte with zeros), then six bits per
        // character, the last group padded with zeros; no '=' padding.
        std::vector<bool> bits = m_bits;
        while (bits.size() % 8 != 0) bits.push_back(false);
        while (bits.size() % 6 != 0) bits.push_back(false);
        // Both paddings can apply to one string: 10 bits grow to 16, then to 18, which gives three
        // characters.
        std::string out;
        out.reserve(bits.size() / 6);
        for (size_t i = 0; i < bits.size(); i += 6) {
            int v = 0;
            for (size_t j = 0; j < 6; ++j) v = (v << 1) | (bits[i + j] ? 1 : 0);
            out.push_back(kAlphabet[v]);
        }
        return out;
    }

private:
    std::vector<bool> m_bits;
};

// Hands out the bits from front to back; m_pos counts those already used.
class BitReader {
public:
    explicit BitReader(std::vector<bool> bits) : m_bits(std::move(bits)) {}
    // False when fewer than `bits` remain; the field name goes into the error.
    bool Get(int bits, uint64_t& value, const char* field, std::string& error) {
        // Checked before the first bit is taken, so a failed Get moves neither m_pos nor `value`.
        if (m_pos + size_t(bits) > m_bits.size()) {
            error = std::string("TC string ends inside ") + field;
            return false;
        }
        value = 0;
        for (int i = 0; i < bits; ++i) value = (value << 1) | (m_bits[m_pos++] ? 1u : 0u);
        return true;
    }

private:
    std::vector<bool> m_bits;
    size_t m_pos = 0;
};

// The inverse of kAlphabet. Other characters give -1, among them '=' and the '+' and '/' of
// ordinary base64.
int Base64UrlValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Stores each letter as 0 to 25 in six bits, so "EN" becomes 4 and 13. The text is checked as a
// whole first, and a bad one writes nothing.
bool PutLetters(BitWriter& w, const std::string& text, const char* field, std::string& error) {
    if (text.size() != 2 || text[0] < 'A' || text[0] > 'Z' || text[1] < 'A' || text[1] > 'Z') {
        error = std::string(field) + ": must be two letters A-Z";
        return false;
    }
    w.Put(uint64_t(text[0] - 'A'), 6);
    w.Put(uint64_t(text[1] - 'A'), 6);
    return true;
}

bool GetLetters(BitReader& r, std::string& text, const char* field, std::string& error) {
    text.clear();
    for (int i = 0; i < 2; ++i) {
        uint64_t v = 0;
        if (!r.Get(6, v, field, error)) return false;
        // Six bits can hold up to 63, so the values 26 to 63 have no letter and are refused.
        if (v > 25) {
            error = std::string(field) + ": letter value " + std::to_string(v) + " is not A-Z";
            return false;
        }
        text.push_back(char('A' + v));
    }
    return true;
}

// True for 0 up to the largest value of that width: 12 bits accept 0 to 4095. The `bits >= 63`
// test stands before the shift so that int64_t(1) is not shifted out of its positive range.
bool Fits(int64_t value, int bits) { return value >= 0 && (bits >= 63 || value < (int64_t(1) << bits)); }

// PutVendors relies on this order: it takes the last id as the highest and walks the list once. A
// duplicate fails the `<=` test; an empty list passes.
bool CheckVendors(const std::vector<int>& ids, const char* field, std::string& error) {
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] < 1 || ids[i] > kMaxVendorId || (i > 0 && ids[i] <= ids[i - 1])) {
            error = std::string(field) + ": vendor ids must be sorted, distinct and 1-65535";
            return false;
        }
    }
    return true;
}

// Maximal runs of consecutive ids.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& ids) {
    // The ids 3, 4, 5, 9 become 3-5 and 9-9. This works in one pass because the ids arrive sorted.
    std::vector<std::pair<int, int>> runs;
    for (int id : ids) {
        if (!runs.empty() && runs.back().second + 1 == id)
            runs.back().second = id;
        else
            runs.push_back({id, id});
    }
    return runs;
}

void PutRanges(BitWriter& w, const std::vector<std::pair<int, int>>& runs) {
    // Twelve bits hold at most 4095 entries, and callers must have checked that, because a larger
    // count would lose its high bits here.
    w.Put(runs.size(), 12);
    for (auto [first, last] : runs) {
        // The flag tells the reader whether a second id follows: a single vendor takes 1 + 16
        // bits, a range 1 + 16 + 16.
        const bool range = last != first;
        w.PutBool(range);
        w.Put(uint64_t(first), 16);
        if (range) w.Put(uint64_t(last), 16);
    }
}

// Must follow the layout of PutRanges: 12 bits for the count, 17 for a single vendor, 33 for a
// range. PutVendors chooses its encoding by this number.
size_t RangesBits(const std::vector<std::pair<int, int>>& runs) {
    size_t bits = 12;
    for (auto [first, last] : runs) bits += first == last ? 17 : 33;
    return bits;
}

// A vendor section: the highest id, then a bit field or a list of ranges, whichever is
// shorter.
bool PutVendors(BitWriter& w, const std::vector<int>& ids, const char* field, std::string& error) {
    if (!CheckVendors(ids, field, error)) return false;
    // The list is sorted, so the last id is the highest. An empty list writes a highest id of 0
    // and a cleared flag, 17 bits with no body.
    const int maxId = ids.empty() ? 0 : ids.back();
    const auto runs = Runs(ids);
    if (runs.size() > 4095) {
        error = std::string(field) + ": too many vendor ranges";
        return false;
    }
    w.Put(uint64_t(maxId), 16);
    // The bit field costs one bit per id up to maxId. Ids 1 to 100 form one run, 12 + 33 = 45 bits
    // against 100, so ranges win; ids 1, 3, 5 need 12 + 51 = 63 bits against 5, so the bit field
    // is used. A tie goes to the bit field.
    const bool useRanges = RangesBits(runs) < size_t(maxId);
    w.PutBool(useRanges);
    if (useRanges) {
        PutRanges(w, runs);
    } else {
        size_t next = 0;
        for (int id = 1; id <= maxId; ++id) {
            // Because the ids are sorted, one index moves through them in step with `id`; no
            // search is needed.
            const bool on = next < ids.size() && ids[next] == id;
            if (on) ++next;
            w.PutBool(on);
        }
    }
    return true;
}

// Replaces `out` with the entries read, in their stored order. A negative maxId would switch the
// upper limit off. On failure `out` may hold the entries read so far.
bool GetRanges(BitReader& r, int maxId, std::vector<std::pair<int, int>>& out, const char* field, std::string& error) {
    uint64_t count = 0;
    if (!r.Get(12, count, field, error)) return false;
    out.clear();
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t isRange = 0, first = 0, last = 0;
        if (!r.Get(1, isRange, field, error) || !r.Get(16, first, field, error)) return false;
        // An entry without the range flag carries one id, so it is kept as first == last.
        last = first;
        if (isRange && !r.Get(16, last, field, error)) return false;
        // Zero is not a vendor id. The test of `last` against maxId also keeps GetVendors inside
        // its flag array, which it indexes by id.
        if (first < 1 || last < first || (maxId >= 0 && last > uint64_t(maxId))) {
            error = std::string(field) + ": vendor range " + std::to_string(first) + "-" + std::to_string(last) +
                    " is out of order or beyond the highest id";
            return false;
        }
        out.push_back({int(first), int(last)});
    }
    return true;
}

bool GetVendors(BitReader& r, std::vector<int>& ids, const char* field, std::string& error) {
    uint64_t maxId = 0, isRange = 0;
    if (!r.Get(16, maxId, field, error) || !r.Get(1, isRange, field, error)) return false;
    ids.clear();
    if (isRange) {
        std::vector<std::pair<int, int>> ranges;
        if (!GetRanges(r, int(maxId), ranges, field, error)) return false;
        // Overlapping ranges are allowed by the format; a flag per id keeps the result
        // distinct and bounded by the highest id.
        std::vector<bool> on(size_t(maxId) + 1, false);
        // Ranges 2-4 and 3-5 set the flags 2 to 5, and the shared ids count once. Entry 0 stays
        // unused, so an id is its own index.
        for (auto [first, last] : ranges)
            for (int id = first; id <= last; ++id) on[size_t(id)] = true;
        // Walking the flags upwards gives sorted ids whatever order the ranges came in, which is
        // what CheckVendors demands if the result is encoded again.
        for (size_t id = 1; id <= maxId; ++id)
            if (on[id]) ids.push_back(int(id));
    } else {
        for (uint64_t id = 1; id <= maxId; ++id) {
            uint64_t bit = 0;
            if (!r.Get(1, bit, field, error)) return false;
            if (bit) ids.push_back(int(id));
        }
    }
    return true;
}

}  // namespace

// Covers the first ten of the 24 purpose bits; purposes 11 to 24 do not show in the text.
std::string TcCore::PurposeConsentsText() const {
    std::string text(10, '0');
    for (int i = 0; i < 10; ++i)
        if (purposesConsent.test(size_t(i))) text[size_t(i)] = '1';
    return text;
}

// The whole text is checked before the first bit changes. Bits 10 to 23 keep their values.
bool TcCore::SetPurposeConsentsText(std::string_view text) {
    if (text.size() != 10 || text.find_first_not_of("01") != std::string_view::npos) return false;
    for (int i = 0; i < 10; ++i) purposesConsent.set(size_t(i), text[size_t(i)] == '1');
    return true;
}

bool EncodeTcString(const TcCore& c, std::string& out, std::string& error) {
    struct Field {
        const char* name;
        int64_t value;
        int bits;
    };
    // The rows stand in the order they are written, since this one table drives both the range
    // check and the writing below.
    const Field numbers[] = {{"version", c.version, 6},
                             {"created", c.created, 36},
                             {"lastUpdated", c.lastUpdated, 36},
                             {"cmpId", c.cmpId, 12},
                             {"cmpVersion", c.cmpVersion, 12},
                             {"consentScreen", c.consentScreen, 6}};
    for (const Field& f : numbers) {
        if (!Fits(f.value, f.bits)) {
            error = std::string(f.name) + ": does not fit in " + std::to_string(f.bits) + " bits";
            return false;
        }
    }
    // Six bits would take a version up to 63, but the layout written here is that of version 2.
    if (c.version != 2) {
        error = "version: only version 2 is written";
        return false;
    }
    // Checked apart from the table because these two come after the language letters in the
    // string.
    if (!Fits(c.vendorListVersion, 12) || !Fits(c.tcfPolicyVersion, 6)) {
        error = "vendorListVersion/tcfPolicyVersion: out of range";
        return false;
    }
    BitWriter w;
    for (const Field& f : numbers) w.Put(uint64_t(f.value), f.bits);
    if (!PutLetters(w, c.consentLanguage, "consentLanguage", error)) return false;
    w.Put(uint64_t(c.vendorListVersion), 12);
    w.Put(uint64_t(c.tcfPolicyVersion), 6);
    w.PutBool(c.isServiceSpecific);
    w.PutBool(c.useNonStandardTexts);
    for (size_t i = 0; i < 12; ++i) w.PutBool(c.specialFeatureOptIns.test(i));
    for (size_t i = 0; i < 24; ++i) w.PutBool(c.purposesConsent.test(i));
    for (size_t i = 0; i < 24; ++i) w.PutBool(c.purposesLITransparency.test(i));
    w.PutBool(c.purposeOneTreatment);
    if (!PutLetters(w, c.publisherCC, "publisherCC", error)) return false;
    // Everything up to here has a fixed width, 213 bits in all. From here on, each position
    // depends on the length of the sections before it.
    if (!PutVendors(w, c.vendorConsents, "vendorConsents", error)) return false;
    if (!PutVendors(w, c.vendorLegitimateInterests, "vendorLegitimateInterests", error)) return false;
    if (c.publisherRestrictions.size() > 4095) {
        error = "publisherRestrictions: too many";
        return false;
    }
    w.Put(c.publisherRestrictions.size(), 12);
    for (const TcPublisherRestriction& p : c.publisherRestrictions) {
        // The purpose may be 0 to 63 and the type 0 to 3. The entry count is checked here because
        // PutRanges does not check it.
        if (!Fits(p.purposeId, 6) || !Fits(p.restrictionType, 2) || p.vendorRanges.size() > 4095) {
            error = "publisherRestrictions: purpose, type or entry count out of range";
            return false;
        }
        // Each range is checked by itself. The list is written as given, neither sorted nor
        // merged, so overlapping entries stay as they are.
        for (auto [first, last] : p.vendorRanges) {
            if (first < 1 || last < first || last > kMaxVendorId) {
                error = "publisherRestrictions: vendor range out of order or beyond 65535";
                return false;
            }
        }
        w.Put(uint64_t(p.purposeId), 6);
        w.Put(uint64_t(p.restrictionType), 2);
        PutRanges(w, p.vendorRanges);
    }
    out = w.Base64Url();
    return true;
}

bool DecodeTcString(std::string_view text, TcCore& out, std::string& error) {
    // Without a '.', find returns npos and substr takes the whole text. A text that starts with
    // '.' has an empty core and fails.
    const std::string_view core = text.substr(0, text.find('.'));
    if (core.empty()) {
        error = "TC string is empty";
        return false;
    }
    std::vector<bool> bits;
    bits.reserve(core.size() * 6);
    for (char ch : core) {
        const int v = Base64UrlValue(ch);
        if (v < 0) {
            if (ch == '=') break;  // tolerated padding ends the segment
            error = "TC string: character '" + std::string(1, ch) + "' is not URL-safe base64";
            return false;
        }
        // Six bits per character, highest first, to match BitWriter. 'C' has the value 2 and gives
        // 000010, which is why a version 2 string starts with C.
        for (int i = 5; i >= 0; --i) bits.push_back(((v >> i) & 1) != 0);
    }
    BitReader r(std::move(bits));
    TcCore c;
    uint64_t v = 0;
    if (!r.Get(6, v, "version", error)) return false;
    // Tested before anything else is read, because the widths and order below hold for version 2
    // alone.
    if (v != 2) {
        error = "version: " + std::to_string(v) + " is not 2";
        return false;
    }
    c.version = int(v);
    // Get fills 64-bit values; the widths used here, at most 36 bits for the times and 12 for the
    // rest, make the casts below lossless.
    uint64_t created = 0, updated = 0, cmpId = 0, cmpVersion = 0, screen = 0, vlv = 0, policy = 0;
    if (!r.Get(36, created, "created", error) || !r.Get(36, updated, "lastUpdated", error) ||
        !r.Get(12, cmpId, "cmpId", error) || !r.Get(12, cmpVersion, "cmpVersion", error) ||
        !r.Get(6, screen, "consentScreen", error))
        return false;
    c.created = int64_t(created);
    c.lastUpdated = int64_t(updated);
    c.cmpId = int(cmpId);
    c.cmpVersion = int(cmpVersion);
    c.consentScreen = int(screen);
    if (!GetLetters(r, c.consentLanguage, "consentLanguage", error)) return false;
    if (!r.Get(12, vlv, "vendorListVersion", error) || !r.Get(6, policy, "tcfPolicyVersion", error)) return false;
    c.vendorListVersion = int(vlv);
    c.tcfPolicyVersion = int(policy);
    uint64_t b = 0;
    if (!r.Get(1, b, "isServiceSpecific", error)) return false;
    c.isServiceSpecific = b != 0;
    if (!r.Get(1, b, "useNonStandardTexts", error)) return false;
    c.useNonStandardTexts = b != 0;
    for (size_t i = 0; i < 12; ++i) {
        if (!r.Get(1, b, "specialFeatureOptIns", error)) return false;
        c.specialFeatureOptIns.set(i, b != 0);
    }
    for (size_t i = 0; i < 24; ++i) {
        if (!r.Get(1, b, "purposesConsent", error)) return false;
        c.purposesConsent.set(i, b != 0);
    }
    for (size_t i = 0; i < 24; ++i) {
        if (!r.Get(1, b, "purposesLITransparency", error)) return false;
        c.purposesLITransparency.set(i, b != 0);
    }
    if (!r.Get(1, b, "purposeOneTreatment", error)) return false;
    c.purposeOneTreatment = b != 0;
    if (!GetLetters(r, c.publisherCC, "publisherCC", error)) return false;
    if (!GetVendors(r, c.vendorConsents, "vendorConsents", error)) return false;
    if (!GetVendors(r, c.vendorLegitimateInterests, "vendorLegitimateInterests", error)) return false;
    uint64_t restrictions = 0;
    if (!r.Get(12, restrictions, "publisherRestrictions", error)) return false;
    // The count is at most 4095, and the loop also ends at the first entry for which the bits run
    // out.
    for (uint64_t i = 0; i < restrictions; ++i) {
        TcPublisherRestriction p;
        uint64_t purpose = 0, type = 0;
        if (!r.Get(6, purpose, "publisherRestrictions", error) || !r.Get(2, type, "publisherRestrictions", error))
            return false;
        p.purposeId = int(purpose);
        p.restrictionType = int(type);
        // This section stores no highest id of its own, so the limit is the largest id the format
        // can hold.
        if (!GetRanges(r, kMaxVendorId, p.vendorRanges, "publisherRestrictions", error)) return false;
        c.publisherRestrictions.push_back(std::move(p));
    }
    // Bits after the last restriction are ignored, which lets the zero padding of the last byte
    // and character pass.
    out = std::move(c);
    return true;
}

}  // namespace ConsentKit
