// Feeds arbitrary bytes to the file decoder and the code page 932 codec, and checks that every text
// they give back survives a round trip through the encoders.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/text/cp932.h"
#include "core/text/file_text.h"
#include "core/text/lines.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace tx = roviva::text;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const tx::Cp932Decoded cp = tx::DecodeCp932(bytes);
  Check(cp.text.size() <= bytes.size());
  Check(cp.ok || cp.firstError < bytes.size());
  if (cp.ok) {
    // Every decoded character has a code page 932 form, and it decodes to the same text.
    const auto again = tx::EncodeCp932(cp.text);
    Check(again.has_value());
    Check(tx::DecodeCp932(*again).text == cp.text);
  }

  const tx::DecodedFile file = tx::DecodeFileBytes(bytes);
  Check(file.encoding == tx::DetectEncoding(bytes));
  bool utf8 = false;
  const std::string written = tx::EncodeForFile(file.text, &utf8);
  if (file.ok) {
    // Written losslessly, a decoded file reads back as the same text.
    const std::string_view body = utf8 ? std::string_view(written).substr(3) : std::string_view(written);
    bool ok = false;
    Check(tx::DecodeBytesAs(body, utf8 ? tx::Encoding::Utf8 : tx::Encoding::Cp932, &ok) == file.text && ok);
  }

  // Line ends of any kind become CR LF, and no lone CR or LF is left.
  const tx::Text crlf = tx::ToCrLf(file.text);
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == U'\r') Check(i + 1 < crlf.size() && crlf[i + 1] == U'\n');
    if (crlf[i] == U'\n') Check(i > 0 && crlf[i - 1] == U'\r');
  }
  return 0;
}
