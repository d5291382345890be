#include "core/addressbook/honorifics.h"

namespace roviva::addressbook {
namespace {

// Words that only the name of a company or another body holds, in full and half width.
constexpr text::TextView kBodyWords[] = {
    U"会社",   U"法人", U"(株)",   U"（株）", U"㈱",   U"(有)",   U"（有）", U"㈲",   U"(財)",
    U"（財）", U"(社)", U"（社）", U"組合",   U"協会", U"事務所", U"大学",   U"病院", U"研究所",
};

}  // namespace

bool NamesABody(text::TextView name) {
  for (const text::TextView w : kBodyWords)
    if (name.find(w) != text::TextView::npos) return true;
  return false;
}

}  // namespace roviva::addressbook
