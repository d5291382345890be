/*
 * Checks the table model of an address book against small CSV books written to a temporary folder.
 * Both tests build their people as contacts, write heading and rows as UTF-8 and open the model on
 * that path. One follows the rows through tick boxes, sorting, searching and an edit; the other
 * follows the findings, which are tied to a person's number and must move when people come or go.
 * A model tester is attached before Open in both, so inconsistent model signals fail the test too.
 */
#include "gui/addressbook/book_model.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/addressbook/contact_row.h"
#include "core/text/file_io.h"

using namespace roviva;
using gui::BookTableModel;

class BookModelTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheBooksPeopleAndFollowsItsChanges() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("roviva.csv")).toStdString();
    addressbook::Contact a, b;
    a.name() = U"山田太郎";
    a.kana() = U"ﾔﾏﾀﾞ ﾀﾛｳ";
    a.joint[0].name = U"花子";
    a.mourning = true;
    b.name() = U"青木";
    b.kana() = U"ｱｵｷ";
    b.zip() = U"100-0001";
    const text::Text file = addressbook::WorkFileHeading(true) + U"\r\n" + addressbook::WriteContactRow(a, true) +
                            U"\r\n" + addressbook::WriteContactRow(b, true) + U"\r\n";
    QVERIFY(text::WriteFileAtomically(path, text::ToUtf8(file)));

    BookTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QVERIFY(model.Open(path));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), int{BookTableModel::Columns});
    QCOMPARE(model.index(0, BookTableModel::NameColumn).data().toString(), QStringLiteral("山田太郎・花子"));
    // The marks are tick boxes.
    const auto ticked = [&model](int row, int column) { return model.index(row, column).data(Qt::CheckStateRole); };
    QCOMPARE(ticked(0, BookTableModel::MourningColumn).toInt(), int{Qt::Checked});
    QCOMPARE(ticked(1, BookTableModel::MourningColumn).toInt(), int{Qt::Unchecked});
    QVERIFY(model.index(0, BookTableModel::MourningColumn).flags() & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.index(0, BookTableModel::NameColumn).flags() & Qt::ItemIsUserCheckable));
    QVERIFY(ticked(0, BookTableModel::NameColumn).isNull());
    QCOMPARE(model.headerData(BookTableModel::MourningColumn, Qt::Horizontal).toString(), QStringLiteral("喪中"));
    // The text colour is set for the person in mourning and left null for the other, so that row
    // keeps the view's own colour.
    QVERIFY(model.index(0, 0).data(Qt::ForegroundRole).value<QBrush>() != QBrush());
    QVERIFY(model.index(1, 0).data(Qt::ForegroundRole).isNull());
    QCOMPARE(ticked(1, BookTableModel::PrintColumn).toInt(), int{Qt::Checked});

    // ｱｵｷ sorts before ﾔﾏﾀﾞ, so row 0 now shows person 1. PersonAt goes from row to person and
    // RowOf back; the vertical header keeps the file's order, counted from 1.
    model.SetFilter(addressbook::BookSort::Kana, QString());
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("青木"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 2);  // the file's second person
    QCOMPARE(model.PersonAt(0), 1);
    QCOMPARE(model.RowOf(0), 1);
    // Full-width digits without a hyphen still find 100-0001. One row is left, so row 1 has no
    // person and gives -1.
    model.SetFilter(addressbook::BookSort::Kana, QStringLiteral("１０００００１"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.PersonAt(1), -1);

    addressbook::Contact changed = model.book().Person(1);
    changed.zip() = U"200-0002";
    QVERIFY(model.book().Set(1, changed));
    model.Refresh();
    QCOMPARE(model.rowCount(), 0);  // the search still asks for the old code
    // The spy has listened since before Open: one reset each for Open, the two filters and
    // Refresh.
    QCOMPARE(resets.count(), 4);
  }

  void theFindingsFollowTheirPeople() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("roviva.csv")).toStdString();
    text::Text file = addressbook::WorkFileHeading(false) + U"\r\n";
    for (const char32_t* name : {U"甲", U"乙", U"丙", U"丁"}) {
      addressbook::Contact c;
      c.name() = name;
      file += addressbook::WriteContactRow(c, false) + U"\r\n";
    }
    QVERIFY(text::WriteFileAtomically(path, text::ToUtf8(file)));
    BookTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.Open(path));
    using bookcheck::Finding;
    using bookcheck::Problem;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.SetFindings({Finding{1, Problem::Mismatch, {1000005}}, Finding{3, Problem::Unknown, {}}});
    QCOMPARE(changed.count(), 1);
    // Lists the rows with an icon in the postal code column. No filter is set here, so row and
    // person numbers agree.
    const auto marked = [&model] {
      QList<int> rows;
      for (int r = 0; r < model.rowCount(); ++r)
        if (!model.index(r, BookTableModel::ZipColumn).data(Qt::DecorationRole).isNull()) rows << r;
      return rows;
    };
    QCOMPARE(marked(), QList<int>({1, 3}));
    QVERIFY(model.index(0, BookTableModel::NameColumn).data(Qt::DecorationRole).isNull());
    // Findings on 1 and 3 slide down to 0 and 2, and the person stored inside each finding is
    // renumbered with them.
    model.PersonRemoved(0);
    QCOMPARE(marked(), QList<int>({0, 2}));  // in the model's eyes; the book still holds four
    QCOMPARE(model.FindingOf(0)->person, 0u);
    // An insertion at 1 leaves the finding on 0 alone and pushes the one on 2 to 3.
    model.PersonInserted(1);
    QCOMPARE(model.FindingOf(3)->problem, Problem::Unknown);
    model.SetFinding(3, std::nullopt);
    // The first argument decides whose finding it is: the 0 inside is overwritten with 2. With the
    // one still on person 0 that makes two.
    model.SetFinding(2, Finding{0, Problem::Missing, {}});
    QCOMPARE(model.FindingOf(2)->person, 2u);
    QCOMPARE(model.findingCount(), std::size_t{2});
    QVERIFY(model.Open(path));
    QCOMPARE(model.findingCount(), std::size_t{0});  // they were of the book read before
  }
};

QTEST_MAIN(BookModelTest)
#include "book_model_test.moc"
