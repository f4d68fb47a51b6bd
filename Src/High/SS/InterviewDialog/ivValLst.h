// Control value lists: "id=value;id=value" texts that set several controls of
// an Interview dialog at once.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Interview {

// The text's words after every delimiter became a blank; whitespace splits as well, empty words never appear.
std::vector<std::string> SplitWords(std::string text, char delimiter);

// Adds the text's id/value pairs to values; a piece that is not exactly two words is skipped, and an id
// already in the map keeps its value.
void ParseControlValueList(const std::string& text, std::map<std::string, std::string>& values);

}  // namespace Interview
