// Line ends, line splitting and the clean-up every text from outside goes through.
#pragma once

#include <vector>

#include "core/text/text.h"

namespace roviva::text {

// Returns the text with every CR LF, lone LF and lone CR made CR LF.
Text ToCrLf(TextView t);

// Returns the text with the seven characters that Windows maps to a code page 932 neighbour replaced
// by that neighbour (− 〜 ‖ — ¢ £ ¬), as a code page 932 program would receive them.
Text ReplaceCp932Neighbours(TextView t);
// Does what ReplaceCp932Neighbours does, in place.
void ReplaceCp932NeighboursInPlace(Text& t);

// Returns text from the clipboard, a file or the command line as the rules expect it: neighbours
// replaced, line ends CR LF.
Text FromOutside(TextView t);

// Returns the lines of the text cut at CR LF; element 0 is the empty text and lines count from 1.
// A text ending in CR LF gives a final empty line; an empty text gives one empty line.
std::vector<Text> SplitText(TextView t);
// Does what SplitText does into pieces, keeping the room of the texts it already holds.
void SplitText(TextView t, std::vector<Text>& pieces);

}  // namespace roviva::text
