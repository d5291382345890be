// The least a program can do to write a card's characters to a PDF with QPainter: the baseline of
// bench/print.sh and bench/batch.sh. Reads "x<TAB>y<TAB>size<TAB>turned<TAB>text[<TAB>page]" lines
// (millimetres, points, 0 or 1, the page from 1); a new page starts where the page number changes.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: print_baseline CHARACTERS PDF\n", stderr);
    return 2;
  }
  QGuiApplication app(argc, argv);
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) return 1;
  QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
  pdf.setResolution(1200);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Postcard), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&pdf);
  const double dots = 1200 / 25.4;
  QTextStream lines(&in);
  QString page = QStringLiteral("1");
  while (!lines.atEnd()) {
    const QStringList f = lines.readLine().split(QLatin1Char('\t'));
    if (f.size() != 5 && f.size() != 6) continue;
    if (f.size() == 6 && f[5] != page) {
      pdf.newPage();
      page = f[5];
    }
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSizeF(f[2].toDouble());
    p.setFont(font);
    const QPointF at((3 + f[0].toDouble()) * dots, (3 + f[1].toDouble()) * dots);
    if (f[3] == QLatin1String("1")) {
      p.save();
      p.translate(at);
      p.rotate(90);
      p.drawText(QPointF(0, font.pointSizeF() / 2.835 * 0.88 * dots), f[4]);
      p.restore();
    } else {
      p.drawText(at + QPointF(0, font.pointSizeF() / 2.835 * 0.88 * dots), f[4]);
    }
  }
  return p.end() ? 0 : 1;
}
