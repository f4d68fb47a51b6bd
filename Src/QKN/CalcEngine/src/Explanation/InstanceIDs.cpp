// The instance qualifiers of multi-copy node ids: found, split, stripped and made.

#include "Src/QKN/CalcEngine/src/Explanation/InstanceIDs.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"

namespace qkn {

namespace {

// Finds, cuts out, lists and writes the copy keys that node ids carry in bracketed uuid or
// logicalKey tests. The readers locate a test through FindQualifier, and those that need the whole
// bracket look back for its "[" and let FindClose match the end. SplitInstanceLevels and
// MakeCopyXPath work as a pair: one takes selectors and step numbers off an id, the other puts
// them back with a given set of keys.
const std::string kUuidTest = "@uuid='";
// Both tests end in the opening quote, which KeyAt and SplitInstanceLevels use to find where the
// key starts.
const std::string kLogicalKeyTest = "@logicalKey='";

// The earlier of the two tests from pos, npos when neither is there.
size_t FindQualifier(const std::string& id, size_t pos)
{
    const size_t u = id.find(kUuidTest, pos);
    const size_t l = id.find(kLogicalKeyTest, pos);
    // npos is the largest size_t, so a missing test loses to one that is present.
    return u < l ? u : l;
}

// The "]" closing the bracket opened at open, nested brackets counted.
size_t FindClose(const std::string& id, size_t open)
{
    int depth = 0;
    // The "[" at open makes depth 1; in "[a[1]]" the inner "]" only takes it from 2 to 1, and the
    // last one returns.
    for (size_t i = open; i < id.size(); ++i) {
        if (id[i] == '[') {
            ++depth;
        } else if (id[i] == ']' && --depth == 0) {
            return i;
        }
    }
    throw InvalidXPathException("The xpath is incorrectly formatted: " + id);
}

std::string KeyAt(const std::string& id, size_t test)
{
    const size_t start = id.find('\'', test) + 1;
    const size_t end = id.find('\'', start);
    // Without a closing quote the key runs to the end of the id.
    return end == std::string::npos ? id.substr(start) : id.substr(start, end - start);
}

} // namespace

bool HasInstanceQualifiers(const std::string& nodeId)
{
    return FindQualifier(nodeId, 0) != std::string::npos;
}

std::string StripInstancePredicates(const std::string& nodeId)
{
    std::string id = nodeId;
    size_t test;
    // Each erase shifts the text behind it, so the search restarts at 0. "A[@uuid='1']/B" becomes
    // "A/B".
    while ((test = FindQualifier(id, 0)) != std::string::npos) {
        const size_t open = id.rfind('[', test);
        if (open == std::string::npos) {
            throw InvalidXPathException("The xpath is incorrectly formatted: " + nodeId);
        }
        id.erase(open, FindClose(id, open) - open + 1);
    }
    return id;
}

std::string GetFirstInstanceKey(const std::string& nodeId)
{
    const size_t test = FindQualifier(nodeId, 0);
    return test == std::string::npos ? std::string() : KeyAt(nodeId, test);
}

std::vector<std::string> SplitInstanceKeys(const std::string& nodeId)
{
    std::vector<std::string> keys;
    size_t pos = 0;
    size_t test;
    while ((test = FindQualifier(nodeId, pos)) != std::string::npos) {
        const size_t open = nodeId.rfind('[', test);
        keys.push_back(KeyAt(nodeId, test));
        // Going on behind the closing bracket makes two tests joined in one bracket count as one
        // key, the first.
        pos = open == std::string::npos ? test + 1 : FindClose(nodeId, open) + 1;
    }
    return keys;
}

std::vector<CopyLevel> SplitInstanceLevels(const std::string& nodeId)
{
    std::vector<CopyLevel> levels;
    size_t pos = 0;
    size_t test;
    while ((test = FindQualifier(nodeId, pos)) != std::string::npos) {
        const size_t open = nodeId.rfind('[', test);
        const size_t keyStart = nodeId.find('\'', test) + 1;
        CopyLevel level;
        const size_t from = open == std::string::npos ? test : open + 1;
        // For "A/B[@uuid='1']/C" this gives the selector "@uuid='", and the one "/" before the
        // bracket gives step 1.
        level.selector = nodeId.substr(from, keyStart - from);
        // Steps are counted outside brackets.
        int depth = 0;
        for (size_t i = 0; i < (open == std::string::npos ? test : open); ++i) {
            if (nodeId[i] == '[')
                ++depth;
            else if (nodeId[i] == ']')
                --depth;
            else if (nodeId[i] == '/' && depth == 0)
                ++level.step;
        }
        levels.push_back(std::move(level));
        pos = open == std::string::npos ? test + 1 : FindClose(nodeId, open) + 1;
    }
    return levels;
}

std::string MakeCopyXPath(const std::string& nodeId, const std::vector<CopyLevel>& levels,
                          const std::vector<std::string>& keys)
{
    // The id's steps, each with the selectors that follow it.
    std::vector<std::string> steps;
    std::string step;
    // A leading "/" yields an empty first step, which keeps the numbering in line with the "/"
    // count in CopyLevel.
    for (const char c : nodeId) {
        if (c == '/') {
            steps.push_back(step);
            step.clear();
        } else {
            step += c;
        }
    }
    steps.push_back(step);
    std::string tail;
    for (size_t i = 0; i < levels.size() && i < keys.size(); ++i) {
        // The selector already holds the opening quote: step 1 with key "7" turns "A/B/C" into
        // "A/B[@uuid='7']/C".
        const std::string selector = "[" + levels[i].selector + keys[i] + "']";
        if (levels[i].step < steps.size())
            steps[levels[i].step] += selector;
        else
            tail += selector;
    }
    std::string id;
    for (size_t i = 0; i < steps.size(); ++i)
        id += (i == 0 ? "" : "/") + steps[i];
    return id + tail;
}

std::string MakeMultiCopyInstanceID(const std::string& nodeId,
                                    const std::vector<std::pair<std::string, std::string>>& /*levels*/,
                                    const std::string& instanceKey)
{
    // The qualifier goes at the very end: "A/B" with key "7" gives "A/B[@uuid='7']".
    return nodeId + "[" + kUuidTest + instanceKey + "']";
}

} // namespace qkn
