// The Qt device: where its ink lands on an image of the card, turned characters included.
#include "paint/qt_device.h"

#include <QGlyphRun>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>
#include <optional>

#include "core/print/job.h"
#include "core/print/primitives.h"
#include "paint/fonts.h"
#include "paint/vertical_forms.h"

using namespace roviva;

namespace {

constexpr int kDpi = 600;
constexpr double kDotsPerMm = kDpi / 25.4;

// The ink of an image, in millimetres of the layout (the card's origin 3 mm in).
struct Ink {
  double left = 0, top = 0, right = 0, bottom = 0, centreX = 0, centreY = 0;
};

std::optional<Ink> InkOf(const QImage& image) {
  int l = image.width(), t = image.height(), r = -1, b = -1;
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        sx += x, sy += y, ++n;
      }
  if (r < 0) return std::nullopt;
  auto mm = [](double dots) { return dots / kDotsPerMm - layout::kPostcard.fileOriginMm; };
  return Ink{mm(l), mm(t), mm(r + 1), mm(b + 1), mm(sx / n), mm(sy / n)};
}

}  // namespace

class QtDeviceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { paint::InstallFontSubstitutions(); }

  // Upright and turned characters stay inside the em square the column gives them; a turned opening
  // bracket, whose curve sits in the right half of its cell, has it in the lower half once turned clockwise.
  void charactersStayInTheirCell_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("turned");
    QTest::newRow("upright kanji") << QStringLiteral("田") << false;
    QTest::newRow("turned bracket") << QStringLiteral("（") << true;
    QTest::newRow("turned corner bracket") << QStringLiteral("「") << true;
  }
  void charactersStayInTheirCell() {
    QFETCH(QString, character);
    QFETCH(bool, turned);
    paint::CardImage card(kDpi);
    print::Device& d = card.device();
    d.SetFontName(U"ＭＳ ゴシック");
    d.SetFontSize(24);
    const double em = print::EmMm(24), x0 = 30, y0 = 40;
    const std::u32string c = character.toStdU32String();
    if (turned) {
      d.SetX(x0 + em);
      d.SetY(y0);
      d.DrawTurned(c);
      QCOMPARE(d.X(), x0 + em);  // a turned character leaves the position alone
    } else {
      d.SetX(x0);
      d.SetY(y0);
      d.DrawText(c, true);
      QCOMPARE(d.X(), 0.0);
      QCOMPARE(d.Y(), y0 + em);
    }
    const auto ink = InkOf(card.image());
    QVERIFY(ink);
    const double slack = 0.3;
    QVERIFY2(ink->left >= x0 - slack && ink->right <= x0 + em + slack, qPrintable(QString::number(ink->left)));
    QVERIFY2(ink->top >= y0 - slack && ink->bottom <= y0 + em + slack, qPrintable(QString::number(ink->top)));
    if (character == QStringLiteral("（")) QVERIFY(ink->centreY > y0 + em / 2);
  }

  // A column character drawn in the font's vertical form puts its ink where a Japanese book has it: small
  // kana and the comma and full stop in the upper right quarter of their cell; brackets lie across the
  // cell, an opening one in its lower half, a closing one in its upper half; the long-vowel mark, the
  // wave dash, the dots and the equals sign run along the column. A character without a vertical form
  // stays as it was. The position moves one em in every case.
  void columnCharactersUseVerticalForms_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("where");
    const struct {
      const char16_t* characters;
      const char* where;
    } kCases[] = {
        {u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ、。", "upper right"},
        {u"（「『【〔［｛〈《", "opening"},
        {u"）」』】〕］｝〉》", "closing"},
        {u"ー～…‥＝", "along"},
        {u"田東", "plain"},
    };
    for (const auto& c : kCases)
      for (const QChar ch : QString::fromUtf16(c.characters))
        QTest::newRow(qPrintable(QString(ch))) << QString(ch) << QString::fromLatin1(c.where);
  }
  void columnCharactersUseVerticalForms() {
    QFETCH(QString, character);
    QFETCH(QString, where);
    paint::CardImage card(kDpi);
    print::Device& d = card.device();
    const double em = print::EmMm(36), x0 = 30, y0 = 40;
    d.SetFontName(U"ＭＳ ゴシック");
    d.SetFontSize(36);
    d.SetX(x0);
    d.SetY(y0);
    const std::u32string c = character.toStdU32String();
    print::PrintVertical(d, c);
    QVERIFY(std::abs(card.device().Y() - (y0 + em)) < 1e-9);
    QCOMPARE(card.device().HasVerticalForm(c[0]), where != QLatin1String("plain"));
    const auto ink = InkOf(card.image());
    QVERIFY(ink);
    const QString at = QStringLiteral("ink %1..%2 x %3..%4, centre %5, %6 in the cell %7, %8 of %9")
                           .arg(ink->left)
                           .arg(ink->right)
                           .arg(ink->top)
                           .arg(ink->bottom)
                           .arg(ink->centreX)
                           .arg(ink->centreY)
                           .arg(x0)
                           .arg(y0)
                           .arg(em);
    const double slack = 0.5;
    QVERIFY2(ink->left >= x0 - slack && ink->right <= x0 + em + slack, qPrintable(at));
    QVERIFY2(ink->top >= y0 - slack && ink->bottom <= y0 + em + slack, qPrintable(at));
    const double cx = (ink->centreX - x0) / em, cy = (ink->centreY - y0) / em;
    const double wide = ink->right - ink->left, tall = ink->bottom - ink->top;
    if (where == QLatin1String("upper right")) {
      QVERIFY2(cx > 0.5 && cy < 0.5, qPrintable(at));
    } else if (where == QLatin1String("opening") || where == QLatin1String("closing")) {
      QVERIFY2(wide > tall && std::abs(cx - 0.5) < 0.2, qPrintable(at));
      QVERIFY2(where == QLatin1String("opening") ? cy > 0.5 : cy < 0.5, qPrintable(at));
    } else if (where == QLatin1String("along")) {
      QVERIFY2(tall > wide && std::abs(cx - 0.5) < 0.2, qPrintable(at));
    }
  }

  // The preview's picture shows a vertical form where the image has it.
  void canvasDrawsVerticalFormsAsTheImage() {
    paint::CardImage card(kDpi);
    paint::PictureCanvas canvas;
    for (print::Device* d : {&card.device(), &canvas.device()}) {
      d->SetFontName(U"ＭＳ ゴシック");
      d->SetFontSize(36);
      d->SetX(30);
      d->SetY(40);
      QVERIFY(d->HasVerticalForm(U'っ'));
      d->DrawVertical(U"っ", false);
    }
    QImage image(1000, 1480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    canvas.Picture().play(&p);
    p.end();
    const auto shown = InkOf(image.scaled(qRound(image.width() * kDotsPerMm / paint::kCanvasDotsPerMm),
                                          qRound(image.height() * kDotsPerMm / paint::kCanvasDotsPerMm)));
    const auto paper = InkOf(card.image());
    QVERIFY(shown && paper);
    const double origin = layout::kPostcard.fileOriginMm;
    QVERIFY2(std::abs(shown->centreX + origin - paper->centreX) < 0.3 &&
                 std::abs(shown->centreY + origin - paper->centreY) < 0.3,
             qPrintable(QStringLiteral("%1 %2 / %3 %4")
                            .arg(shown->centreX + origin)
                            .arg(shown->centreY + origin)
                            .arg(paper->centreX)
                            .arg(paper->centreY)));
  }

  // Characters gathered into glyph runs (as for a PDF) come out dot for dot as drawn one by one, and
  // the position moves alike: columns with vertical forms and turned characters, colours, a line, a
  // text of several characters, one the font lacks (drawn from a fallback font), the font changed.
  void glyphRunsDrawWhatCharactersDrawnOneByOneDraw() {
    struct Drawn {
      QImage image;
      std::vector<std::pair<double, double>> positions;
    };
    auto draw = [](bool runs) {
      Drawn out;
      out.image = QImage(1200, 1800, QImage::Format_RGB32);
      out.image.fill(Qt::white);
      out.image.setDotsPerMeterX(qRound(300 / 25.4 * 1000));
      out.image.setDotsPerMeterY(qRound(300 / 25.4 * 1000));
      QPainter p(&out.image);
      paint::QtDevice d(&p, QPointF(3, 3), 300 / 25.4);
      d.SetGlyphRuns(runs);
      auto mark = [&] { out.positions.emplace_back(d.X(), d.Y()); };
      d.SetFontName(U"ＭＳ 明朝");
      d.SetFontSize(20);
      d.SetX(80);
      d.SetY(10);
      print::PrintVertical(d, U"東京都港区芝公園１－２－３「ハイツ」ー（株）");
      mark();
      d.SetForeColor(0x0000FF);
      d.SetX(70);
      d.SetY(10);
      print::PrintVertical(d, U"山田𠮷太郎様");
      mark();
      d.DrawLine(10, 100, 60, 100, 0.5);
      d.SetForeColor(0);
      d.SetFontName(U"ＭＳ ゴシック");
      d.SetFontSize(14);
      d.SetX(10);
      d.SetY(110);
      d.DrawText(U"１", false);
      d.SetForeColor(0x0000FF);
      d.DrawText(U"２", false);
      d.SetForeColor(0);
      d.DrawText(U"３", false);
      mark();
      d.DrawText(U"４５６７", true);
      mark();
      d.DrawTurned(U"－");
      d.DrawText(U"ａ", true);
      mark();
      d.Flush();
      p.end();
      return out;
    };
    const Drawn one = draw(false), runs = draw(true);
    QCOMPARE(runs.positions, one.positions);
    QVERIFY(InkOf(one.image));
    QVERIFY(runs.image == one.image);
  }

  void textWithoutLineEndMovesAlongIt() {
    paint::CardImage card(kDpi);
    print::Device& d = card.device();
    d.SetFontName(U"ＭＳ ゴシック");
    d.SetFontSize(12);
    d.SetX(10);
    d.DrawText(U"１２", false);
    QVERIFY(std::abs(d.X() - (10 + 2 * print::EmMm(12))) < 0.05);
  }

  void canvasRecordsUntilCleared() {
    paint::PictureCanvas canvas;
    print::Device& d = canvas.device();
    d.SetFontName(U"ＭＳ ゴシック");
    d.SetFontSize(24);
    d.SetX(10);
    d.SetY(20);
    d.DrawText(U"宛", false);
    // Played back as the preview plays it, the picture shows the character where it was drawn.
    auto played = [&canvas] {
      QImage image(1000, 1480, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      canvas.Picture().play(&p);
      p.end();
      // The image has 10 dots a millimetre: undo the file origin InkOf takes off, in those dots.
      return InkOf(image.scaled(qRound(image.width() * kDotsPerMm / paint::kCanvasDotsPerMm),
                                qRound(image.height() * kDotsPerMm / paint::kCanvasDotsPerMm)));
    };
    const auto first = played();
    QVERIFY(first);
    const double em = print::EmMm(24), origin = layout::kPostcard.fileOriginMm;
    QVERIFY2(first->left + origin >= 10 - 0.5 && first->right + origin <= 10 + em + 0.5,
             qPrintable(QString::number(first->left + origin)));
    QVERIFY2(first->top + origin >= 20 - 0.5 && first->bottom + origin <= 20 + em + 0.5,
             qPrintable(QString::number(first->top + origin)));
    // Drawing goes on after a look at the picture, and Clear starts an empty one.
    d.DrawText(U"名", false);
    const auto second = played();
    QVERIFY(second && second->right > first->right + em / 2);
    d.Clear();
    QVERIFY(!played());
    // A device whose font was never named draws in the default font (Qt's picture recorder crashed on
    // a font of no family).
    paint::PictureCanvas bare;
    bare.device().DrawText(U"x", false);
    QVERIFY(bare.Picture().size() > 0);
  }

  void pdfIsWrittenWholeOrNotAtAll() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.pdf"));
    const QString unwritable = dir.filePath(QStringLiteral("no/such/card.pdf"));
    const auto refused = paint::CardPrinter::OpenPdf(unwritable);
    QVERIFY(!refused);
    QVERIFY(refused.error().code == error::Code::Unwritable);
    QCOMPARE(QString::fromStdU32String(refused.error().message),
             QStringLiteral("PDFファイル「%1」に書き込めません。").arg(unwritable));
    {
      auto pdf = paint::CardPrinter::OpenPdf(path);
      QVERIFY(pdf);
      (*pdf)->device().DrawText(U"宛", false);
    }  // dropped unfinished: no file
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);  // no temporary file left either
    auto pdf = paint::CardPrinter::OpenPdf(path);
    QVERIFY(pdf);
    (*pdf)->device().DrawText(U"宛", false);
    QVERIFY((*pdf)->Finish());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
  }

  // A printer prints where the PDF does, whether its printable area starts at the corner (cups-pdf,
  // borderless printers), 3 mm in or 4.2 mm in (a laser printer).
  void everyPrintableAreaPrintsWhereThePdfDoes_data() {
    QTest::addColumn<double>("printable");
    QTest::newRow("0 mm") << 0.0;
    QTest::newRow("3 mm") << 3.0;
    QTest::newRow("4.2 mm") << 4.2;
  }
  void everyPrintableAreaPrintsWhereThePdfDoes() {
    QFETCH(double, printable);
    QTemporaryDir dir;
    auto draw = [](print::Device& d) {
      d.SetFontName(U"ＭＳ ゴシック");
      d.SetFontSize(12);
      d.SetX(41);
      d.SetY(12);
      d.DrawText(U"１", false);
    };
    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    auto pdf = paint::CardPrinter::OpenPdf(reference);
    QVERIFY(pdf);
    draw((*pdf)->device());
    QVERIFY((*pdf)->Finish());

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer->setOutputFileName(printed);
    const QMarginsF area(printable, printable, printable, printable);
    printer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::Postcard), QPageLayout::Portrait, area, QPageLayout::Millimeter, area));
    const double dotsPerMm = printer->resolution() / 25.4;
    auto card = paint::CardPrinter::OnPrinter(std::move(printer));
    auto* device = dynamic_cast<paint::QtDevice*>(&card->device());
    QVERIFY(device);
    // Millimetres of the layout are millimetres of the paper, 3 mm in, as in the file.
    const QPointF corner = device->ToDevice(41, 12) / dotsPerMm;
    QVERIFY2(std::abs(corner.x() - 44) < 1e-9 && std::abs(corner.y() - 15) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y())));
    draw(card->device());
    // Only the file is looked at: a PDF printer makes no CUPS call, so the thread's last CUPS status,
    // which Finish reads, is whatever an earlier call of this test left.
    (void)card->Finish();
    QVERIFY(QFile::exists(printed));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
    // The character's box in both files, as poppler reads it.
    auto box = [](const QString& file) {
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
      p.waitForFinished(30000);
      const QString out = QString::fromUtf8(p.readAllStandardOutput());
      const QRegularExpressionMatch m =
          QRegularExpression(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)")re")).match(out);
      return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72) : QPointF(-1, -1);
    };
    const QPointF want = box(reference), got = box(printed);
    QVERIFY(want.x() > 0);
    QVERIFY2(std::abs(got.x() - want.x()) < 0.1 && std::abs(got.y() - want.y()) < 0.1,
             qPrintable(QStringLiteral("printed at %1, %2 mm; the PDF has %3, %4 mm")
                            .arg(got.x())
                            .arg(got.y())
                            .arg(want.x())
                            .arg(want.y())));
  }

  // The font of the first face alone resolves, for every standard name and for a family named as it
  // is, the very face the whole chain of fallbacks draws with first, and the same metrics.
  void theFirstFaceAloneIsTheChainsFirstFace() {
    for (const std::u32string_view name :
         {U"ＭＳ ゴシック", U"ＭＳ 明朝", U"ＭＳ Ｐゴシック", U"ＭＳ Ｐ明朝", U"IPAMincho", U"roviva no such font"}) {
      const QFont chain = paint::DeviceFont(name, 24), first = paint::FirstFaceFont(name, 24);
      const QRawFont a = QRawFont::fromFont(chain), b = QRawFont::fromFont(first);
      QVERIFY(a.isValid());
      QCOMPARE(b.familyName(), a.familyName());
      QCOMPARE(b.styleName(), a.styleName());
      QCOMPARE(b.fontTable("head"), a.fontTable("head"));
      QCOMPARE(QFontMetricsF(first).ascent(), QFontMetricsF(chain).ascent());
      QCOMPARE(QFontMetricsF(first).horizontalAdvance(QStringLiteral("山田1")),
               QFontMetricsF(chain).horizontalAdvance(QStringLiteral("山田1")));
    }
  }

  // 𠮷, which the IPA fonts lack, is drawn from a font that has it, on paper (the image stands for
  // it: the same painting) and on the preview canvas, exactly as that font draws it.
  void aCharacterTheFontLacksIsDrawnFromAFallbackFont() {
    const QString kichi = QStringLiteral("𠮷");
    QTextLayout layout(kichi, paint::DeviceFont(U"ＭＳ 明朝", 24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty() || runs[0].glyphIndexes().value(0) == 0) QSKIP("no installed font has 𠮷 (fonts-noto-cjk)");
    const QString family = runs[0].rawFont().familyName();
    QVERIFY2(family != QStringLiteral("IPAMincho"), qPrintable(family));
    auto paper = [](std::u32string_view font, std::u32string_view t) {
      paint::CardImage card(150);
      card.device().SetFontName(font);
      card.device().SetFontSize(24);
      card.device().SetX(20);
      card.device().SetY(20);
      card.device().DrawText(t, false);
      return card.image();
    };
    auto canvas = [](std::u32string_view font, std::u32string_view t) {
      paint::PictureCanvas c;
      c.device().SetFontName(font);
      c.device().SetFontSize(24);
      c.device().SetX(20);
      c.device().SetY(20);
      c.device().DrawText(t, false);
      QImage image(1000, 1480, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      c.Picture().play(&p);
      return image;
    };
    // The ink of the fallback font's own glyph; the baseline follows the chosen font, and the
    // antialiasing its fraction of a dot, so the ink's size is compared.
    auto ink = [](const QImage& image) {
      QRect r;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
      return r.size();
    };
    auto near = [](QSize a, QSize b) {
      return a.isValid() && std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
    };
    const std::u32string fallback = family.toStdU32String();
    const QSize drawn = ink(paper(U"ＭＳ 明朝", U"𠮷"));
    QVERIFY(near(drawn, ink(paper(fallback, U"𠮷"))));
    QVERIFY(!near(drawn, ink(paper(U"ＭＳ 明朝", U"\U0010FFFD"))));
    QVERIFY(near(ink(canvas(U"ＭＳ 明朝", U"𠮷")), ink(canvas(fallback, U"𠮷"))));
    QCOMPARE(paint::CharactersNoFontHas(U"𠮷田 𠮷\U0010FFFD花\U0010FFFD", U"ＭＳ 明朝"), std::u32string(U"\U0010FFFD"));
  }

  void missingPrinterIsNamed() {
    const auto missing = paint::CardPrinter::OpenPrinter(QStringLiteral("roviva-no-such-printer"));
    QVERIFY(!missing);
    QVERIFY(missing.error().code == error::Code::NotFound);
    QCOMPARE(QString::fromStdU32String(missing.error().message),
             QStringLiteral("プリンター「roviva-no-such-printer」が見つかりません。"));
  }
};

QTEST_MAIN(QtDeviceTest)
#include "qt_device_test.moc"
