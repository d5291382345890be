#include "core/setup/current_season.h"

#include <gtest/gtest.h>

#include "core/settings/keys.h"
#include "tests/support/addressbook_test_support.h"

namespace roviva::setup {
namespace {

// A season chosen is stored and read back; the calendar's own season is stored empty, so that the
// setting goes on following the calendar.
TEST(CurrentSeason, IsStoredUnlessItIsTheCalendars) {
  addressbook::testing::ScratchDir dir("season_setting");
  const settings::SettingsFile file(dir.Path("roviva.ini"), U"roviva");
  const int today = CurrentSeason(settings::SettingsFile(dir.Path("none.ini"), U"roviva"));
  ASSERT_TRUE(StoreCurrentSeason(file, 1999).ok());
  EXPECT_EQ(text::ToUtf8(file.Read(settings::kGeneral, settings::kSeason)), "1999");
  EXPECT_EQ(CurrentSeason(file), 1999);
  ASSERT_TRUE(StoreCurrentSeason(file, today).ok());
  EXPECT_EQ(text::ToUtf8(file.Read(settings::kGeneral, settings::kSeason)), "");
  EXPECT_EQ(CurrentSeason(file), today);
  // A value that names no year is the calendar's season too.
  ASSERT_TRUE(file.Write(settings::kGeneral, settings::kSeason, U"来年").ok());
  EXPECT_EQ(CurrentSeason(file), today);
}

}  // namespace
}  // namespace roviva::setup
