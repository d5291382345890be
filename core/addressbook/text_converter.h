// The converter of plain text (people separated by blank lines) into the work file, each person
// through the clipboard analyser.
#pragma once

#include <cstddef>
#include <string>

#include "core/addressbook/file_user.h"
#include "core/addressbook/work_file.h"
#include "core/analyser/analyser.h"
#include "core/error/result.h"
#include "core/text/text.h"

namespace roviva::addressbook {

using text::Text;
using text::TextView;

// The open-file dialog's filter for choosing the source text.
inline constexpr TextView kConvertFileFilter = U"テキスト (*.txt)|*.txt|全て (*.*)|*.*||";
// The message for a chosen source that does not exist.
inline constexpr TextView kConvertSourceMissing = U"変換元ファイルを正しく指定してください";

// The sample the converter window shows on opening, lines ended by CR LF.
inline constexpr TextView kConverterSample =
    U"山田商事\r\n山田太郎\r\n123-4567 東京都新宿区西新宿１－２－３\r\nTEL 03-1111-2222\r\nFAX 03-1111-2222\r\n"
    U"\r\n〒111-2222\r\n川崎市多摩区向ケ丘遊園２－３－４\r\nコーポ桜２０２号\r\nTEL 03-1111-2222\r\nすずき産業\r\n"
    U"鈴木はなこ\r\n";

// A person's block is cut off after this many lines or characters: no real one comes near, and a
// row made of more could grow past what the import reads.
inline constexpr std::size_t kMaxPersonLines = 200;
inline constexpr std::size_t kMaxPersonChars = 20'000;

// Returns the 26 comma-separated fields of one person (a block of trimmed lines, each ended by CR LF),
// without line end; a value holding a double quote is quoted with the quote doubled.
Text TextBlockToCsvRow(TextView block);

// Returns the work-file text of a sample text: the heading line and one row per person, each ended
// by CR LF.
Text ConvertSampleText(TextView text, const analyser::LinePause& pause = {});

// Returns the person count caption, "変換人数：" followed by the count and "人".
Text PersonCountCaption(std::size_t people);

// Returns the completion message for the output file name.
Text ConversionDoneMessage(TextView outputName);

// What one file conversion wrote.
struct Converted {
  std::size_t people = 0;  // rows written
  bool utf8 = false;       // the work file went out in UTF-8
};

// The outcome of one file conversion: what it wrote, or error::ImportStopped, the reasons told to the
// user as they were met and the work file as it was: NotFound when the source holds nobody and the
// work file somebody, Failed when the source could not be read or the work file not written.
using ConvertResult = error::Result<Converted>;

// Converts a text file into the work file at workFile; the user hears every failure, the count after
// each person, and whether the file went out in UTF-8; the old work file stays on any failure.
ConvertResult ConvertTextFile(const std::string& source, const std::string& workFile, FileUser& user,
                              BookMode mode = BookMode::Replace);

}  // namespace roviva::addressbook
