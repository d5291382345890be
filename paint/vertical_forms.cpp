#include "paint/vertical_forms.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <dlfcn.h>

#include <string_view>
#include <vector>

#include "core/text/text.h"

namespace roviva::paint {
namespace {

// clang-format off
#define ROVIVA_FONT_FUNCTIONS(X) \
  X(FcConfigDestroy) \
  X(FcConfigSubstitute) \
  X(FcDefaultSubstitute) \
  X(FcFontMatch) \
  X(FcInitLoadConfigAndFonts) \
  X(FcPatternAddString) \
  X(FcPatternCreate) \
  X(FcPatternDestroy) \
  X(FcPatternGetInteger) \
  X(FcPatternGetString) \
  X(hb_blob_create_from_file_or_fail) \
  X(hb_blob_destroy) \
  X(hb_blob_get_data) \
  X(hb_buffer_add_utf32) \
  X(hb_buffer_create) \
  X(hb_buffer_destroy) \
  X(hb_buffer_get_glyph_infos) \
  X(hb_buffer_guess_segment_properties) \
  X(hb_buffer_set_language) \
  X(hb_face_create) \
  X(hb_face_destroy) \
  X(hb_face_reference_table) \
  X(hb_font_create) \
  X(hb_font_destroy) \
  X(hb_font_get_nominal_glyph) \
  X(hb_language_from_string) \
  X(hb_ot_layout_table_get_feature_tags) \
  X(hb_shape)
// clang-format on

// The font libraries, opened when first needed: the executable, whose other commands never look at a
// font, then starts without loading them.
struct FontLibraries {
#define ROVIVA_FONT_FUNCTION(f) decltype(&::f) f = nullptr;
  ROVIVA_FONT_FUNCTIONS(ROVIVA_FONT_FUNCTION)
#undef ROVIVA_FONT_FUNCTION
  bool ready = false;
};

const FontLibraries& Lib() {
  static const FontLibraries libraries = [] {
    FontLibraries l;
    void* fc = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_GLOBAL);
    void* hb = ::dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!fc || !hb) return l;
    bool all = true;
#define ROVIVA_FONT_FUNCTION(f)                                                                          \
  l.f = reinterpret_cast<decltype(&::f)>(::dlsym(std::string_view(#f).starts_with("Fc") ? fc : hb, #f)); \
  all = all && l.f;
    ROVIVA_FONT_FUNCTIONS(ROVIVA_FONT_FUNCTION)
#undef ROVIVA_FONT_FUNCTION
    l.ready = all;
    return l;
  }();
  return libraries;
}

// Returns true when the two names are equal but for the case of ASCII letters (no locale).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Returns the file fontconfig matches for a family in Japanese text, and whether the family is
// installed under that name.
std::string MatchFile(FcConfig* config, const std::string& family, int* index, bool* exact) {
  std::string file;
  *index = 0;
  *exact = false;
  FcPattern* pattern = Lib().FcPatternCreate();
  if (!pattern) return file;
  if (!family.empty()) Lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  Lib().FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  Lib().FcConfigSubstitute(config, pattern, FcMatchPattern);
  Lib().FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = Lib().FcFontMatch(config, pattern, &result)) {
    FcChar8* path = nullptr;
    if (Lib().FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    int i = 0;
    if (Lib().FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch) *index = i;
    FcChar8* got = nullptr;
    for (int n = 0; Lib().FcPatternGetString(match, FC_FAMILY, n, &got) == FcResultMatch; ++n)
      if (got && SameName(reinterpret_cast<const char*>(got), family)) *exact = true;
    Lib().FcPatternDestroy(match);
  }
  Lib().FcPatternDestroy(pattern);
  return file;
}

}  // namespace

const std::vector<StandardFont>& StandardFonts() {
  static const std::vector<StandardFont> kFonts = {
      {U"ＭＳ 明朝", "IPAMincho", "Noto Serif CJK JP", "serif"},
      {U"ＭＳ ゴシック", "IPAGothic", "Noto Sans CJK JP", "sans-serif"},
      {U"ＭＳ Ｐ明朝", "IPAPMincho", "Noto Serif CJK JP", "serif"},
      {U"ＭＳ Ｐゴシック", "IPAPGothic", "Noto Sans CJK JP", "sans-serif"},
  };
  return kFonts;
}

std::string FontFileOf(text::TextView font, int* faceIndex, FcConfig* config) {
  *faceIndex = 0;
  if (!Lib().ready) return {};
  std::vector<std::string> families;
  for (const StandardFont& f : StandardFonts())
    if (font == f.name) families = {f.ipa, f.noto};
  families.push_back(text::ToUtf8(font));
  // The first family installed under its own name, as Qt's substitution takes it; else fontconfig's
  // best match for the name, which is what Qt falls back to as well.
  std::string fallback;
  int fallbackIndex = 0;
  for (const std::string& family : families) {
    int index = 0;
    bool exact = false;
    std::string file = MatchFile(config, family, &index, &exact);
    if (exact) {
      *faceIndex = index;
      return file;
    }
    if (fallback.empty()) fallback = std::move(file), fallbackIndex = index;
  }
  *faceIndex = fallbackIndex;
  return fallback;
}

struct FontVerticalForms::Face {
  std::string file;
  std::string head;
  std::uint64_t number = 0;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  hb_feature_t feature{};   // vrt2 where the font has it (it supersedes vert), else vert
  hb_feature_t fallback{};  // vert where the font also has vrt2: some vrt2 lack a form vert has (： in Noto CJK)
  bool hasFallback = false;
  bool usable = false;

  ~Face() {
    if (font) Lib().hb_font_destroy(font);
    if (face) Lib().hb_face_destroy(face);
  }
};

FontVerticalForms::FontVerticalForms(bool ownFontConfig) : ownFontConfig_(ownFontConfig) {}

FontVerticalForms::~FontVerticalForms() {
  faces_.clear();
  if (config_) Lib().FcConfigDestroy(config_);
}

FontVerticalForms::Face* FontVerticalForms::FaceOf(text::TextView font) {
  // A column asks for one font character after character: answer that without a search.
  if (lastFace_ && font == lastFont_) return lastFace_;
  const auto it = faces_.find(text::Text(font));
  if (it != faces_.end()) {
    lastFont_ = it->first;
    return lastFace_ = it->second.get();
  }
  auto f = std::make_unique<Face>();
  f->number = faces_.size();
  hb_face_t* face = nullptr;
  if (!Lib().ready) {
    // Without the font libraries no font has a vertical form.
  } else if (loader_) {
    // The face the drawing side draws the font with, named after the font.
    face = loader_(font);
    if (face) f->file = "font:" + text::ToUtf8(font);
  }
  if (!face && Lib().ready) {
    int index = 0;
    // fontconfig's own default configuration is never freed, which the leak checker of a sanitizer
    // build reports when no Qt holds it; a configuration of its own is freed with this object.
    if (ownFontConfig_ && !config_) config_ = Lib().FcInitLoadConfigAndFonts();
    f->file = FontFileOf(font, &index, config_);
    // Qt draws a raw font from a file's first face only, so a later face of a collection gets no forms.
    if (!f->file.empty() && index == 0) {
      if (hb_blob_t* blob = Lib().hb_blob_create_from_file_or_fail(f->file.c_str())) {
        face = Lib().hb_face_create(blob, 0);
        Lib().hb_blob_destroy(blob);
      }
    }
  }
  if (face) {
    f->face = face;
    f->font = Lib().hb_font_create(f->face);
    hb_blob_t* head = Lib().hb_face_reference_table(f->face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char* data = Lib().hb_blob_get_data(head, &length);
    f->head.assign(data ? data : "", data ? length : 0);
    Lib().hb_blob_destroy(head);
    const hb_tag_t vrt2 = HB_TAG('v', 'r', 't', '2'), vert = HB_TAG('v', 'e', 'r', 't');
    unsigned count = 0;
    hb_tag_t tags[64];
    bool hasVrt2 = false, hasVert = false;
    for (unsigned start = 0;; start += count) {
      count = std::size(tags);
      Lib().hb_ot_layout_table_get_feature_tags(f->face, HB_OT_TAG_GSUB, start, &count, tags);
      for (unsigned i = 0; i < count; ++i) hasVrt2 |= tags[i] == vrt2, hasVert |= tags[i] == vert;
      if (count < std::size(tags)) break;
    }
    f->feature = {hasVrt2 ? vrt2 : vert, 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    f->fallback = {vert, 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    f->hasFallback = hasVrt2 && hasVert;
    f->usable = hasVrt2 || hasVert;
  }
  lastFace_ = f.get();
  lastFont_ = faces_.emplace(text::Text(font), std::move(f)).first->first;
  return lastFace_;
}

VerticalGlyph FontVerticalForms::Glyph(text::TextView font, char32_t c) {
  Face* f = FaceOf(font);
  if (!f->usable) return {};
  const std::uint64_t key = f->number << 32 | c;
  if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  VerticalGlyph g;
  hb_codepoint_t nominal = 0;
  if (Lib().hb_font_get_nominal_glyph(f->font, c, &nominal)) {
    // Returns the glyph the feature substitutes for the character, or the nominal one.
    auto substituted = [&](const hb_feature_t& feature) {
      hb_buffer_t* buffer = Lib().hb_buffer_create();
      const std::uint32_t one = c;
      Lib().hb_buffer_add_utf32(buffer, &one, 1, 0, 1);
      Lib().hb_buffer_guess_segment_properties(buffer);
      Lib().hb_buffer_set_language(buffer, Lib().hb_language_from_string("ja", -1));
      Lib().hb_shape(f->font, buffer, &feature, 1);
      unsigned length = 0;
      const hb_glyph_info_t* info = Lib().hb_buffer_get_glyph_infos(buffer, &length);
      // A form is vertical only when the substitution gave one other glyph for the character.
      const hb_codepoint_t glyph = length == 1 && info[0].codepoint != 0 ? info[0].codepoint : nominal;
      Lib().hb_buffer_destroy(buffer);
      return glyph;
    };
    hb_codepoint_t glyph = substituted(f->feature);
    if (glyph == nominal && f->hasFallback) glyph = substituted(f->fallback);
    if (glyph != nominal) g = {&f->file, &f->head, glyph};
  }
  glyphs_.emplace(key, g);
  return g;
}

int FontVerticalForms::ShapeUncached(text::TextView font, text::TextView column) {
  Face* f = FaceOf(font);
  if (!f->usable || column.empty()) return 0;
  hb_buffer_t* buffer = Lib().hb_buffer_create();
  Lib().hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(column.data()),
                            static_cast<int>(column.size()), 0, static_cast<int>(column.size()));
  Lib().hb_buffer_guess_segment_properties(buffer);
  Lib().hb_buffer_set_language(buffer, Lib().hb_language_from_string("ja", -1));
  Lib().hb_shape(f->font, buffer, &f->feature, 1);
  unsigned length = 0;
  const hb_glyph_info_t* info = Lib().hb_buffer_get_glyph_infos(buffer, &length);
  int vertical = 0;
  for (unsigned i = 0; i < length; ++i) {
    hb_codepoint_t nominal = 0;
    const char32_t c = column[info[i].cluster];
    if (Lib().hb_font_get_nominal_glyph(f->font, c, &nominal) && nominal != info[i].codepoint) ++vertical;
  }
  Lib().hb_buffer_destroy(buffer);
  return vertical;
}

FontVerticalForms& SharedVerticalForms() {
  static FontVerticalForms forms;
  return forms;
}

}  // namespace roviva::paint
