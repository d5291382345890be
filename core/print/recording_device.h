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
  int page = 1;  // the page it was drawn on, 1 the first since the last Clear
};

// Keeps every drawn text; a line is one em high.
class RecordingDevice : public DeviceState {
 public:
  void DrawText(TextView t, bool lineEnd) override;
  void DrawTurned(TextView t) override;
  void Clear() override;
  void NewPage() override;

  // Returns the texts drawn since the last Clear, empty texts left out.
  const std::vector<DrawnText>& Texts() const { return texts_; }
  int Pages() const { return pages_; }

 private:
  std::vector<DrawnText> texts_;
  int pages_ = 1;
};

}  // namespace roviva::print
