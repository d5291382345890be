// What the address-file windows hand a person to: the window whose recipient boxes take them.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "core/addressbook/contact.h"
#include "core/layout/postcard_input.h"

namespace roviva::postcode {
class DictionaryLoader;
}  // namespace roviva::postcode

namespace roviva::gui {

// Where a recipient was taken from: the person of the address book, as they were then.
struct RecipientOrigin {
  std::size_t person = 0;        // the person's place in the book
  addressbook::Contact contact;  // the person as taken, to find them again
};

// One person for the recipient boxes; remarks lines end in CR LF.
struct Recipient {
  QString zip, address1, address2, office, name, remarks;
  QString honorific;                      // empty: the honorific follows the recipient (様, or 御中)
  QStringList joint;                      // the joint names, one an entry, at most three
  QStringList jointHonorifics;            // the honorific of each joint name (empty: 様)
  std::optional<RecipientOrigin> origin;  // set when the person came from the address book
};

// A window that takes a person into its recipient boxes.
class RecipientTarget {
 public:
  virtual ~RecipientTarget() = default;
  // Puts a person into the recipient boxes as typing would.
  virtual void SetRecipient(const Recipient& r) = 0;
  // Returns the card the window would print, whose font, colours and sender every card of a batch
  // takes.
  virtual layout::PostcardInput CardContents() const { return {}; }
  // Takes the user to the window's sender boxes (the sender still holds the first start's texts).
  virtual void EditSender() {}
  // Returns how many copies of each card the window prints, 0 when its box holds no number of copies.
  virtual int CardCopies() const { return 1; }
  // Returns the postal-code dictionary the window reads (started), for the address book to share;
  // nothing when it keeps none.
  virtual postcode::DictionaryLoader* PostcodeDictionary() { return nullptr; }
};

}  // namespace roviva::gui
