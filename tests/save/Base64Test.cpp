/*
 * Checks Base64 in both directions: known pairs, the two digits beyond letters and numbers, and
 * round trips with each padding length. Decoding has to be strict, accepting only the text that
 * encoding would produce and giving an empty result for the rest.
 */
#include "platform/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, text] : cases) {
        EXPECT_EQ(pl::Base64Encode(Bytes(plain)), text) << plain;
        auto back = pl::Base64Decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, Bytes(plain)) << text;
    }
}

TEST(Base64, UsesPlusAndSlashForTheLastTwoDigits) {
    // In groups of six bits these bytes read 62, 63, 62, 63, so both digits come up twice.
    const std::vector<std::uint8_t> bytes = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(pl::Base64Encode(bytes), "+/+/");
    EXPECT_EQ(pl::Base64Decode("+/+/"), bytes);
}

TEST(Base64, EveryByteValueRoundTripsAtEveryPaddingLength) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    // 256, 255 and 254 bytes leave 1, 0 and 2 over after division by three: two pad characters,
    // none and one.
    for (size_t cut = 0; cut < 3; ++cut) {
        std::vector<std::uint8_t> bytes(all.begin(), all.end() - static_cast<std::ptrdiff_t>(cut));
        std::string text = pl::Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(pl::Base64Decode(text), bytes);
    }
}

TEST(Base64, RejectsMalformedText) {
    // "Zh==" fails because h is 33, binary 100001, and its low four bits belong to no byte.
    const char* cases[] = {
        "Zg",        // not a multiple of four
        "Zg=",       // short padding
        "Z===",      // three pad characters
        "=Zg=",      // padding in front
        "Zg==Zg==",  // padding before the end
        "====",
        "Zh==",    // unused bits not zero
        "Zm9=",    // unused bits not zero
        "Zm9v\n",  // line break
        "Zm 9v",   // blank
        "Zm9-",    // URL-safe alphabet
        "Zm9_",
    };
    for (const char* text : cases)
        EXPECT_FALSE(pl::Base64Decode(text)) << text;
    // The explicit length keeps the zero byte inside the text instead of ending it there.
    EXPECT_FALSE(pl::Base64Decode(std::string_view("Zm\0v", 4)));
    EXPECT_FALSE(pl::Base64Decode("\xff\xfe\xfd\xfc"));
}

}  // namespace
