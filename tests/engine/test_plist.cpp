// The property list reader and the decoders for embedded data: the value tree, every kind of
// bad input, base64 and capped inflating.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "gfx/Inflate.h"
#include "gfx/Plist.h"

namespace bw {
namespace {

// Copies the characters alone, with no terminating zero, so the readers get exactly the length of
// the text. It makes both the inputs and the expected byte values.
std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

PlistResult parse(const std::string& xml) {
    return parsePlist(bytesOf(xml));
}

// Puts `depth` openings and as many closings inside one <plist>: depth 2 with arrays gives
// <plist><array><array></array></array></plist>. `open` may hold more than a tag; the dict case
// adds a key, so that each inner dict is the value of the one around it.
std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string s = "<plist>";
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s + "</plist>";
}

// zlib (windowBits 15) or gzip (15 + 16) compression of `in`.
std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int windowBits) {
    // Zeroing matters: deflateInit2 reads the allocator fields, and null ones select zlib's own
    // allocator.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound depends on the settings stored in the stream, so it has to come after
    // deflateInit2. It gives the worst case for one pass, which is why a single deflate call below
    // is enough.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    // With all the input present and enough room, Z_FINISH must end the stream in one call;
    // another result means the output is incomplete.
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; without this cut, unused zero bytes would follow
    // the stream.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(PlistParse, ReadsEveryValueTypeInDocumentOrder) {
    PlistResult r = parse(R"(<?xml version="1.0"?>
        <plist version="1.0"><dict>
          <key>zeta</key><string>a &amp; b</string>
          <key>alpha</key><real> 2.5 </real>
          <key>count</key><integer>-7</integer>
          <key>on</key><true/>
          <key>off</key><false/>
          <key>blob</key><data>SGVs
              bG8=</data>
          <key>list</key><array><integer>1</integer><dict/><array/></array>
        </dict></plist>)");
    // An assertion, not an expectation, because the next line dereferences the value.
    ASSERT_TRUE(r.ok()) << r.error;
    const PlistValue& d = *r.value;
    ASSERT_TRUE(d.isDict());
    // "zeta" comes before "alpha", so a reader that sorted its keys would fail here.
    EXPECT_EQ(d.keys(),
              (std::vector<std::string>{"zeta", "alpha", "count", "on", "off", "blob", "list"}));
    EXPECT_EQ(d.string("zeta"), "a & b");
    EXPECT_EQ(d.number("alpha"), 2.5);
    EXPECT_EQ(d.number("count"), -7);
    // number() answers for integers, reals and booleans alike, so the stored type needs its own
    // check.
    EXPECT_EQ(d.find("count")->type(), PlistValue::Type::Integer);
    EXPECT_EQ(d.number("on"), 1);
    // The fallback of 5 proves that the 0 is the stored false and not a missing value.
    EXPECT_EQ(d.number("off", 5), 0);
    // The base64 text is broken by a newline and indentation; its halves "SGVs" and "bG8=" must be
    // joined to give "Hello".
    EXPECT_EQ(d.find("blob")->asData(), bytesOf("Hello"));
    const PlistValue* list = d.find("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_TRUE(list->items()[1].isDict());
    EXPECT_TRUE(list->items()[2].isArray());
    // Lookups of absent keys, or of the wrong type, give the fallback.
    EXPECT_EQ(d.number("missing", 3), 3);
    EXPECT_EQ(d.number("zeta", 4), 4);
    EXPECT_EQ(d.string("alpha", "none"), "none");
}

TEST(PlistParse, RepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
    PlistResult r = parse(
        "<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
        "<key>a</key><integer>3</integer></dict></plist>");
    ASSERT_TRUE(r.ok()) << r.error;
    // The second "a" neither adds an entry nor moves the first one behind "b"; only its value
    // changes, from 1 to 3.
    EXPECT_EQ(r.value->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.value->number("a"), 3);
}

TEST(PlistParse, BareDictRootIsAccepted) {
    PlistResult r = parse("<dict><key>a</key><real>1</real></dict>");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value->number("a"), 1);
}

TEST(PlistParse, BadInputGivesAClearError) {
    struct Case {
        const char* xml;
        // Only a part of the message is compared, so the wording around it can change freely.
        const char* errorPart;
    };
    // The rows run from whole-document faults through structure to single values. 1e999 is above
    // the largest double, about 1.8e308, and the twenty nines are about 1e20, beyond a 64-bit
    // integer's 9.2e18. Both must be reported, not clamped or turned into infinity.
    const Case cases[] = {
        {"", "empty"},
        {"angle = 3", "not XML"},
        {"<plist><dict><key>a</key>", "not XML"},
        {"<html><dict/></html>", "root element is <html>"},
        {"<plist/>", "empty"},
        {"<plist><dict/><dict/></plist>", "more than one"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><real>1</real></dict></plist>", "<key> expected"},
        {"<plist><dict><key>a</key><float>1</float></dict></plist>", "unknown element <float>"},
        {"<plist><real>abc</real></plist>", "not a number"},
        {"<plist><real></real></plist>", "not a number"},
        {"<plist><real>1e999</real></plist>", "finite"},
        {"<plist><real>-1e999</real></plist>", "finite"},
        {"<plist><real>inf</real></plist>", "finite"},
        {"<plist><real>nan</real></plist>", "finite"},
        {"<plist><integer>1.5</integer></plist>", "not an integer"},
        {"<plist><integer>99999999999999999999</integer></plist>", "out of range"},
        {"<plist><integer>-99999999999999999999</integer></plist>", "out of range"},
        {"<plist><data>!!!</data></plist>", "base64"},
    };
    for (const Case& c : cases) {
        PlistResult r = parse(c.xml);
        EXPECT_FALSE(r.ok()) << c.xml;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.xml << " -> " << r.error;
    }
}

TEST(PlistParse, ErrorNamesTheKeyThatHoldsTheBadValue) {
    PlistResult r = parse("<plist><dict><key>speed</key><real>fast</real></dict></plist>");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("speed"), std::string::npos) << r.error;
}

TEST(PlistParse, NestingIsCappedWithoutCrashing) {
    // Pins the limit from both sides: exactly kPlistMaxDepth arrays are read, the <plist> around
    // them not counting, and one more is refused.
    EXPECT_TRUE(parse(nested("<array>", "</array>", kPlistMaxDepth)).ok());
    PlistResult over = parse(nested("<array>", "</array>", kPlistMaxDepth + 1));
    EXPECT_FALSE(over.ok());
    EXPECT_NE(over.error.find("nesting"), std::string::npos) << over.error;
    // Deep enough that unbounded recursion could exhaust the stack, which would end the whole test
    // program instead of failing one check.
    EXPECT_FALSE(parse(nested("<array>", "</array>", 10000)).ok());
    EXPECT_FALSE(parse(nested("<dict><key>k</key>", "</dict>", 10000)).ok());
}

TEST(Base64, DecodesAndRejectsGarbage) {
    struct Case {
        const char* text;
        bool ok;
        const char* decoded;
    };
    // Each digit carries 6 bits. "SGVsbG8=" has 7 digits, 42 bits: 5 bytes and 2 spare bits.
    // "SGVsbA==" has 6 digits, 36 bits: 4 bytes and 4 spare. With 6 digits a single "=" makes 7
    // characters, not a full group of 4, so that row fails.
    const Case cases[] = {
        {"", true, ""},
        {"SGVsbG8=", true, "Hello"},
        {"SGVsbG8", true, "Hello"},  // padding left out
        {" SG Vs\nbG\t8= \r\n", true, "Hello"},
        {"SGVsbA==", true, "Hell"},
        {"SGVs", true, "Hel"},
        {"SGVsb", false, ""},       // a lone digit carries no byte
        {"SGVs*G8=", false, ""},    // not a base64 character
        {"SG==VsbG8=", false, ""},  // data after the padding
        {"SGVsbA=", false, ""},     // padding that does not finish the group
        {"====", false, ""},
        {"SGVsbG8-", false, ""},  // the URL alphabet is not accepted
    };
    for (const Case& c : cases) {
        auto out = decodeBase64(c.text);
        // Success is judged by has_value(), since empty text is a success with no bytes and must
        // differ from a refusal.
        EXPECT_EQ(out.has_value(), c.ok) << c.text;
        if (out && c.ok) {
            EXPECT_EQ(*out, bytesOf(c.decoded)) << c.text;
        }
    }
}

TEST(Inflate, ReadsZlibAndGzipAndStopsAtTheCap) {
    std::vector<uint8_t> original(100000);
    // The shifted term changes every 32 bytes, so the pattern repeats only after 8192: misplaced
    // blocks show up, yet the data still compresses.
    for (size_t i = 0; i < original.size(); ++i) original[i] = uint8_t((i * 7) ^ (i >> 5));
    for (int windowBits : {15, 15 + 16}) {
        std::vector<uint8_t> packed = compress(original, windowBits);
        EXPECT_TRUE(looksCompressed(packed));
        // No format is passed, so inflateCapped has to tell zlib from gzip by itself.
        auto out = inflateCapped(packed);
        ASSERT_TRUE(out.has_value()) << windowBits;
        EXPECT_EQ(*out, original);
        // Exactly at the cap is fine; one byte over is refused.
        EXPECT_TRUE(inflateCapped(packed, original.size()).has_value());
        // With a cap of 99999 the result must be empty, not the first 99999 bytes.
        EXPECT_FALSE(inflateCapped(packed, original.size() - 1).has_value());
    }
}

TEST(Inflate, BrokenStreamsFailAndTerminate) {
    std::vector<uint8_t> packed = compress(bytesOf(std::string(5000, 'x') + "tail"), 15 + 16);
    // The first half keeps a good header and then runs out, so the reader must notice that no more
    // input is coming instead of waiting for it.
    std::vector<uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_FALSE(inflateCapped(truncated).has_value());
    std::vector<uint8_t> corrupt = packed;
    // Starting at 10 leaves the ten-byte gzip header whole, so the failure has to come from the
    // compressed body.
    for (size_t i = 10; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5a;
    EXPECT_FALSE(inflateCapped(corrupt).has_value());
    EXPECT_FALSE(inflateCapped({}).has_value());
    EXPECT_FALSE(inflateCapped(bytesOf("plain text, not compressed")).has_value());
    EXPECT_FALSE(looksCompressed(bytesOf("plain text")));
}

TEST(Inflate, ZlibBombIsRefusedAtTheDefaultCap) {
    std::vector<uint8_t> zeros(kInflateDefaultCap + 1, 0);
    std::vector<uint8_t> bomb = compress(zeros, 15);
    // Makes sure the input is tiny: the refusal must then come from counting the output, not from
    // the size of the packed data.
    ASSERT_LT(bomb.size(), 64u * 1024);
    EXPECT_FALSE(inflateCapped(bomb).has_value());
}

}  // namespace
}  // namespace bw
