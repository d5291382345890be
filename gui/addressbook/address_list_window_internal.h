// The helpers and the export's formats shared by the files of the address book window.
#pragma once

#include <QString>

#include "core/addressbook/book.h"
#include "core/addressbook/book_export.h"
#include "core/text/text.h"
#include "gui/platform/message_service.h"
#include "paint/qt_text.h"

namespace roviva::gui::address_list {

// Returns a text as Qt holds it.
inline QString Q(text::TextView t) {
  return paint::ToQString(t);
}

// Shows a message in a message box.
inline void Tell(text::TextView message) {
  gui::Messages().Show(Q(message));
}

// Returns how a change names its person: 「鈴木 花子」.
inline QString Who(const addressbook::Contact& c) {
  return QStringLiteral("「") + Q(c.name().empty() ? c.office() : c.name()) + QStringLiteral("」");
}

// The export's formats as the button's menu offers them: text, save-dialog filter, extension.
struct ExportChoice {
  addressbook::ExportFormat format;
  const char* name;  // of the menu item
  const char* text;
  const char* filter;
  const char* extension;
};
inline constexpr ExportChoice kExportChoices[] = {
    {addressbook::ExportFormat::GoogleCsv, "mnu_export_google", "Googleコンタクト用CSV(&G)...",
     "CSVファイル (*.csv)|*.csv|全て (*.*)|*.*||", "csv"},
    {addressbook::ExportFormat::VCard, "mnu_export_vcard", "vCard(&V)...", "vCard (*.vcf)|*.vcf|全て (*.*)|*.*||",
     "vcf"},
    {addressbook::ExportFormat::BookCsv, "mnu_export_book", "表計算用CSV(&S)...",
     "CSVファイル (*.csv)|*.csv|全て (*.*)|*.*||", "csv"},
};

}  // namespace roviva::gui::address_list
