#include "core/addressbook/csv_rows.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>

#include "core/text/cp932.h"

#include "core/addressbook/contact_row.h"
#include "core/addressbook/import_rows.h"

namespace roviva::addressbook {

namespace {

template <class S>
void RemoveLeadForm(S& t, const S& lead) {
  if (!lead.empty() && t.starts_with(lead)) t.erase(0, lead.size());
}
void RemoveLeadForm(std::string_view& t, std::string_view lead) {
  if (!lead.empty() && t.starts_with(lead)) t.remove_prefix(lead.size());
}

// Keeps the first of the values an exporter joined with " ::: " (no byte of it is ever part of a
// two-byte character).
template <class S>
void KeepFirstValue(S& t) {
  using C = typename S::value_type;
  static constexpr C kJoin[] = {C(' '), C(':'), C(':'), C(':'), C(' ')};
  if (const std::size_t at = t.find(kJoin, 0, 5); at != S::npos) {
    if constexpr (requires { t.resize(at); })
      t.resize(at);
    else
      t = t.substr(0, at);
  }
}

// Returns the place a telephone number goes to by its label (Google's Mobile, Home, Work, Work Fax,
// Home Fax, Pager and the like, in any case, a leading "* " of the primary one aside); kAnyPhone
// for a label that names no kind (Main, Other, one of the user's own).
template <class S>
std::size_t PhoneField(const S& label) {
  using C = typename S::value_type;
  std::basic_string_view<C> v(label);
  while (!v.empty() && (v.front() == C('*') || v.front() == C(' '))) v.remove_prefix(1);
  if (IsWord(v, "MOBILE") || IsWord(v, "CELL")) return PlaceOf(Column::Tel);
  if (IsWord(v, "HOME")) return PlaceOf(Column::HomeTel);
  if (IsWord(v, "WORK")) return PlaceOf(Column::OfficeTel);
  if (IsWord(v, "WORK FAX")) return PlaceOf(Column::OfficeFax);
  if (IsWord(v, "HOME FAX")) return kHomeFax;
  if (IsWord(v, "FAX") || IsWord(v, "OTHER FAX")) return kExtraFax;
  if (IsWord(v, "PAGER")) return PlaceOf(Column::Number);
  return kAnyPhone;
}

template <class S>
bool BlankValue(const S& v) {
  return v.find_first_not_of(typename S::value_type(' ')) == S::npos;
}

template <class S>
void Join(S& target, const S& value) {
  using C = typename S::value_type;
  while (!target.empty() && target.back() == C(' ')) target.pop_back();
  if (!target.empty()) target += C(' ');
  target += value;
}

// Puts a number where its label says; a place already taken passes it on (電話 and 自宅電話 to each
// other, a fax to the other fax column, else to 備考 marked FAX), and a number left over goes to 備考3.
template <class S>
void PutNumber(RowPlacesOf<S>& buf, std::size_t place, const S& number) {
  const std::size_t tel = PlaceOf(Column::Tel), home = PlaceOf(Column::HomeTel), fax = PlaceOf(Column::OfficeFax),
                    homeFax = kHomeFax;
  auto free = [&](std::size_t p) { return buf[p].empty(); };
  if (place == kAnyPhone) place = free(tel) ? tel : home;
  if (place == kExtraFax) place = free(fax) ? fax : homeFax;
  if (!free(place)) {
    if (place == tel || place == home)
      place = place == tel ? home : tel;
    else if (place == fax || place == homeFax)
      place = place == fax ? homeFax : fax;
  }
  if (free(place)) {
    buf[place] = number;
  } else if (place == fax || place == homeFax) {
    AddExtraFax(buf[kExtraFax], number);
  } else {
    Join(buf[PlaceOf(Column::Note3)], number);
  }
}

// The sides a numbered address may take.
enum class Side : unsigned char { Home, Office, None };

// Returns the place of the company's address that stands for a place of the home address.
std::size_t OfficePlace(std::size_t place) {
  switch (place) {
    case PlaceOf(Column::Zip):
      return PlaceOf(Column::OfficeZip);
    case PlaceOf(Column::Address1):
      return PlaceOf(Column::OfficeAddress1);
    case PlaceOf(Column::Address2):
      return PlaceOf(Column::OfficeAddress2);
    case kFormatted:
      return kCompanyFormatted;
    case kHomeStreet:
      return kCompanyStreet;
    default:
      return place;
  }
}

// Gathers into buf the places of a data row already split into its first count fields; lead is the
// heading's lead character in the row's form (empty for none). Several columns that feed one place
// are joined with single spaces, in the order of the feeds. The columns whose values land in no column
// are set in *unread. The fields are strings of the form, or views of the row's bytes (F).
template <class Form, class S = typename Form::String, class F = S>
void GatherRow(const HeadingAnalysis& h, const F& lead, std::vector<F>& fields, std::size_t count, RowPlacesOf<S>& buf,
               UnreadCells* unread) {
  using C = typename S::value_type;
  for (S& b : buf) b.clear();
  const std::size_t columns = std::min(count + 1, fields.size());
  const std::size_t used = std::min(columns, h.lastColumn + 1);
  for (std::size_t c = 1; c < used; ++c) {
    RemoveLeadForm(fields[c], lead);
    if (h.firstValue[c]) KeepFirstValue(fields[c]);
  }
  auto value = [&](std::size_t c) -> const F& {
    static const F none;
    return c < columns ? fields[c] : none;
  };
  // Each numbered address takes the side its label names (work: the company's), else its own; a side
  // is taken by the first address that holds something, and a later one for it is left out.
  std::array<Side, 10> sides{};
  if (!h.addressGroups.empty()) {
    std::array<bool, 10> holds{};
    for (const ColumnFeed& f : h.feeds)
      if (f.group != 0 && !BlankValue(value(f.column))) holds[f.group] = true;
    bool taken[2] = {false, false};
    for (std::size_t g = 1; g <= h.addressGroups.size() && g < sides.size(); ++g) {
      const AddressGroup& a = h.addressGroups[g - 1];
      const F& label = value(a.label);
      const std::basic_string_view<C> v(label);
      bool office = a.office;
      if (IsWord(v, "WORK") || IsWord(v, "* WORK"))
        office = true;
      else if (IsWord(v, "HOME") || IsWord(v, "* HOME"))
        office = false;
      sides[g] = office ? Side::Office : Side::Home;
      if (!holds[g]) continue;
      if (taken[office]) {
        sides[g] = Side::None;
        if (unread)
          for (const ColumnFeed& f : h.feeds)
            if (f.group == g && !BlankValue(value(f.column))) unread->set(f.column);
      }
      taken[office] = true;
    }
  }
  // The lines of both addresses gather their pieces first: their parts are joined by the rule of an
  // address (JoinAddress), unless the user asked for the blank of separate columns.
  static constexpr std::size_t kLines[] = {PlaceOf(Column::Address1), PlaceOf(Column::Address2),
                                           PlaceOf(Column::OfficeAddress1), PlaceOf(Column::OfficeAddress2)};
  constexpr std::size_t kMostPieces = 16;
  thread_local std::array<std::array<AddressPiece<F>, kMostPieces>, 4> pieces;
  std::array<std::size_t, 4> pieceCount{};
  for (const ColumnFeed& f : h.feeds) {
    if (f.column >= columns) continue;
    std::size_t place = f.place;
    if (f.group != 0) {
      if (sides[f.group] == Side::None) continue;
      if (sides[f.group] == Side::Office) place = OfficePlace(place);
    }
    S& target = buf[place];
    if (place == kExtraFax) {
      if (!BlankValue(fields[f.column])) AddExtraFax(target, fields[f.column]);
      continue;
    }
    if (!h.addressPartsBlank) {
      const std::size_t* line = std::find(std::begin(kLines), std::end(kLines), place);
      if (line != std::end(kLines)) {
        const std::size_t l = static_cast<std::size_t>(line - std::begin(kLines));
        if (pieceCount[l] < kMostPieces) {
          pieces[l][pieceCount[l]++] = {&fields[f.column], h.addressPart[f.column]};
          continue;
        }
      }
    }
    target += fields[f.column];
    target += C(' ');
  }
  for (std::size_t l = 0; l < std::size(kLines); ++l)
    if (pieceCount[l] > 0) JoinAddress(buf[kLines[l]], pieces[l].data(), pieceCount[l]);
  // Numbers by their labels: those of a kind first, then those of none into what is left.
  for (const bool kind : {true, false}) {
    for (const ColumnFeed& f : h.labelled) {
      if (f.column >= columns) continue;
      thread_local S number;
      number = fields[f.column];
      text::TrimInPlace(number);
      if (number.empty()) continue;
      const std::size_t label = h.labelOf[f.column];
      const std::size_t place = label < columns ? PhoneField(fields[label]) : std::size_t{kAnyPhone};
      if ((place != kAnyPhone) == kind) PutNumber(buf, place, number);
    }
  }
  if (h.categoryColumn != 0 && h.categoryColumn < columns)
    SetCategory<Form>(buf[PlaceOf(Column::Category)], fields[h.categoryColumn]);
  if (unread)
    for (const unsigned short c : h.unread)
      if (c < columns && !BlankValue(fields[c])) unread->set(c);
}

Text LeadText(const HeadingAnalysis& h) {
  return h.lead != 0 ? Text(1, h.lead) : Text();
}

}  // namespace

Contact ContactOfImportFields(const HeadingAnalysis& h, FieldArray& fields, std::size_t count, UnreadCells* unread) {
  // Kept between rows so that its strings keep their room.
  thread_local RowPlaces row;
  GatherRow<CharForm>(h, LeadText(h), fields, count, row, unread);
  SettleRow<CharForm>(row, h.categoryColumn != 0);
  return ContactOfRow(row);
}

Text ConvertImportRow(const HeadingAnalysis& h, TextView row, FieldArray& fields, bool* book) {
  if (text::TrimView(row).empty()) return {};
  return ConvertImportFields(h, fields, SplitCsvFields(row, fields).fieldCount, book);
}

Text ConvertImportFields(const HeadingAnalysis& h, FieldArray& fields, std::size_t count, bool* book,
                         UnreadCells* unread) {
  const Contact c = ContactOfImportFields(h, fields, count, unread);
  if (book) *book = c.HasBookColumns();
  return WriteContactRow(c, c.HasBookColumns());
}

std::string LeadBytes(const HeadingAnalysis& h) {
  return Cp932Form::Of(LeadText(h));
}

namespace {

template <class F>
bool ConvertBytes(const HeadingAnalysis& h, const F& lead, std::vector<F>& fields, std::size_t count, std::string& out,
                  bool* book, UnreadCells* unread) {
  thread_local RowPlacesOf<std::string> row;
  GatherRow<Cp932Form>(h, lead, fields, count, row, unread);
  if (!SettleRow<Cp932Form>(row, h.categoryColumn != 0)) return false;
  const bool own = WriteRowBytes(row, out);
  if (book) *book = own;
  return true;
}

}  // namespace

bool ConvertImportBytes(const HeadingAnalysis& h, const std::string& lead, ByteFieldArray& fields, std::size_t count,
                        std::string& out, bool* book, UnreadCells* unread) {
  return ConvertBytes(h, lead, fields, count, out, book, unread);
}

bool ConvertImportBytes(const HeadingAnalysis& h, std::string_view lead, std::vector<std::string_view>& fields,
                        std::size_t count, std::string& out, bool* book, UnreadCells* unread) {
  return ConvertBytes(h, lead, fields, count, out, book, unread);
}

}  // namespace roviva::addressbook
