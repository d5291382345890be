// The open and save file dialog behind one call.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace roviva::app {

// What ChooseFile asks the dialog for.
struct FileDialogRequest {
  bool open = true;          // open dialog; false: save dialog
  QString folder;            // the folder it starts in
  QString name;              // the initial file name, or empty
  QString title;             // the title bar; empty for the default title
  QStringList filters;       // Qt name filters, "description (patterns)"
  int filterIndex = 0;       // the filter chosen at first, from 0
  QString defaultExtension;  // added to a name typed without one
};

// Shows a dialog for a request and returns the chosen path, or the empty text for a cancel.
using FileChooser = std::function<QString(const FileDialogRequest&)>;

// Returns the Qt name filters of a "|"-separated filter ("テキスト (*.txt)|*.txt|全て (*.*)|*.*||"):
// one entry per description and pattern pair, patterns separated by ";" becoming blanks.
QStringList QtFilters(const QString& filter);

// Shows the open (openNotSave) or save dialog and returns the full path chosen, or the empty text
// when the user cancelled or the dialog failed. flags is accepted for its callers and left as it is;
// an initial name ending in a folder separator counts as none; filterIndex counts from 1.
QString ChooseFile(bool openNotSave, int* flags, const QString& initialFolder, const QString& initialName,
                   const QString& title, const QString& filter, int filterIndex, const QString& defaultExtension);

// Puts a chooser in place of the dialog (tests); an empty one restores the dialog.
void SetFileChooser(FileChooser chooser);

}  // namespace roviva::app
