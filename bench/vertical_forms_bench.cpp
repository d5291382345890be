// Vertical forms of a 40-character address column: the cached lookup the column writer makes, the
// whole column shaped with the vertical features past the cache, and plain HarfBuzz shaping of the same
// column with its default features as the baseline.
#include <benchmark/benchmark.h>
#include <hb.h>

#include "paint/vertical_forms.h"

namespace {

namespace paint = roviva::paint;

// A long address line with small kana, brackets, the long-vowel mark and punctuation: 40 characters.
const std::u32string kColumn = U"東京都千代田区丸の内一丁目ジャッキーハイツ（本館）、「東」。１０１号室ビル三階西";

void BM_CachedLookup(benchmark::State& state) {
  paint::FontVerticalForms forms;
  for (auto _ : state) {
    int vertical = 0;
    for (const char32_t c : kColumn) vertical += forms.Has(U"ＭＳ ゴシック", c);
    benchmark::DoNotOptimize(vertical);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLookup);

void BM_ShapedPastTheCache(benchmark::State& state) {
  paint::FontVerticalForms forms;
  for (auto _ : state) benchmark::DoNotOptimize(forms.ShapeUncached(U"ＭＳ ゴシック", kColumn));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShapedPastTheCache);

void BM_PlainHarfBuzz(benchmark::State& state) {
  int index = 0;
  const std::string file = paint::FontFileOf(U"ＭＳ ゴシック", &index);
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, index);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  for (auto _ : state) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(kColumn.data()),
                        static_cast<int>(kColumn.size()), 0, static_cast<int>(kColumn.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainHarfBuzz);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
