// Fitted columns as the Qt device inks them at 600 dpi: no two neighbouring characters touch, and the
// fonts' vertical forms are found where a font's vrt2 lacks what its vert has.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <optional>

#include "core/layout/column_fit.h"
#include "core/layout/column_item.h"
#include "core/layout/postcard.h"
#include "core/print/primitives.h"
#include "core/print/recording_device.h"
#include "paint/fonts.h"
#include "paint/qt_device.h"
#include "paint/qt_text.h"
#include "paint/vertical_forms.h"

using namespace roviva;

namespace {

constexpr double kDotsPerMm = 600 / 25.4;

// Where a drawn text's ink lies down the column, in millimetres of the layout.
struct Rows {
  double top = 0, bottom = 0;
};

// Returns how far a drawn text reaches down its column: a turned word half an em a letter, else an em.
double LengthMm(const print::DrawnText& d) {
  const double em = print::EmMm(d.size);
  return d.turned && !d.vertical && d.text.size() > 1 ? em / 2 * static_cast<double>(d.text.size()) : em;
}

// Draws one recorded text alone, as the column drew it, and returns the rows its ink spans.
std::optional<Rows> InkRows(const print::DrawnText& d) {
  const double em = print::EmMm(d.size);
  const double left = d.x - 2 * em, top = d.y - em;
  QImage image(static_cast<int>(4 * em * kDotsPerMm) + 1, static_cast<int>((LengthMm(d) + 2 * em) * kDotsPerMm) + 1,
               QImage::Format_Grayscale8);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint::QtDevice device(&painter, QPointF(-left, -top), kDotsPerMm);
  device.SetFontName(d.font);
  device.SetFontSize(d.size);
  device.SetX(d.x);
  device.SetY(d.y);
  if (d.vertical) {
    device.DrawVertical(d.text, d.turned);
  } else if (d.turned) {
    device.DrawTurned(d.text);
  } else {
    device.DrawText(d.text, true);
  }
  painter.end();
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if (row[x] < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  }
  if (first < 0) return std::nullopt;
  return Rows{top + first / kDotsPerMm, top + (last + 1) / kDotsPerMm};
}

// One column of a fitted item: its drawn texts, top to bottom.
using Column = std::vector<print::DrawnText>;

std::vector<Column> ColumnsOf(const std::vector<print::DrawnText>& drawn) {
  std::vector<Column> columns;
  for (const print::DrawnText& d : drawn) {
    if (columns.empty() || d.y < columns.back().back().y) columns.emplace_back();
    columns.back().push_back(d);
  }
  return columns;
}

// Returns the first pair of neighbours in the column with no white row between their ink, each moved
// down by shift(y) of its own place; empty when every pair has white between.
QString Touching(
    const Column& column, const std::function<double(double)>& shift = [](double) { return 0.0; }) {
  std::optional<Rows> above;
  QString aboveText;
  for (const print::DrawnText& d : column) {
    std::optional<Rows> ink = InkRows(d);
    if (!ink) continue;  // a blank
    ink->top += shift(d.y);
    ink->bottom += shift(d.y);
    // At least one row of dots of white between the two.
    if (above && ink->top - above->bottom < 1 / kDotsPerMm)
      return aboveText + paint::ToQString(d.text) + QStringLiteral(" at %1 mm").arg(d.y);
    above = ink;
    aboveText = paint::ToQString(d.text);
  }
  return {};
}

}  // namespace

class ColumnInkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }

  // Fitted smaller or into columns, solid, in the program's fonts and in Noto CJK: white between every two
  // neighbours of a column, where 0.8 em, the old closest pitch, made some of them touch.
  void fittedColumnsNeverTouch_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("top");
    const char16_t* const lines[] = {
        u"京都府京都市中京区烏丸通三条上る下丸屋町四〇三番地二一号",
        u"東京都千代田区丸の内三丁目一番一号新東京ビルヂング七〇一号室",
        u"（株）ジャパンホールディングス東日本営業部第二営業課",
        u"東京都港区六本木6-10-1 SAKURA Tower 12F",
        u"北海道札幌市中央区北一条西二丁目一｜二｜三アーバンネット札幌ビル、。",
        // A word of a proportional font's letters (Noto's), longer than half an em a letter, between kanji.
        u"東京都港区六本木六丁目一〇番一号MORIWORKS森タワー西館二〇階",
    };
    for (const char* font : {"ＭＳ ゴシック", "ＭＳ 明朝", "Noto Sans CJK JP", "Noto Serif CJK JP"})
      for (const char16_t* line : lines)
        for (const double top : {22.0, 60.0})
          QTest::addRow("%s %s %g", font, QString::fromUtf16(line).left(8).toUtf8().constData(), top)
              << QString::fromUtf8(font) << QString::fromUtf16(line) << top;
  }
  void fittedColumnsNeverTouch() {
    QFETCH(QString, font);
    QFETCH(QString, line);
    QFETCH(double, top);
    print::RecordingDevice device;
    device.SetVerticalForms(&paint::QtVerticalForms());
    device.SetFontName(paint::FromQString(font));
    std::vector<layout::FittedItem> notes;
    const layout::Placement place{82, top, 18};
    device.SetX(place.x);
    device.SetY(place.y);
    device.SetFontSize(place.size);
    layout::PrintColumnItem(device, layout::Item::Address1, paint::FromQString(line), place, layout::kPostcard, false,
                            &notes);
    QCOMPARE(notes.size(), std::size_t{1});  // it was fitted
    const std::vector<Column> columns = ColumnsOf(device.Texts());
    QVERIFY(!columns.empty());
    bool touchedClose = false;
    for (const Column& column : columns) {
      const QString touching = Touching(column);
      QVERIFY2(touching.isEmpty(), qPrintable(touching));
      // The check sees contact: the same column at 0.8 em, whose characters stood 0.2 em closer each.
      const double y0 = column.front().y, shrink = 0.2;
      touchedClose |= !Touching(column, [&](double y) { return -(y - y0) * shrink; }).isEmpty();
    }
    QVERIFY2(touchedClose, "at 0.8 em no two characters touched: the check sees nothing");
  }

  // A colon takes the vertical form Noto CJK's vert has and its vrt2 lacks; where a font has none (the IPA
  // fonts), the colon and the semicolon are turned.
  void formsOfVrt2AndVertAndTurnedOnes() {
    paint::FontVerticalForms& forms = paint::QtVerticalForms();
    QVERIFY(forms.Has(U"Noto Sans CJK JP", U'：'));
    QVERIFY(forms.Has(U"Noto Serif CJK JP", U'：'));
    QVERIFY(!forms.Has(U"ＭＳ ゴシック", U'：'));
    print::RecordingDevice device;
    device.SetVerticalForms(&forms);
    device.SetFontSize(12);
    for (const char32_t* font : {U"ＭＳ ゴシック", U"Noto Sans CJK JP"}) {
      device.Clear();
      device.SetFontName(font);
      print::PrintVertical(device, U"：；");
      const auto& drawn = device.Texts();
      QCOMPARE(drawn.size(), std::size_t{2});
      for (const print::DrawnText& d : drawn) {
        // Either the font's own vertical form, upright in its square, or the character turned.
        QVERIFY2(d.vertical != d.turned, qPrintable(paint::ToQString(d.text)));
        QCOMPARE(d.vertical, forms.Has(font, d.text.front()));
      }
    }
  }
};

QTEST_MAIN(ColumnInkTest)
#include "column_ink_test.moc"
