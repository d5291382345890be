#include "gui/print/preview_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/layout/stationery.h"
#include "gui/platform/message_service.h"
#include "paint/qt_device.h"
#include "ui_preview_window.h"

namespace roviva::gui {
namespace {

std::function<void()>& QuitHook() {
  static std::function<void()> quit;
  return quit;
}

int Px(double mm) {
  return static_cast<int>(std::lround(mm * kPreviewPixelsPerMm));
}
double Mm(int px) {
  return px / kPreviewPixelsPerMm;
}

QRect PxRect(double x, double y, double w, double h) {
  return QRect(Px(x), Px(y), Px(w), Px(h));
}

}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {}

void PreviewCanvas::SetPicture(const QPicture& picture, double dotsPerMm) {
  picture_ = picture;
  dotsPerMm_ = dotsPerMm > 0 ? dotsPerMm : 1;
  update();
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (picture_.isNull()) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(kPreviewPixelsPerMm / dotsPerMm_, kPreviewPixelsPerMm / dotsPerMm_);
  painter.drawPicture(0, 0, picture_);
}

PreviewWindow::PreviewWindow(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::PreviewWindowForm>()),
      recording_(std::make_unique<paint::PictureCanvas>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon());
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(grey);
  setAutoFillBackground(true);
  QFont small = ui_->cmd_end->font();
  small.setPointSizeF(8.25);
  ui_->cmd_end->setFont(small);
  for (QFrame* shape : {ui_->Shape1, ui_->Shape2_0, ui_->Shape2_1}) {
    shape->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #ff0000; background: transparent; }"));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }

  // The canvas is an A4 page in portrait at the design width.
  QFrame* view = ui_->Pic2;
  QWidget* inner = ui_->Pic2_viewport;
  inner->setGeometry(view->contentsRect());
  PreviewCanvas* pic = ui_->Pic1;
  pic->setGeometry(0, 0, pic->width(), pic->width() * 297 / 210);

  QScrollBar* v = ui_->VScroll1;
  v->setGeometry(view->x() + view->width(), view->y(), v->width(), view->height());
  const int vMax = static_cast<int>(std::lround(Mm(pic->height()) - Mm(inner->height())));
  v->setRange(0, std::max(vMax, 0));
  v->setPageStep(std::max(vMax / 2, 1));
  v->setSingleStep(std::max(vMax / 4, 1));
  v->setVisible(inner->height() < pic->height());

  QScrollBar* h = ui_->HScroll1;
  h->move(h->x(), view->y() + view->height());
  const int hMax = static_cast<int>(std::lround(Mm(pic->width()) - Mm(inner->width())));
  h->setRange(0, std::max(hMax, 0));
  h->setPageStep(20);
  h->setSingleStep(5);
  h->setVisible(inner->width() < pic->width());

  connect(v, &QScrollBar::valueChanged, this, [this] { Scroll(); });
  connect(h, &QScrollBar::valueChanged, this, [this] { Scroll(); });
  connect(ui_->Chk_waku, &QCheckBox::clicked, this, [this](bool on) { DrawGuides(on); });
  connect(ui_->Cmd_ok, &QPushButton::clicked, this, [this] {
    // The job goes on after the window closes.
    if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    accept();
  });
  connect(ui_->cmd_end, &QPushButton::clicked, this, [this] { ForceQuit(); });

  // Between the guide switch and OK: the page turner of a job of many cards.
  previous_ = new QPushButton(QStringLiteral("前へ"), this);
  previous_->setObjectName(QStringLiteral("cmd_previous"));
  previous_->setGeometry(150, 518, 50, 27);
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("lbl_page"));
  pageLabel_->setGeometry(202, 518, 86, 27);
  pageLabel_->setAlignment(Qt::AlignCenter);
  QPalette white = pageLabel_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  pageLabel_->setPalette(white);
  next_ = new QPushButton(QStringLiteral("次へ"), this);
  next_->setObjectName(QStringLiteral("cmd_next"));
  next_->setGeometry(290, 518, 50, 27);
  for (QWidget* w : {static_cast<QWidget*>(previous_), static_cast<QWidget*>(pageLabel_), static_cast<QWidget*>(next_)})
    w->hide();
  connect(previous_, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  setTabOrder(ui_->Chk_waku, previous_);
  setTabOrder(previous_, next_);
  setTabOrder(next_, ui_->Cmd_ok);
}

PreviewWindow::~PreviewWindow() = default;

PreviewCanvas& PreviewWindow::Canvas() {
  return *ui_->Pic1;
}

paint::PictureCanvas& PreviewWindow::Recording() {
  return *recording_;
}

void PreviewWindow::ShowJob(print::PrintKind kind) {
  kind_ = kind;
  pages_ = recording_->Pages();
  const bool many = pages_.size() > 1;
  previous_->setVisible(many);
  pageLabel_->setVisible(many);
  next_->setVisible(many);
  ShowPage(1);
  // A new card is looked at from its top, wherever the last one was scrolled to.
  ui_->VScroll1->setValue(0);
  ui_->HScroll1->setValue(0);
  exec();
  pages_.clear();  // a batch's pictures are not kept once the window closes
}

void PreviewWindow::ShowPage(int k) {
  if (pages_.isEmpty()) return;
  page_ = std::clamp(k, 1, PageCount());
  ui_->Pic1->SetPicture(pages_[page_ - 1], paint::kCanvasDotsPerMm);
  pageLabel_->setText(QStringLiteral("%1 / %2").arg(page_).arg(PageCount()));
  previous_->setEnabled(page_ > 1);
  next_->setEnabled(page_ < PageCount());
}

QWidget* PreviewWindow::PageLabel() const {
  return pageLabel_;
}
QWidget* PreviewWindow::PreviousButton() const {
  return previous_;
}
QWidget* PreviewWindow::NextButton() const {
  return next_;
}

// The switch decides nothing for the kinds the program prints: a postcard always shows its outline.
void PreviewWindow::DrawGuides([[maybe_unused]] bool outline) {
  ui_->Shape1->move(0, 0);
  ui_->Shape2_0->hide();
  ui_->Shape2_1->hide();
  bool shown = false;
  if (kind_ == print::PrintKind::Postcard) {
    const double margin = marginMm_;
    // The outline of the paper the section prints on, one millimetre short at the bottom as drawn.
    const layout::Stationery& paper = *paper_;
    ui_->Shape1->setGeometry(PxRect(0, 0, paper.widthMm - margin, paper.heightMm - 1 - margin));
    ui_->Shape2_1->setGeometry(PxRect(11.1, 10.3, 18.5, 20.1));
    ui_->Shape2_0->setGeometry(PxRect(11.9, 37.3, 16.1, 15.3));
    ui_->Shape2_0->show();
    ui_->Shape2_1->show();
    shown = true;
  }
  ui_->Shape1->setVisible(shown);
}

QRectF PreviewWindow::MmRect(const QWidget* control) const {
  const QRect r = control->geometry();
  return QRectF(Mm(r.x()), Mm(r.y()), Mm(r.width()), Mm(r.height()));
}

void PreviewWindow::showEvent(QShowEvent* event) {
  // The job left the hourglass; the user looks at the card with the arrow.
  if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
  DrawGuides(ui_->Chk_waku->isChecked());
  QDialog::showEvent(event);
}

void PreviewWindow::Scroll() {
  ui_->Pic1->move(-Px(ui_->HScroll1->value()), -Px(ui_->VScroll1->value()));
}

void PreviewWindow::ForceQuit() {
  if (!gui::Messages().AskOkCancel(QStringLiteral("ソフトを強制終了します"), true)) return;
  if (QuitHook()) {
    QuitHook()();
    return;
  }
  // Ends every event loop at once; no window's closing handler runs, so nothing is stored.
  hide();
  QCoreApplication::exit(0);
}

PreviewWindow& ThePreviewWindow(QWidget* mainWindow) {
  static QPointer<PreviewWindow> window;
  if (!window) window = new PreviewWindow(mainWindow);
  return *window;
}

void SetForceQuit(std::function<void()> quit) {
  QuitHook() = std::move(quit);
}

}  // namespace roviva::gui
