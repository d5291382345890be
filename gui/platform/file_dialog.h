// The open and save file dialog behind one call.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace roviva::gui {

// What ChooseFile asks the dialog for.
struct FileDialogRequest {
  bool open = true;          // open dialog; false: save dialog
  QString folder;            // the folder it starts in
  QString name;              // the initial file name, or empty
  QString title;             // the title bar; empty for the default title
  QStringList filters;       // Qt name filters, "description (patterns)"
  int filterIndex = 0;       // the filter chosen at first, from 0
  QString defaultExtension;  // added to a name typed without one
  bool several = false;      // an open dialog where several files may be chosen
};

// Shows a dialog for a request and returns the chosen path (several separated by line ends), or the
// empty text for a cancel.
using FileChooser = std::function<QString(const FileDialogRequest&)>;

// Returns the Qt name filters of a "|"-separated filter ("テキスト (*.txt)|*.txt|全て (*.*)|*.*||"):
// one entry per description and pattern pair, patterns separated by ";" becoming blanks.
QStringList QtFilters(const QString& filter);

// What a caller asks ChooseFile for, in the program's own terms: a "|"-separated filter, a filter
// number from 1, an initial name that may be a folder (ending in a separator), the flags of the call
// (accepted and left as they are).
struct ChooseFileArgs {
  bool openNotSave = true;
  int* flags = nullptr;
  QString initialFolder;  // empty: the current folder
  QString initialName;
  QString title;
  QString filter;
  int filterIndex = 1;
  QString defaultExtension;
  // The current folder is the hidden work folder of an installed program: a dialog that would start
  // there starts in the home folder instead.
  bool currentIsHidden = false;
};

// Shows the open or save dialog and returns the full path chosen, or the empty text when the user
// cancelled or the dialog failed; an initial name ending in a folder separator counts as none.
QString ChooseFile(const ChooseFileArgs& a);

// Shows the open dialog where several files may be chosen and returns their full paths, or none when
// the user cancelled.
QStringList ChooseFiles(const ChooseFileArgs& a);

// Puts a chooser in place of the dialog (tests); an empty one restores the dialog.
void SetFileChooser(FileChooser chooser);

}  // namespace roviva::gui
