// The nesting pre-check the data readers run before parsing: only brackets
// outside strings count, escaped quotes do not end a string.
#include <gtest/gtest.h>

#include <string>

#include "platform/JsonNesting.h"

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
    const struct {
        const char* text;
        int depth;
    } cases[] = {
        {"", 0},
        {"42", 0},
        {"{}", 1},
        {"{\"a\": [1, [2, {\"b\": 3}]]}", 4},
        {"[\"[[[[\"]", 1},
        {"[\"a \\\" [[[\"]", 1},      // an escaped quote keeps the string open
        {"[\"a \\\\\" , [[1]]]", 3},  // an escaped backslash does not
        {"]]]][[", 0},                // closers first cannot hide openers' depth below
        {"[[]][[[]]]", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl::JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(JsonNesting, ADeepHostileDocumentIsMeasuredWithoutRecursion) {
    const std::string deep(1 << 20, '[');
    EXPECT_EQ(pl::JsonNestingDepth(deep), 1 << 20);
}
