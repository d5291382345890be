// A device that keeps what was drawn, for the --ops output and the tests.
#pragma once

#include <vector>

#include "print/device.h"

namespace roviva::print {

// One drawn text with the state it was drawn in.
struct DrawnText {
  Text text;
  double x = 0, y = 0;  // current position when it was drawn, millimetres
  Text font;
  double size = 0;
  std::int32_t rgb = 0;
  bool turned = false;
};

// Keeps every drawn text; a line is one em high.
class RecordingDevice : public Device {
 public:
  double X() const override { return x_; }
  double Y() const override { return y_; }
  void SetX(double mm) override { x_ = mm; }
  void SetY(double mm) override { y_ = mm; }
  Text FontName() const override { return font_; }
  void SetFontName(TextView name) override { font_ = Text(name); }
  double FontSize() const override { return size_; }
  void SetFontSize(double points) override { size_ = points; }
  std::int32_t ForeColor() const override { return rgb_; }
  void SetForeColor(std::int32_t rgb) override { rgb_ = rgb; }
  void DrawText(TextView t, bool lineEnd) override;
  void DrawTurned(TextView t) override;
  void Clear() override;
  void NewPage() override;

  // Returns the texts drawn since the last Clear, empty texts left out.
  const std::vector<DrawnText>& Texts() const { return texts_; }
  int Pages() const { return pages_; }

 private:
  double x_ = 0, y_ = 0;
  Text font_;
  double size_ = 12;
  std::int32_t rgb_ = 0;
  std::vector<DrawnText> texts_;
  int pages_ = 1;
};

}  // namespace roviva::print
