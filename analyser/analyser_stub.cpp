// Placeholder until the analyser lands: every field empty.
#include "analyser/analyser.h"

namespace roviva::analyser {

struct Analysis::State {};

Text Analysis::Get(TextView) const {
  return {};
}
Analysis AnalyzeAll(TextView, const LinePause&) {
  return Analysis(std::make_shared<const Analysis::State>());
}
Text AnalyzeAddressText(TextView, TextView, const LinePause&) {
  return {};
}
Text ClipboardHelpText(TextView, TextView) {
  return {};
}

}  // namespace roviva::analyser
