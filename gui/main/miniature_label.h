// A label of the card miniature: it shows its caption as the card prints it, one character a line
// when the label is too narrow for two characters.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace roviva::gui {

// A label on the card miniature, tagged with the layout item it stands for.
class MiniatureLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString tag READ tag WRITE setTag)
  Q_PROPERTY(QString caption READ caption WRITE setCaption)

 public:
  explicit MiniatureLabel(QWidget* parent = nullptr);

  // Returns the layout item of the label ("ZIP", "ADDRESS1", …).
  QString tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

  // Returns the caption as set, without the line breaks of vertical writing.
  QString caption() const { return caption_; }
  // Sets the caption; a narrow label shows it one character a line.
  void setCaption(const QString& caption);

  // Returns true when the label is too narrow for two characters side by side.
  bool IsNarrow() const;

  // Sets the size the label has with a short caption, and takes its font's size as the design's; a
  // longer caption, or a taller font, makes it grow to show the whole caption.
  void SetDesignSize(QSize size);
  // Shows the label at factor times its design size across and down, and its font at the smaller of
  // the two times its design size: the miniature of a paper drawn at another scale than the postcard.
  void SetScale(QSizeF factor);

  // Sets the colour of the caption (the border stays black).
  void SetTextColor(const QColor& c);
  // Marks the label as an item that paper shows fitted (closer, smaller or in more columns), with the
  // reason as its tool tip; an empty reason takes the mark away.
  void SetFitted(const QString& how);
  bool fitted() const { return !fitted_.isEmpty(); }

  // Sets the background colour.
  void SetBackground(const QColor& c);
  QColor textColor() const { return text_; }
  QColor background() const { return back_; }

  // Returns the top-left corner in miniature units (millimetres of the card).
  QPointF unitPos() const { return unitPos_; }
  // Moves the label to a corner in miniature units.
  void SetUnitPos(QPointF p);
  // Shows the label this far (miniature units) from its corner, where the card prints its item (a name
  // block centred on the card, the postal-code boxes of an envelope); its corner, which drags move,
  // stays.
  void SetShownOffset(QPointF units);

 protected:
  void changeEvent(QEvent* e) override;
  // Draws a narrow label's caption as the card's column draws it: vertical forms, turned brackets.
  void paintEvent(QPaintEvent* e) override;

 private:
  void Refresh();
  void Restyle();
  QSize ScaledDesignSize() const;
  QString tag_;
  QString caption_;
  QColor text_ = Qt::black;
  QColor back_ = Qt::white;
  QString fitted_;
  QPointF unitPos_;
  QPointF shownOffset_;
  QSize designSize_;
  double designPointSize_ = 0;  // the font's size at the design scale
  QSizeF scale_{1, 1};
};

// Twips of one miniature unit across and down: the card's 148 mm fill the picture's height.
inline constexpr double kTwipsPerUnitX = 38.85;
inline constexpr double kTwipsPerUnitY = 36.588;

// Twips of one miniature unit across and down as the miniature now shows its paper.
struct MiniatureScale {
  double twipsPerUnitX = kTwipsPerUnitX, twipsPerUnitY = kTwipsPerUnitY;
};
// Returns the scale every conversion below uses (the postcard's until the window sets another).
MiniatureScale& TheMiniatureScale();

// Returns a point in pixels of the picture's inside as miniature units, and back.
QPointF PixelsToUnits(QPointF px);
QPointF UnitsToPixels(QPointF units);

}  // namespace roviva::gui
