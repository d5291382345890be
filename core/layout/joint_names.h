// The joint names beside the main name: where each column starts and where its honorific goes.
#pragma once

#include <array>
#include <vector>

#include "core/addressbook/contact.h"
#include "core/layout/layout.h"
#include "core/print/device.h"

namespace roviva::layout {

// One joint name as the card draws it.
struct JointColumn {
  Text name;       // trimmed
  Text honorific;  // the joint name's own, else the main name's
  double x = 0;
  double nameY = 0;       // top of the column's first character
  double honorificY = 0;  // top of the honorific
};

// Returns where the given name starts in a name: the first character after the first run of blanks
// (ASCII or full-width), 0 when the name has no blank.
std::size_t GivenNameStart(TextView name);

// Returns the columns of the non-empty joint names, at most three, right to left from the NAME2 slot
// (1.1 em of its size apart):
// a joint name's given name (after its first blank, else the whole name) starts at the height of the
// main name's given name (after its first blank, else the top of the name column), and its honorific
// at the height of the main honorific, or one blank after the name when that would overlap it.
// mainName and mainHonorific are the texts of the name column before it is trimmed. Without a main
// name the columns start at the slot's own height.
std::vector<JointColumn> JointColumns(const Layout& layout, TextView mainName, TextView mainHonorific,
                                      const std::array<addressfiles::JointName, addressfiles::kJointNames>& joint);

// Draws the columns in the NAME2 slot's size; returns whether any text was drawn.
bool DrawJointNames(print::Device& d, const Layout& layout, const std::vector<JointColumn>& columns);

}  // namespace roviva::layout
