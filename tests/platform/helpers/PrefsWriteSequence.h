#pragma once
// The writes prefs_writer makes, shared with the kill test so the test can
// compute what every key must hold. Write `seq` of round `round` is fully
// determined by the two numbers, and every value encodes them, so a value
// found in the store names the write that produced it.
#include <bit>
#include <charconv>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace prefs_kill {

// Two keys are overwritten again and again, across rounds; "mixed" also
// changes type between int and string.
inline constexpr const char* kCounterKey = "counter";
inline constexpr const char* kMixedKey = "mixed";
inline constexpr int kKinds = 5;
inline constexpr int kRoundFactor = 1000000;  // seq stays below this

struct Write {
    std::string key;
    pl::PrefType type = pl::PrefType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

inline uint32_t Mix(uint32_t round, uint32_t seq) {
    uint32_t x = round * 0x9E3779B9u ^ (seq + 0x7F4A7C15u) * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

inline Write WriteAt(int round, int seq) {
    Write w;
    std::string tag = pl::Str("r", round, ".", seq);
    uint32_t bits = Mix(static_cast<uint32_t>(round), static_cast<uint32_t>(seq));
    switch (seq % kKinds) {
        case 0:
            w.key = pl::Str("r", round, ".int.", seq);
            w.type = pl::PrefType::Int;
            w.intValue = static_cast<int32_t>(bits);  // negatives too
            break;
        case 1:
            w.key = pl::Str("r", round, ".float.", seq);
            w.type = pl::PrefType::Float;
            // Finite, with all mantissa bits in play.
            w.floatValue = static_cast<float>(static_cast<int32_t>(bits)) / 7.0f;
            break;
        case 2:
            w.key = pl::Str("r", round, ".str.", seq);
            w.type = pl::PrefType::String;
            // Lengths up to a few hundred bytes, so pages fill and split.
            w.stringValue =
                pl::Str("it's \"", tag, "\"\n\t", std::string(bits % 400, static_cast<char>('a' + seq % 26)));
            break;
        case 3:
            w.key = kCounterKey;
            w.type = pl::PrefType::Int;
            w.intValue = round * kRoundFactor + seq;
            break;
        default:
            w.key = kMixedKey;
            if ((seq / kKinds) % 2 == 0) {
                w.type = pl::PrefType::Int;
                w.intValue = round * kRoundFactor + seq;
            } else {
                w.type = pl::PrefType::String;
                w.stringValue = tag;
            }
            break;
    }
    return w;
}

inline bool Apply(pl::PrefsStore& store, const Write& w) {
    switch (w.type) {
        case pl::PrefType::Int:
            return store.SetInt(w.key, w.intValue);
        case pl::PrefType::Float:
            return store.SetFloat(w.key, w.floatValue);
        case pl::PrefType::String:
            return store.SetString(w.key, w.stringValue);
    }
    return false;
}

struct WriteId {
    int round = 0;
    int seq = 0;
    auto operator<=>(const WriteId&) const = default;
};

inline std::optional<int> ParseInt(const std::string& text) {
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// Which write produced this entry, judged from its key ("r3.int.40") or, for
// the overwritten keys, from its value. Empty when it fits no write.
inline std::optional<WriteId> IdentifyWrite(const pl::PrefEntry& e) {
    if (e.key == kCounterKey || (e.key == kMixedKey && e.type == pl::PrefType::Int)) {
        if (e.type != pl::PrefType::Int || e.intValue < 0)
            return std::nullopt;
        return WriteId{e.intValue / kRoundFactor, e.intValue % kRoundFactor};
    }
    std::string text;
    if (e.key == kMixedKey) {
        if (e.stringValue.empty() || e.stringValue[0] != 'r')
            return std::nullopt;
        text = e.stringValue.substr(1);  // "r3.40"
    } else {
        if (e.key.empty() || e.key[0] != 'r')
            return std::nullopt;
        size_t first = e.key.find('.');
        size_t second = e.key.rfind('.');
        if (first == std::string::npos || first == second)
            return std::nullopt;
        text = e.key.substr(1, first) + e.key.substr(second + 1);  // "3." + "40"
    }
    size_t dot = text.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    auto round = ParseInt(text.substr(0, dot));
    auto seq = ParseInt(text.substr(dot + 1));
    if (!round || !seq || *round < 0 || *seq < 0)
        return std::nullopt;
    return WriteId{*round, *seq};
}

inline bool Matches(const pl::PrefEntry& e, const Write& w) {
    if (e.key != w.key || e.type != w.type)
        return false;
    switch (w.type) {
        case pl::PrefType::Int:
            return e.intValue == w.intValue;
        case pl::PrefType::Float:
            return std::bit_cast<uint32_t>(e.floatValue) == std::bit_cast<uint32_t>(w.floatValue);
        case pl::PrefType::String:
            return e.stringValue == w.stringValue;
    }
    return false;
}

}  // namespace prefs_kill
