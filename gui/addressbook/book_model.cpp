#include "gui/addressbook/book_model.h"

#include <QBrush>
#include <QColor>

namespace roviva::addressfiles {

namespace {

constexpr std::size_t kCachedPeople = 2048;

QString Q(TextView t) {
  return QString::fromStdU32String(std::u32string(t));
}

}  // namespace

QString NameWithJoints(const Contact& c) {
  QString s = Q(c.name());
  for (const JointName& j : c.joint)
    if (!j.name.empty()) s += QStringLiteral("・") + Q(j.name);
  return s;
}

BookTableModel::BookTableModel(QObject* parent) : QAbstractTableModel(parent) {}

BookStatus BookTableModel::Open(const std::string& path, std::string* error) {
  beginResetModel();
  cache_.clear();
  const BookStatus s = book_.Open(path, error);
  view_.Refresh();
  endResetModel();
  return s;
}

void BookTableModel::SetFilter(BookSort sort, const QString& query) {
  beginResetModel();
  view_.Set(sort, query.toStdU32String());
  endResetModel();
}

void BookTableModel::Refresh() {
  beginResetModel();
  cache_.clear();
  view_.Refresh();
  endResetModel();
}

long long BookTableModel::PersonAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= view_.shown().size()) return -1;
  return view_.shown()[static_cast<std::size_t>(row)];
}

int BookTableModel::RowOf(std::size_t person) const {
  const auto r = view_.RowOf(person);
  return r ? static_cast<int>(*r) : -1;
}

int BookTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_.shown().size());
}

int BookTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Columns;
}

const Contact& BookTableModel::PersonOf(std::size_t person) const {
  if (cache_.size() >= kCachedPeople) cache_.clear();
  auto it = cache_.find(person);
  if (it == cache_.end()) it = cache_.emplace(person, book_.Person(person)).first;
  return it->second;
}

QVariant BookTableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const Contact& c = PersonOf(view_.shown()[static_cast<std::size_t>(index.row())]);
  if (role == Qt::ForegroundRole) {
    // No card this year: the row stays, greyed.
    if (c.mourning) return QBrush(QColor(0x90, 0x90, 0x90));
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case NameColumn:
      return NameWithJoints(c);
    case KanaColumn:
      return Q(c.kana());
    case OfficeColumn:
      return Q(c.office());
    case ZipColumn:
      return Q(c.zip());
    case AddressColumn:
      return c.address2().empty() ? Q(c.address1()) : Q(c.address1()) + QLatin1Char(' ') + Q(c.address2());
    case PrintColumn:
      return c.print ? QStringLiteral("○") : QString();
    case MourningColumn:
      return c.mourning ? QStringLiteral("喪中") : QString();
    default:
      return {};
  }
}

QVariant BookTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    // The person's place in the file, as roviva book numbers it.
    const long long p = PersonAt(section);
    return p < 0 ? QVariant() : QVariant(p + 1);
  }
  static const char16_t* const kTitles[Columns] = {u"氏名", u"カナ", u"会社名", u"〒", u"住所", u"印刷", u"喪中"};
  if (section < 0 || section >= Columns) return {};
  return QString::fromUtf16(kTitles[section]);
}

}  // namespace roviva::addressfiles
