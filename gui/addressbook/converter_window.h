// The converter window roviva1: a text file of people separated by blank lines becomes the work file;
// a sample and its conversion show what it does.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "gui/addressbook/file_user_window.h"

namespace Ui {
class ConverterWindowForm;
}

namespace roviva::gui {

// The window's designed size, in twips.
inline constexpr int kConverterWidthTwips = 8760;
inline constexpr int kConverterHeightTwips = 5835;

// The converter, showing the converted sample as soon as it is made.
class ConverterWindow : public RunningDialog {
  Q_OBJECT

 public:
  // Makes the window; the context (the main window's, which outlives this one) says where the file
  // dialog starts.
  explicit ConverterWindow(const setup::RunContext& context, QWidget* parent = nullptr);
  ~ConverterWindow() override;

  // Converts the text of Text1 into Text2.
  void ConvertSample();
  // Converts a chosen text file into the work file.
  void ConvertFile();

 private:
  // Converts the text file and appends its people to the work file, asking about those already there.
  void AppendFile(const QString& source, const std::string& workFile);

  std::unique_ptr<Ui::ConverterWindowForm> ui_;
  const setup::RunContext& context_;
  QString lastSource_;  // the title of the next file dialog
};

}  // namespace roviva::gui
