#include "paint/vertical_forms.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <string_view>
#include <vector>

#include "core/text/text.h"

namespace roviva::print {
namespace {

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
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return file;
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    int i = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch) *index = i;
    FcChar8* got = nullptr;
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &got) == FcResultMatch; ++n)
      if (got && SameName(reinterpret_cast<const char*>(got), family)) *exact = true;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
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
  hb_feature_t feature{};  // vrt2 where the font has it (it supersedes vert), else vert
  bool usable = false;

  ~Face() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
  }
};

FontVerticalForms::FontVerticalForms(bool ownFontConfig) : ownFontConfig_(ownFontConfig) {}

FontVerticalForms::~FontVerticalForms() {
  faces_.clear();
  if (config_) FcConfigDestroy(config_);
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
  int index = 0;
  // fontconfig's own default configuration is never freed, which the leak checker of a sanitizer build
  // reports when no Qt holds it; a configuration of its own is freed with this object.
  if (ownFontConfig_ && !config_) config_ = FcInitLoadConfigAndFonts();
  f->file = FontFileOf(font, &index, config_);
  // Qt draws a raw font from a file's first face only, so a later face of a collection gets no forms.
  if (!f->file.empty() && index == 0) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(f->file.c_str());
    if (blob) {
      f->face = hb_face_create(blob, 0);
      hb_blob_destroy(blob);
      f->font = hb_font_create(f->face);
      hb_blob_t* head = hb_face_reference_table(f->face, HB_TAG('h', 'e', 'a', 'd'));
      unsigned length = 0;
      const char* data = hb_blob_get_data(head, &length);
      f->head.assign(data ? data : "", data ? length : 0);
      hb_blob_destroy(head);
      const hb_tag_t vrt2 = HB_TAG('v', 'r', 't', '2'), vert = HB_TAG('v', 'e', 'r', 't');
      unsigned count = 0;
      hb_tag_t tags[64];
      bool hasVrt2 = false, hasVert = false;
      for (unsigned start = 0;; start += count) {
        count = std::size(tags);
        hb_ot_layout_table_get_feature_tags(f->face, HB_OT_TAG_GSUB, start, &count, tags);
        for (unsigned i = 0; i < count; ++i) hasVrt2 |= tags[i] == vrt2, hasVert |= tags[i] == vert;
        if (count < std::size(tags)) break;
      }
      f->feature = {hasVrt2 ? vrt2 : vert, 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
      f->usable = hasVrt2 || hasVert;
    }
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
  if (hb_font_get_nominal_glyph(f->font, c, &nominal)) {
    hb_buffer_t* buffer = hb_buffer_create();
    const std::uint32_t one = c;
    hb_buffer_add_utf32(buffer, &one, 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    hb_shape(f->font, buffer, &f->feature, 1);
    unsigned length = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &length);
    // A form is vertical only when the substitution gave one other glyph for the character.
    if (length == 1 && info[0].codepoint != nominal && info[0].codepoint != 0)
      g = {&f->file, &f->head, info[0].codepoint};
    hb_buffer_destroy(buffer);
  }
  glyphs_.emplace(key, g);
  return g;
}

int FontVerticalForms::ShapeUncached(text::TextView font, text::TextView column) {
  Face* f = FaceOf(font);
  if (!f->usable || column.empty()) return 0;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(column.data()), static_cast<int>(column.size()), 0,
                      static_cast<int>(column.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
  hb_shape(f->font, buffer, &f->feature, 1);
  unsigned length = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &length);
  int vertical = 0;
  for (unsigned i = 0; i < length; ++i) {
    hb_codepoint_t nominal = 0;
    const char32_t c = column[info[i].cluster];
    if (hb_font_get_nominal_glyph(f->font, c, &nominal) && nominal != info[i].codepoint) ++vertical;
  }
  hb_buffer_destroy(buffer);
  return vertical;
}

FontVerticalForms& SharedVerticalForms() {
  static FontVerticalForms forms;
  return forms;
}

}  // namespace roviva::print
