// Instance paths and form-field addresses taken apart and put together.
//
// An instance path is absolute, "/"-separated from the return's root element
// (/Return/ReturnData/W2[u]/Amt); a bracketed predicate picks a copy by index
// or UUID, an "@" step names an attribute. A form-field address is cut at any
// of "$", ":", "." and "!". Every unit of the data side splits with
// SplitAtAnyOf, so they all agree that a separator at position 0 gives no
// piece while two separators in a row give an empty one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qkn {

namespace data {

// The shape of a UUID without hyphens; its length (32) tells a UUID from a copy index.
inline const std::string UUID_PATTERN = "aaaaaaaabbbbccccddddeeeeeeeeeeee";
inline const size_t UUID_PATTERN_LENGTH = UUID_PATTERN.size();
// The other accepted UUID shape, 36 characters.
inline const std::string UUID_PATTERN_WITH_SEPARATORS = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
inline const std::string FIRST_COPY_PREDICATE = "[0]";
inline const std::string ZERO_TEXT = "0";
// Characters a predicate (a UUID) may not hold.
inline const std::string UUID_FORBIDDEN_CHARACTERS = "/:.$";
inline const std::string PATH_SEPARATOR = "/";
inline const std::string ATTRIBUTE_MARKER = "@";
inline const std::string BRACKET_CHARACTERS = "[]";
// Whether the text holds either of BRACKET_CHARACTERS: one search per bracket, where
// find_first_of would search the set again at every character.
inline bool HasBracketCharacter(std::string_view text)
{
    return text.find('[') != std::string_view::npos || text.find(']') != std::string_view::npos;
}
inline const std::string FORM_ADDRESS_SEPARATORS = "$:.!";
inline const std::string DOT_SEPARATOR = ".";
inline const std::string COLON_SEPARATOR = ":";
inline const std::string DOLLAR_SEPARATOR = "$";
inline const std::string BANG_SEPARATOR = "!";

// Whether a bracket text is a copy or row number: non-empty and shorter than
// a UUID. A short text that begins with a letter is refused with a
// DataModelException ("Primary Tool alpha indices not supported: ").
bool IsCopyNumberIndex(const std::string& indexText);

// The path without its bracketed predicates. Throws
// MissingOpeningBraceDataModelException, MissingClosingBraceDataModelException
// or InvalidUUIDCharacterDataModelException, with the position of the fault
// in the text searched (the result so far).
std::string RemovePredicates(const std::string& path);
std::string RemovePredicates(std::string_view path);
// True only where RemovePredicates(path) cannot throw: every "[" closed by a "]" before the next
// bracket, no "]" outside, no character a UUID may not hold inside. False says nothing.
bool RemovesWithoutFault(std::string_view path) noexcept;
std::string RemovePredicates(const char* path);

} // namespace data

// (step position from 0, bracket text), in step order.
using BracketIndexes = std::vector<std::pair<int, std::string>>;

// The pieces between separators: no piece for a separator at position 0 or at
// the end, an empty piece for two separators in a row (/a//b: a, "", b).
std::vector<std::string> SplitAtAnyOf(const std::string& text, std::string_view separators);
std::vector<std::string> SplitAtAnyOf(std::string_view text, std::string_view separators);
std::vector<std::string> SplitAtAnyOf(const char* text, std::string_view separators);

// The pieces SplitAtAnyOf gives with isSeparator(c) telling the separators, until each returns
// false (nothing after that piece is scanned).
template <class IsSeparator, class Each>
void ForEachPieceWhile(std::string_view text, IsSeparator&& isSeparator, Each&& each)
{
    size_t start = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!isSeparator(text[at]))
            continue;
        if (at != 0 && !each(text.substr(start, at - start)))
            return;
        start = at + 1;
    }
    if (start < text.size())
        each(text.substr(start));
}

// The pieces SplitAtAnyOf gives, without making them. The scan tests each character against a
// table of the separators: find_first_of would search the separator set once a character.
template <class Each>
void ForEachPiece(std::string_view text, std::string_view separators, Each&& each)
{
    const auto all = [&](std::string_view piece) {
        each(piece);
        return true;
    };
    // One or two separators (a path's "/", a step's brackets) are searched for with the library's
    // character search, which takes many characters a step: the table costs more to clear than
    // such a text takes to scan. Each separator found ends a piece as in ForEachPieceWhile.
    if (separators.size() == 1 || separators.size() == 2) {
        const char first = separators[0];
        const char second = separators.back();
        constexpr size_t none = std::string_view::npos;
        size_t nextFirst = text.find(first);
        size_t nextSecond = second == first ? none : text.find(second);
        size_t start = 0;
        while (nextFirst != none || nextSecond != none) {
            const size_t at = nextFirst < nextSecond ? nextFirst : nextSecond;
            if (at != 0)
                each(text.substr(start, at - start));
            start = at + 1;
            if (nextFirst == at)
                nextFirst = text.find(first, start);
            if (nextSecond == at)
                nextSecond = text.find(second, start);
        }
        if (start < text.size())
            each(text.substr(start));
        return;
    }
    bool separator[256] = {};
    for (const char c : separators)
        separator[static_cast<unsigned char>(c)] = true;
    ForEachPieceWhile(text, [&](char c) { return separator[static_cast<unsigned char>(c)]; }, all);
}

// SplitAtAnyOf(text, separators).size(), without making the pieces.
inline size_t CountPieces(std::string_view text, std::string_view separators)
{
    size_t count = 0;
    ForEachPiece(text, separators, [&](std::string_view) { ++count; });
    return count;
}

// "/" before each of the first count steps (all when count is npos); "" for none.
std::string JoinPath(const std::vector<std::string>& steps, size_t count = std::string::npos);

// Every bracket text of every step: Form[2] gives (i, 2), Line[a][b] gives
// (i, a), (i, ""), (i, b).
BracketIndexes ExtractBracketIndexes(const std::vector<std::string>& steps);
BracketIndexes ExtractBracketIndexes(std::span<const std::string> steps);
// The same for the steps SplitAtAnyOf(text, separators) would give, without making them.
BracketIndexes ExtractBracketIndexes(std::string_view text, std::string_view separators);

} // namespace qkn
