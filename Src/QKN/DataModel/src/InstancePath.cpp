// Instance paths split, joined and their bracket indexes read.

#include "Src/QKN/DataModel/src/InstancePath.h"

#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"

#include <array>
#include <cctype>

namespace qkn {

// Cuts paths and addresses into pieces, rebuilds them, and reads or strips the bracketed parts of
// their steps. Splitting and index extraction both run on ForEachPiece, so step positions from one
// match the pieces of the other. The overloads only convert their argument and pass it to a single
// view or span version. RemovePredicates edits its own copy and throws at the first fault it
// meets, while RemovesWithoutFault scans the same kind of text without changing it or throwing.
std::vector<std::string> SplitAtAnyOf(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    pieces.reserve(6);
    // Each piece is a view into text, so it is copied here and the result can outlive the caller's
    // buffer.
    ForEachPiece(text, separators, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

std::vector<std::string> SplitAtAnyOf(const std::string& text, std::string_view separators)
{
    return SplitAtAnyOf(std::string_view(text), separators);
}

// Without this overload a C string would convert equally well to std::string and to a view, and
// the call would be ambiguous. Null reads as empty text, which gives no pieces.
std::vector<std::string> SplitAtAnyOf(const char* text, std::string_view separators)
{
    return SplitAtAnyOf(std::string_view(text != nullptr ? text : ""), separators);
}

// Empty steps are kept, so a, "", b gives /a//b and splits back the same; an empty last step
// leaves only a closing "/", which a split drops.
std::string JoinPath(const std::vector<std::string>& steps, size_t count)
{
    std::string path;
    const size_t n = count < steps.size() ? count : steps.size();
    // Starts at n for one "/" a step: Return and ReturnData need 2 + 6 + 10 = 18 characters.
    size_t size = n;
    for (size_t i = 0; i < n; ++i)
        size += steps[i].size();
    path.reserve(size);
    for (size_t i = 0; i < n; ++i) {
        path += '/';
        path += steps[i];
    }
    return path;
}

namespace {

// The bracket texts of one step: every piece after the first.
void AddBracketIndexes(BracketIndexes& indexes, int step, std::string_view text)
{
    if (!data::HasBracketCharacter(text))
        return;
    // Most paths hold a few: one allocation for them.
    if (indexes.capacity() == 0)
        indexes.reserve(4);
    // The first piece is the step's name, not a bracket text, so it is passed over: Form[2] splits
    // into Form and 2, and only 2 is added.
    bool first = true;
    ForEachPiece(text, data::BRACKET_CHARACTERS, [&](std::string_view piece) {
        if (!first)
            indexes.emplace_back(step, std::string(piece));
        first = false;
    });
}

} // namespace

BracketIndexes ExtractBracketIndexes(const std::vector<std::string>& steps)
{
    // The explicit span picks the other overload; passing steps as it is would call this function
    // again without end.
    return ExtractBracketIndexes(std::span<const std::string>(steps));
}

BracketIndexes ExtractBracketIndexes(std::span<const std::string> steps)
{
    BracketIndexes indexes;
    for (size_t i = 0; i < steps.size(); ++i)
        AddBracketIndexes(indexes, static_cast<int>(i), steps[i]);
    return indexes;
}

BracketIndexes ExtractBracketIndexes(std::string_view text, std::string_view separators)
{
    BracketIndexes indexes;
    int step = 0;
    // The step number rises for empty pieces and for steps without brackets too: /a//b[1] gives
    // (2, "1").
    ForEachPiece(text, separators, [&](std::string_view piece) { AddBracketIndexes(indexes, step++, piece); });
    return indexes;
}

namespace data {

bool IsCopyNumberIndex(const std::string& indexText)
{
    // The length test comes first, so a UUID that begins with a letter answers false instead of
    // being refused below.
    if (indexText.empty() || indexText.size() >= UUID_PATTERN_LENGTH)
        return false;
    // Only the first character is looked at. The cast matters because isalpha is undefined for a
    // negative char.
    if (std::isalpha(static_cast<unsigned char>(indexText[0])) != 0)
        QKN_THROW(DataModelException, msg::ALPHA_INDICES_NOT_SUPPORTED + indexText + "\n");
    return true;
}

namespace {

// A "]" before every "[" (or with no "[" at all) has no opening brace; the text before from holds no "]".
void CheckOpeningBrace(const std::string& result, size_t open, size_t from)
{
    // In a]b[c] the close at 1 lies before the open at 3, so position 1 is reported.
    const size_t close = result.find(']', from);
    if (close != std::string::npos && (open == std::string::npos || close < open))
        QKN_THROW(MissingOpeningBraceDataModelException, msg::NO_OPENING_BRACE + result + "'" +
                                                             " for corresponding closing brace at position: " +
                                                             std::to_string(close) + "\n");
}

// The first character of [from, to) a UUID may not hold; to when none.
size_t FirstUuidForbidden(const std::string& text, size_t from, size_t to)
{
    // Built once, on the first call; the casts keep characters above 127 from becoming negative
    // indexes.
    static const std::array<bool, 256> forbidden = [] {
        std::array<bool, 256> table{};
        for (const char c : UUID_FORBIDDEN_CHARACTERS)
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    for (size_t i = from; i < to; ++i)
        if (forbidden[static_cast<unsigned char>(text[i])])
            return i;
    return to;
}

} // namespace

std::string RemovePredicates(std::string_view path)
{
    std::string result(path);
    size_t open = result.find('[');
    CheckOpeningBrace(result, open, 0);
    while (open != std::string::npos) {
        // The nearest "]" ends the predicate, so a[b[c]] is cut to a] and the leftover "]" is
        // refused by the check after the erase.
        const size_t close = result.find(']', open);
        if (close == std::string::npos)
            QKN_THROW(MissingClosingBraceDataModelException, msg::NO_CLOSING_BRACE + std::string(path) + "'" +
                                                                 "for corresponding opening brace at position: " +
                                                                 std::to_string(open) + "\n");
        // Only a forbidden character inside the brackets counts, so the scan stops at the close.
        const size_t bad = FirstUuidForbidden(result, open, close);
        if (bad < close)
            QKN_THROW(InvalidUUIDCharacterDataModelException, msg::INVALID_UUID_CHARACTER + result + "'" +
                                                                  " at position: " + std::to_string(bad) + "\n");
        // In /Return/W2[1]/Amt, open is 10 and close 12, so three characters go and /Return/W2/Amt
        // remains.
        result.erase(open, close - open + 1);
        // What lies before the erased brackets holds neither "[" nor "]", so both searches go on from there.
        const size_t from = open;
        open = result.find('[', from);
        CheckOpeningBrace(result, open, from);
    }
    return result;
}

bool RemovesWithoutFault(std::string_view path) noexcept
{
    static const std::array<bool, 256> forbidden = [] {
        std::array<bool, 256> table{};
        for (const char c : UUID_FORBIDDEN_CHARACTERS)
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    // Bracket by bracket, each search a library one: no "]" before the opening, a "]" closing it
    // with no "[" and nothing forbidden in between.
    size_t at = 0;
    while (true) {
        const size_t open = path.find('[', at);
        // at is never past the end of path, so substr cannot throw, as noexcept requires.
        const std::string_view outside = path.substr(at, open == std::string_view::npos ? open : open - at);
        if (outside.find(']') != std::string_view::npos)
            return false;
        if (open == std::string_view::npos)
            return true;
        const size_t close = path.find(']', open + 1);
        if (close == std::string_view::npos)
            return false;
        const std::string_view inside = path.substr(open + 1, close - open - 1);
        // Stricter than RemovePredicates, which turns a[b[c] into a without throwing; here the
        // second "[" answers false.
        if (inside.find('[') != std::string_view::npos)
            return false;
        bool bad = false;
        for (const char c : inside)
            bad |= forbidden[static_cast<unsigned char>(c)];
        if (bad)
            return false;
        at = close + 1;
    }
}

std::string RemovePredicates(const std::string& path)
{
    // The explicit view selects the overload that does the work instead of calling this one again.
    return RemovePredicates(std::string_view(path));
}

std::string RemovePredicates(const char* path)
{
    return RemovePredicates(std::string_view(path != nullptr ? path : ""));
}

} // namespace data

} // namespace qkn
