#include "core/setup/refill_defaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/setup/refill_tables.h"

namespace roviva::setup {
namespace {

namespace fs = std::filesystem;

class RefillDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("roviva_refill_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  settings::SettingsFile File(const std::string& bytes) {
    const std::string path = (dir_ / "roviva.ini").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return settings::SettingsFile(path, U"roviva");
  }
  fs::path dir_;
};

TEST_F(RefillDefaults, EverySizeSectionGetsItsTwelveKeysAfterTheGeneralOnes) {
  const auto writes = RefillDefaultWrites(File(""));
  // Fifteen general keys, then twelve for each size.
  ASSERT_EQ(writes.size(), 15 + 12 * tables::kSizeDefaults.size());
  for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].section.empty(), i < 15) << i;
  // The last size section, in table order, with its values.
  const auto& last = writes[writes.size() - 12];
  EXPECT_EQ(last.section, U"SIZE_CHYO_A4");
  EXPECT_EQ(last.key, U"LEFT");
  EXPECT_EQ(writes.back().key, U"DATA_FONTSIZE");
  EXPECT_EQ(writes.back().value, U"9");
}

TEST_F(RefillDefaults, AFootDownTheUserSetIsKeptAndWritingThemKeepsIt) {
  struct Case {
    const char* file;
    bool written;
  } cases[] = {
      {"", true},
      {"[roviva]\r\nFOOT_DOWN=\r\n", true},
      {"[roviva]\r\nFOOT_DOWN=5\r\n", false},
  };
  for (const Case& c : cases) {
    const settings::SettingsFile file = File(c.file);
    bool footDown = false;
    for (const auto& w : RefillDefaultWrites(file)) footDown = footDown || w.key == U"FOOT_DOWN";
    EXPECT_EQ(footDown, c.written) << c.file;
    ASSERT_TRUE(WriteRefillDefaults(file));
    if (!c.written) {
      EXPECT_EQ(file.Read(U"", U"FOOT_DOWN"), U"5");
    }
    EXPECT_EQ(file.Read(U"SIZE_BIBLE", U"WIDTH"), U"88");
  }
}

}  // namespace
}  // namespace roviva::setup
