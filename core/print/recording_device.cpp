#include "core/print/recording_device.h"

namespace roviva::print {

void RecordingDevice::DrawText(TextView t, bool lineEnd) {
  if (!t.empty()) texts_.push_back({Text(t), x_, y_, fontName_, size_, rgb_, false, pages_});
  if (lineEnd) {
    x_ = 0;
    y_ += EmMm(size_);
  } else {
    // Full-width characters are one em wide, the others half; enough for the texts the card draws.
    for (const char32_t c : t) x_ += (c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F)) ? EmMm(size_) / 2 : EmMm(size_);
  }
}

void RecordingDevice::DrawTurned(TextView t) {
  if (!t.empty()) texts_.push_back({Text(t), x_, y_, fontName_, size_, rgb_, true, pages_});
}

void RecordingDevice::Clear() {
  texts_.clear();
  pages_ = 1;
  x_ = y_ = 0;
}

void RecordingDevice::NewPage() {
  ++pages_;
  x_ = y_ = 0;
}

}  // namespace roviva::print
