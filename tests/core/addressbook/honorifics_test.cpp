#include "core/addressbook/honorifics.h"

#include <gtest/gtest.h>

#include "core/addressbook/contact.h"

namespace roviva::addressbook {
namespace {

// The honorific a card gets when none is stored: 御中 for a company's card however it came (a
// company without a name, a handset's card with the company as its name), 様 for a person.
TEST(Honorifics, ACompanysCardGetsOnchuAPersonsSama) {
  struct Case {
    const char32_t* name;
    const char32_t* office;
    const char32_t* stored;
    const char32_t* printed;
  } kCases[] = {
      {U"山田 太郎", U"", U"", U"様"},
      {U"山田 太郎", U"株式会社山田商事", U"", U"様"},  // a person at a company
      {U"", U"株式会社山田商事", U"", U"御中"},
      {U"株式会社山田商事", U"株式会社山田商事", U"", U"御中"},
      {U"株式会社山田商事", U"", U"", U"御中"},  // a handset's card: the company as the name
      {U"山田商事（株）", U"", U"", U"御中"},
      {U"㈲スズキ", U"", U"", U"御中"},
      {U"一般社団法人 日本はがき協会", U"", U"", U"御中"},
      {U"東都大学 文学部", U"", U"", U"御中"},
      {U"株式会社山田商事", U"", U"様", U"様"},  // a stored honorific wins
      {U"佐藤 法子", U"", U"", U"様"},
  };
  for (const Case& c : kCases) {
    Contact p;
    p.name() = c.name;
    p.office() = c.office;
    p.honorific = c.stored;
    EXPECT_EQ(EffectiveHonorific(p), text::Text(c.printed)) << text::ToUtf8(c.name);
  }
}

}  // namespace
}  // namespace roviva::addressbook
