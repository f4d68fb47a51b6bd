// Instance paths split, joined and their bracket indexes read.

#include "Src/QKN/DataModel/src/InstancePath.h"

#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"

#include <cctype>

namespace qkn {

// The scan tests each character against a table of the separators: find_first_of
// searches the separator set once for every character of the text, and the data
// model splits every path it reads.
std::vector<std::string> SplitAtAnyOf(std::string_view text, std::string_view separators)
{
    bool separator[256] = {};
    for (const char c : separators)
        separator[static_cast<unsigned char>(c)] = true;
    std::vector<std::string> pieces;
    pieces.reserve(6);
    size_t start = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!separator[static_cast<unsigned char>(text[at])])
            continue;
        if (at != 0)
            pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> SplitAtAnyOf(const std::string& text, std::string_view separators)
{
    return SplitAtAnyOf(std::string_view(text), separators);
}

std::vector<std::string> SplitAtAnyOf(const char* text, std::string_view separators)
{
    return SplitAtAnyOf(std::string_view(text != nullptr ? text : ""), separators);
}

std::string JoinPath(const std::vector<std::string>& steps, size_t count)
{
    std::string path;
    const size_t n = count < steps.size() ? count : steps.size();
    for (size_t i = 0; i < n; ++i) {
        path += '/';
        path += steps[i];
    }
    return path;
}

BracketIndexes ExtractBracketIndexes(const std::vector<std::string>& steps)
{
    BracketIndexes indexes;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::vector<std::string> pieces = SplitAtAnyOf(steps[i], data::BRACKET_CHARACTERS);
        for (size_t k = 1; k < pieces.size(); ++k)
            indexes.emplace_back(static_cast<int>(i), pieces[k]);
    }
    return indexes;
}

namespace data {

bool IsCopyNumberIndex(const std::string& indexText)
{
    if (indexText.empty() || indexText.size() >= UUID_PATTERN_LENGTH)
        return false;
    if (std::isalpha(static_cast<unsigned char>(indexText[0])) != 0)
        QKN_THROW(DataModelException, msg::ALPHA_INDICES_NOT_SUPPORTED + indexText + "\n");
    return true;
}

namespace {

// A "]" before every "[" (or with no "[" at all) has no opening brace.
void CheckOpeningBrace(const std::string& result, size_t open)
{
    const size_t close = result.find(']');
    if (close != std::string::npos && (open == std::string::npos || close < open))
        QKN_THROW(MissingOpeningBraceDataModelException, msg::NO_OPENING_BRACE + result + "'" +
                                                             " for corresponding closing brace at position: " +
                                                             std::to_string(close) + "\n");
}

} // namespace

std::string RemovePredicates(std::string_view path)
{
    std::string result(path);
    size_t open = result.find('[');
    CheckOpeningBrace(result, open);
    while (open != std::string::npos) {
        const size_t close = result.find(']', open);
        if (close == std::string::npos)
            QKN_THROW(MissingClosingBraceDataModelException, msg::NO_CLOSING_BRACE + std::string(path) + "'" +
                                                                 "for corresponding opening brace at position: " +
                                                                 std::to_string(open) + "\n");
        const size_t bad = result.find_first_of(UUID_FORBIDDEN_CHARACTERS, open);
        if (bad < close)
            QKN_THROW(InvalidUUIDCharacterDataModelException, msg::INVALID_UUID_CHARACTER + result + "'" +
                                                                  " at position: " + std::to_string(bad) + "\n");
        result.erase(open, close - open + 1);
        open = result.find('[');
        CheckOpeningBrace(result, open);
    }
    return result;
}

std::string RemovePredicates(const std::string& path)
{
    return RemovePredicates(std::string_view(path));
}

std::string RemovePredicates(const char* path)
{
    return RemovePredicates(std::string_view(path != nullptr ? path : ""));
}

} // namespace data

} // namespace qkn
