// Parsing the "id=value;id=value" control value lists.

#include "Src/High/SS/InterviewDialog/ivValLst.h"

#include <algorithm>
#include <sstream>

namespace Interview {

// Cuts "id=value" lists into words and gathers the pairs in a map: ParseControlValueList splits at
// semicolons, then each piece at equals signs.
std::vector<std::string> SplitWords(std::string text, char delimiter)
{
    std::replace(text.begin(), text.end(), delimiter, ' ');
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

void ParseControlValueList(const std::string& text, std::map<std::string, std::string>& values)
{
    if (text.empty())
        return;
    for (const std::string& piece : SplitWords(text, ';')) {
        std::vector<std::string> pair = SplitWords(piece, '=');
        // In "a=1;b;a=2" the piece "b" has one word and is dropped, and a stays 1 because emplace
        // does not overwrite.
        if (pair.size() == 2)
            values.emplace(pair[0], pair[1]);
    }
}

}  // namespace Interview
