#include "core/layout/postcard_defaults.h"

#include <array>
#include <string_view>

namespace roviva::print {
namespace {

using text::FromUtf8;
using text::Text;

// One layout key with its defaults in RVPOST_CARD, RVPOST_L4 and RVPOST_L3.
struct LayoutDefault {
  std::string_view key;
  std::array<std::string_view, 3> values;
};

constexpr std::array<std::string_view, 3> kLayoutSections{"RVPOST_CARD", "RVPOST_L4", "RVPOST_L3"};

// clang-format off
constexpr LayoutDefault kLayoutDefaults[] = {
    {"YOKO",         {"-3", "-6", "-6"}},
    {"TATE",         {"-3", "-3", "-3"}},
    {"FONT",         {"ＭＳ 明朝", "ＭＳ 明朝", "ＭＳ 明朝"}},
    {";FONT",        {"ＭＳ ゴシック", "ＭＳ ゴシック", "ＭＳ ゴシック"}},
    {"ZIP_X",        {"43", "36", "66"}},
    {"ZIP_Y",        {"15", "33", "42"}},
    {"ZIP_S",        {"12", "12", "12"}},
    {"ADDRESS1_X",   {"85", "75", "100"}},
    {"ADDRESS1_Y",   {"25", "43", "55"}},
    {"ADDRESS1_S",   {"18", "18", "18"}},
    {"ADDRESS2_X",   {"75", "66", "91"}},
    {"ADDRESS2_Y",   {"35", "53", "58"}},
    {"ADDRESS2_S",   {"18", "18", "18"}},
    {"OFFICE_X",     {"65", "58", "79"}},
    {"OFFICE_Y",     {"26", "47", "66"}},
    {"OFFICE_S",     {"14", "14", "14"}},
    {"NAME_X",       {"48", "42", "60"}},
    {"NAME_Y",       {"40", "61", "72"}},
    {"NAME_S",       {"24", "24", "24"}},
    {"NAME2_X",      {"35", "28", "50"}},
    {"NAME2_Y",      {"66", "81", "60"}},
    {"NAME2_S",      {"24", "24", "24"}},
    {"SASIDASI",     {"1", "0", "0"}},
    {"S_ZIP_X",      {"6.2", "7", "7"}},
    {"S_ZIP_Y",      {"128", "86", "86"}},
    {"S_ZIP_S",      {"8", "8", "8"}},
    {"S_ADDRESS1_X", {"24", "24", "24"}},
    {"S_ADDRESS1_Y", {"66", "93", "93"}},
    {"S_ADDRESS1_S", {"8", "8", "8"}},
    {"S_ADDRESS2_X", {"18", "18", "18"}},
    {"S_ADDRESS2_Y", {"71", "101", "101"}},
    {"S_ADDRESS2_S", {"8", "8", "8"}},
    {"S_NAME1_X",    {"11", "11", "11"}},
    {"S_NAME1_Y",    {"74", "104", "104"}},
    {"S_NAME1_S",    {"8", "8", "8"}},
    {"S_NAME2_X",    {"6", "6", "6"}},
    {"S_NAME2_Y",    {"74", "105", "105"}},
    {"S_NAME2_S",    {"8", "8", "8"}},
};

// The sender section's placeholders, in writing order.
constexpr std::string_view kSenderDefaults[][2] = {
    {"NAME1", "自分の名前"}, {"NAME2", ""}, {"ZIP", "999-9999"},
    {"ADDRESS1", "自分の住所"}, {"ADDRESS2", "自分のアパート名"},
};
// clang-format on

constexpr char32_t kSenderSection[] = U"RVPOST";

}  // namespace

std::vector<app::SettingWrite> PostcardDefaultWrites() {
  std::vector<app::SettingWrite> w;
  if (app::ReadSetting(kSenderSection, U"NAME1").empty())
    for (const auto& [key, value] : kSenderDefaults) w.push_back({kSenderSection, FromUtf8(key), FromUtf8(value)});
  for (std::size_t s = 0; s < kLayoutSections.size(); ++s) {
    const Text section = FromUtf8(kLayoutSections[s]);
    for (const LayoutDefault& d : kLayoutDefaults) w.push_back({section, FromUtf8(d.key), FromUtf8(d.values[s])});
  }
  return w;
}

int WritePostcardDefaults() {
  return app::WriteSettings(PostcardDefaultWrites());
}

}  // namespace roviva::print
