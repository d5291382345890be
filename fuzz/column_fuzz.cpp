// Draws one address column from an arbitrary position, size and text, with the fonts' vertical forms
// looked up as on paper, and checks that every character lies at a finite place and that a column
// starting on the card ends above its bottom edge.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/layout/column_fit.h"
#include "core/layout/postcard.h"
#include "core/print/job.h"
#include "core/print/primitives.h"
#include "core/print/recording_device.h"
#include "core/settings/program.h"
#include "core/settings/settings_file.h"
#include "core/text/file_text.h"
#include "paint/vertical_forms.h"

namespace {

namespace print = roviva::print;
using roviva::text::Text;

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& SettingsPath() {
  static const std::string path = [] {
    const char* shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return (base / ("roviva_column_fuzz_" + std::to_string(::getpid()) + ".ini")).string();
  }();
  return path;
}

}  // namespace

// The input is three lines (ADDRESS2_X, ADDRESS2_Y, ADDRESS2_S as the settings file holds them), then
// the address line's text; the first byte also chooses the font.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string values[3];
  for (std::string& v : values) {
    const std::size_t nl = bytes.find('\n');
    v = std::string(bytes.substr(0, nl));
    bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
  }
  for (std::string& v : values)
    for (char& c : v)
      if (c == '\r' || c == '\0') c = ' ';
  roviva::app::Program().settingsPath = SettingsPath();
  Check(roviva::text::WriteFileAtomically(
      SettingsPath(), "[RVPOST_CARD]\r\nYOKO=0\r\nTATE=0\r\nADDRESS2_X=" + values[0] + "\r\nADDRESS2_Y=" + values[1] +
                          "\r\nADDRESS2_S=" + values[2] + "\r\n"));
  print::PostcardInput in;
  in.sender = false;
  in.honorific.clear();
  in.address[1] = roviva::text::FromUtf8(bytes);
  static const char32_t* const kFonts[] = {U"ＭＳ ゴシック", U"ＭＳ 明朝", U"ＭＳ Ｐゴシック", U"Roviva No Such Font"};
  in.font = kFonts[size % std::size(kFonts)];

  print::RecordingDevice device;
  device.SetVerticalForms(&print::SharedVerticalForms());
  print::State() = print::PrintState{};
  print::UseDevices(&device, nullptr);
  print::PrintPostcard(U"RVPOST_CARD", in);
  print::UseDevices(nullptr, nullptr);

  const double top = roviva::app::NumberValue(roviva::text::FromUtf8(values[1]));
  const bool onCard = std::isfinite(top) && top >= 0 && top < print::kPaperBottomMm;
  for (const print::DrawnText& d : device.Texts()) {
    Check(std::isfinite(d.x) && std::isfinite(d.y) && d.size > 0 && d.size <= print::kLargestFontSize);
    if (onCard) Check(d.y + print::EmMm(d.size) <= print::kPaperBottomMm - print::kBottomClearanceMm + 1e-6);
    // A vertical form is only ever asked for where the font has one.
    if (d.vertical) Check(print::SharedVerticalForms().Has(d.font, d.text.front()));
  }
  return 0;
}
