// What the address-file routines need from the person at the screen: a message, a chance to keep the
// window alive during a long run. The windows implement it over the message service; the command line
// prints to standard error; tests record.
#pragma once

#include <cstddef>

#include "core/text/text.h"

namespace roviva::addressbook {

enum class NoticeIcon { None, Information, Exclamation };

// Receives the messages and the progress of one import, conversion or list load.
class FileUser {
 public:
  virtual ~FileUser() = default;
  // Shows a message; its lines are joined by CR LF.
  virtual void Tell(text::TextView message, NoticeIcon icon) = 0;
  // Called once per line read, so a window can let pending events run.
  virtual void Pause() {}
  // Called after each person the converter writes, with the count so far.
  virtual void Counted(std::size_t /*people*/) {}
};

}  // namespace roviva::addressbook
