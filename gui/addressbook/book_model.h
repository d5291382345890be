// The table of the address book window: the people the book view shows, one a row.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <unordered_map>

#include "core/addressbook/book.h"

namespace roviva::addressfiles {

// A table over the book's shown people; the book and its view live in the model.
class BookTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NameColumn, KanaColumn, OfficeColumn, ZipColumn, AddressColumn, PrintColumn, MourningColumn, Columns };

  explicit BookTableModel(QObject* parent = nullptr);

  AddressBook& book() { return book_; }
  const AddressBook& book() const { return book_; }
  const BookView& view() const { return view_; }

  // Reads the book from the file again.
  BookStatus Open(const std::string& path, std::string* error = nullptr);
  // Shows the people matching query in the given order.
  void SetFilter(BookSort sort, const QString& query);
  // Shows the book again after it changed.
  void Refresh();
  // Returns the person on a row, or -1.
  long long PersonAt(int row) const;
  // Returns the row of a person, or -1 when not shown.
  int RowOf(std::size_t person) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const Contact& PersonOf(std::size_t person) const;

  AddressBook book_;
  BookView view_{book_};
  mutable std::unordered_map<std::size_t, Contact> cache_;  // the people a paint asks for, again and again
};

// Returns the text of the name column: the name, then the joint names after "・".
QString NameWithJoints(const Contact& c);

}  // namespace roviva::addressfiles
