/*
 * Answers a Qt table view from the address book: the view's list of shown people gives the rows,
 * and cells are built on demand from cached contacts, the marks of the season and the postal code
 * findings. Rows and people are separate numberings, which PersonAt and RowOf translate; the cache
 * and the findings are keyed by person, so sorting or filtering leaves both valid. After a change
 * to some people call PeopleChanged, which drops their cached copies; after a change that moves
 * people call Refresh, and PersonRemoved or PersonInserted to keep the findings in step.
 */
#include "gui/addressbook/book_model.h"

#include "paint/qt_text.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>

#include "core/addressbook/season.h"

namespace roviva::gui {

namespace {

// Reaching this size empties the whole cache; nothing is evicted singly.
constexpr std::size_t kCachedPeople = 2048;

QString Q(text::TextView t) {
  return paint::ToQString(t);
}

}  // namespace

// Empty joint names are skipped so that no stray "・" appears: A with joint names "" and B gives
// A・B.
QString NameWithJoints(const addressbook::Contact& c) {
  QString s = Q(c.name());
  for (const addressbook::JointName& j : c.joint)
    if (!j.name.empty()) s += QStringLiteral("・") + Q(j.name);
  return s;
}

std::vector<MarkColumn> StandardMarks(int season) {
  // A mark of the season: read as the season shows it (the year-less 喪中 counting in the current
  // one), stored as the season's own.
  auto seasonMark = [season](bool addressbook::SeasonMarks::*mark, const char16_t* title, const char16_t* tip) {
    // The year goes before the meaning, so season 2025 gives the tip "2025年：年賀状を送った".
    return MarkColumn{QString::fromUtf16(title), QStringLiteral("%1年：").arg(season) + QString::fromUtf16(tip),
                      [season, mark](const addressbook::Contact& c) { return SeasonOf(c, season, season).*mark; },
                      [season, mark](addressbook::Contact& c, bool on) {
                        // The whole set is read and stored again with one mark changed, so the
                        // season's other marks keep their values.
                        addressbook::SeasonMarks m = SeasonOf(c, season, season);
                        m.*mark = on;
                        addressbook::SetSeason(c, m, season);
                      }};
  };
  // This order must follow the Column enum from PrintColumn on, because MarkAt finds a mark by its
  // position alone.
  return {
      {QStringLiteral("印刷"), QStringLiteral("はがきを出す"), [](const addressbook::Contact& c) { return c.print; },
       [](addressbook::Contact& c, bool on) { c.print = on; }},
      seasonMark(&addressbook::SeasonMarks::sent, u"送", u"年賀状を送った"),
      seasonMark(&addressbook::SeasonMarks::received, u"受", u"年賀状が届いた"),
      seasonMark(&addressbook::SeasonMarks::mourning, u"喪中", u"喪中のため出さない")};
}

BookTableModel::BookTableModel(QObject* parent) : QAbstractTableModel(parent) {
  if (QApplication::style()) warning_ = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

void BookTableModel::SetMarkColumns(std::vector<MarkColumn> marks) {
  beginResetModel();
  marks_ = std::move(marks);
  endResetModel();
}

// Column 5 is mark 0; column 4 gives -1 and so null, as does a column past the last mark. The
// pointer leads into marks_ and dies when SetMarkColumns or SetSeason replaces the list.
const MarkColumn* BookTableModel::MarkAt(int column) const {
  const int k = column - FirstMarkColumn;
  return k >= 0 && k < static_cast<int>(marks_.size()) ? &marks_[static_cast<std::size_t>(k)] : nullptr;
}

void BookTableModel::PeopleChanged(const std::vector<std::uint32_t>& people) {
  for (const std::uint32_t p : people) {
    // Dropped even for a person not shown, since a later filter could bring the old copy back.
    cache_.erase(p);
    if (const int row = RowOf(p); row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
}

void BookTableModel::ZipColumnChanged() {
  // Without rows the last row would be -1, which makes no valid index.
  if (rowCount() > 0) emit dataChanged(index(0, ZipColumn), index(rowCount() - 1, ZipColumn));
}

void BookTableModel::SetFindings(const std::vector<bookcheck::Finding>& findings) {
  findings_.clear();
  // If a person comes twice, emplace keeps the first finding.
  for (const bookcheck::Finding& f : findings) findings_.emplace(f.person, f);
  ZipColumnChanged();
}

void BookTableModel::ClearFindings() {
  if (findings_.empty()) return;
  findings_.clear();
  ZipColumnChanged();
}

void BookTableModel::SetFinding(std::size_t person, std::optional<bookcheck::Finding> finding) {
  const auto p = static_cast<std::uint32_t>(person);
  if (finding) {
    // The finding takes the number it is stored under, so key and field agree whatever the caller
    // filled in.
    finding->person = p;
    findings_.insert_or_assign(p, std::move(*finding));
  } else {
    findings_.erase(p);
  }
  if (const int row = RowOf(person); row >= 0) emit dataChanged(index(row, ZipColumn), index(row, ZipColumn));
}

// Takes the number the person had before the removal. Only the findings are renumbered; cached
// contacts keep their old numbers until Refresh.
void BookTableModel::PersonRemoved(std::size_t person) {
  std::unordered_map<std::uint32_t, bookcheck::Finding> moved;
  for (auto& [p, f] : findings_) {
    if (p == person) continue;
    // Removing person 3 turns findings of 2, 3 and 5 into findings of 2 and 4.
    f.person = p > person ? p - 1 : p;
    moved.emplace(f.person, std::move(f));
  }
  findings_ = std::move(moved);
  ZipColumnChanged();
}

void BookTableModel::PersonInserted(std::size_t person) {
  std::unordered_map<std::uint32_t, bookcheck::Finding> moved;
  for (auto& [p, f] : findings_) {
    // The person who was at the place moves up too: inserting at 3 turns 2, 3 and 5 into 2, 4 and
    // 6.
    f.person = p >= person ? p + 1 : p;
    moved.emplace(f.person, std::move(f));
  }
  findings_ = std::move(moved);
  ZipColumnChanged();
}

const bookcheck::Finding* BookTableModel::FindingOf(std::size_t person) const {
  const auto it = findings_.find(static_cast<std::uint32_t>(person));
  return it == findings_.end() ? nullptr : &it->second;
}

error::Result<void> BookTableModel::Open(const std::string& path) {
  beginResetModel();
  cache_.clear();
  findings_.clear();  // they were of the people read before
  error::Result<void> s = book_.Open(path);
  // Runs after a failed read as well, so the rows match whatever the book now holds, and the reset
  // is ended before the error is returned.
  view_.Refresh();
  endResetModel();
  return s;
}

void BookTableModel::SetFilter(addressbook::BookSort sort, const QString& query) {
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

void BookTableModel::SetSeason(int season) {
  if (season == season_) return;
  season_ = season;
  // The mark functions hold their season by value, so a new season needs new ones; marks given to
  // SetMarkColumns are replaced here.
  marks_ = StandardMarks(season);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

addressbook::SeasonMarks BookTableModel::SeasonOfPerson(std::size_t person) const {
  return SeasonOf(PersonOf(person), season_, season_);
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
  return parent.isValid() ? 0 : FirstMarkColumn + static_cast<int>(marks_.size());
}

Qt::ItemFlags BookTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && MarkAt(index.column())) f |= Qt::ItemIsUserCheckable;
  return f;
}

// The reference points into cache_, and a later call may empty it, so don't hold one across
// another PersonOf or PeopleChanged.
const addressbook::Contact& BookTableModel::PersonOf(std::size_t person) const {
  if (cache_.size() >= kCachedPeople) cache_.clear();
  auto it = cache_.find(person);
  if (it == cache_.end()) it = cache_.emplace(person, book_.Person(person)).first;
  return it->second;
}

QVariant BookTableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const std::size_t person = view_.shown()[static_cast<std::size_t>(index.row())];
  // Comes before the general roles: a cell without a finding falls through, and its tooltip is
  // then the plain postal code.
  if (index.column() == ZipColumn && (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
    if (const bookcheck::Finding* f = FindingOf(person)) {
      if (role == Qt::DecorationRole) return warning_;
      return QString::fromStdU32String(bookcheck::FindingText(*f));
    }
  }
  const addressbook::Contact& c = PersonOf(person);
  const addressbook::SeasonMarks marks = SeasonOf(c, season_, season_);
  if (role == Qt::ForegroundRole) {
    // No card this season: the row stays, greyed.
    if (marks.mourning) return QBrush(QColor(0x90, 0x90, 0x90));
    return {};
  }
  if (const MarkColumn* mark = MarkAt(index.column())) {
    if (role == Qt::CheckStateRole) return mark->on(c) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole) return mark->title + QStringLiteral("：") + mark->tip;
    // No display text, so a mark's cell shows its box alone.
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
    default:
      return {};
  }
}

QVariant BookTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    // The person's place in the file, as roviva book numbers it.
    const long long p = PersonAt(section);
    // Person 0 is numbered 1. A sorted or filtered table can therefore read 5, 2, 9 down its side.
    return p < 0 ? QVariant() : QVariant(p + 1);
  }
  static const char16_t* const kTitles[FirstMarkColumn] = {u"氏名", u"カナ", u"会社名", u"〒", u"住所"};
  if (const MarkColumn* mark = MarkAt(section)) return mark->title;
  if (section < 0 || section >= FirstMarkColumn) return {};
  return QString::fromUtf16(kTitles[section]);
}

}  // namespace roviva::gui
