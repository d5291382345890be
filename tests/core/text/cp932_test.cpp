#include "core/text/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "core/text/lines.h"

namespace roviva::text {
namespace {

// Decodes with glibc iconv; nothing when iconv refuses the bytes.
std::optional<Text> IconvDecode(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  std::string in = bytes;
  std::u32string out(bytes.size() + 4, U'\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = reinterpret_cast<char*>(out.data());
  size_t ol = out.size() * 4;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - ol / 4);
  return out;
}

TEST(Cp932, EveryTwoByteSequenceAgreesWithIconv) {
  int pairs = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const std::string b{static_cast<char>(lead), static_cast<char>(trail)};
      const auto expect = IconvDecode(b);
      const Cp932Decoded got = DecodeCp932(b);
      if (expect) {
        ASSERT_TRUE(got.ok) << std::hex << lead << " " << trail;
        ASSERT_EQ(got.text, *expect) << std::hex << lead << " " << trail;
        if (expect->size() == 1 && lead != 0x80) {
          ++pairs;
          // Every character that decodes also encodes back to the same bytes.
          auto enc = EncodeCp932(got.text);
          ASSERT_TRUE(enc.has_value());
          EXPECT_EQ(DecodeCp932(*enc).text, got.text);
        }
      } else {
        EXPECT_FALSE(got.ok) << std::hex << lead << " " << trail;
        EXPECT_LE(got.firstError, 1u);
        EXPECT_NE(got.text.find(U'\uFFFD'), Text::npos);
      }
    }
  }
  EXPECT_GT(pairs, 7000);
}

TEST(Cp932, LeadBytesAlone) {
  // Each byte 0x80 to 0xFF on its own: a character, or a clear error without reading past the end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string s(1, static_cast<char>(b));
    const Cp932Decoded got = DecodeCp932(s);
    const auto expect = IconvDecode(s);
    if (expect && b >= 0xA1 && b <= 0xDF) {
      EXPECT_TRUE(got.ok);
      EXPECT_EQ(got.text, *expect);
      EXPECT_FALSE(IsCp932LeadByte(static_cast<unsigned char>(b)));
    } else {
      EXPECT_FALSE(got.ok) << std::hex << b;
      EXPECT_EQ(got.text, U"\uFFFD") << std::hex << b;
    }
  }
}

TEST(Cp932, InvalidAndTruncatedSequences) {
  struct Case {
    std::string bytes;
    Text text;
    std::size_t firstError;
  } cases[] = {
      {"A\x82", U"A\uFFFD", 1},            // lead byte cut off at the end
      {"\x82\x0D\x0A", U"\uFFFD\r\n", 0},  // a line end after a lead byte survives
      {"\x81\x7F"
       "B",
       U"\uFFFD\x7F"
       "B",
       0},  // 0x7F is no trail byte but a character of its own
      {"\xFF"
       "a",
       U"\uFFFDa", 0},
      {"\x80", U"\uFFFD", 0},
      {"ok\x85\x40", U"ok\uFFFD@", 2},  // unassigned pair; an ASCII trail is read again
  };
  for (const Case& c : cases) {
    const Cp932Decoded got = DecodeCp932(c.bytes);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.firstError, c.firstError);
  }
}

TEST(Cp932, MicrosoftTableCharacters) {
  struct Case {
    const char* bytes;
    char32_t c;
  } cases[] = {
      {"\x87\x84", U'℡'},  {"\x87\x8A", U'㈱'}, {"\x87\x8B", U'㈲'}, {"\x87\x40", U'①'}, {"\x81\x60", U'～'},
      {"\x81\x7C", U'－'}, {"\x81\x40", U'　'}, {"\xB1", U'ｱ'},      {"\x5C", U'\\'},    {"\x7E", U'~'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeCp932(c.bytes).text, Text(1, c.c));
    EXPECT_EQ(EncodeCp932(Text(1, c.c)), std::string(c.bytes));
  }
}

TEST(Cp932, EncodingRefusesWhatItCannotHold) {
  for (char32_t c : {U'𠮷', U'€', U'\u2212', U'\u301C', U'é'}) {
    EXPECT_FALSE(EncodeCp932(Text(1, c)).has_value()) << static_cast<unsigned>(c);
    EXPECT_FALSE(IsCp932Encodable(c));
    EXPECT_TRUE(IsDoubleByte(c));
  }
  EXPECT_FALSE(IsDoubleByte(U'a'));
  EXPECT_FALSE(IsDoubleByte(U'ｱ'));
  EXPECT_TRUE(IsDoubleByte(U'あ'));
  EXPECT_TRUE(IsDoubleByte(U'Ａ'));
}

// Recoding must give exactly what decoding as a file is read and encoding again give.
TEST(Cp932, RecodingIsDecodingAndEncodingAgain) {
  ASSERT_TRUE(Cp932ReadsBack());
  auto expect = [](const std::string& b) -> std::optional<std::string> {
    const Cp932Decoded d = DecodeCp932(b);
    if (!d.ok) return std::nullopt;
    return EncodeCp932(ReplaceCp932Neighbours(d.text));
  };
  std::string got;
  std::size_t chars = 0;
  int changed = 0;
  for (int lead = 0; lead <= 0xFF; ++lead) {
    for (int trail = -1; trail <= 0xFF; ++trail) {
      std::string b = "a" + std::string(1, static_cast<char>(lead));
      if (trail >= 0) b += static_cast<char>(trail);
      const auto e = expect(b);
      ASSERT_EQ(RecodeCp932(b, got, &chars), e.has_value()) << std::hex << lead << " " << trail;
      if (!e) continue;
      ASSERT_EQ(got, *e) << std::hex << lead << " " << trail;
      EXPECT_EQ(chars, DecodeCp932(b).text.size());
      if (got != b) ++changed;
    }
  }
  EXPECT_GT(changed, 0);  // the duplicate codes of the NEC and IBM extensions
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{{"", ""}, {"\xED\x40", "\xFA\x5C"}, {"x\x81\x5Cy", "x\x81\x5Cy"}})
    EXPECT_TRUE(RecodeCp932(c.in, got) && got == c.out) << c.in;
}

}  // namespace
}  // namespace roviva::text
