// The 64-bit hash that kept files are known by gives the same numbers in every build (the
// values below are those that files kept by earlier builds hold).

#include <gtest/gtest.h>

#include <cstdint>

#include "base/Hash.h"

namespace {

TEST(Hash64, GivesTheSameNumbersAsEverBefore) {
    struct Case {
        const char* text;
        uint64_t bytes, asText;  // of the text's bytes one by one; of it as text
    };
    const Case cases[] = {
        {"", 0x14650fb0739d0383ULL, 0x44bd24d473ccebb4ULL},
        {"a", 0x44bd8ad473cd9906ULL, 0x9bace000c65ca21bULL},
        {"foobar", 0x88fad7c0a8ff07f2ULL, 0xc143a95f2958fb17ULL},
        {"board-picture", 0x894b774acbc35a8eULL, 0x0e9625183cf2ae03ULL},
    };
    for (const Case& c : cases) {
        bw::Hash64 bytes;
        for (const char* p = c.text; *p; ++p) bytes.add(static_cast<unsigned char>(*p));
        EXPECT_EQ(bytes.value(), c.bytes) << c.text;
        EXPECT_EQ(bw::Hash64().addText(c.text).value(), c.asText) << c.text;
        // Text ends with 0xff, so that where one text ends and the next begins counts.
        EXPECT_EQ(bytes.add(0xff).value(), c.asText) << c.text;
    }
    EXPECT_NE(bw::Hash64().addText("ab").addText("c").value(),
              bw::Hash64().addText("a").addText("bc").value());
    // A float counts by its bits.
    EXPECT_EQ(bw::Hash64().addFloat(1.0f).value(), 0xc4bd2b91554cf799ULL);
    EXPECT_NE(bw::Hash64().addFloat(0.0f).value(), bw::Hash64().addFloat(-0.0f).value());
}

}  // namespace
