// What the postcard is printed from: the main window's boxes (or one person of a batch) as values.
#pragma once

#include <array>

#include "core/addressbook/contact.h"
#include "core/text/text.h"

namespace roviva::layout {

using text::Text;

// The contents the postcard reads.
struct PostcardInput {
  Text zip;                     // Txt_Zip
  std::array<Text, 2> address;  // Txt_Address elements 0 and 1
  Text office;                  // Txt_office
  Text name;                    // Txt_Name
  Text honorific = U"御中";     // Cmb_sama text
  // Names printed beside the main one, with their honorifics (empty: the main one's).
  std::array<addressbook::JointName, addressbook::kJointNames> joint;
  Text font = U"ＭＳ ゴシック";       // cmb_font element 0, selected entry
  std::array<int, 4> colors{};        // list positions of Cmb_Color elements 0 to 3
  bool sender = true;                 // Chk_sasidasi
  Text senderZip;                     // txt_S_zip
  std::array<Text, 2> senderAddress;  // txt_S_address elements 0 and 1
  Text senderName;                    // txt_S_name

  // Takes the recipient from a person: postal code, address lines, company, name and joint names,
  // with the given honorific for the main name (the window's list; a batch passes
  // EffectiveHonorific). The font, colours and sender stay.
  void SetRecipient(const addressbook::Contact& c, Text honorificText) {
    zip = c.zip();
    address = {c.address1(), c.address2()};
    office = c.office();
    name = c.name();
    honorific = std::move(honorificText);
    joint = c.joint;
  }
};

}  // namespace roviva::layout
