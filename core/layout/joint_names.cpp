#include "core/layout/joint_names.h"

#include <algorithm>
#include <cmath>

#include "core/print/primitives.h"

namespace roviva::layout {
namespace {

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\u3000';
}

}  // namespace

std::size_t GivenNameStart(TextView name) {
  const std::size_t blank = name.find_first_of(U" \u3000");
  if (blank == TextView::npos) return 0;
  std::size_t i = blank;
  while (i < name.size() && IsBlank(name[i])) ++i;
  return i < name.size() ? i : 0;
}

std::vector<JointColumn> JointColumns(const Layout& layout, TextView mainName, TextView mainHonorific,
                                      const std::array<addressfiles::JointName, addressfiles::kJointNames>& joint) {
  const Placement& name = layout.at(Item::Name);
  const Placement& slot = layout.at(Item::Name2);
  const double nameEm = print::EmMm(name.size);
  const double em = print::EmMm(slot.size);
  // The name column draws Trim(name + " " + honorific), one line a character, the honorific last.
  const Text main = text::TrimLeft(mainName);
  const Text honorific = text::Trim(mainHonorific);
  const Text drawn = text::Trim(Text(mainName) + U" " + Text(mainHonorific));
  const bool hasMain = !text::Trim(main).empty();
  const double givenY = hasMain ? name.y + nameEm * static_cast<double>(GivenNameStart(main)) : slot.y;
  const double mainHonorificY = name.y + nameEm * static_cast<double>(drawn.size() - honorific.size());
  // Further columns follow one em and a tenth apart, so that two joint names stay clear of the sender
  // columns of the default layouts.
  const double step = 1.1 * em;

  std::vector<JointColumn> columns;
  for (const addressfiles::JointName& j : joint) {
    Text n = text::Trim(j.name);
    if (n.empty()) continue;
    JointColumn c;
    c.x = slot.x - step * static_cast<double>(columns.size());
    c.nameY = givenY - em * static_cast<double>(GivenNameStart(n));
    const Text own = text::Trim(j.honorific);
    c.honorific = own.empty() ? honorific : own;
    const double afterName = c.nameY + em * static_cast<double>(n.size() + 1);
    c.honorificY = hasMain && !honorific.empty() ? std::max(mainHonorificY, afterName) : afterName;
    c.name = std::move(n);
    columns.push_back(std::move(c));
  }
  return columns;
}

bool DrawJointNames(print::Device& d, const Layout& layout, const std::vector<JointColumn>& columns) {
  d.SetFontSize(layout.at(Item::Name2).size);
  for (const JointColumn& c : columns) {
    d.SetX(c.x);
    d.SetY(c.nameY);
    print::PrintVertical(d, c.name);
    if (c.honorific.empty()) continue;
    d.SetX(c.x);
    d.SetY(c.honorificY);
    print::PrintVertical(d, c.honorific);
  }
  return !columns.empty();
}

}  // namespace roviva::layout
