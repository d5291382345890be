/*
 * Works out from the heading line of an import file which column feeds which place of a person.
 * AnalyseHeadings splits the line, matches each heading against the tables of synonyms and roles
 * and against Google's numbered form, and collects feeds, each joining a column to a place. The
 * feeds are sorted so that columns sharing a place stand together in the order their values are
 * joined, and telephone values with a label column are then taken out into a list of their own.
 * Columns left over are kept as unread. IsHeadingLine uses the same analysis to tell a heading
 * line when no telephone word gives it away.
 */
#include "core/addressbook/csv_headings.h"

#include <algorithm>

#include "core/addressbook/contact_row.h"

namespace roviva::addressbook {

namespace {

bool Contains(TextView t, TextView part) {
  return t.find(part) != TextView::npos;
}

bool IsCategoryHeading(TextView heading) {
  return ColumnOfHeading(heading) == Column::Category;
}

// Takes off one character at most; a lead of 0 stands for no mark, and headings that do not begin
// with it stay as they are.
void RemoveLead(Text& t, char32_t lead) {
  if (lead != 0 && !t.empty() && t.front() == lead) t.erase(0, 1);
}

// Ignores the case of ASCII letters. Only a is trimmed, so b has to be given without outer spaces.
bool SameHeading(TextView a, TextView b) {
  const TextView t = text::TrimView(a);
  return t.size() == b.size() && text::UpperAscii(t) == text::UpperAscii(b);
}

// Counts a heading once even when both tables know it. AnalyseHeadings compares the counts with
// and without a leading mark.
std::size_t KnownHeadings(const FieldArray& headings) {
  std::size_t n = 0;
  for (std::size_t c = 1; c < headings.size(); ++c)
    if (!headings[c].empty() && (ColumnOfHeading(headings[c]) || RoleOfHeading(headings[c]))) ++n;
  return n;
}

bool IsBirthdayHeading(TextView heading) {
  return SameHeading(heading, U"誕生日") || SameHeading(heading, U"Birthday") || SameHeading(heading, U"Birth Day");
}

bool IsIgnoredHeading(TextView heading) {
  for (const TextView name : IgnoredHeadings)
    if (SameHeading(heading, name)) return true;
  return false;
}

// The kinds of Google's numbered columns ("Phone 2 - Value").
enum class GroupKind { None, Phone, Email, Address, Website, Other };

struct GroupHeading {
  GroupKind kind = GroupKind::None;
  // Counts from 1; 0 when the heading has no such form.
  std::size_t number = 0;
  Text part;  // what follows " - "
};

// Reads a heading of the form "<kind> <number> - <part>"; kind None for any other.
GroupHeading ParseGroupHeading(TextView heading) {
  GroupHeading g;
  const TextView t = text::TrimView(heading);
  const std::size_t dash = t.find(U" - ");
  // The search for the blank starts just before the dash's own blank and goes backwards, since
  // kinds such as "Custom Field" hold a blank themselves. In "Phone 2 - Value" the dash is found
  // at 7 and the blank at 5, which leaves the digit at 6.
  const std::size_t space = t.rfind(U' ', dash == TextView::npos ? 0 : dash - 1);
  if (dash == TextView::npos || space == TextView::npos || space + 1 >= dash) return g;
  std::size_t n = 0;
  for (std::size_t i = space + 1; i < dash; ++i) {
    // Testing n before the next digit is added keeps it at 10009 or less, so a long run of digits
    // cannot overflow.
    if (!text::IsAsciiDigit(t[i]) || n > 1000) return g;
    n = n * 10 + static_cast<std::size_t>(t[i] - U'0');
  }
  // Group numbers are used less one as an index, so 0 is refused.
  if (n == 0) return g;
  const TextView kind = t.substr(0, space);
  // Number and part are set even if no kind matches below, so a caller has to look at the kind
  // before trusting them.
  g.number = n;
  g.part = Text(text::TrimView(t.substr(dash + 3)));
  if (kind == U"Phone")
    g.kind = GroupKind::Phone;
  else if (kind == U"E-mail")
    g.kind = GroupKind::Email;
  else if (kind == U"Address")
    g.kind = GroupKind::Address;
  else if (kind == U"Website")
    g.kind = GroupKind::Website;
  else if (kind == U"Relation" || kind == U"Event" || kind == U"IM" || kind == U"Custom Field" ||
           kind == U"Organization" || kind == U"External ID" || kind == U"Calendar Link" || kind == U"Jot")
    g.kind = GroupKind::Other;
  return g;
}

}  // namespace

bool IsHeadingLine(TextView line) {
  const bool phone = Contains(text::UpperAscii(line), U"TEL") || Contains(line, U"電話") || Contains(line, U"ＴＥＬ");
  if (phone && (Contains(line, U",") || Contains(line, U"\t"))) return true;
  // Exporters that name no telephone column (or name it in English) are known by their headings.
  // A line of nothing but known headings (Outlook's e-mail columns alone) is one too.
  const HeadingAnalysis h = AnalyseHeadings(line);
  std::size_t known = 0;
  bool person = false;
  for (std::size_t c = 1; c <= h.lastColumn; ++c) {
    if (h.columnMap[c] || h.roleOf[c] != HeadingPart::None) ++known;
    if (h.columnMap[c] == Column::Name) person = true;
  }
  // Three known headings are enough beside a name column; without one, no column may be left
  // unread, so a data row that happens to hold a few heading words is not taken for a heading.
  return known >= 3 && (person || h.unread.empty());
}

// Returns the table's own entry, or null for an empty or unknown heading. The sizes are compared
// first, which spares making an upper-case copy of most names.
const HeadingRole* RoleOfHeading(TextView heading) {
  const Text h = text::UpperAscii(text::TrimView(heading));
  if (h.empty()) return nullptr;
  for (const HeadingRole& r : HeadingRoles)
    if (r.name.size() == h.size() && text::UpperAscii(r.name) == h) return &r;
  return nullptr;
}

std::optional<Column> ColumnOfHeading(TextView heading) {
  const Text h = text::UpperAscii(text::TrimView(heading));
  if (h.empty()) return std::nullopt;
  // The first match in table order wins, should a name stand under two columns.
  for (const FieldSynonyms& s : HeadingSynonyms)
    for (const TextView name : s.names)
      if (name.size() == h.size() && text::UpperAscii(name) == h) return s.column;
  return std::nullopt;
}

// The steps build on each other: the leading mark comes off before any heading is looked up, all
// numbered headings are read before columns are paired, and the feeds are sorted before they are
// copied into the result.
HeadingAnalysis AnalyseHeadings(TextView headingLine) {
  HeadingAnalysis h;
  FieldArray headings = MakeFieldArray(kImportFieldBound);
  SplitCsvFields(headingLine, headings);

  const char32_t first = headings[1].empty() ? 0 : headings[1].front();
  if (first != 0 && first != U' ') {
    bool all = true;
    // Empty headings do not count against the mark; a single heading beginning otherwise rules it
    // out.
    for (std::size_t c = 1; c < headings.size() && all; ++c)
      if (!headings[c].empty() && headings[c].front() != first) all = false;
    // A mark in front of every heading is taken off, unless the headings are known as they stand
    // (E-mail Address, E-mail 2 Address, … all begin with E).
    if (all) {
      FieldArray marked = headings;
      for (Text& t : marked) RemoveLead(t, first);
      // Only a strict gain counts: on a tie the headings stay as written.
      if (KnownHeadings(marked) > KnownHeadings(headings)) {
        h.lead = first;
        headings.swap(marked);
      }
    }
  }

  h.nameOrder = Contains(headingLine, U"姓") && Contains(headingLine, U"名");
  h.ownBook = IsWorkFileHeading(headings);
  // Looked up in a pass of its own, because a birthday column may stand before the month column
  // that changes its meaning.
  bool birthMonth = false;
  for (std::size_t c = 1; c < headings.size(); ++c) {
    const HeadingRole* role = RoleOfHeading(headings[c]);
    birthMonth = birthMonth || (role && role->part == HeadingPart::BirthMonth);
  }
  std::vector<GroupHeading> groups(headings.size());
  for (std::size_t c = 1; c < headings.size(); ++c) groups[c] = ParseGroupHeading(headings[c]);
  // Marks the columns something reads; the last loop reports those still unmarked.
  std::vector<bool> used(headings.size());
  // Rank and order serve only the sort below; the result keeps the feed alone.
  struct Sorted {
    ColumnFeed feed;
    int rank;
    int order;
  };
  std::vector<Sorted> feeds;
  auto feed = [&](std::size_t place, std::size_t c, int rank, unsigned char group = 0) {
    // These fields join their columns backwards when the file names 姓 and 名, as western-order exports need.
    const bool backwards = h.nameOrder && (place == PlaceOf(Column::Name) || place == PlaceOf(Column::Zip) ||
                                           place == PlaceOf(Column::Address1) || place == PlaceOf(Column::Address2));
    // The negative number turns the order round: columns 3 and 5 become -3 and -5, so 5 sorts
    // first.
    const int order = backwards ? -static_cast<int>(c) : static_cast<int>(c);
    feeds.push_back({{static_cast<unsigned short>(place), static_cast<unsigned short>(c), group}, rank, order});
    h.lastColumn = std::max(h.lastColumn, c);
    used[c] = true;
  };
  // Google's numbered addresses: each group's label column, and its side when the label names none.
  auto addressGroup = [&](const GroupHeading& g) -> unsigned char {
    if (g.kind != GroupKind::Address || g.number > 9) return 0;
    // Makes the lower groups as well, whichever number comes first. A later call for the same
    // group sets only its side, so a label column already noted stays.
    if (h.addressGroups.size() < g.number) h.addressGroups.resize(g.number);
    h.addressGroups[g.number - 1].office = g.number == 2;
    return static_cast<unsigned char>(g.number);
  };
  for (std::size_t c = 1; c < headings.size(); ++c) {
    const GroupHeading& g = groups[c];
    if (g.kind == GroupKind::Address && (g.part == U"Type" || g.part == U"Label")) {
      // Numbers above 9 give 0 and get no label. The label column is marked as used here because
      // it feeds no place itself: kParts below has no entry for it.
      if (const unsigned char n = addressGroup(g)) {
        h.addressGroups[n - 1u].label = static_cast<unsigned short>(c);
        h.firstValue[c] = true;
        h.lastColumn = std::max(h.lastColumn, c);
        used[c] = true;
      }
    }
  }
  for (std::size_t c = 1; c < headings.size(); ++c) {
    std::optional<Column> f = ColumnOfHeading(headings[c]);
    const GroupHeading& g = groups[c];
    // Google writes as many e-mail addresses, numbers and web pages as a person has.
    if (!f && g.part == U"Value" && g.number > 1) {
      if (g.kind == GroupKind::Email || g.kind == GroupKind::Website) f = Column::Note3;
      if (g.kind == GroupKind::Phone) f = Column::Note3;
    }
    const HeadingRole* role = RoleOfHeading(headings[c]);
    HeadingPart part = role ? role->part : HeadingPart::None;
    // Every numbered address feeds the places of the home address; its label, row by row, may make it
    // the company's (AddressGroup).
    if (g.kind == GroupKind::Address) {
      static constexpr struct {
        TextView name;
        std::optional<Column> column;
        HeadingPart part;
      } kParts[] = {
          {U"Street", Column::Address1, HeadingPart::Street},
          {U"City", Column::Address1, HeadingPart::City},
          {U"Region", Column::Address1, HeadingPart::Prefecture},
          {U"Postal Code", Column::Zip, HeadingPart::None},
          {U"Extended Address", Column::Address2, HeadingPart::Building},
          {U"Formatted", std::nullopt, HeadingPart::Formatted},
      };
      // Whatever the synonyms or roles said is dropped, so a numbered address goes by kParts
      // alone. "Address 2 - City" becomes the City part of Address1 in group 2, while a part not
      // listed feeds nothing.
      f.reset();
      part = HeadingPart::None;
      for (const auto& k : kParts) {
        if (g.part != k.name) continue;
        f = k.column;
        part = k.part;
      }
    }
    h.columnMap[c] = f;
    // With several category headings the last one stays.
    if (IsCategoryHeading(headings[c])) h.categoryColumn = c;
    h.roleOf[c] = part;
    h.firstValue[c] = h.firstValue[c] || (role && role->firstValue) || g.kind != GroupKind::None;
    // Roles number the joint people from 1 and the places from 0, so joint 2 goes to kJointName +
    // 1.
    const std::size_t joint = role && role->joint > 0 ? role->joint - 1u : 0u;
    const unsigned char group = addressGroup(g);
    switch (part) {
      case HeadingPart::Family:
      case HeadingPart::Given:
      case HeadingPart::Middle:
        // The distance from Family is added to the first place, so the parts and their places have
        // to keep the same order; the readings below work the same way.
        feed(kNameFamily + (static_cast<int>(part) - static_cast<int>(HeadingPart::Family)), c, 0);
        break;
      case HeadingPart::KanaFamily:
      case HeadingPart::KanaGiven:
      case HeadingPart::KanaMiddle:
        feed(kKanaFamily + (static_cast<int>(part) - static_cast<int>(HeadingPart::KanaFamily)), c, 0);
        break;
      case HeadingPart::CompanyKana:
        feed(kCompanyKana, c, 0);
        break;
      case HeadingPart::Formatted:
        feed(kFormatted, c, 0, group);
        break;
      case HeadingPart::CompanyFormatted:
        feed(kCompanyFormatted, c, 0, group);
        break;
      case HeadingPart::Honorific:
        feed(kHonorific, c, 0);
        break;
      case HeadingPart::JointFamily:
        feed(kJointFamily + joint, c, 0);
        break;
      case HeadingPart::JointName:
        feed(kJointName + joint, c, 0);
        break;
      case HeadingPart::JointHonorific:
        feed(kJointHonorific + joint, c, 0);
        break;
      case HeadingPart::Print:
        feed(kPrint, c, 0);
        break;
      case HeadingPart::Mourning:
        feed(kMourning, c, 0);
        break;
      case HeadingPart::BirthYear:
        feed(kBirthYear, c, 0);
        break;
      case HeadingPart::BirthMonth:
        feed(kBirthMonth, c, 0);
        break;
      case HeadingPart::BirthDay:
        feed(kBirthDay, c, 0);
        break;
      default:
        break;
    }
    const bool namePart = part == HeadingPart::Family || part == HeadingPart::Given || part == HeadingPart::Middle ||
                          part == HeadingPart::KanaFamily || part == HeadingPart::KanaGiven ||
                          part == HeadingPart::KanaMiddle;
    if (c == h.categoryColumn) used[c] = true;
    // Name parts were fed by the switch; going on would feed them a second time as the whole name.
    // The category travels in categoryColumn and not as a feed.
    if (!f || namePart || c == h.categoryColumn) continue;
    // Address parts in postal order. A column of the whole address, or its first line, comes before
    // the parts that would follow it; other columns keep their places among each other.
    int rank = 0;
    // The rank is the part's position in HeadingPart, so a file listing street, city and region in
    // that order still has them joined in the order of the parts. A whole address has rank 0 and
    // comes first.
    if ((part >= HeadingPart::Country && part <= HeadingPart::Building) || part == HeadingPart::Department)
      rank = static_cast<int>(part);
    else if (f == Column::Address2 || f == Column::OfficeAddress2)
      rank = static_cast<int>(HeadingPart::Street2);
    std::size_t place = PlaceOf(*f);
    if (f == Column::Spare)  // 予備 takes the birthday; a home fax goes there only without one
      place = IsBirthdayHeading(headings[c]) ? (birthMonth ? kBirthDay : kBirthday) : kHomeFax;
    if (headings[c] == U"Other Fax") place = kExtraFax;
    feed(place, c, rank, group);
    // The street is fed twice: above as part of the joined address, and here to a place that holds
    // it alone.
    if (part == HeadingPart::Street && (f == Column::Address1 || f == Column::OfficeAddress1))
      feed(f == Column::Address1 ? kHomeStreet : kCompanyStreet, c, 0, group);
  }
  // A category column found later than another 分類 column is the one that counts.
  std::erase_if(feeds, [&](const Sorted& s) {
    return s.feed.place == PlaceOf(Column::Category) && s.feed.column == h.categoryColumn;
  });
  // The category column never went through feed, so the last column is raised for it here.
  h.lastColumn = std::max(h.lastColumn, h.categoryColumn);
  // Place comes first, so the columns of one place end up side by side; rank comes before order,
  // so the backwards order only turns round columns of equal rank.
  std::stable_sort(feeds.begin(), feeds.end(), [](const Sorted& a, const Sorted& b) {
    if (a.feed.place != b.feed.place) return a.feed.place < b.feed.place;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.order < b.order;
  });
  // A telephone value with a label column beside it goes where its label says.
  for (std::size_t c = 1; c < headings.size(); ++c) {
    const GroupHeading& g = groups[c];
    if (g.kind != GroupKind::Phone || g.part != U"Value" || !h.columnMap[c]) continue;
    // The label may stand anywhere in the line, before or after its value; the first Label or Type
    // with the same number is taken.
    for (std::size_t l = 1; l < headings.size(); ++l) {
      const GroupHeading& lg = groups[l];
      if (lg.kind != GroupKind::Phone || lg.number != g.number || (lg.part != U"Label" && lg.part != U"Type")) continue;
      h.labelled.push_back({kAnyPhone, static_cast<unsigned short>(c)});
      h.labelOf[c] = static_cast<unsigned short>(l);
      h.firstValue[l] = true;
      h.lastColumn = std::max(h.lastColumn, l);
      used[l] = true;
      break;
    }
  }
  // A paired value leaves its fixed place, or it would be stored there and again where its label
  // sends it. Columns count from 1, so 0 means no label.
  std::erase_if(feeds, [&](const Sorted& s) { return h.labelOf[s.feed.column] != 0; });
  for (const Sorted& s : feeds) h.feeds.push_back(s.feed);
  h.addressPart.assign(headings.size(), false);
  for (std::size_t c = 1; c < headings.size(); ++c)
    h.addressPart[c] = h.roleOf[c] >= HeadingPart::Country && h.roleOf[c] <= HeadingPart::Building;
  h.names.resize(headings.size());
  for (std::size_t c = 1; c < headings.size(); ++c) h.names[c] = text::Trim(headings[c]);
  // The columns nothing reads, whose values are told as left out.
  for (std::size_t c = 1; c < headings.size(); ++c) {
    // Numbered headings are passed over even when nothing reads them, as are empty ones and those
    // of the ignored list.
    if (used[c] || h.labelOf[c] != 0 || text::TrimView(headings[c]).empty() || IsIgnoredHeading(headings[c]) ||
        groups[c].kind != GroupKind::None)
      continue;
    h.unread.push_back(static_cast<unsigned short>(c));
    // Raised for unread columns too, so that the range up to lastColumn takes in the values to be
    // told.
    h.lastColumn = std::max(h.lastColumn, c);
  }
  return h;
}

}  // namespace roviva::addressbook
