// Every error message of the program's commands and settings, in Japanese, made in one place: the
// window shows them and the commands print them as they are. Paths and typed words come as UTF-8.
// (The address files' own messages, already Japanese, stay beside their rules in core/addressbook.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/error/result.h"

namespace roviva::error {

// The text model's types (Text and TextView), which this folder sits below.
using Text = std::u32string;
using TextView = std::u32string_view;

// --- Files and the settings ---
// Returns the error of a settings file that could not be written.
Error SettingsUnwritable(std::string_view path);
// Returns the error of a settings file that can be neither read nor made.
Error SettingsUnusable(std::string_view path);
// Returns the error of a folder that could not be made.
Error FolderUnmakable(std::string_view folder);
// Returns the error of a file that cannot be read, with the system's reason.
Error FileUnreadable(std::string_view path, std::string_view why);
// Returns the error of a file larger than the most bytes read of it.
Error FileTooLarge(std::string_view path, std::size_t most);
// Returns the error of a file that cannot be written, with the system's reason.
Error FileUnwritable(std::string_view path, std::string_view why);
// Returns the error of a file another program replaced since it was read, which is left as it is.
Error FileChanged(std::string_view path);
// Returns the error of standard input that cannot be read, with the system's reason if known.
Error StandardInputUnreadable(std::string_view why = {});
// Returns the error of standard input holding more than the most bytes read of it.
Error StandardInputTooLarge(std::size_t most);
// Returns the error of an input larger than any address block.
Error InputTooLarge(std::string_view what);
// Returns the error of a result that could not be written to standard output.
Error ResultUnwritable();
// Returns the error of an allocation that failed.
Error OutOfMemory();

// --- Every command's command line ---
// Returns the error of an option the command does not know.
Error UnknownOption(std::string_view option);
// Returns the error of an option given twice that may be given once.
Error RepeatedOption(std::string_view option);
// Returns the error of an option at the end of the line without its value.
Error MissingValue(std::string_view option);
// Returns the error of a value given to an option that takes none.
Error FlagWithValue(std::string_view option);
// Returns the error of an option given an empty file name.
Error EmptyFileName(std::string_view option);
// Returns the error of an option the command needs that was not given.
Error OptionMissing(std::string_view option);
// Returns the error of an operand (SOURCE, FILE …) that is missing.
Error OperandMissing(std::string_view operand);
// Returns the error of an operand given more than once.
Error TooManyOperands(std::string_view operand);
// Returns the error of a word that is neither an option nor an operand of the command.
Error UnexpectedWord(std::string_view word);
// Returns the error of a command the program does not have.
Error UnknownCommand(std::string_view command);
// Returns the error of a text argument that is not UTF-8.
Error NotUtf8(std::string_view what);

// --- The work file ---
// Returns the error of a work file that cannot be written, with the reason (the system's, or a rule's
// of the work file); the work file is as it was.
Error WorkFileUnwritable(std::string_view path, std::string_view why);
// Returns the error of a work file another run wrote while this one wrote its own, which is left.
Error WorkFileReplaced(std::string_view path);

// --- import, txt2csv and export ---
// Returns the error of an import or a conversion of source that stopped, its reasons told to the user
// as they were met (NotFound: no heading, no card, or nobody to put in place of the people of the
// work file); the work file is as it was.
Error ImportStopped(Code code, std::string_view source);
// Returns the error of an export into target that stopped, its reason told to the user; target is as
// it was.
Error ExportStopped(Code code, std::string_view target);
// Returns the error of --append with standard output as the work file.
Error AppendToStandardOutput();
// Returns the error of an export format the program does not write.
Error UnknownExportFormat(std::string_view format);
// Returns the error of an option that goes with --append only.
Error WithoutAppend(std::string_view option);
// Returns the notice of a person an append finds in the book already: how they are named, and the row
// (from 1) of the book's person they match.
Text AlreadyInBookNotice(TextView person, std::size_t row);
// Returns the notice after the people an append left out for being in the book already, naming the
// option that appends them all the same.
Text AlreadyInBookLeftOut(std::size_t people, std::string_view option);

// --- book ---
// Returns the error of a book command without its sub-command.
Error SubcommandMissing();
// Returns the error of a sub-command book does not have.
Error UnknownSubcommand(std::string_view sub);
// Returns the error of list's options given to another sub-command.
Error ListOptionsElsewhere();
// Returns the error of a --sort that names no order.
Error UnknownSort();
// Returns the error of a sub-command without its ROW.
Error RowMissing(std::string_view sub);
// Returns the error of a ROW that is no number from 1.
Error RowNotANumber(std::string_view word);
// Returns the error of KEY=VALUE words given to a sub-command that takes none.
Error NoKeyValuesTaken(std::string_view sub);
// Returns the error of a sub-command given no KEY=VALUE.
Error KeyValuesMissing(std::string_view sub);
// Returns the error of a word that is not KEY=VALUE.
Error NotKeyValue(std::string_view word);
// Returns the error of a KEY the book does not have.
Error UnknownKey(std::string_view key);
// Returns the error of a mark given something other than 0 or 1.
Error MarkValue(std::string_view key);
// Returns the error of a season's KEY (sentYYYY …) whose year is not four digits.
Error SeasonKeyYear(std::string_view key);
// Returns the error of a season (of an option or of book season) that is not a four-digit year.
Error SeasonYear(std::string_view what);
// Returns the error of book season given more than one year.
Error OneSeasonOnly();
// Returns the error of an address book that does not exist.
Error BookMissing(std::string_view path);
// Returns the error of an address book that cannot be read.
Error BookUnreadable(std::string_view path, std::string_view why);
// Returns the error of an address book that cannot be written.
Error BookUnwritable(std::string_view path, std::string_view why);
// Returns the error of an address book replaced by another program while it was being changed, with
// the writer's reason if it gave one.
Error BookReplaced(std::string_view path, std::string_view why = {});
// Returns the error of a row past the book's people (a NotFound).
Error NoSuchPerson(std::size_t row, std::size_t people);
// Returns the error of a person removed from the book by another program while it was being changed
// (a Gone).
Error PersonGone(std::size_t row, std::string_view path);

// --- zip and book check ---
// Returns the error of a zip archive of Japan Post's that cannot be read, with the reason (Japanese).
Error ArchiveUnreadable(std::string_view why);
// Returns the error of a file of Japan Post's refused (the data in use stays), with why (Japanese).
Error PostDataRefused(std::string_view file, std::string_view why);
// Returns the error of no postal-code dictionary to read.
Error NoDictionary();
// Returns the error of two of zip's --stdin, --update and --about given together.
Error ZipModesAlone();
// Returns the error of a query given to zip --stdin or --about.
Error ZipModeTakesNoQuery();
// Returns the error of zip --update without the files to bring in.
Error UpdateNeedsFiles();
// Returns the error of a postal code that does not have seven digits.
Error CodeNotSevenDigits(std::string_view typed);
// Returns the error of a code the dictionary does not know (a NotFound).
Error CodeNotFound(std::string_view code);
// Returns the error of an address the dictionary does not know (a NotFound).
Error AddressNotFound(std::string_view address);

// --- print ---
// Returns the error of a print command that says nowhere the card goes.
Error OutputMissing();
// Returns the error of more than one output.
Error OneOutputOnly();
// Returns the error of a --colors that is not four whole numbers.
Error ColorsNotFourNumbers();
// Returns the error of --dpi without --png.
Error DpiWithoutPng();
// Returns the error of a --dpi outside 50 to 1200.
Error DpiOutOfRange();
// Returns the error of an empty --section.
Error SectionMissing();
// Returns the error of a --copies outside 1 to the most copies.
Error CopiesOutOfRange(int most);
// Returns the error of more joint names than a card has.
Error TooManyJointNames(std::size_t most);
// Returns the error of a choice of people without --book.
Error PickWithoutBook(std::string_view pick);
// Returns the error of --book with no or several choices of people.
Error OnePickOnly();
// Returns the error of a recipient option given with --book.
Error FieldWithBook(std::string_view field);
// Returns the error of a --rows list that is not one, told by its reason.
Error RowListEmpty();
Error RowListItem(std::string_view item);
Error RowListBackwards(std::string_view item);
// Returns the error of --replies and --season naming different seasons.
Error TwoSeasons();
// Returns the error of --mark-sent with an output that prints no card (--ops, --png).
Error MarkSentNeedsPrint();
// Returns the error of the marks of a batch that printed but could not be written to the book.
Error MarksUnwritten(std::string_view path, std::string_view why);
// Returns the error of the marks of a batch that printed, the book being replaced meanwhile.
Error MarksReplaced(std::string_view path);
// Returns the error of a PDF file that cannot be opened for writing.
Error PdfUnwritable(std::string_view path);
// Returns the error of a PDF file whose writing failed at its end; the old file is as it was.
Error PdfNotWritten(std::string_view path);
// Returns the error of a PNG file that cannot be written.
Error PngUnwritable(std::string_view path);
// Returns the error of a printer that is not there (an empty name: no default printer).
Error PrinterMissing(std::string_view name);
// Returns the error of a printer on which a document cannot be started.
Error PrinterUnstartable(std::string_view name);
// Returns the error of a document the printer's queue did not take, with the queue's reason if any.
Error PrinterRefused(std::string_view name, std::string_view why);
// Returns the error of a printer asked of the card library, which draws into files only.
Error PrinterNotHere(std::string_view name);
// Returns the error of a --png of several pages without %d in its name.
Error PngPatternMissing();
// Returns the error of a batch in which nobody was chosen (a NotFound).
Error NobodyChosen();
// Returns the error of a card whose fields are all empty (a NotFound).
Error NothingToPrint();
// Returns the error of a batch stopped by a signal after cards of total.
Error Interrupted(std::size_t cards, std::size_t total);
// Returns the error of characters no installed font can draw, each named as 「c」(U+XXXX), with what
// to do; its two sentences end in CR LF.
Error NoFontHas(TextView characters);

// --- Notices: told on the way, the command goes on ---
// Returns the notice of bytes that could not be decoded and became U+FFFD.
Text UndecodableBytes(std::string_view what);
// Returns the notice of a work file written whose completion message could not be printed.
Text DoneMessageUnprinted(std::string_view path);
// Returns the notice of how many people an export wrote.
Text PeopleExported(std::size_t people);
// Returns the notice of a person of a batch left out, as batch::LeftOutLine names them.
Text LeftOutNotice(TextView person);
// Returns the notice after the people of a batch left out for having no address, naming the option
// that prints their name-only cards all the same.
Text NoAddressKeptBy(std::size_t people, std::string_view option);
// Returns the notice of the 送 of a season marked on marked of the printed people.
Text MarkedSent(int season, std::size_t marked, std::size_t printed);
// Returns the notice of a file of Japan Post's brought in, with its records and its newest data's date
// (none when empty).
Text PostDataBroughtIn(std::string_view file, std::size_t records, std::string_view date);
// Returns the notice of a font that is not installed, a substitute drawing the card.
Text FontSubstituted(std::string_view font);
// Returns the notice of a sender left out because it still holds the first start's texts.
Text SenderLeftOut();
// Returns the notice of the sender's items (named, joined by ・) left out because they still hold the
// first start's texts.
Text SenderPlaceholdersLeftOut(TextView items);

// --- Notices of the postal-code dictionary's reading, which goes on with the sound lines ---
// Returns the notice of a dictionary file that does not exist, with how to install one.
Text DictionaryMissing(std::string_view file);
// Returns the notice of a dictionary file (or an archive of Japan Post's) that cannot be read, with
// the reason.
Text DictionaryUnreadable(std::string_view file, std::string_view why);
// Returns the notice of a dictionary file larger than 128 MB, which is not read.
Text DictionaryTooLarge(std::string_view file);
// Returns the notice of a dictionary file in no encoding it can be read in.
Text DictionaryUndecodable(std::string_view file);
// Returns the notice of the lines of a dictionary file that were passed over.
Text DictionaryBadLines(std::string_view file, std::size_t lines);
// Returns the notice of a dictionary that memory was too small for.
Text DictionaryOutOfMemory();

// --- the executable ---
// Returns the error of a program that could not be started, with the system's reason.
Error ProgramUnstartable(std::string_view program, std::string_view why);
// Returns the error of the executable's own path (/proc/self/exe), which cannot be read.
Error OwnPathUnreadable();
// Returns the error of a library of the program in none of the folders looked in.
Error LibraryNotFound(std::string_view library, std::string_view folders);
// Returns the error of a library of the program that cannot be loaded, with the loader's reason.
Error LibraryUnloadable(std::string_view path, std::string_view why);
// Returns the error of a library without its entry point.
Error LibraryWithoutEntry(std::string_view library, std::string_view entry);

}  // namespace roviva::error
