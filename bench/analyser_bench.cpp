// The clipboard analyser on a signature block and on a long text: one pass answering every tag
// against the baseline of one whole analysis per tag, in the same run.
#include <benchmark/benchmark.h>

#include "core/analyser/analyser.h"
#include "core/text/text.h"

namespace {

using roviva::text::Text;
using roviva::text::TextView;
namespace analyser = roviva::analyser;

const Text kSignature = roviva::text::T(
    "株式会社テスト商事 営業部 第二課\r\n"
    "課長 山田 太郎\r\n"
    "〒100-0001\r\n"
    "東京都千代田区千代田1-2-3 テストビル5F\r\n"
    "TEL：03-1234-5678　FAX：03-1234-5679\r\n"
    "携帯：090-1234-5678\r\n"
    "E-mail：yamada@example.co.jp\r\n"
    "URL：https://www.example.co.jp/");

// The tags the main window asks for when the clipboard button is pressed.
constexpr TextView kWindowTags[] = {U"ZIP",  U"ADDRESS1", U"ADDRESS2", U"OFFICE", U"NAME", U"",
                                    U"MAIL", U"TEL",      U"FAX",      U"URL",    U"DATE"};

// A pasted text of 10,000 lines: signature blocks separated by blank lines and remarks.
const Text& LongText() {
  static const Text t = [] {
    Text s;
    std::size_t lines = 0;
    while (lines < 10000) {
      s += kSignature;
      s += U"\r\nお世話になっております。よろしくお願いいたします。\r\n\r\n";
      lines += 10;
    }
    return s;
  }();
  return t;
}

template <std::size_t N>
void AllAtOnce(benchmark::State& state, const Text& text, const TextView (&tags)[N]) {
  for (auto _ : state) {
    const analyser::Analysis a = analyser::AnalyzeAll(text);
    for (TextView tag : tags) benchmark::DoNotOptimize(a.Get(tag));
  }
  state.SetItemsProcessed(state.iterations());
}

template <std::size_t N>
void OneCallPerTag(benchmark::State& state, const Text& text, const TextView (&tags)[N]) {
  for (auto _ : state)
    for (TextView tag : tags) benchmark::DoNotOptimize(analyser::AnalyzeAddressText(text, tag));
  state.SetItemsProcessed(state.iterations());
}

void BM_SignatureAllAtOnce(benchmark::State& s) {
  AllAtOnce(s, kSignature, analyser::kTags);
}
void BM_SignatureOneCallPerTag(benchmark::State& s) {
  OneCallPerTag(s, kSignature, analyser::kTags);
}
void BM_LongTextAllAtOnce(benchmark::State& s) {
  AllAtOnce(s, LongText(), kWindowTags);
}
void BM_LongTextOneCallPerTag(benchmark::State& s) {
  OneCallPerTag(s, LongText(), kWindowTags);
}

BENCHMARK(BM_SignatureAllAtOnce);
BENCHMARK(BM_SignatureOneCallPerTag);
BENCHMARK(BM_LongTextAllAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTextOneCallPerTag)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
