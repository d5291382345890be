// Draws a card from arbitrary layout values and box contents on the recording device, and checks that
// every drawn text lies at a finite place near the card, in a size that can be drawn.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/layout/postcard.h"
#include "core/print/job.h"
#include "core/print/primitives.h"
#include "core/print/recording_device.h"
#include "core/settings/settings_file.h"
#include "core/text/file_io.h"
#include "core/text/lines.h"
#include "fuzz/scratch_folder.h"

namespace {

namespace print = roviva::print;
namespace layout = roviva::layout;
using roviva::text::Text;

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& SettingsPath() {
  static const std::string path = roviva::fuzz::Scratch("postcard_fuzz").File("roviva.ini");
  return path;
}

}  // namespace

// The input is the layout section's lines, a NUL byte, then the boxes one a line (zip, the two
// address lines, office, name, honorific, sender zip, the sender's address lines and name, then the
// joint names, blanks between them).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = bytes.find('\0');
  const std::string_view layout = bytes.substr(0, nul);
  const std::string_view boxes = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  Check(roviva::text::WriteFileAtomically(SettingsPath(), "[RVPOST_CARD]\r\n" + std::string(layout)).ok());

  std::vector<Text> lines = roviva::text::SplitText(roviva::text::ToCrLf(roviva::text::FromUtf8(boxes)));
  lines.resize(11);
  layout::PostcardInput in;
  in.zip = lines[0];
  in.address = {lines[1], lines[2]};
  in.office = lines[3];
  in.name = lines[4];
  in.honorific = lines[5];
  in.sender = !lines[6].empty();
  in.senderZip = lines[6];
  in.senderAddress = {lines[7], lines[8]};
  in.senderName = lines[9];
  for (std::size_t j = 0, from = 0; j < in.joint.size() && from < lines[10].size(); ++j) {
    const std::size_t blank = std::min(lines[10].find(U' ', from), lines[10].size());
    in.joint[j].name = lines[10].substr(from, blank - from);
    from = blank + 1;
  }
  in.colors = {static_cast<int>(size % 20), 18, 19, static_cast<int>(size)};

  print::RecordingDevice device;
  const roviva::layout::Layout card =
      roviva::layout::Layout::Read(roviva::settings::SettingsFile(SettingsPath(), U"roviva"), U"RVPOST_CARD");
  roviva::layout::DrawPostcard(device, card, in);
  // The composition ends, and every box it gives is a finite rectangle.
  for (const roviva::layout::ItemBoxes& item :
       roviva::layout::Compose(card, roviva::layout::CardItems(in, card.numberStyle()), roviva::layout::kPostcard)
           .boxes)
    for (const roviva::layout::Box& b : item.boxes)
      Check(std::isfinite(b.left) && std::isfinite(b.top) && b.left <= b.right && b.top <= b.bottom);
  std::size_t characters = 0;
  for (const Text& l : lines) characters += l.size();
  characters += 3 * lines[5].size();  // each joint name may take the main honorific
  Check(device.Texts().size() <= characters + 1);
  // Column positions may run past the card with a long text; they stay finite and the sizes drawable.
  const double far = layout::kLargestPositionMm + (characters + 1) * print::EmMm(layout::kLargestFontSize);
  for (const print::DrawnText& d : device.Texts()) {
    Check(std::isfinite(d.x) && std::isfinite(d.y) && std::abs(d.x) <= far && std::abs(d.y) <= far);
    Check(d.size > 0 && d.size <= layout::kLargestFontSize);
  }
  return 0;
}
