// The work file an import writes: opened with its heading, replaced only once every row is written.
#pragma once

#include <cstddef>
#include <string>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/file_user.h"
#include "core/addressbook/work_file.h"
#include "core/error/result.h"

namespace roviva::addressbook {

// What an import did to the work file.
enum class ImportEnd {
  Replaced,    // the work file was replaced
  IsWorkFile,  // the source is the work file itself; nothing was touched
  NothingNew,  // an append whose people were all in the book already and left out; the work file is as it was
};

// What an import wrote.
struct Imported {
  ImportEnd end = ImportEnd::Replaced;
  std::size_t rows = 0;     // persons written
  bool utf8 = false;        // the work file went out in UTF-8
  std::size_t skipped = 0;  // records or cards left out, each told to the user
};

// The outcome of one import: what it wrote, or error::ImportStopped, the reasons told to the user as
// they were met and the work file as it was. NotFound when the source has no heading line among its
// first three lines (a vCard file: no card) or holds nobody while the work file holds somebody;
// Failed when the source could not be read (a vCard file: bad cards only) or the work file not
// written.
using ImportResult = error::Result<Imported>;

// How an import reads its source and writes the work file.
struct ImportOptions {
  BookMode mode = BookMode::Replace;
  // The settings' ADDRESS_PARTS_BLANK: the parts of an address (prefecture, city, street) joined with a
  // blank between them, as separate columns are; false joins Japanese parts as one run.
  bool addressPartsBlank = false;
};

// Opens the new work file of an import and writes its heading (and, to append, the work file as it
// is); false, the user told, when it cannot.
bool OpenImportTarget(WorkFileWriter& out, BookMode mode, const std::string& workFile, FileUser& user);

// Returns the layout of the rows of an import: that of the work file being appended to, else that of
// a new one.
ImportLayout ImportLayoutOf(const WorkFileWriter& out);

// Finishes an import of source: adds to the heading the columns the rows gained
// (layout.headingTail()), replaces the work file and tells the user a UTF-8 file; returns what was
// written, or the error when the work file was not replaced.
ImportResult CommitImport(WorkFileWriter& out, const ImportLayout& layout, const std::string& source,
                          const std::string& workFile, FileUser& user, Imported written);

}  // namespace roviva::addressbook
