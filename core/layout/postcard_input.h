// What the postcard is printed from: the main window's boxes as plain values.
#pragma once

#include <array>

#include "core/text/text.h"

namespace roviva::print {

using text::Text;

// The contents of the main window that the postcard reads.
struct PostcardInput {
  Text zip;                           // Txt_Zip
  std::array<Text, 2> address;        // Txt_Address elements 0 and 1
  Text office;                        // Txt_office
  Text name;                          // Txt_Name
  Text honorific = U"御中";           // Cmb_sama text
  Text font = U"ＭＳ ゴシック";       // cmb_font element 0, selected entry
  std::array<int, 4> colors{};        // list positions of Cmb_Color elements 0 to 3
  bool sender = true;                 // Chk_sasidasi
  Text senderZip;                     // txt_S_zip
  std::array<Text, 2> senderAddress;  // txt_S_address elements 0 and 1
  Text senderName;                    // txt_S_name
};

}  // namespace roviva::print
