// The copy predicates of XPath texts: found, removed, split and put back.

#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

namespace qkn {

namespace {

// Handles paths as plain text: FindFirstPredicate and FindPredicateEnd locate a predicate, and
// extraction and splitting build on the positions they return. SplitMultiCopyXPath records where
// each predicate stood, and InsertCopyPredicates uses such pairs to put keys at those spots.
// WriteMultiCopyValue and CollectMultiCopyPaths both recurse through a multi-copy value and emit
// one map entry per leaf, but the first puts each selector behind its repeating element while the
// second appends all selectors to the node id. For a level with a logical key, both load the input
// XML's uuids into the collector before asking it for one.
constexpr size_t npos = std::string::npos;
const std::string kUuidOpener = "[" + XPATH_UUID_TEST;
const std::string kLogicalKeyOpener = "[" + XPATH_LOGICAL_KEY_TEST;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

[[noreturn]] void ThrowBadXPath(const std::string& path)
{
    throw InvalidXPathException("The xpath is incorrectly formatted: " + path);
}

// A quote would end the literal early and make the path select something else.
void CheckKey(const std::string& key)
{
    if (key.find('\'') != npos)
        throw InvalidXPathException("The copy key cannot stand in an XPath predicate: " + key);
}

struct Predicate {
    size_t start = npos;  // the "[" of the predicate
    size_t pos = npos;    // where its opener begins
    std::string opener;
    std::string closer;
};

// With the combined form both tests are found and the logical key wins. pos is then the blank
// before "@logicalKey", one byte ahead of the test just as "[" would be, so pos plus the opener's
// length still lands on the key. start stays at the real "[", so a cut from there takes the uuid
// part along.
Predicate FindFirstPredicate(const std::string& path)
{
    Predicate found;
    const size_t u = FindPredicateStart(path, XPATH_UUID_TEST);
    const size_t l = FindPredicateStart(path, XPATH_LOGICAL_KEY_TEST);
    if (u != npos || l != npos) {
        // npos is the largest size_t, so the minimum picks the test that was found when the other
        // is absent.
        found.start = std::min(u, l);
        found.opener = l != npos ? kLogicalKeyOpener : kUuidOpener;
        found.closer = XPATH_PREDICATE_CLOSE;
        found.pos = l != npos ? l : u;
    } else {
        found.start = found.pos = path.find('[');
        found.opener = "[";
        found.closer = "]";
    }
    return found;
}

// A temporary id is passed to IsMultiCopy only after HasNode confirms it; other ids go there
// directly.
bool IsMultiCopyNode(const OutputElementTypes& types, const std::string& id)
{
    if (StartsWith(id, TEMPORARY_PATH_PREFIX) && !types.HasNode(id))
        return false;
    return types.IsMultiCopy(id);
}

} // namespace

std::string RemoveAllPredicates(const std::string& path)
{
    std::string result;
    size_t at = 0;
    while (at < path.size()) {
        const size_t open = path.find('[', at);
        if (open == npos) {
            result.append(path, at, npos);
            break;
        }
        // The first "]" ends the predicate, so nesting is not followed here:
        // "/A[1]/B[@uuid='X']/C" becomes "/A/B/C".
        const size_t close = path.find(']', open);
        if (close == npos)
            ThrowBadXPath(path);
        result.append(path, at, open - at);
        at = close + 1;
    }
    return result;
}

// Returns the position of the closer's first byte, so callers add the closer's length to get past
// it. Each opener found before the current end pushes the end to the next closer: for "a[b[1]]"
// with start 1 the end moves from 5 to 6. Running out of closers gives npos.
size_t FindPredicateEnd(const std::string& path, size_t start)
{
    std::string closer = XPATH_PREDICATE_CLOSE, opener = XPATH_PREDICATE_OPEN;
    if (start >= path.size())
        return npos;
    if (path.find(closer, start) == npos) {
        closer = "]";
        opener = "[";
    }
    size_t end = path.find(closer, start);
    size_t scan = start + opener.size();
    while (end != npos) {
        const size_t nested = path.find(opener, scan);
        if (nested == npos || nested + opener.size() > end + closer.size())
            break;
        scan = nested + opener.size();
        end = path.find(closer, end + 1);
    }
    return end;
}

size_t FindPredicateStart(const std::string& path, const std::string& keyText)
{
    const size_t c = path.find(XPATH_PREDICATE_CLOSE);
    const size_t k = path.find(keyText);
    // A missing close leaves c at npos, so the order test then passes for a key text that was
    // found. The check for 0 is there because no byte precedes the test in that case.
    return k != npos && k < c && k != 0 ? k - 1 : npos;
}

// For "/A/B[@uuid='U'and @logicalKey='K']/C" the value is "K" and rest becomes "/A/B/C". An empty
// result can mean no predicate or an empty value; only in the first case is rest equal to path.
std::string ExtractFirstPredicate(const std::string& path, std::string& rest)
{
    const Predicate found = FindFirstPredicate(path);
    if (found.pos == npos) {
        rest = path;
        return std::string();
    }
    const size_t end = FindPredicateEnd(path, found.pos);
    const size_t valueStart = found.pos + found.opener.size();
    // An end before valueStart would make the length below wrap around.
    if (end == npos || end < valueStart)
        ThrowBadXPath(path);
    const std::string value = path.substr(valueStart, end - valueStart);
    rest = path.substr(0, found.start) + path.substr(end + found.closer.size());
    return value;
}

// For "/A[@uuid='X']/B[@uuid='Y']" the values are X and Y, the pairs hold "/A" and "/A/B", and
// rest is "/A/B". Each prefix is measured on the already shortened text, which InsertCopyPredicate
// relies on. Pairs are appended to what the caller passes in, and a positional predicate counts as
// a value too.
std::vector<std::string> SplitMultiCopyXPath(const std::string& path, PredicatePairs& pairs, std::string& rest)
{
    std::vector<std::string> values;
    rest = path;
    for (;;) {
        const Predicate found = FindFirstPredicate(rest);
        if (found.pos == npos)
            break;
        pairs.emplace_back(rest.substr(0, found.start), found.opener);
        std::string shorter;
        values.push_back(ExtractFirstPredicate(rest, shorter));
        rest = shorter;
    }
    return values;
}

std::string RemoveCopyPredicates(const std::string& path)
{
    std::string p = path;
    for (;;) {
        // In the combined form the uuid test comes first, so the minimum is the one that directly
        // follows "[". For "/A[2]/B[@uuid='U']/C" the result is "/A[2]/B/C".
        const size_t pos = std::min(p.find(XPATH_UUID_TEST), p.find(XPATH_LOGICAL_KEY_TEST));
        if (pos == npos)
            return p;
        if (pos == 0)
            ThrowBadXPath(path);
        const size_t end = FindPredicateEnd(p, pos - 1);
        if (end == npos)
            ThrowBadXPath(path);
        // The 2 is the length of the quote and bracket. When the end is a lone "]" at the very
        // end, end + 2 exceeds the size, and substr would throw without the clamp.
        p = p.substr(0, pos - 1) + p.substr(std::min(end + 2, p.size()));
    }
}

std::string GetInnermostCopyKey(const std::string& path)
{
    PredicatePairs pairs;
    std::string rest;
    const std::vector<std::string> values = SplitMultiCopyXPath(path, pairs, rest);
    return values.empty() ? std::string() : values.back();
}

bool HasPredicateValue(const std::string& path)
{
    std::string rest;
    return !ExtractFirstPredicate(path, rest).empty();
}

// Reads the first uuid test in the path, the outermost one. uuid keeps its old content when false
// is returned.
bool GetUuidFromXPath(const std::string& path, std::string& uuid)
{
    const size_t p = path.find(XPATH_UUID_TEST);
    if (p == npos)
        return false;
    const size_t end = FindPredicateEnd(path, p);
    const size_t valueStart = p + XPATH_UUID_TEST.size();
    if (end == npos || end < valueStart)
        ThrowBadXPath(path);
    uuid = path.substr(valueStart, end - valueStart);
    return true;
}

// Fills the first recorded spot that has no predicate yet; when all are taken, a uuid predicate
// goes at the end of the path. The pairs must be in path order, outermost first.
std::string InsertCopyPredicate(const std::string& path, const PredicatePairs& pairs, const std::string& key)
{
    CheckKey(key);
    size_t offset = 0;
    for (const auto& [prefix, opener] : pairs) {
        const size_t at = prefix.size() + offset;
        if (at > path.size())
            ThrowBadXPath(path);
        if (path.compare(at, opener.size(), opener) != 0)
            return path.substr(0, at) + opener + key + XPATH_PREDICATE_CLOSE + path.substr(at);
        const size_t e = path.find(XPATH_PREDICATE_CLOSE, at);
        if (e == npos)
            ThrowBadXPath(path);
        // Turns a prefix length into a position in the filled path. With pairs "/A" and "/A/B" and
        // path "/A[@uuid='X']/B", e is 11, the offset is 11 + 2 - 2 = 11, and the next spot is 4 +
        // 11 = 15, right behind "B".
        offset = e + 2 - prefix.size();
    }
    return path + kUuidOpener + key + XPATH_PREDICATE_CLOSE;
}

std::string InsertCopyPredicates(const std::string& path, const PredicatePairs& pairs,
                                 const std::vector<std::string>& keys)
{
    std::string result = path;
    // Each round sees the predicates of the rounds before and moves on to the next spot, so the
    // keys must come outermost first.
    for (const std::string& key : keys)
        result = InsertCopyPredicate(result, pairs, key);
    return result;
}

// Looks for the first repeating element below the last predicate by testing ever longer prefixes.
// Elements above that predicate already have their copy chosen, which lets WriteMultiCopyValue
// descend one level per call.
std::string GetMultiCopyWritePath(const std::string& path, const OutputElementTypes& types)
{
    const bool temporary = StartsWith(path, TEMPORARY_PATH_PREFIX);
    const size_t lastClose = path.rfind(']');
    // Skips the "]" and the slash after it, or just the leading slash. A path that ends in "]"
    // puts scan past the end, so the loop does not run.
    size_t scan = lastClose == npos ? 1 : lastClose + 2;
    while (scan < path.size()) {
        size_t cut = path.find('/', scan);
        if (cut == npos)
            cut = path.size();
        const std::string prefix = path.substr(0, cut);
        const std::string id = RemoveAllPredicates(prefix);
        if (!EndsWith(id, "QKNMetaData") && IsMultiCopyNode(types, id))
            return temporary && !StartsWith(prefix, TEMPORARY_PATH_PREFIX) ? TEMPORARY_PATH_PREFIX + prefix : prefix;
        scan = cut + 1;
    }
    if (temporary)
        return path + "/multicopy";
    throw InvalidXPathException("Could not find a multi copy node to use for writing the MultiCopyValue for: " + path);
}

void WriteMultiCopyValue(const std::string& inputXml, const std::string& path, const OutputElementTypes& types,
                         const MultiCopyValue& value, LogicalKeyUUIDCollector& collector,
                         std::map<std::string, ValuePtr>& out)
{
    std::string p = path;
    // The temporary prefix is taken off first, so an error prefix right behind it is removed as
    // well.
    if (StartsWith(p, TEMPORARY_PATH_PREFIX))
        p.erase(0, TEMPORARY_PATH_PREFIX.size());
    if (StartsWith(p, ERROR_PATH_PREFIX))
        p.erase(0, ERROR_PATH_PREFIX.size());
    for (const auto& [key, copy] : value.GetCopies()) {
        CheckKey(key);
        const std::string w = GetMultiCopyWritePath(p, types);
        // The part below the repeating element must follow the selector: with p "/A/B/C" and w
        // "/A/B", rest is "/C" and the result is "/A/B[@uuid='K']/C". It is empty when w is the
        // whole path.
        const std::string rest = w.size() < p.size() ? p.substr(w.size()) : std::string();
        std::string next;
        if (types.HasLogicalKey(RemoveCopyPredicates(w))) {
            CollectLogicalKeyUUIDs(inputXml, w, collector);
            const std::string uuid = collector.GetUUID(w, key);
            next = w + kUuidOpener + uuid + "'and @logicalKey='" + key + XPATH_PREDICATE_CLOSE + rest;
        } else {
            next = w + kUuidOpener + key + XPATH_PREDICATE_CLOSE + rest;
        }
        if (copy != nullptr && copy->IsMultiCopy())
            WriteMultiCopyValue(inputXml, next, types, copy->AsMultiCopy(), collector, out);
        else
            out.emplace(next, copy);
    }
}

namespace {

// Lives only for one CollectMultiCopyPaths call, since it refers to the caller's objects. types
// and keys may be null; levels is filled only when types is set, so a non-empty levelPath implies
// that types can be used.
struct CopyPathWalk {
    const std::string& inputXml;
    const OutputElementTypes* types;
    LogicalKeyUUIDCollector& collector;
    std::map<std::string, ValuePtr>& out;
    std::map<std::string, std::vector<std::string>>* keys;
    std::vector<std::string> levels; // the multi-copy ancestors of the node id, outermost first
    std::vector<std::string> collected;

    // levelBase: the XPath of the previous level's copy (outer selectors in place), or "" at the top.
    void Walk(const std::string& path, const MultiCopyValue& value, size_t level, const std::string& levelBase,
              std::vector<std::string>& copyKeys)
    {
        for (const auto& [key, copy] : value.GetCopies()) {
            std::string selector;
            std::string levelPath;
            if (level < levels.size()) {
                const size_t outer = level == 0 ? 0 : levels[level - 1].size();
                // Adds only the part below the previous level. With levels "/A" and "/A/B" and
                // outer key X, the second level path is "/A[@uuid='X']/B". Nesting deeper than
                // levels leaves it empty and gets plain uuid selectors.
                levelPath = levelBase + levels[level].substr(outer);
            }
            if (!levelPath.empty() && types->HasLogicalKey(levels[level])) {
                CheckKey(key);
                // Sibling copies share a level path, so the input XML is searched once for it;
                // another outer copy has another path and its own search.
                if (std::find(collected.begin(), collected.end(), levelPath) == collected.end()) {
                    CollectLogicalKeyUUIDs(inputXml, levelPath, collector);
                    collected.push_back(levelPath);
                }
                const std::string uuid = collector.GetUUID(levelPath, key);
                selector = kUuidOpener + uuid + "'and " + XPATH_LOGICAL_KEY_TEST + key + XPATH_PREDICATE_CLOSE;
            } else {
                selector = kUuidOpener + key + XPATH_PREDICATE_CLOSE;
            }
            copyKeys.push_back(key);
            const std::string next = path + selector;
            if (copy != nullptr && copy->IsMultiCopy()) {
                // For node id "/A/B/C" and keys X and Y the entry is
                // "/A/B/C[@uuid='X'][@uuid='Y']".
                Walk(next, copy->AsMultiCopy(), level + 1, levelPath.empty() ? levelPath : levelPath + selector,
                     copyKeys);
            } else if (out.emplace(next, copy).second && keys != nullptr) {
                (*keys)[next] = copyKeys;
            }
            copyKeys.pop_back();
        }
    }
};

} // namespace

void CollectMultiCopyPaths(const std::string& inputXml, const std::string& nodeId, const OutputElementTypes* types,
                           const MultiCopyValue& value, LogicalKeyUUIDCollector& collector,
                           std::map<std::string, ValuePtr>& out, std::map<std::string, std::vector<std::string>>* keys)
{
    CopyPathWalk walk{inputXml, types, collector, out, keys, {}, {}};
    if (types != nullptr) {
        const std::string id = RemoveAllPredicates(nodeId);
        // The search starts at 1 to pass the leading slash. The last round has cut at npos and
        // tests the whole id, so the break has to come after the test.
        for (size_t cut = id.find('/', 1);; cut = id.find('/', cut + 1)) {
            const std::string prefix = id.substr(0, cut);
            if (types->HasNode(prefix) && types->IsMultiCopy(prefix))
                walk.levels.push_back(prefix);
            if (cut == npos)
                break;
        }
    }
    std::vector<std::string> copyKeys;
    walk.Walk(nodeId, value, 0, std::string(), copyKeys);
}

bool PathOrAncestorHasLogicalKey(const std::string& path, const OutputElementTypes& types)
{
    std::string p = RemoveAllPredicates(path);
    for (;;) {
        if (types.HasLogicalKey(p))
            return true;
        const size_t slash = p.rfind('/');
        // A slash at 0 means p is a top-level element that was just tested: "/A/B" tests "/A/B",
        // then "/A", then stops.
        if (slash == npos || slash == 0)
            return false;
        p.erase(slash);
    }
}

bool HasKeysWithoutLogicalKeyElement(const std::string& path, const MultiCopyValue& value,
                                     const OutputElementTypes& types)
{
    return !AllKeysAreUuids(value) && !PathOrAncestorHasLogicalKey(path, types);
}

bool IsSpecialMultiCopyFormPath(const std::string& path)
{
    // The trailing slashes limit the match to what lies below these forms;
    // "/Return/ReturnData/EIC" itself gives false.
    return StartsWith(path, "/Return/ReturnData/IRS8965/") || StartsWith(path, "/Return/ReturnData/IRS8962/") ||
           StartsWith(path, "/Return/ReturnData/EIC/");
}

std::vector<std::string> PrefixWithSlash(const std::vector<std::string>& names)
{
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const std::string& name : names)
        result.push_back("/" + name);
    return result;
}

// "a,b,c" gives "a" and leaves "b,c" in rest. text and rest must be different strings, because
// rest is assigned before the head is read from text.
std::string SplitAtFirstComma(const std::string& text, std::string& rest)
{
    const size_t comma = text.find(',');
    if (comma == npos) {
        rest.clear();
        return text;
    }
    rest = text.substr(comma + 1);
    return text.substr(0, comma);
}

} // namespace qkn
