// Placeholder until printing lands.
#include "print/print_button.h"

namespace roviva::print {

void RunPrintButton(const PostcardInput&, QWidget*) {}

}  // namespace roviva::print
