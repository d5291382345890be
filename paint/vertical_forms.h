// The fonts' own vertical forms (OpenType vert/vrt2), looked up with HarfBuzz in the font file that
// fontconfig names for a font, once for each font and character. No Qt: the --ops list uses it too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/print/vertical_forms.h"

typedef struct _FcConfig FcConfig;
typedef struct hb_face_t hb_face_t;

namespace roviva::paint {

// The font file a font name is drawn from and the glyph of a character's vertical form in it.
struct VerticalGlyph {
  const std::string* file = nullptr;  // null: the font has no vertical form of the character; names its face
  const std::string* head = nullptr;  // the file's head table, which tells one font file from another
  std::uint32_t glyph = 0;
};

// Vertical forms of the installed fonts; answers from a cache after the first question.
class FontVerticalForms : public print::VerticalForms {
 public:
  // With ownFontConfig the fonts are looked up in a fontconfig configuration of the object's own (for a
  // process without Qt), else in fontconfig's current one, which Qt shares.
  explicit FontVerticalForms(bool ownFontConfig = false);
  ~FontVerticalForms() override;
  FontVerticalForms(const FontVerticalForms&) = delete;
  FontVerticalForms& operator=(const FontVerticalForms&) = delete;

  bool Has(text::TextView font, char32_t c) override { return Glyph(font, c).file != nullptr; }

  // Sets where the faces come from: the loader returns the face (owned by the caller of the loader
  // from then on) the drawing side draws a font name with, or null for the font file fontconfig names.
  void SetFaceLoader(std::function<hb_face_t*(text::TextView font)> loader) { loader_ = std::move(loader); }

  // Returns the vertical form of c in the file the font is drawn from.
  VerticalGlyph Glyph(text::TextView font, char32_t c);

  // Shapes the whole column text with the vertical features, past the cache, and returns how many of
  // its glyphs are vertical forms: the benchmark's measure of a first lookup.
  int ShapeUncached(text::TextView font, text::TextView column);

 private:
  struct Face;
  Face* FaceOf(text::TextView font);

  bool ownFontConfig_ = false;
  std::function<hb_face_t*(text::TextView font)> loader_;
  FcConfig* config_ = nullptr;
  std::map<text::Text, std::unique_ptr<Face>> faces_;
  std::unordered_map<std::uint64_t, VerticalGlyph> glyphs_;  // key: face number << 32 | character
  text::TextView lastFont_;                                  // a key of faces_
  Face* lastFace_ = nullptr;
};

// Returns the vertical forms every Qt device and the --ops recording ask (one for the process).
FontVerticalForms& SharedVerticalForms();

// A font name the program offers and the installed fonts it stands for, best first.
struct StandardFont {
  text::TextView name;
  const char* ipa;
  const char* noto;
  const char* generic;  // fontconfig's family when neither is installed
};

// Returns the four standard font names with the fonts they stand for.
const std::vector<StandardFont>& StandardFonts();

// Returns the file (and in faceIndex the face within it) fontconfig draws the font name from, after the
// program's substitutions of the standard names; empty when fontconfig knows no font at all.
std::string FontFileOf(text::TextView font, int* faceIndex, FcConfig* config = nullptr);

}  // namespace roviva::paint
