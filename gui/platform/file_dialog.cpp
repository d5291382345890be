#include "gui/platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

namespace roviva::gui {
namespace {

// Names the kinds of files in Japanese: Qt's translation leaves "Folder" and the file types in English.
class JapaneseFileTypes : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("フォルダー");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix.toUpper() + QStringLiteral(" ファイル");
  }
};

// Gives every column of the file list the width of what it shows, the name the rest, and the places
// on the left the width of their names.
void FitColumns(QFileDialog& dialog) {
  if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
    splitter->setSizes({150, std::max(dialog.width() - 150, 300)});
}

QString ShowDialog(const FileDialogRequest& r) {
  QFileDialog dialog(nullptr, r.title, r.folder);
  // The widget dialog of Qt's, which the program can make Japanese and wide enough.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  static JapaneseFileTypes types;
  dialog.setIconProvider(&types);
  dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 460));
  FitColumns(dialog);
  dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(r.open ? (r.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile)
                            : QFileDialog::AnyFile);
  if (!r.filters.isEmpty()) {
    dialog.setNameFilters(r.filters);
    dialog.selectNameFilter(r.filters.value(r.filterIndex, r.filters.front()));
  }
  if (!r.defaultExtension.isEmpty()) dialog.setDefaultSuffix(r.defaultExtension);
  if (!r.name.isEmpty()) dialog.selectFile(r.name);
  if (dialog.exec() != QDialog::Accepted) return {};
  return r.several ? dialog.selectedFiles().join(QLatin1Char('\n')) : dialog.selectedFiles().value(0);
}

FileChooser& Chooser() {
  static FileChooser chooser;
  return chooser;
}

}  // namespace

QStringList QtFilters(const QString& filter) {
  QStringList parts = filter.split(QLatin1Char('|'));
  while (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
  QStringList out;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = i + 1 < parts.size() ? parts[i + 1] : QStringLiteral("*");
    patterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).trimmed();
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    // Qt reads the patterns from the last parentheses: a description that already shows them is
    // used as it is, so the list does not show them twice.
    const QString shown = QStringLiteral("(") + patterns + QStringLiteral(")");
    out << (description.endsWith(shown) ? description : (description + QLatin1Char(' ') + shown).trimmed());
  }
  return out;
}

namespace {

FileDialogRequest RequestOf(const ChooseFileArgs& a) {
  FileDialogRequest r;
  r.open = a.openNotSave;
  r.folder = a.initialFolder.isEmpty() ? QDir::currentPath() : a.initialFolder;
  // The current folder of an installed program is its work folder under ~/.local/share, hidden
  // from the user: the files the user picks start from the home folder instead.
  if (a.currentIsHidden && QDir(r.folder) == QDir::current()) r.folder = QDir::homePath();
  const bool folderOnly = a.initialName.endsWith(QLatin1Char('/')) || a.initialName.endsWith(QLatin1Char('\\'));
  r.name = folderOnly ? QString() : a.initialName;
  r.title = a.title;
  r.filters = QtFilters(a.filter);
  r.filterIndex = a.filterIndex > 0 ? a.filterIndex - 1 : 0;
  r.defaultExtension = a.defaultExtension;
  return r;
}

}  // namespace

QString ChooseFile(const ChooseFileArgs& a) {
  const FileDialogRequest r = RequestOf(a);
  return Chooser() ? Chooser()(r) : ShowDialog(r);
}

QStringList ChooseFiles(const ChooseFileArgs& a) {
  FileDialogRequest r = RequestOf(a);
  r.open = true;
  r.several = true;
  const QString chosen = Chooser() ? Chooser()(r) : ShowDialog(r);
  return chosen.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void SetFileChooser(FileChooser chooser) {
  Chooser() = std::move(chooser);
}

}  // namespace roviva::gui
