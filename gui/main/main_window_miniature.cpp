// The main window's card miniature: labels placed from the layout, and dragged to new places.
#include "gui/main/main_window.h"
#include "gui/main/main_window_internal.h"

#include <QRubberBand>
#include <algorithm>
#include <cmath>

#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/setup/utilities.h"
#include "gui/main/miniature_label.h"
#include "gui/platform/message_service.h"
#include "ui_main_window.h"

namespace roviva::gui {
using text::Text;
using text::TextView;
using window::Q;
using window::T;
using window::Trimmed;

namespace {

// The tags whose position a drag writes into the layout section.
bool IsLayoutTag(const QString& tag) {
  using namespace settings;
  static const QStringList kTags = [] {
    QStringList tags;
    for (TextView item : {kZipItem, kNameItem, kAddress1Item, kAddress2Item, kOfficeItem, kName2Item, kSenderZipItem,
                          kSenderName1Item, kSenderName2Item, kSenderAddress1Item, kSenderAddress2Item})
      tags << Q(item);
    return tags;
  }();
  return kTags.contains(tag);
}

}  // namespace

void MainWindow::PlaceLabelsFromLayout() {
  // The inverse of the drop: a label's corner stands where its item prints.
  const Text& section = context_.layoutSection;
  std::vector<Text> keys{Text(settings::kOffsetX), Text(settings::kOffsetY)};
  for (const MiniatureLabel* l : labels_) {
    keys.push_back(T(l->tag()) + Text(settings::kXSuffix));
    keys.push_back(T(l->tag()) + Text(settings::kYSuffix));
  }
  const std::vector<Text> values = context_.Settings().Read(section, keys);
  const double yoko = settings::NumberValue(values[0]);
  const double tate = settings::NumberValue(values[1]);
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    MiniatureLabel* l = labels_[i];
    const Text& x = values[2 + 2 * i];
    const Text& y = values[3 + 2 * i];
    // An item the section does not place keeps the label where it is.
    QPointF p = l->unitPos();
    if (!x.empty()) p.setX(std::clamp(settings::NumberValue(x) + yoko, -1000.0, 1000.0));
    if (!y.empty()) p.setY(std::clamp(settings::NumberValue(y) + tate, -1000.0, 1000.0));
    l->SetUnitPos(p);
  }
}

void MainWindow::StartDrag(MiniatureLabel* label, QPointF inLabel) {
  dragged_ = label;
  grab_ = PixelsToUnits(inLabel);
  pressedAt_ = label->mapTo(ui_->Picture1, inLabel);
  label->raise();
  dragOutline_->setGeometry(label->geometry());
  dragOutline_->show();
  dragOutline_->raise();
}

void MainWindow::MoveDrag(QPointF inPicture) {
  const QPointF corner = inPicture - UnitsToPixels(grab_);
  dragOutline_->move(corner.toPoint());
}

void MainWindow::EndDrag(QPointF inPicture) {
  dragOutline_->hide();
  const QRect inside = ui_->Picture1->contentsRect();
  // A drop outside the picture only ends the drag.
  if (inside.contains(inPicture.toPoint())) DropOn(inPicture - pressedAt_);
  dragged_ = nullptr;
}

void MainWindow::DropOn(QPointF movedPixels) {
  MiniatureLabel* label = dragged_;
  if (!label) return;
  // Only an axis the label moved on changes: a purely vertical drag keeps X as stored, to the digit.
  const bool movedX = std::abs(movedPixels.x()) >= 0.5;
  const bool movedY = std::abs(movedPixels.y()) >= 0.5;
  const QPointF moved = PixelsToUnits(movedPixels);
  QPointF p = label->unitPos();
  if (movedX) p.setX(p.x() + moved.x());
  if (movedY) p.setY(p.y() + moved.y());
  label->SetUnitPos(p);
  label->show();
  const QString tag = label->tag();
  if (IsLayoutTag(tag) && (movedX || movedY)) {
    const settings::SettingsFile file = context_.Settings();
    const Text& section = context_.layoutSection;
    const std::vector<Text> offsets = file.Read(section, {Text(settings::kOffsetX), Text(settings::kOffsetY)});
    std::vector<settings::SettingWrite> writes;
    if (movedY)
      writes.push_back({section, T(tag) + Text(settings::kYSuffix),
                        settings::NumberText(p.y() - settings::NumberValue(offsets[1]))});
    if (movedX)
      writes.push_back({section, T(tag) + Text(settings::kXSuffix),
                        settings::NumberText(p.x() - settings::NumberValue(offsets[0]))});
    // A place that could not be stored puts the label back where the layout has it.
    if (!TellSettingsWrite(file.Write(writes))) PlaceLabelsFromLayout();
    // The card composed anew from the layout now stored: the joint names stand by the name wherever
    // it went, and an item moved into another's way is marked.
    MarkFittedItems();
  }
  const std::pair<const char*, QLineEdit*> kEntry[] = {{"ZIP", ui_->Txt_Zip},
                                                       {"NAME", ui_->Txt_Name},
                                                       {"ADDRESS1", ui_->Txt_Address_0},
                                                       {"ADDRESS2", ui_->Txt_Address_1},
                                                       {"OFFICE", ui_->Txt_office},
                                                       {"S_ZIP", ui_->txt_S_zip},
                                                       {"S_NAME1", ui_->txt_S_name},
                                                       {"S_ADDRESS1", ui_->txt_S_address_0},
                                                       {"S_ADDRESS2", ui_->txt_S_address_1}};
  for (const auto& [t, box] : kEntry)
    if (tag == QLatin1String(t)) box->setFocus(Qt::MouseFocusReason);
}

}  // namespace roviva::gui
