#include "gui/main/main_window.h"
#include "gui/main/main_window_internal.h"

#include "gui/platform/window_colors.h"
#include "paint/qt_text.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLockFile>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRubberBand>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/addressbook/honorifics.h"
#include "core/analyser/analyser.h"
#include "core/batch/batch.h"
#include "core/layout/calibration.h"
#include "core/layout/joint_names.h"
#include "core/layout/postcard.h"
#include "core/layout/stationery.h"
#include "core/print/conversions.h"
#include "core/print/recording_device.h"
#include "core/settings/keys.h"
#include "core/settings/settings_file.h"
#include "core/setup/run_context.h"
#include "core/setup/startup.h"
#include "core/setup/utilities.h"
#include "core/setup/window_choices.h"
#include "core/text/file_io.h"
#include "core/text/lines.h"
#include "gui/addressbook/address_list_window.h"
#include "gui/addressbook/file_user_window.h"
#include "gui/addressbook/windows.h"
#include "gui/main/miniature_label.h"
#include "gui/platform/focus_ring.h"
#include "gui/platform/message_service.h"
#include "gui/print/print_button.h"
#include "paint/fonts.h"
#include "ui_main_window.h"

// Registers the pictures of the static GUI library (outside any namespace, as the macro needs).
static void InitPictures() {
  Q_INIT_RESOURCE(roviva);
}

namespace roviva::gui {
using window::Q;
using window::T;
using window::Trimmed;
namespace {

using text::Text;
using text::TextView;

// The colour of the miniature label whose box has the focus.
const QColor kHighlight(0xC0, 0xE0, 0xFF);
const QColor kPictureBack(0xFF, 0xFF, 0xE0);  // &H00E0FFFF&
const QColor kStampFill(0xFF, 0xFF, 0x00);    // &H0000FFFF&
const QColor kStampBorder(0xFF, 0x80, 0x00);  // &H000080FF&

QColor ColorOfCode(int code) {
  const std::int32_t rgb = print::ColorOf(code);
  return QColor(print::RedOf(rgb), print::GreenOf(rgb), print::BlueOf(rgb));
}

// The entries of the layout list and the layout section each one prints with.
struct CardType {
  const char16_t* entry;
  TextView section;
};
constexpr CardType kCardTypes[] = {
    {u"はがき 縦", settings::kCardLayout}, {u"長形4号 縦", settings::kL4Layout}, {u"長形3号 縦", settings::kL3Layout}};

}  // namespace

// A box whose text the miniature shows through a conversion.
struct MainWindow::Mirror {
  QLineEdit* box;
  MiniatureLabel* label;
  std::optional<layout::Item> item;  // none: the text widened as typed

  // Returns the caption of what was typed, the address lines' numbers in the layout's style.
  Text Caption(TextView typed, print::NumberStyle style) const {
    return item ? layout::DrawnText(*item, typed, style) : print::ToFullWidth(typed);
  }
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindowForm>()) {
  InitPictures();
  ui_->setupUi(this);
  // The designed size is the inside of the window; the menu bar comes on top of it.
  resize(setup::kMainWindowWidthTwips / setup::kTwipsPerPixel,
         setup::kMainWindowHeightTwips / setup::kTwipsPerPixel + menuBar()->sizeHint().height());
  colors_ = {ui_->Cmb_Color_0, ui_->Cmb_Color_1, ui_->Cmb_Color_2, ui_->Cmb_Color_3};
  labels_ = {ui_->lbl_zip,   ui_->lbl_address_0,   ui_->lbl_address_1,   ui_->Lbl_name,  ui_->lbl_OFFICE,
             ui_->Lbl_S_zip, ui_->Lbl_S_address_0, ui_->Lbl_S_address_1, ui_->Lbl_S_name};
  // Each label shows its item as the card draws it (the card model's text); the postal code's label
  // shows the code as typed, its hyphen included, above the boxes the card puts it in.
  using layout::Item;
  mirrors_ = {{ui_->Txt_Zip, ui_->lbl_zip, std::nullopt},
              {ui_->Txt_Address_0, ui_->lbl_address_0, Item::Address1},
              {ui_->Txt_Address_1, ui_->lbl_address_1, Item::Address2},
              {ui_->Txt_office, ui_->lbl_OFFICE, Item::Office},
              {ui_->Txt_Name, ui_->Lbl_name, Item::Name},
              {ui_->txt_S_address_0, ui_->Lbl_S_address_0, Item::SenderAddress1},
              {ui_->txt_S_address_1, ui_->Lbl_S_address_1, Item::SenderAddress2},
              {ui_->txt_S_zip, ui_->Lbl_S_zip, Item::SenderZip},
              {ui_->txt_S_name, ui_->Lbl_S_name, Item::SenderName}};

  // Sizes a .ui file cannot hold: 9.75 and 8.25 points are 13 and 11 pixels at 96 dots per inch.
  auto pointSize = [](QWidget* w, double pt) {
    QFont f = w->font();
    f.setPointSizeF(pt);
    w->setFont(f);
  };
  pointSize(ui_->cmd_zip, 9.75);
  pointSize(ui_->lbl_zip, 8.25);
  for (QWidget* w : {static_cast<QWidget*>(ui_->lbl_address_0), static_cast<QWidget*>(ui_->lbl_address_1),
                     static_cast<QWidget*>(ui_->lbl_OFFICE)})
    pointSize(w, 9.75);

  QPalette back = palette();
  back.setColor(QPalette::Window, kWindowBack);
  ui_->centralwidget->setPalette(back);
  ui_->centralwidget->setAutoFillBackground(true);
  QPalette picture = ui_->Picture1->palette();
  picture.setColor(QPalette::Window, kPictureBack);
  ui_->Picture1->setPalette(picture);
  ui_->Shape1->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 1px solid %2; }")
                                 .arg(kStampFill.name(), kStampBorder.name()));
  // The icon engine takes img_rv@2x.png on a high-density screen, so the postal mark stays sharp.
  ui_->Img_rv->setPixmap(QIcon(QStringLiteral(":/images/img_rv.png")).pixmap(ui_->Img_rv->size(), devicePixelRatioF()));
  for (QLabel* l : findChildren<QLabel*>(QString(), Qt::FindChildrenRecursively))
    if (l->objectName().startsWith(QLatin1String("Label2_"))) l->setAttribute(Qt::WA_TranslucentBackground);

  // The postal-code boxes take digits only: no input method.
  for (QLineEdit* zip : {ui_->Txt_Zip, ui_->txt_S_zip}) {
    zip->setAttribute(Qt::WA_InputMethodEnabled, false);
    zip->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
  }

  cardPicture_ = ui_->Picture1->geometry();
  cardStamp_ = ui_->Shape1->geometry();
  cardMark_ = ui_->Img_rv->geometry();
  for (MiniatureLabel* l : labels_) {
    const QPoint inside = l->pos() - ui_->Picture1->contentsRect().topLeft();
    l->SetUnitPos(PixelsToUnits(QPointF(inside)));
    l->SetDesignSize(l->size());
    l->installEventFilter(this);
    l->setCursor(Qt::SizeAllCursor);
  }
  // The joint names beside the name, a column each, placed where the composed card prints them.
  for (std::size_t j = 0; j < jointLabels_.size(); ++j) {
    auto* l = new MiniatureLabel(ui_->Picture1);
    l->setObjectName(QStringLiteral("Lbl_joint_%1").arg(j));
    l->resize(ui_->Lbl_name->size());
    l->hide();
    jointLabels_[j] = l;
  }
  dragOutline_ = new QRubberBand(QRubberBand::Rectangle, ui_->Picture1);
  dragOutline_->setObjectName(QStringLiteral("dragOutline"));
  for (const Mirror& m : mirrors_) m.box->installEventFilter(this);
  new FocusRing(this);
  // Smaller than designed, the controls at the bottom right (印刷 among them) would be cut off.
  setMinimumSize(size());
  ConnectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::ConnectHandlers() {
  for (const Mirror& m : mirrors_) {
    connect(m.box, &QLineEdit::textChanged, this, [this, m](const QString& t) {
      m.label->setCaption(Q(m.Caption(T(t), NumberStyle())));
      MarkFittedItems();
    });
  }
  connect(ui_->Cmb_sama, &QComboBox::currentTextChanged, this, [this] { MarkFittedItems(); });
  // A choice of the user's stands for this recipient; otherwise the honorific follows the name.
  connect(ui_->Cmb_sama, &QComboBox::activated, this, [this] { honorificPicked_ = true; });
  connect(ui_->Cmb_sama->lineEdit(), &QLineEdit::textEdited, this, [this] { honorificPicked_ = true; });
  for (QLineEdit* box : {ui_->Txt_Name, ui_->Txt_office})
    connect(box, &QLineEdit::textChanged, this, [this] { FollowHonorific(); });
  connect(ui_->mnu_new, &QAction::triggered, this, [this] { NewRecipient(); });
  connect(ui_->Chk_sasidasi, &QCheckBox::toggled, this, [this] { MarkFittedItems(); });
  for (int i = 0; i < 4; ++i) connect(colors_[i], &QComboBox::currentIndexChanged, this, [this, i] { ApplyColor(i); });
  connect(ui_->cmb_font_0, &QComboBox::currentIndexChanged, this, [this] { ApplyFont(); });
  connect(ui_->cmb_type, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kCardTypes))) return;
    context_.layoutSection = Text(kCardTypes[index].section);
    ShowPaper();
    PlaceLabelsFromLayout();
    ShowTwoDigitsAcross();
    ShowEvenNames();
    ShowNumberStyle();
    MarkFittedItems();
  });
  connect(ui_->Chk_sasidasi, &QCheckBox::toggled, this, [this](bool on) { ApplySender(on); });
  connect(ui_->cmd_zip, &QPushButton::clicked, this, [this] { LookupOnRequest(); });
  connect(ui_->cmd_clipboard, &QPushButton::clicked, this, [this] { AnalyseClipboard(); });
  connect(ui_->Cmd_print, &QPushButton::clicked, this, [this] { PrintCard(); });
  connect(ui_->txt_joint, &QPlainTextEdit::textChanged, this, [this] { MarkFittedItems(); });
  connect(ui_->mnu_version, &QAction::triggered, this, [this] { Messages().Show(VersionMessage()); });
  connect(ui_->mnu_help, &QAction::triggered, this, [] { Messages().Show(HelpMessage()); });
  connect(ui_->mnu_CSVread, &QAction::triggered, this, [this] { gui::ShowAddressListWindow(context_, this, this); });
  connect(ui_->mnu_txt2csv, &QAction::triggered, this, [this] { gui::ShowConverterWindow(context_, this); });
  connect(ui_->mnu_register, &QAction::triggered, this, [this] { RegisterRecipient(); });
  connect(ui_->mnu_postcode_update, &QAction::triggered, this, [this] { UpdatePostcodeDictionary(); });
  connect(ui_->mnu_calibration, &QAction::triggered, this, [this] { gui::RunCalibration(context_, this); });
  connect(ui_->mnu_tatechuyoko, &QAction::toggled, this, [this](bool on) {
    // A setting that could not be stored is shown as it stands in the file.
    if (!TellSettingsWrite(
            context_.Settings().Write(context_.layoutSection, settings::kTwoDigitsAcross, on ? U"1" : U"0")))
      ShowTwoDigitsAcross();
  });
  connect(ui_->mnu_name_even, &QAction::toggled, this, [this](bool on) {
    if (!TellSettingsWrite(context_.Settings().Write(context_.layoutSection, settings::kNameEven, on ? U"1" : U"0")))
      ShowEvenNames();
    MarkFittedItems();
  });
  // The three ways of writing the address lines' numbers, one of them ticked.
  auto* styles = new QActionGroup(this);
  const std::array<QAction*, 3> styleItems{ui_->mnu_number_style_0, ui_->mnu_number_style_1, ui_->mnu_number_style_2};
  for (std::size_t i = 0; i < styleItems.size(); ++i) {
    styles->addAction(styleItems[i]);
    connect(styleItems[i], &QAction::triggered, this, [this, i] {
      // A setting that could not be stored is shown as it stands in the file.
      const Text value(1, static_cast<char32_t>(U'0' + i));
      TellSettingsWrite(context_.Settings().Write(context_.layoutSection, settings::kNumberStyle, value));
      ShowNumberStyle();
      MarkFittedItems();
    });
  }
}

namespace {

// Returns the nearest place to at where a window of the given size lies wholly on a screen (the one
// holding at, else the primary one), as far as it fits.
QPoint OnScreen(QPoint at, QSize size) {
  const QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return at;
  const QRect area = screen->availableGeometry();
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  return at;
}

}  // namespace

bool MainWindow::Start(setup::RunContext context) {
  setEnabled(false);
  context_ = std::move(context);
  context_.layoutSection = Text(settings::kCardLayout);
  // Every box and question is titled with the program's name.
  QCoreApplication::setApplicationName(QString::fromStdString(context_.name));
  // A relative settings path names a file in the folder the program was started from, as it does for
  // the commands: taken before the program folder becomes the current one.
  std::string& settingsPath = context_.places.settingsPath;
  if (!settingsPath.empty() && settingsPath.front() != '/')
    settingsPath =
        QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(settingsPath))).absoluteFilePath())
            .toStdString();
  // A folder that cannot be made is told below, when it cannot become the current one.
  [[maybe_unused]] const error::Result<void> folders = MakeProgramFolders(context_);
  MakeProgramFolderCurrent();
  if (!TakeInstanceLock()) {
    Messages().Show(QStringLiteral("既に起動されています"));
    return false;
  }
  setup::WindowGeometry g;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    g.screenWidth = screen->geometry().width() * setup::kTwipsPerPixel;
    g.screenHeight = screen->geometry().height() * setup::kTwipsPerPixel;
  }
  g.windowWidth = frameGeometry().width() * setup::kTwipsPerPixel;
  g.windowHeight = frameGeometry().height() * setup::kTwipsPerPixel;
  const error::Result<setup::SettingsCheck> checked = setup::CheckSettingsOnStart(context_.Settings(), g);
  if (!checked) ShowError(checked.error());
  if (checked && checked->turnedUtf8) TellSettingsWrite(settings::SettingsWritten{true});
  MoveToStoredPosition();
  MeasurePrinterMargin();
  FillLists();
  const settings::SettingsFile file = context_.Settings();
  using namespace settings;
  ui_->txt_S_zip->setText(Q(file.Read(kSender, kSenderZip)));
  ui_->txt_S_name->setText(Q(file.Read(kSender, kSenderName1)));
  ui_->txt_S_address_0->setText(Q(file.Read(kSender, kSenderAddress1)));
  ui_->txt_S_address_1->setText(Q(file.Read(kSender, kSenderAddress2)));
  const setup::WindowChoices choices = setup::ReadWindowChoices(file);
  const bool sender = choices.sender.value_or(true);
  ui_->Chk_sasidasi->setChecked(sender);
  ApplySender(sender);
  ui_->cmb_type->clear();
  for (const CardType& t : kCardTypes) ui_->cmb_type->addItem(QString::fromUtf16(t.entry));
  ui_->cmb_type->setCurrentIndex(0);
  RestoreChoices(choices);
  context_.layoutSection = Text(kCardTypes[std::max(ui_->cmb_type->currentIndex(), 0)].section);
  ShowPaper();
  PlaceLabelsFromLayout();
  ShowTwoDigitsAcross();
  ShowEvenNames();
  ShowNumberStyle();
  MarkFittedItems();
  show();
  // Shown, the window knows its frame, which may take it past the screen's edge.
  move(OnScreen(pos(), frameGeometry().size()));
  if (checked && checked->state > 0) {
    QCoreApplication::processEvents();
    Messages().Show(VersionMessage());
  }
  // Read in the background, so that the first lookup finds the dictionary ready.
  if (!HasAddin()) StartDictionary();
  setEnabled(true);
  ui_->Txt_Zip->setFocus(Qt::OtherFocusReason);
  return true;
}

void MainWindow::ShowPaper() {
  const layout::Stationery& paper = layout::StationeryOf(context_.layoutSection);
  QWidget* picture = ui_->Picture1;
  MiniatureScale& scale = TheMiniatureScale();
  if (&paper == &layout::kPostcard) {
    // The card as designed, with its own scale across and down.
    picture->setGeometry(cardPicture_);
    scale = MiniatureScale{};
  } else {
    // An envelope fills the picture's height at one scale both ways; the picture narrows or widens.
    const int frame = (cardPicture_.height() - picture->contentsRect().height()) / 2;
    const double pixelsPerMm = (cardPicture_.height() - 2 * frame) / paper.heightMm;
    picture->setGeometry(cardPicture_.x(), cardPicture_.y(), qRound(paper.widthMm * pixelsPerMm) + 2 * frame,
                         cardPicture_.height());
    scale.twipsPerUnitX = scale.twipsPerUnitY = pixelsPerMm * setup::kTwipsPerPixel;
  }
  // Everything on the paper keeps its size in millimetres: at the envelope's smaller scale the labels,
  // their fonts and the stamp shrink with it, so they stand apart as the items print.
  const QSizeF factor(scale.twipsPerUnitX / kTwipsPerUnitX, scale.twipsPerUnitY / kTwipsPerUnitY);
  const QPoint inside = picture->contentsRect().topLeft();
  auto scaled = [&](const QRect& r) {
    const QPointF at = QPointF(r.topLeft() - inside);
    return QRect(inside + QPoint(qRound(at.x() * factor.width()), qRound(at.y() * factor.height())),
                 QSize(qRound(r.width() * factor.width()), qRound(r.height() * factor.height())));
  };
  ui_->Shape1->setGeometry(scaled(cardStamp_));
  ui_->Img_rv->setGeometry(scaled(cardMark_));
  ui_->Img_rv->setPixmap(QIcon(QStringLiteral(":/images/img_rv.png")).pixmap(ui_->Img_rv->size(), devicePixelRatioF()));
  // The recipient's code prints in the paper's boxes, which stand elsewhere from the ZIP item's place
  // on an envelope than on the postcard: its label stands to them as on the postcard.
  const layout::Stationery& card = layout::kPostcard;
  const QPointF zipRow(paper.zipBoxLeftsMm[0] - paper.zipRowXMm - (card.zipBoxLeftsMm[0] - card.zipRowXMm),
                       paper.zipBoxTopMm - paper.zipRowYMm - (card.zipBoxTopMm - card.zipRowYMm));
  ui_->lbl_zip->SetShownOffset(zipRow);
  for (MiniatureLabel* l : labels_) l->SetScale(factor);
}

void MainWindow::MarkFittedItems() {
  // The card drawn as the print button would, on a recording: its fitted columns are those paper fits.
  const Text& section = context_.layoutSection;
  print::RecordingDevice card;
  std::vector<layout::FittedItem> fitted;
  const layout::Layout printed = layout::ReadPrintLayout(context_.Settings(), section).layout;
  const layout::PostcardInput in = PostcardContents();
  layout::DrawPostcard(card, printed, in, layout::StationeryOf(section), &fitted);
  for (MiniatureLabel* l : labels_) {
    QString how;
    for (const layout::FittedItem& f : fitted)
      if (l->tag() == Q(layout::ItemName(f.item))) how = Q(f.note);
    l->SetFitted(how);
  }
  ShowJointNames(layout::Compose(printed, layout::CardItems(in, printed.numberStyle()), layout::StationeryOf(section)),
                 printed);
}

void MainWindow::ShowTwoDigitsAcross() {
  const QSignalBlocker quiet(ui_->mnu_tatechuyoko);
  ui_->mnu_tatechuyoko->setChecked(
      text::Trim(context_.Settings().Read(context_.layoutSection, settings::kTwoDigitsAcross)) == U"1");
}

void MainWindow::ShowEvenNames() {
  const QSignalBlocker quiet(ui_->mnu_name_even);
  ui_->mnu_name_even->setChecked(text::Trim(context_.Settings().Read(context_.layoutSection, settings::kNameEven)) ==
                                 U"1");
}

print::NumberStyle MainWindow::NumberStyle() const {
  return print::NumberStyleOf(context_.Settings().Read(context_.layoutSection, settings::kNumberStyle));
}

void MainWindow::ShowNumberStyle() {
  const print::NumberStyle style = NumberStyle();
  const std::array<QAction*, 3> items{ui_->mnu_number_style_0, ui_->mnu_number_style_1, ui_->mnu_number_style_2};
  items[static_cast<std::size_t>(style)]->setChecked(true);
  for (const Mirror& m : mirrors_)
    if (m.item) m.label->setCaption(Q(m.Caption(T(m.box->text()), style)));
}

void MainWindow::MakeProgramFolderCurrent() {
  // An installed program cannot write beside itself: its work file lives in the work folder.
  const std::string& work = context_.places.workFolder;
  QString folder = QString::fromStdString(work.empty() ? context_.folder : work);
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (!QFileInfo(folder).isDir() && folder != QLatin1String("/")) {
    Messages().Show(QStringLiteral("[") + folder + QStringLiteral("]がみつかりません（これ出たら教えてね）"));
    return;
  }
  QDir::setCurrent(folder);
}

bool MainWindow::TakeInstanceLock() {
  lock_ = std::make_unique<QLockFile>(QString::fromStdString(context_.places.lockPath));
  // Age alone never makes a lock stale: a copy may run for days. A lock whose owner is gone is
  // taken over by QLockFile itself.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  if (lock_->error() != QLockFile::LockFailedError) return true;  // no lock possible here: do not lock the user out
  qint64 pid = 0;
  QString host, app;
  if (!lock_->getLockInfo(&pid, &host, &app)) {
    // A copy that crashed while writing its lock left a file nobody can read: take it over.
    lock_->removeStaleLockFile();
    if (lock_->tryLock(0)) return true;
  }
  return false;
}

void MainWindow::MoveToStoredPosition() {
  const settings::SettingsFile file = context_.Settings();
  auto twips = [&file](TextView key) {
    const double v = settings::NumberValue(file.Read(settings::kGeneral, key));
    return static_cast<int>(std::clamp(v, -1e8, 1e8)) / setup::kTwipsPerPixel;
  };
  // A place stored on a larger or a detached screen, or at another display scale, would leave the
  // window (which cannot shrink) with 印刷 out of reach.
  move(OnScreen(QPoint(twips(settings::kWindowX), twips(settings::kWindowY)), frameGeometry().size()));
}

void MainWindow::MeasurePrinterMargin() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return;
  QPrinter printer(info, QPrinter::HighResolution);
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const long m = std::lround(layout.minimumMargins().left());
  if (m > 0 && m < 6) context_.printerMarginMm = static_cast<int>(m);
}

void MainWindow::FillLists() {
  ui_->Cmb_sama->clear();
  for (const TextView h : addressbook::kHonorifics) ui_->Cmb_sama->addItem(Q(h));
  ui_->Cmb_sama->setCurrentIndex(0);

  QStringList fonts = paint::StandardFontNames();
  fonts << QStringLiteral("-------------------") << paint::FontListFamilies();
  ui_->cmb_font_0->clear();
  ui_->cmb_font_0->addItems(fonts);
  ui_->cmb_font_0->setCurrentIndex(0);

  const QStringList colorNames{QStringLiteral("黒"), QStringLiteral("青"), QStringLiteral("緑"), QStringLiteral("空"),
                               QStringLiteral("赤"), QStringLiteral("紫"), QStringLiteral("黄")};
  for (QComboBox* c : colors_) {
    c->clear();
    c->addItems(colorNames);
    c->setCurrentIndex(0);
  }
}

void MainWindow::ShowJointNames(const layout::Composition& composed, const layout::Layout& printed) {
  const QStringList names = JointNames();
  // Where the card prints the name block: a block with joint names stands centred, so the name's
  // label is shown where the name prints (its corner, which drags move, stays the layout's).
  double shift = 0;
  for (const layout::NameSegment& s : composed.nameBlock)
    if (s.item == layout::Item::Name) {
      shift = s.x - printed.at(layout::Item::Name).x;
      break;
    }
  if (composed.nameBlock.empty()) shift = composed.layout.at(layout::Item::Name).x - printed.at(layout::Item::Name).x;
  ui_->Lbl_name->SetShownOffset(QPointF(shift, 0));
  // The given names start at the height of the main name's given name.
  const auto given = static_cast<int>(layout::GivenNameStart(T(ui_->Txt_Name->text().trimmed())));
  const int line = QFontMetrics(ui_->Lbl_name->font()).lineSpacing();
  const double pxPerMm = UnitsToPixels(QPointF(1, 0)).x() - UnitsToPixels(QPointF(0, 0)).x();
  for (std::size_t j = 0; j < jointLabels_.size(); ++j) {
    MiniatureLabel* l = jointLabels_[j];
    // The joint name's column as the composition put it: across where the card prints it, a column as
    // wide as its em.
    const layout::NameSegment* column = nullptr;
    for (const layout::NameSegment& s : composed.nameBlock)
      if (s.item == layout::Item::Name2 && s.joint == j) {
        column = &s;
        break;
      }
    if (static_cast<qsizetype>(j) >= names.size() || !column) {
      l->hide();
      continue;
    }
    const QString name = names[static_cast<qsizetype>(j)];
    const auto ownGiven = static_cast<int>(layout::GivenNameStart(T(name)));
    const int width = std::max(qRound(print::EmMm(column->size) * pxPerMm), 7);
    // In a font that fits the column, down to the miniature's bottom at most.
    QFont f = ui_->Lbl_name->font();
    f.setPixelSize(std::max(width - 8, 6));
    l->setFont(f);
    const int top = ui_->Lbl_name->y() + line * given - QFontMetrics(f).lineSpacing() * ownGiven;
    const int inset = ui_->Picture1->contentsRect().left();
    l->move(qRound(UnitsToPixels(QPointF(column->x, 0)).x()) + inset, top);
    l->resize(width, std::max(std::min(ui_->Lbl_name->height(), ui_->Picture1->height() - top - 4), line));
    l->setCaption(Q(layout::DrawnText(layout::Item::Name2, T(name))));
    l->SetTextColor(ColorOfCode(std::max(colors_[2]->currentIndex(), 0)));
    l->show();
    l->raise();
  }
}

int MainWindow::CardCopies() const {
  // Full-width digits count as digits: the box takes whatever the input method gives.
  QString digits;
  for (const QChar c : ui_->txt_maisu->text().trimmed())
    digits += c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19 ? QChar(c.unicode() - 0xFF10 + u'0') : c;
  bool ok = false;
  const int n = digits.toInt(&ok);
  return ok && n >= 1 && n <= batch::kMostCopies ? n : 0;
}

void MainWindow::PrintCard() {
  const int copies = CardCopies();
  if (copies < 1) {
    Messages().Show(Q(gui::kCopiesNotANumber), MessageIcon::Exclamation);
    ui_->txt_maisu->setFocus();
    return;
  }
  layout::PostcardInput input = PostcardContents();
  switch (gui::AskAboutPlaceholderSender(input)) {
    case PlaceholderChoice::SetSender:
      EditSender();
      return;
    case PlaceholderChoice::Cancel:
      return;
    case PlaceholderChoice::WithoutSender:
      input.sender = false;
      break;
    case PlaceholderChoice::Print:
      break;
  }
  gui::RunPrintButton(context_, input, this, copies);
}

void MainWindow::EditSender() {
  activateWindow();
  // The first box that still holds its first-start text, else the name.
  const std::pair<layout::Item, QLineEdit*> boxes[] = {{layout::Item::SenderName, ui_->txt_S_name},
                                                       {layout::Item::SenderZip, ui_->txt_S_zip},
                                                       {layout::Item::SenderAddress1, ui_->txt_S_address_0},
                                                       {layout::Item::SenderAddress2, ui_->txt_S_address_1}};
  const std::vector<layout::Item> held = layout::PlaceholderSenderItems(PostcardContents());
  QLineEdit* box = ui_->txt_S_name;
  for (const auto& [item, edit] : boxes)
    if (std::find(held.begin(), held.end(), item) != held.end()) {
      box = edit;
      break;
    }
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

void MainWindow::RestoreChoices(const setup::WindowChoices& c) {
  if (c.honorific) {
    const int i = ui_->Cmb_sama->findText(Q(*c.honorific));
    if (i >= 0)
      ui_->Cmb_sama->setCurrentIndex(i);
    else
      ui_->Cmb_sama->setEditText(Q(*c.honorific));
  }
  for (std::size_t i = 0; i < colors_.size(); ++i)
    if (c.colors[i]) colors_[i]->setCurrentIndex(*c.colors[i]);
  // A font that is no longer installed leaves the first entry chosen.
  if (c.font)
    if (const int i = ui_->cmb_font_0->findText(Q(*c.font)); i >= 0) ui_->cmb_font_0->setCurrentIndex(i);
  if (c.layoutSection)
    for (std::size_t i = 0; i < std::size(kCardTypes); ++i)
      if (kCardTypes[i].section == *c.layoutSection) ui_->cmb_type->setCurrentIndex(static_cast<int>(i));
}

setup::WindowChoices MainWindow::CurrentChoices() const {
  setup::WindowChoices c;
  c.honorific = T(ui_->Cmb_sama->currentText());
  for (std::size_t i = 0; i < colors_.size(); ++i)
    if (colors_[i]->currentIndex() >= 0) c.colors[i] = colors_[i]->currentIndex();
  if (ui_->cmb_font_0->currentIndex() >= 0) c.font = T(ui_->cmb_font_0->currentText());
  c.sender = ui_->Chk_sasidasi->isChecked();
  const int type = ui_->cmb_type->currentIndex();
  if (type >= 0 && type < static_cast<int>(std::size(kCardTypes))) c.layoutSection = Text(kCardTypes[type].section);
  return c;
}

void MainWindow::ApplySender(bool visible) {
  for (MiniatureLabel* l : {ui_->Lbl_S_address_0, ui_->Lbl_S_address_1, ui_->Lbl_S_name, ui_->Lbl_S_zip})
    l->setVisible(visible);
}

void MainWindow::ApplyColor(int element) {
  const int code = colors_[element]->currentIndex();
  if (code < 0) return;  // the list is being refilled
  const QColor c = ColorOfCode(code);
  switch (element) {
    case 0:
      ui_->lbl_address_0->SetTextColor(c);
      ui_->lbl_address_1->SetTextColor(c);
      break;
    case 1:
      ui_->lbl_OFFICE->SetTextColor(c);
      break;
    case 2:
      ui_->Lbl_name->SetTextColor(c);
      break;
    default:
      for (MiniatureLabel* l : {ui_->Lbl_S_address_0, ui_->Lbl_S_address_1, ui_->Lbl_S_name, ui_->Lbl_S_zip})
        l->SetTextColor(c);
  }
}

void MainWindow::ApplyFont() {
  if (ui_->cmb_font_0->currentIndex() < 0) return;
  const QString family = ui_->cmb_font_0->currentText();
  for (MiniatureLabel* l : {ui_->Lbl_name, ui_->lbl_address_0, ui_->lbl_address_1, ui_->lbl_OFFICE}) {
    QFont f = l->font();
    f.setFamily(family);
    l->setFont(f);
  }
}

void MainWindow::AnalyseClipboard() {
  if (analysing_) return;  // a press during the pauses of a running analysis
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const QString copied = data && data->hasText() ? data->text() : QString();
  // No address block comes near 16 MB; a text that large would only cost memory and time.
  if (static_cast<std::size_t>(copied.size()) * 2 > text::kMaxTextBytes) {
    Messages().Show(kClipboardTooLarge, MessageIcon::Exclamation);
    return;
  }
  const Text t = text::FromOutside(T(copied));
  // Blanks and line breaks alone hold nothing to analyse: analysing them would empty every box.
  const bool blank = std::all_of(t.begin(), t.end(), [](char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\r' || c == U'\n';
  });
  if (blank) {
    ShowClipboardHelp(U"住所情報", U"氏名");
    return;
  }
  analysing_ = true;
  ClearRecipient();  // nothing of the previous recipient stays: their joint names least of all
  const analyser::Analysis a = analyser::AnalyzeAll(t, [] { QCoreApplication::processEvents(); });
  ui_->Txt_Zip->setText(Q(a.Get(U"ZIP")));
  ui_->Txt_Address_0->setText(Q(a.Get(U"ADDRESS1")));
  ui_->Txt_Address_1->setText(Q(a.Get(U"ADDRESS2")));
  ui_->Txt_office->setText(Q(a.Get(U"OFFICE")));
  ui_->Txt_Name->setText(Q(a.Get(U"NAME")));
  Text remarks = a.Get(U"");
  const std::pair<const char32_t*, const char32_t*> kLines[] = {
      {U"mail[", U"MAIL"}, {U"tel[", U"TEL"}, {U"fax[", U"FAX"}, {U"url[", U"URL"}, {U"日付[", U"DATE"}};
  for (const auto& [head, tag] : kLines) remarks += Text(text::kCrLf) + head + a.Get(tag) + U"]";
  ui_->txt_biko->setPlainText(ForDisplay(Q(remarks)));
  analysing_ = false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (auto* label = qobject_cast<MiniatureLabel*>(watched)) {
    // Only mouse events may be taken as such; labels receive paint and key events too.
    const auto position = [event] { return static_cast<QMouseEvent*>(event)->position(); };
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        StartDrag(label, position());
        return true;
      case QEvent::MouseMove:
        if (dragged_ == label) MoveDrag(label->mapTo(ui_->Picture1, position()));
        return true;
      case QEvent::MouseButtonRelease:
        if (dragged_ == label) EndDrag(label->mapTo(ui_->Picture1, position()));
        return true;
      default:
        return QMainWindow::eventFilter(watched, event);
    }
  }
  for (const Mirror& m : mirrors_) {
    if (m.box != watched) continue;
    if (event->type() == QEvent::KeyPress && m.box == ui_->Txt_Zip) return ZipKeyRefused(event);
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) break;
    if (event->type() == QEvent::FocusIn) {
      m.label->SetBackground(kHighlight);
      break;
    }
    // Switching to another program or opening a menu leaves the box: it keeps the focus on return.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
    m.label->SetBackground(Qt::white);
    if (m.box == ui_->Txt_Zip) QTimer::singleShot(0, this, [this] { AutoLookup(); });
    break;
  }
  return QMainWindow::eventFilter(watched, event);
}

QString MainWindow::VersionMessage() const {
  return windowTitle() + QStringLiteral(" Ver.") + QString::fromLatin1(setup::kProgramVersion);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    std::optional<setup::WindowPosition> position;
    if (!isMinimized() && !isMaximized() && !isFullScreen())
      position = setup::WindowPosition{pos().x() * setup::kTwipsPerPixel, pos().y() * setup::kTwipsPerPixel};
    // A sender or a choice outside code page 932 moves the settings file to UTF-8, which is told once.
    const settings::SettingsFile file = context_.Settings();
    if (TellSettingsWrite(setup::WriteCloseSettings(file,
                                                    {T(ui_->txt_S_zip->text()), T(ui_->txt_S_name->text()),
                                                     T(ui_->txt_S_address_0->text()), T(ui_->txt_S_address_1->text())},
                                                    position)))
      TellSettingsWrite(setup::WriteWindowChoices(file, CurrentChoices()));
    lock_.reset();
  }
  event->accept();
  // Every other window ends with this one.
  QCoreApplication::quit();
}

void ShowClipboardHelp(TextView subject, TextView firstLineAs) {
  Messages().Show(Q(analyser::ClipboardHelpText(subject, firstLineAs)), MessageIcon::Information);
}

QString HelpMessage() {
  return QStringLiteral(
      "<使い方>\r\n"
      "１．住所氏名を入力して印刷ボタンを押せば、はがきが印刷できます\r\n"
      "\r\n"
      "２．クリップボード自動解析ボタン\r\n"
      "  (1)メールなどを開いて、住所氏名の部分をクリップボードに保管する\r\n"
      "  (2)自動解析ボタンを押すと、住所氏名が各項目に分解されて自動的に入力される\r\n"
      "\r\n"
      "３．住所録（メニューの「CSVﾌｧｲﾙから住所選択」）\r\n"
      "  (1)「住所情報を取出すCSVﾌｧｲﾙを指定」で、ほかのソフトやスマートフォンの住所録（CSV・vCard）を読み込む\r\n"
      "  (2)検索欄に名前・カナ・住所の一部を入れて探す（Enter で一覧へ）。ダブルクリックで宛名に入る\r\n"
      "  (3)印刷・喪中の欄は、クリックかスペースキーでチェックを付け外しできる（選んだ行にまとめて）\r\n"
      "  (4)間違えた変更は Ctrl+Z で元に戻せる\r\n"
      "\r\n"
      "４．まとめて印刷（住所録の「印刷…」）\r\n"
      "  "
      "(1)印刷する人（選んだ行・表示している全員・印刷マークの付いた人）を選ぶ。喪中の人と住所のない人は印刷しない\r\n"
      "  (2)プリンターを選ぶと、枚数を確かめてから印刷する。初めは「PDFファイル」で仕上がりを確かめるとよい\r\n"
      "\r\n"
      "５．メニューの「新規」（Ctrl+N）で、宛名の欄をすべて空にできる\r\n");
}

}  // namespace roviva::gui
