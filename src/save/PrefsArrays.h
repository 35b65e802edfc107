#pragma once
// Booleans, 64-bit ints, vectors, rotations, colours and arrays of them in
// the preference store, which itself holds only one int, float or string per
// key. Arrays are packed into one string per key (PrefsArraysCodec.h), in a
// form that reads back the same on any processor.
//
// A static utility: every operation takes the store, then the key. Setters
// return false when the store refused the write (or a string-array entry was
// rejected); the game ignores that. Getters never fail: a missing key gives
// the empty/zero/default result, and a malformed or wrong-kind value gives
// the same after one line in the diagnostic log.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/PrefsStore.h"

class PrefsArrays {
public:
    PrefsArrays() = delete;

    // Stored as the int 1 or 0; only a stored 1 reads as true.
    static bool SetBool(pl::PrefsStore& prefs, const std::string& name, bool value);
    static bool GetBool(const pl::PrefsStore& prefs, const std::string& name);
    static bool GetBool(const pl::PrefsStore& prefs, const std::string& name, bool defaultValue);

    // Two ints, under key + "_lowBits" and key + "_highBits".
    static bool SetLong(pl::PrefsStore& prefs, const std::string& key, std::int64_t value);
    static std::int64_t GetLong(const pl::PrefsStore& prefs, const std::string& key);
    static std::int64_t GetLong(const pl::PrefsStore& prefs, const std::string& key,
                                std::int64_t defaultValue);

    // Single values are float arrays (tag Float), not the vector kinds.
    static bool SetVector2(pl::PrefsStore& prefs, const std::string& key, pl::Vector2 value);
    static bool SetVector3(pl::PrefsStore& prefs, const std::string& key, pl::Vector3 value);
    static bool SetQuaternion(pl::PrefsStore& prefs, const std::string& key, pl::Quaternion value);
    static bool SetColor(pl::PrefsStore& prefs, const std::string& key, pl::Color value);
    // Too few stored floats give (0, 0), (0, 0, 0), the identity rotation or (0, 0, 0, 0).
    static pl::Vector2 GetVector2(const pl::PrefsStore& prefs, const std::string& key);
    static pl::Vector3 GetVector3(const pl::PrefsStore& prefs, const std::string& key);
    static pl::Quaternion GetQuaternion(const pl::PrefsStore& prefs, const std::string& key);
    static pl::Color GetColor(const pl::PrefsStore& prefs, const std::string& key);
    // `defaultValue` only when the key is missing; a present key reads as above.
    static pl::Vector2 GetVector2(const pl::PrefsStore& prefs, const std::string& key,
                                  pl::Vector2 defaultValue);
    static pl::Vector3 GetVector3(const pl::PrefsStore& prefs, const std::string& key,
                                  pl::Vector3 defaultValue);
    static pl::Quaternion GetQuaternion(const pl::PrefsStore& prefs, const std::string& key,
                                        pl::Quaternion defaultValue);
    static pl::Color GetColor(const pl::PrefsStore& prefs, const std::string& key, pl::Color defaultValue);

    static bool SetIntArray(pl::PrefsStore& prefs, const std::string& key, std::span<const int> values);
    static bool SetFloatArray(pl::PrefsStore& prefs, const std::string& key, std::span<const float> values);
    static bool SetVector2Array(pl::PrefsStore& prefs, const std::string& key,
                                std::span<const pl::Vector2> values);
    static bool SetVector3Array(pl::PrefsStore& prefs, const std::string& key,
                                std::span<const pl::Vector3> values);
    static bool SetQuaternionArray(pl::PrefsStore& prefs, const std::string& key,
                                   std::span<const pl::Quaternion> values);
    static bool SetColorArray(pl::PrefsStore& prefs, const std::string& key,
                              std::span<const pl::Color> values);
    static bool SetBoolArray(pl::PrefsStore& prefs, const std::string& key, const std::vector<bool>& values);
    // Stores nothing (false, one log line) if an entry is over 255 UTF-16 code
    // units or is not valid UTF-8.
    static bool SetStringArray(pl::PrefsStore& prefs, const std::string& key,
                               std::span<const std::string> values);

    static std::vector<int> GetIntArray(const pl::PrefsStore& prefs, const std::string& key);
    static std::vector<float> GetFloatArray(const pl::PrefsStore& prefs, const std::string& key);
    static std::vector<pl::Vector2> GetVector2Array(const pl::PrefsStore& prefs, const std::string& key);
    static std::vector<pl::Vector3> GetVector3Array(const pl::PrefsStore& prefs, const std::string& key);
    static std::vector<pl::Quaternion> GetQuaternionArray(const pl::PrefsStore& prefs,
                                                          const std::string& key);
    static std::vector<pl::Color> GetColorArray(const pl::PrefsStore& prefs, const std::string& key);
    static std::vector<bool> GetBoolArray(const pl::PrefsStore& prefs, const std::string& key);
    static std::vector<std::string> GetStringArray(const pl::PrefsStore& prefs, const std::string& key);

    // When the key is missing: `defaultSize` copies of `defaultValue` (none
    // when defaultSize < 1). A present key reads as the plain getter.
    static std::vector<int> GetIntArray(const pl::PrefsStore& prefs, const std::string& key, int defaultValue,
                                        int defaultSize);
    static std::vector<float> GetFloatArray(const pl::PrefsStore& prefs, const std::string& key,
                                            float defaultValue, int defaultSize);
    static std::vector<pl::Vector2> GetVector2Array(const pl::PrefsStore& prefs, const std::string& key,
                                                    pl::Vector2 defaultValue, int defaultSize);
    static std::vector<pl::Vector3> GetVector3Array(const pl::PrefsStore& prefs, const std::string& key,
                                                    pl::Vector3 defaultValue, int defaultSize);
    static std::vector<pl::Quaternion> GetQuaternionArray(const pl::PrefsStore& prefs, const std::string& key,
                                                          pl::Quaternion defaultValue, int defaultSize);
    static std::vector<pl::Color> GetColorArray(const pl::PrefsStore& prefs, const std::string& key,
                                                pl::Color defaultValue, int defaultSize);
    static std::vector<bool> GetBoolArray(const pl::PrefsStore& prefs, const std::string& key,
                                          bool defaultValue, int defaultSize);
    static std::vector<std::string> GetStringArray(const pl::PrefsStore& prefs, const std::string& key,
                                                   const std::string& defaultValue, int defaultSize);

    // Logs KEY + " is a " + kind + " array"; nothing for an empty or missing value.
    static void ShowArrayType(const pl::PrefsStore& prefs, const std::string& key);
};
