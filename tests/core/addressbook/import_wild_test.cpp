// The import over the files real contact programs and phones wrote (kept by other projects' test
// suites, read from their folder, never copied here): every person, and the fields a careful Japanese
// user would expect of each. The folder is ROVIVA_IMPORT_WILD (environment, else the build's); the
// test is skipped, saying so, when it is absent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/addressbook/book.h"
#include "core/addressbook/contact_row.h"
#include "core/addressbook/csv_import.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::addressbook {
namespace {

using testing::RecordingUser;
using testing::ScratchDir;
using testing::U8;

// What one person must hold; nullptr where the file gives nothing to judge.
struct Person {
  // Unlike the other fields this one has no null case: it is compared for every person, so each
  // entry must give it. An empty string is a real expectation, as for w35_rc_outlook.csv, where
  // the person must come out with no name. The entries in kFiles fill these members by position,
  // and all are plain strings, so a member added in the middle would shift the later values
  // without a compile error.
  const char* name;
  const char* kana = nullptr;  // compared ignoring width, kana kind and blanks
  // Compared character for character with what the book holds, so a placeholder such as "home_zip"
  // or a short code such as "33-3333" must come through unchanged.
  const char* zip = nullptr;
  const char* address1 = nullptr;  // compared ignoring blanks
  // An empty string differs from nullptr here: w02_aosp_v21_japanese_2.vcf gives "" and so demands
  // that the field be empty, while nullptr leaves it unjudged.
  const char* address2 = nullptr;
  // Blanks count in this one, so "IBM Accounting" must have its single blank between the two
  // words.
  const char* office = nullptr;
  const char* tel = nullptr;  // 電話, else 自宅電話, as the book list shows it
  const char* mail = nullptr;
};

// One source file and what its import must yield. The name also becomes part of the work file's
// name, so it must be unique within kFiles.
struct File {
  const char* name;
  // In the order the book returns them, since the test pairs the two lists by index; the length
  // must match too.
  std::vector<Person> people;
};

// clang-format off
const File kFiles[] = {
  {"w01_aosp_v21_japanese_1.vcf", {{"安藤ロイド", "ｱﾝﾄﾞｳﾛｲﾄﾞ", nullptr, nullptr, nullptr, nullptr, "0300000000"}}},
  {"w02_aosp_v21_japanese_2.vcf", {{"安藤 ロイド1", "ｱﾝﾄﾞｳ ﾛｲﾄﾞ1", "150-8512", "東京都渋谷区桜丘町26-1セルリアンタワー6階", ""}}},
  {"w03_aosp_v21_japanese_3.vcf", {{"伊能 圭一 伊予"}}},
  {"w04_aosp_v30_japanese.vcf", {{"伊能 圭一 伊予"}}},
  {"w05_aosp_v21_multiple_entry.vcf",
   {{"安藤ロイド3", "ｱﾝﾄﾞｳﾛｲﾄﾞ3"}, {"安藤ロイド4", "ｱﾝﾄﾞｳﾛｲﾄﾞ4"}, {"安藤ロイド5", "ｱﾝﾄﾞｳﾛｲﾄﾞ5"}}},
  {"w06_aosp_v40_sort_as.vcf", {{"安藤 ロイド", "あんどう ろいど", nullptr, nullptr, nullptr, "グーグル 検索部門"}}},
  {"w07_ccs_vcardput_9.vcf",
   {{"バイト ダブル", nullptr, "33-3333", nullptr, nullptr, nullptr, "8888888888", "doublebytes@example.com"}}},
  {"w08_qtpim_AAB5-SingleNonAscii.vcf", {{"name ひらがな", nullptr, nullptr, nullptr, nullptr, "ABC", "5678", "a@b.com"}}},
  {"w09_qtpim_AAB4-SingleNonAscii.vcf", {{"The only first name", nullptr, nullptr, "ノキア", "", "Company"}}},
  {"w10_qtpim_Entourage12-nonascii.vcf", {{"name ひらがな", nullptr, nullptr, nullptr, nullptr, "ABC"}}},
  {"w11_qtpim_Entourage11-nonascii.vcf",
   {{"Friend and personal categories", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "home@email"}}},
  {"w12_eds_vcard_5.vcf",
   {{"十城目管理大型知座", nullptr, nullptr, nullptr, nullptr, "十城目管理大型知座", nullptr, "weird@weird.com"}}},
  {"w13_tb_shiftjis_addressbook.csv",
   {{"名無し 権兵衛", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "名無しの権兵衛@host.invalid"}}},
  {"w14_ezvcard_John_Doe_GMAIL.vcf",
   {{"Doe John Richter, James", "Dow Jon", nullptr, nullptr, nullptr, "IBM", "905-555-1234", "john.doe@ibm.com"}}},
  {"w15_ezvcard_John_Doe_IPHONE.vcf",
   {{"Doe John Richter James", nullptr, "12345", nullptr, nullptr, "IBM Accounting", "905-555-1234", "john.doe@ibm.com"}}},
  {"w16_ezvcard_John_Doe_MS_OUTLOOK.vcf",
   {{"Doe John Richter James", nullptr, "12345", nullptr, nullptr, "IBM Accounting", "(905) 666-1234", "john.doe@ibm.cm"}}},
  {"w17_ezvcard_outlook-2007.vcf",
   {{"Angstadt Michael", nullptr, "99999", nullptr, nullptr, "TheCompany TheDepartment", "(111) 555-4444",
     "mike.angstadt@gmail.com"}}},
  {"w18_ezvcard_John_Doe_EVOLUTION.vcf",
   {{"Doe John Richter, James", nullptr, "12345", nullptr, nullptr, "IBM Accounting Dungeon", "905-666-1234",
     "john.doe@ibm.com"}}},
  {"w19_ezvcard_John_Doe_ANDROID.vcf",
   {{"", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "john.doe@company.com"},
    {"", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "jane.doe@company.com"},
    {"Ñ Ñ Ñ Ñ", nullptr, nullptr, nullptr, nullptr, nullptr, "123456789"},
    {"Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ Ñ", nullptr, nullptr, nullptr, nullptr, nullptr, "123456"},
    {"Ñ Ñ Ñ Ñ Ñ", nullptr, nullptr, nullptr, nullptr, nullptr, "123456", "bob@company.com"},
    {"ÑÑÑÑ", nullptr, nullptr, nullptr, nullptr, nullptr, "55556666", "henry@company.com"}}},
  {"w20_ezvcard_gmail-list.vcf",
   {{"Smith Arnold", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "asmithk@gmail.com"},
    {"Beatle Chris", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "chrisy55d@yahoo.com"},
    {"White Doug", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "dwhite@gmail.com"}}},
  {"w21_ezvcard_John_Doe_MAC_ADDRESS_BOOK.vcf",
   {{"Doe John Richter,James", "Dow Jon", "12345", nullptr, nullptr, "IBM Accounting", "905-555-1234",
     "john.doe@ibm.com"}}},
  {"w22_ezvcard_thunderbird-MoreFunctions.vcf",
   {{"Doe John", nullptr, "12345", nullptr, nullptr, "TheOrganization TheDepartment", "555-555-5555",
     "doe.john@hotmail.com"}}},
  {"w23_aosp_v30_ios_613_multiline.vcf",
   {{"Smith Bob", nullptr, nullptr, nullptr, nullptr, "Smith Auto Repair", "(650) 555-1212", "bob@smithauto.com"}}},
  {"w24_aosp_v21_winmo_65.vcf", {{"Example"}}},
  {"w26_kcontacts_vcard9.vcf", {{"123ㄓㄕㄖbcdeαβγδαβγδαβγδαβγδαβγδαβγδαβㄤㄓㄕㄖ"}}},
  {"w27_fk_v3Utf16Bom.vcf",
   {{"Kinzel Folker", nullptr, "06789", nullptr, nullptr, nullptr, "0123-45678", "email1@wumms.de"},
    {"KMS WSF", nullptr, nullptr, nullptr, nullptr, "KMS Außenstelle", "03443-303776", "blablö@blub.com"}}},
  {"w28_fk_Outlook_v2.vcf",
   {{"Mustermann Max Anderer", nullptr, "65201", nullptr, nullptr, "Musterfirma GmbH", "+49 (0611) 123456 - 14",
     "max.mustermann@musterfirma.de"}}},
  {"w29_tb_export.vcf",
   {{"one contact", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "contact1@invalid"},
    {"two contact", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "contact2@invalid"}}},
  {"w31_gammu_yahoo.vcf", {{"ACENET", nullptr, nullptr, nullptr, nullptr, nullptr, "(07) 3899-5174"}}},
  {"w32_tb_export.csv",
   {{"one contact", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "contact1@invalid"},
    {"two contact", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "contact2@invalid"}}},
  {"w33_tb_utf16_addressbook.csv", {{"Doe John", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "johndoe@host.invalid"}}},
  {"w34_rc_gmail.csv",
   {{"Lastname Firstname Middle", nullptr, "home_zip", nullptr, nullptr, "company", "mobile", "home@aaa.pl"}}},
  {"w35_rc_outlook.csv", {{"", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "test1@domain.tld"}}},
  {"w36_rc_tb_plain.csv",
   {{"Lastname Firstname", nullptr, "xx-xxx", nullptr, nullptr, "Organization department", "mobile", "test@domain.tld"}}},
  // No charset and not UTF-8: Windows-1252 reads ñ where the writer meant ń (ISO-8859-2).
  {"w37_rc_thebat.vcf",
   {{"Iksiñski Piotr", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "piotr.iksinski@somedomain.com"}}},
  {"w38_rc_apple.vcf", {{"Apple Computer AG", nullptr, "8304", nullptr, nullptr, "Apple Computer AG"}}},
  {"w39_rc_utf-16_sample.vcf", {{"ĽdaMonté Ǽgean", nullptr, "245-876"}}},
  {"w40_tb_basic_csv_addressbook.csv",
   {{"Doe John", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "john@doe.invalid"},
    {"Doe Jane", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "jane@doe.invalid"}}},
};
// clang-format on

std::filesystem::path Folder() {
  // A variable that is set but empty counts as unset, so it falls through to the build's folder
  // instead of giving an empty path.
  if (const char* env = std::getenv("ROVIVA_IMPORT_WILD"); env && *env) return env;
  // Here the name is a macro, not the environment variable quoted above, so the build must define
  // it as something a path can be made from, or the file does not compile.
  return ROVIVA_IMPORT_WILD;
}

// Drops the ASCII blank and the full-width one (U+3000) and keeps everything else, tabs included.
// The test applies it to both sides, so "東京都 渋谷区" and "東京都渋谷区" compare equal.
std::string WithoutBlanks(const Text& t) {
  Text out;
  for (const char32_t c : t)
    if (c != U' ' && c != U'　') out += c;
  return U8(out);
}

// Takes each file along the whole route: import into a work file, reopen that file as a book,
// compare person by person. Steps that later lines depend on use ASSERT, which ends the whole test
// at the first failure; field comparisons use EXPECT, so one run reports every wrong field it
// reaches.
TEST(ImportWild, EveryPersonOfTheFilesPeopleHave) {
  const std::filesystem::path folder = Folder();
  // Only a missing folder skips the test. Once the folder is there, a single missing file is a
  // failure.
  if (!std::filesystem::is_directory(folder))
    GTEST_SKIP() << "the files of other programs are not at " << folder << " (set ROVIVA_IMPORT_WILD)";
  ScratchDir dir("wild");
  std::size_t files = 0, people = 0;
  for (const File& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::filesystem::path source = folder / f.name;
    ASSERT_TRUE(std::filesystem::is_regular_file(source));
    // A new one for each file. What it records is not checked here, so a message to the user does
    // not by itself fail the test.
    RecordingUser user;
    // The whole source name is kept before the added ending, so w29_tb_export.vcf becomes
    // w29_tb_export.vcf.csv, and sources that differ only in their ending would still get separate
    // work files.
    const std::string work = dir.Path(std::string(f.name) + ".csv");
    const ImportResult r = ImportCsvAddressBook(source.string(), work, user);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->skipped, 0u);
    AddressBook book;
    ASSERT_TRUE(book.Open(work));
    std::vector<Contact> got;
    for (std::size_t i = 0; i < book.size(); ++i) got.push_back(book.Person(i));
    // Must stop the test on a mismatch, because the loop below indexes f.people by the positions
    // of got and would run past its end if the book held more people than expected.
    ASSERT_EQ(got.size(), f.people.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE("person " + std::to_string(i + 1));
      const Person& want = f.people[i];
      const Contact& c = got[i];
      EXPECT_EQ(U8(c.name()), want.name);
      // A field is judged only where the file gives something for it.
      auto judge = [](const char* what, const char* expected, const std::string& actual) {
        // The null test has to come first: comparing a std::string with a null pointer is
        // undefined.
        if (expected) {
          EXPECT_EQ(actual, expected) << what;
        }
      };
      // Both sides go through SearchForm, so the table may write half-width katakana or hiragana.
      // The pointer from c_str() belongs to a temporary that lives until this whole statement
      // ends, which covers the call; kept in a variable beforehand, it would dangle.
      judge("kana", want.kana ? SearchForm(text::T(want.kana)).c_str() : nullptr, SearchForm(c.kana()));
      judge("zip", want.zip, U8(c.zip()));
      judge("address1", want.address1 ? WithoutBlanks(text::T(want.address1)).c_str() : nullptr,
            WithoutBlanks(c.address1()));
      judge("address2", want.address2 ? WithoutBlanks(text::T(want.address2)).c_str() : nullptr,
            WithoutBlanks(c.address2()));
      judge("office", want.office, U8(c.office()));
      // The fallback means a match does not tell which field the number landed in: with 電話 empty,
      // the same number in 自宅電話 passes as well.
      judge("tel", want.tel, U8(c.tel().empty() ? c.homeTel() : c.tel()));
      judge("mail", want.mail, U8(c.mail()));
    }
    // Counted after the comparisons, so a file with wrong fields still counts, while a failed
    // ASSERT leaves the test before this line.
    ++files;
    people += got.size();
  }
  EXPECT_EQ(files, std::size(kFiles));
  // Puts the number of people compared into the test report; the cast is there because
  // RecordProperty takes an int or a string, not a size_t.
  RecordProperty("people", static_cast<int>(people));
}

}  // namespace
}  // namespace roviva::addressbook
