/*
 * Folds the live objects, the preferences, the game's time scale and the freeze holders into one
 * 64-bit number. Digest carries the running hash and turns each value into bytes for HashBytes,
 * each call continuing from the last, so the order of the calls is part of the result.
 * StateHashTrace runs StateHash in its late step and writes the number to the trace as hex.
 */
#include "platform/core/StateHash.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefsStore.h"

namespace engine {

namespace {

class Digest {
public:
    void Bytes(const void* data, std::size_t n) { h_ = HashBytes({static_cast<const char*>(data), n}, h_); }
    void Text(const std::string& s) {
        // The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
        Whole(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Text(const char* s) { Text(std::string(s)); }
    void Whole(std::int64_t v) { Bytes(&v, sizeof v); }
    // Thousandths; a value that is not a finite number has a mark of its own.
    void Rounded(double v) {
        // The limit keeps llround in range: 1e15 times 1000 is 1e18, which still fits 64 signed
        // bits.
        if (!std::isfinite(v) || std::fabs(v) > 1e15) {
            Text(std::isnan(v) ? "nan" : "huge");
            return;
        }
        // 1.2344 becomes 1234 and 1.2346 becomes 1235; -0.0 and 0.0 both give 0.
        Whole(std::llround(v * 1000.0));
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = kHashStart;
};

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes, std::uint64_t hash) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t StateHash(Engine& e) {
    Digest d;
    e.VisitObjects([&d](GameObject* go) {
        if (go->destroyPending()) return false;
        d.Text(go->name());
        d.Text(go->tag());
        d.Whole(go->layer());
        d.Whole(go->activeSelf() ? 1 : 0);
        const Transform& t = go->transform();
        d.Whole(Depth(t));
        const Vector3 p = t.localPosition(), s = t.localScale();
        const Quaternion q = t.localRotation();
        for (double v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) d.Rounded(v);
        for (const auto& c : go->components()) {
            const auto& component = *c;  // typeid of a plain reference: no side effect to warn of
            d.Text(typeid(component).name());
            d.Whole(c->enabled() ? 1 : 0);
        }
        return false;
    });
    for (const auto& [key, value] : e.prefs().values()) {
        d.Text(key);
        // The type's index keeps values of different types apart: integer 1 and float 0.001 would
        // both hash as 1.
        d.Whole(static_cast<std::int64_t>(value.index()));
        if (auto* i = std::get_if<std::int64_t>(&value))
            d.Whole(*i);
        else if (auto* f = std::get_if<float>(&value))
            d.Rounded(*f);
        else
            d.Text(std::get<std::string>(value));
    }
    d.Rounded(e.gameTimeScale());
    for (const std::string& holder : e.FreezeHolders()) d.Text(holder);
    return d.value();
}

std::string StateHashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void StateHashTrace::LateUpdate() {
    Engine& e = Engine::Current();
    // The zero test comes before the modulo, which would otherwise divide by zero.
    if (every_ <= 0 || e.frameCount() % every_ != 0 || !Trace::Enabled()) return;
    // Counts by the same rule as StateHash, leaving out objects about to be destroyed.
    long objects = 0;
    e.VisitObjects([&objects](GameObject* go) {
        objects += go->destroyPending() ? 0 : 1;
        return false;
    });
    Trace::Write("state", {{"hash", StateHashText(StateHash(e))}, {"objects", static_cast<std::int64_t>(objects)}});
}

}  // namespace engine
