// The table of the address book window: the people the book view shows, one a row.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/addressbook/book.h"
#include "core/bookcheck/book_check.h"

namespace roviva::gui {

// A mark of the book (印刷, 喪中, …) shown as a tick box in a column of its own.
struct MarkColumn {
  QString title;  // the column's heading
  QString tip;    // what a ticked box means
  std::function<bool(const addressbook::Contact&)> on;
  std::function<void(addressbook::Contact&, bool)> set;
};

// Returns the marks every book shows for a season: 印刷 (the person gets a card), then the season's
// 送 (a card went), 受 (a card came) and 喪中 (no card this season).
std::vector<MarkColumn> StandardMarks(int season);

// A table over the book's shown people; the book and its view live in the model.
class BookTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The columns: the person's, then one a mark (the standard marks: 印刷, then 送, 受 and 喪中 of the
  // season shown); Columns counts them with the standard marks.
  enum Column {
    NameColumn,
    KanaColumn,
    OfficeColumn,
    ZipColumn,
    AddressColumn,
    PrintColumn,
    SentColumn,
    ReceivedColumn,
    MourningColumn,
    Columns
  };
  static constexpr int FirstMarkColumn = PrintColumn;

  explicit BookTableModel(QObject* parent = nullptr);

  // Shows these marks after the person's columns, in this order.
  void SetMarkColumns(std::vector<MarkColumn> marks);
  // Returns the mark of a column, or null for a column of the person's.
  const MarkColumn* MarkAt(int column) const;
  // Shows these people again after a change that keeps their place in the view (a mark ticked).
  void PeopleChanged(const std::vector<std::uint32_t>& people);

  addressbook::AddressBook& book() { return book_; }
  const addressbook::AddressBook& book() const { return book_; }
  const addressbook::BookView& view() const { return view_; }

  // Reads the book from the file again.
  error::Result<void> Open(const std::string& path);
  // Shows the people matching query in the given order.
  void SetFilter(addressbook::BookSort sort, const QString& query);
  // Shows the book again after it changed.
  void Refresh();
  // Shows the marks of a season (the current one, where the year-less 喪中 counts) in the 送, 受 and
  // 喪中 columns; people in mourning in it are greyed.
  void SetSeason(int season);
  int season() const { return season_; }
  // Returns a person's marks in the season shown.
  addressbook::SeasonMarks SeasonOfPerson(std::size_t person) const;
  // Returns the person on a row, or -1.
  long long PersonAt(int row) const;
  // Returns the row of a person, or -1 when not shown.
  int RowOf(std::size_t person) const;

  // The people whose postal code and address disagree: their 〒 cell shows a warning icon, and the
  // problem with the dictionary's codes as its tooltip.
  void SetFindings(const std::vector<bookcheck::Finding>& findings);
  void ClearFindings();
  // Sets or clears the finding of one person, after a change of them.
  void SetFinding(std::size_t person, std::optional<bookcheck::Finding> finding);
  // Keeps the findings on their people when one is removed or inserted at a place.
  void PersonRemoved(std::size_t person);
  void PersonInserted(std::size_t person);
  // Returns the finding of a person, or nothing when their code fits (or is not checked yet).
  const bookcheck::Finding* FindingOf(std::size_t person) const;
  std::size_t findingCount() const { return findings_.size(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const addressbook::Contact& PersonOf(std::size_t person) const;

  addressbook::AddressBook book_;
  addressbook::BookView view_{book_};
  void ZipColumnChanged();

  mutable std::unordered_map<std::size_t, addressbook::Contact> cache_;  // the people a paint asks for, again and again
  std::unordered_map<std::uint32_t, bookcheck::Finding> findings_;       // by person
  std::vector<MarkColumn> marks_ = StandardMarks(0);
  QIcon warning_;
  int season_ = 0;
};

// Returns the text of the name column: the name, then the joint names after "・".
QString NameWithJoints(const addressbook::Contact& c);

}  // namespace roviva::gui
