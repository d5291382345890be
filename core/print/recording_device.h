// A device that keeps what was drawn, for the --ops output and the tests.
#pragma once

#include <vector>

#include "core/print/device.h"

namespace roviva::print {

// One drawn text with the state it was drawn in.
struct DrawnText {
  Text text;
  double x = 0, y = 0;  // current position when it was drawn, millimetres
  Text font;
  double size = 0;
  std::int32_t rgb = 0;
  bool turned = false;
  int page = 1;           // the page it was drawn on, 1 the first since the last Clear
  bool vertical = false;  // drawn in the font's vertical form
};

// One drawn line.
struct DrawnLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
  std::int32_t rgb = 0;
};

// Keeps every drawn text; a line is one em high.
class RecordingDevice : public DeviceState {
 public:
  void DrawText(TextView t, bool lineEnd) override;
  void DrawTurned(TextView t) override;
  void DrawVertical(TextView character, bool turned) override;
  void DrawLine(double x1, double y1, double x2, double y2, double widthMm) override;
  void Clear() override;
  void NewPage() override;

  // Returns the texts drawn since the last Clear, empty texts left out.
  const std::vector<DrawnText>& Texts() const { return texts_; }
  // Returns the lines drawn since the last Clear.
  const std::vector<DrawnLine>& Lines() const { return lines_; }
  int Pages() const { return pages_; }

 private:
  std::vector<DrawnText> texts_;
  std::vector<DrawnLine> lines_;
  int pages_ = 1;
};

}  // namespace roviva::print
