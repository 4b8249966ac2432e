#include "analytics/AnalyticsNames.h"

#include "sdk/FirebaseRules.h"
#include "sdk/GameAnalyticsRules.h"

namespace BrimCode::Analytics {

using namespace sdk;

namespace {

// The UTF-8 sequence that starts at `i`: its length in bytes (a stray byte counts alone).
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Keeps characters that `keep` accepts, one "_" for every other character; at most `limit`
// characters.
template <class Keep>
std::string Mend(std::string_view s, std::size_t limit, Keep keep) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size() && chars < limit; ++chars) {
        const std::size_t n = SequenceLength(s, i);
        out += (n == 1 && keep(s[i])) ? s[i] : '_';
        i += n;
    }
    return out;
}

bool FirebaseChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Cut at `limit` characters, never inside one.
std::string CutCharacters(const std::string& s, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); i += SequenceLength(s, i))
        if (++chars > limit) return s.substr(0, i);
    return s;
}

}  // namespace

std::string AnalyticsNames::ForFirebase(std::string_view eventName) {
    return Mend(eventName, FirebaseRules::kMaxEventNameLength, FirebaseChar);
}

AnalyticsParameters AnalyticsNames::ForFirebase(AnalyticsParameters parameters) {
    for (AnalyticsParameter& p : parameters)
        if (auto* s = std::get_if<std::string>(&p.value)) *s = CutCharacters(*s, FirebaseRules::kMaxStringValueLength);
    return parameters;
}

std::string AnalyticsNames::ForGameAnalyticsDesign(std::string_view eventId) {
    std::string out;
    std::size_t part = 1;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = eventId.find(':', start);
        // Past the fifth part the colons are characters of the last part like any other.
        if (part == GameAnalyticsRules::kMaxEventIdParts) colon = std::string_view::npos;
        const std::string_view piece = eventId.substr(start, colon == std::string_view::npos ? colon : colon - start);
        out += Mend(piece, GameAnalyticsRules::kMaxEventIdPartLength, GameAnalyticsRules::IsAllowedChar);
        if (colon == std::string_view::npos) return out;
        out += ':';
        start = colon + 1;
        ++part;
    }
}

std::string AnalyticsNames::ForGameAnalyticsProgression(std::string_view progression) {
    return Mend(progression, GameAnalyticsRules::kMaxProgressionLength, GameAnalyticsRules::IsAllowedChar);
}

}  // namespace BrimCode::Analytics
