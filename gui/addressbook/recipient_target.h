// What the address-file windows hand a person to: the window whose recipient boxes take them.
#pragma once

#include <QString>

namespace roviva::app {

// One person for the recipient boxes; remarks lines end in CR LF.
struct Recipient {
  QString zip, address1, address2, office, name, remarks;
};

// A window that takes a person into its recipient boxes.
class RecipientTarget {
 public:
  virtual ~RecipientTarget() = default;
  // Puts a person into the recipient boxes as typing would.
  virtual void SetRecipient(const Recipient& r) = 0;
};

}  // namespace roviva::app
