#include "core/layout/calibration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/layout/postcard_defaults.h"
#include "core/print/recording_device.h"

namespace roviva::layout {
namespace {

namespace fs = std::filesystem;

// The card drawn with the offsets that a printer needs: on a file (origin 3 mm in, the defaults of -3)
// the outlines land where the postal standard puts the code boxes, and the marks at 10 mm.
TEST(Calibration, CardPutsBoxesAndMarksWhereTheyBelong) {
  struct Case {
    Offsets offsets;
  } cases[] = {{{-3, -3}}, {{0, 0}}, {{-5, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsets.x);
    print::RecordingDevice d;
    DrawCalibrationCard(d, c.offsets);
    // Card position of a device point: the offsets undone.
    auto atCard = [&](double x, double y) { return std::pair{x - c.offsets.x, y - c.offsets.y}; };
    for (const double left : kCodeBoxLeftsMm) {
      const auto found = std::count_if(d.Lines().begin(), d.Lines().end(), [&](const print::DrawnLine& l) {
        const auto [x1, y1] = atCard(l.x1, l.y1);
        const auto [x2, y2] = atCard(l.x2, l.y2);
        // The box's top edge, from its left edge to its right one.
        return std::abs(y1 - 12) < 1e-9 && std::abs(y2 - 12) < 1e-9 && std::abs(x1 - left) < 1e-9 &&
               std::abs(x2 - (left + 5.7)) < 1e-9;
      });
      EXPECT_EQ(found, 1) << left;
    }
    // The two marks: the vertical line that reaches nearest the top edge stands at x 10, the
    // horizontal one that reaches nearest the left edge at y 10.
    const print::DrawnLine *top = nullptr, *left = nullptr;
    for (const print::DrawnLine& l : d.Lines()) {
      if (l.x1 == l.x2 && (!top || std::min(l.y1, l.y2) < std::min(top->y1, top->y2))) top = &l;
      if (l.y1 == l.y2 && (!left || std::min(l.x1, l.x2) < std::min(left->x1, left->x2))) left = &l;
    }
    ASSERT_TRUE(top && left);
    EXPECT_DOUBLE_EQ(atCard(top->x1, 0).first, 10);
    EXPECT_DOUBLE_EQ(atCard(0, left->y1).second, 10);
    EXPECT_FALSE(d.Texts().empty());
  }
}

TEST(Calibration, MeasuredMarksGiveTheOffsets) {
  struct Case {
    Offsets printed;
    double x, y;
    bool usable;
    Offsets expected;
  } cases[] = {
      {{-3, -3}, 10, 10, true, {-3, -3}},           // landed where meant: nothing changes
      {{-3, -3}, 11.5, 9, true, {-4.5, -2}},        // 1.5 mm too far right, 1 mm too high
      {{-4.5, -2}, 10.04, 9.96, true, {-4.5, -2}},  // tenths of a millimetre, as typed
      {{0, 0}, 0, 50, true, {10, -40}},
      {{-3, -3}, -1, 10, false, {}},
      {{-3, -3}, 10, 51, false, {}},
      {{-3, -3}, std::numeric_limits<double>::quiet_NaN(), 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const auto got = CalibratedOffsets(c.printed, c.x, c.y);
    ASSERT_EQ(got.has_value(), c.usable);
    if (got) {
      EXPECT_DOUBLE_EQ(got->x, c.expected.x);
      EXPECT_DOUBLE_EQ(got->y, c.expected.y);
    }
  }
}

TEST(Calibration, KeptForEachPrinterAndSection) {
  // A printer's name cannot break the file's lines or sections, whatever it holds.
  EXPECT_EQ(CalibrationKey(U"Office_Laser-2.1", U"RVPOST_CARD", U"YOKO"), U"Office_Laser-2.1|RVPOST_CARD|YOKO");
  EXPECT_EQ(CalibrationKey(U"a=b]\r\n;事務所", U"RVPOST_L4", U"TATE"),
            U"a%3Db%5D%0D%0A%3B%E4%BA%8B%E5%8B%99%E6%89%80|RVPOST_L4|TATE");

  const fs::path dir = fs::temp_directory_path() / ("roviva_calibration_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const settings::SettingsFile file((dir / "roviva.ini").string(), U"roviva");
  ASSERT_TRUE(layout::WritePostcardDefaults(file));
  EXPECT_DOUBLE_EQ(ReadOffsets(file, U"RVPOST_CARD").x, -3);
  ASSERT_TRUE(StoreCalibration(file, U"left=printer", U"RVPOST_CARD", {-4.5, -2}));
  // Offsets are kept and applied in tenths of a millimetre, as typed.
  EXPECT_DOUBLE_EQ(ReadOffsets(file, U"RVPOST_CARD").x, -4.5);
  EXPECT_EQ(file.Read(U"RVPOST_CARD", U"YOKO"), U"-4.5");
  EXPECT_DOUBLE_EQ(ReadOffsets(file, U"RVPOST_CARD").y, -2);
  ASSERT_TRUE(StoreCalibration(file, U"right", U"RVPOST_CARD", {-1, -5}));
  // Printing on the first printer again brings its offsets back; a printer never measured changes nothing.
  EXPECT_TRUE(*ApplyPrinterCalibration(file, U"left=printer", U"RVPOST_CARD"));
  EXPECT_DOUBLE_EQ(ReadOffsets(file, U"RVPOST_CARD").x, -4.5);
  EXPECT_FALSE(*ApplyPrinterCalibration(file, U"left=printer", U"RVPOST_CARD"));
  EXPECT_FALSE(*ApplyPrinterCalibration(file, U"unknown", U"RVPOST_CARD"));
  EXPECT_FALSE(*ApplyPrinterCalibration(file, U"right", U"RVPOST_L4"));
  EXPECT_DOUBLE_EQ(ReadOffsets(file, U"RVPOST_L4").x, -6);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace roviva::layout
