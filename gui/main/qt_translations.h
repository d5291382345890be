// Qt's own texts (file dialogs, standard buttons) in Japanese, as the rest of the program.
#pragma once

class QCoreApplication;

namespace roviva::gui {

// Installs Qt's translation for the system locale when that is Japanese, else the Japanese one, so
// that Qt's dialogs speak as the program does under any locale; false when none could be loaded.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace roviva::gui
