// The clipboard analyser: a free-form block of Japanese text split into the fields of one address.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "core/text/text.h"

namespace roviva::analyser {

using text::Text;
using text::TextView;

// Every tag that answers a field, in the order of the record, then CRLF and the empty tag (the
// remainder); E-MAIL is another name of MAIL.
inline constexpr TextView kTags[] = {U"TOP",          U"ZIP",  U"ADDRESS1", U"ADDRESS2", U"OFFICE",    U"ID",
                                     U"KANA",         U"NAME", U"TEL",      U"FAX",      U"MAIL",      U"URL",
                                     U"DATE",         U"POST", U"SHOPDATE", U"SHOPTIME", U"SHOPMICHI", U"SHOPCAR",
                                     U"SHOPCATEGORY", U"CRLF", U""};

// Called once before each line of the line pass, so a caller can keep its window responsive.
using LinePause = std::function<void()>;

// The finished analysis of one text: every tag answered from one pass.
class Analysis {
 public:
  // Returns the field for a tag (compared upper-cased), exactly as AnalyzeAddressText would.
  Text Get(TextView tag) const;
  // Returns the place in kTags of a tag (compared upper-cased; E-MAIL has MAIL's), or npos for a tag
  // that answers nothing; for callers that ask many analyses for the same fields.
  static std::size_t TagNumber(TextView tag);
  // Returns what Get(kTags[number]) returns, as a view into this analysis or into scratch, valid
  // until either changes.
  TextView Field(std::size_t number, Text& scratch) const;

  // Analyses another text in place of the one analysed, reusing the room of its working record when
  // no copy of this analysis shares it.
  void Analyze(TextView text, const LinePause& pause = {});

  struct State;  // the working record after the fallback rules
  Analysis() = default;
  explicit Analysis(std::shared_ptr<State> s) : state_(std::move(s)) {}

 private:
  std::shared_ptr<State> state_;
};

// Runs the analysis once; Get then answers every tag.
Analysis AnalyzeAll(TextView text, const LinePause& pause = {});

// Returns one field of the analysis of text (lines separated by CR LF); runs the whole analysis.
Text AnalyzeAddressText(TextView text, TextView tag, const LinePause& pause = {});

// Returns the usage message of the clipboard analysis, lines ended by CR LF.
Text ClipboardHelpText(TextView subject, TextView firstLineAs);

}  // namespace roviva::analyser
