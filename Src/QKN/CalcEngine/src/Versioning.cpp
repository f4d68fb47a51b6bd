// The supported version ranges and the checks of content against them.

#include "Src/QKN/CalcEngine/src/Versioning.h"

#include <pugixml.hpp>

#include <cctype>
#include <limits>
#include <sstream>

namespace qkn {
namespace Versioning {

namespace {

// The first text or character-data child's value; empty without one.
std::string TextValue(const pugi::xml_node& node)
{
    // Looks at direct children alone and skips other node kinds, so a comment or element ahead of
    // the number does no harm.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    }
    return std::string();
}

// The id in the XPath literal; an id holding an apostrophe could not be written there.
std::string VersionXPath(const std::string& id)
{
    return "//Versions/Version[@id='" + id + "']";
}

} // namespace

// The fields are id, maximum, minimum, in that order: {"QKN.Calc.FileFormat", 6, 1} accepts
// versions 1 to 6. Swapping the numbers would refuse every version.
VersionRange GetVersionRange(uint32_t kind)
{
    switch (kind) {
    case CalcRuntime: return {"QKN.Calc.Runtime", 1, 1};
    case CalcFileFormat: return {"QKN.Calc.FileFormat", 6, 1};
    case DecisionRuntime: return {"QKN.Decision.Runtime", 1, 1};
    case DecisionFileFormat: return {"QKN.Decision.FileFormat", 1, 1};
    case Gist: return {"QKN.Gist", 54, 1};
    case GistDLL: return {"QKN.GistDLL", 1, 1};
    case MeF: return {"QKN.MeF", 1, 1};
    default: return {};
    }
}

std::string ContentTooOldMessage(const VersionRange& range, uint32_t version)
{
    std::ostringstream text;
    text << "Version skew error (content too old). " << "Trying to load content with a " << range.id
         << " version of '" << version << "' into a runtime that needs content to have a " << range.id
         << " version of at least '" << range.minVersion << "'.";
    return text.str();
}

std::string RuntimeTooOldMessage(const VersionRange& range, uint32_t version)
{
    std::ostringstream text;
    text << "Version skew error (runtime too old). " << "Trying to load content with a " << range.id
         << " version of '" << version << "' into a runtime that can only support content with a " << range.id
         << " version of at most '" << range.maxVersion << "'.";
    return text.str();
}

// Both bounds are inclusive. For QKN.Gist, 1 to 54, version 54 passes, 55 needs a newer runtime
// and 0 is too old.
void CheckVersionInRange(const VersionRange& range, uint32_t version)
{
    if (version < range.minVersion)
        throw ContentTooOldException(ContentTooOldMessage(range, version));
    if (version > range.maxVersion)
        throw RuntimeTooOldException(RuntimeTooOldMessage(range, version));
}

// An unknown kind is not refused as such: its range is 0 to 0, so version 0 passes and a higher
// one is reported as runtime too old.
void CheckVersion(uint32_t kind, uint32_t version)
{
    CheckVersionInRange(GetVersionRange(kind), version);
}

// "6.2" gives 6, since reading stops at the point. "4294967296" gives 4294967295, which is above
// the maximum of each range listed here.
uint32_t ReadVersionNumber(const std::string& text)
{
    // A stream's extraction: a sign is taken ("-1" wraps), nothing readable is 0, too large is the maximum.
    std::istringstream in(text);
    uint32_t value = 0;
    in >> value;
    return value;
}

void CheckContentVersionInRange(const VersionRange& range, const pugi::xml_document& document)
{
    pugi::xml_node version;
    // An id with an apostrophe skips the search, which would be malformed XPath, and ends in the
    // same not-found exception as an absent one.
    if (range.id.find('\'') == std::string::npos) {
        pugi::xpath_node_set found = document.select_nodes(VersionXPath(range.id).c_str());
        // Document order makes the first hit the earliest Version of that id; later ones are
        // ignored, even if they would pass.
        found.sort();
        if (!found.empty())
            version = found.first().node();
    }
    if (!version)
        throw VersionIDNotFoundException("Cannot find a <Version> element for: " + range.id);
    // An element that is there but empty gets past the check above, reads as 0 and is reported as
    // content too old.
    CheckVersionInRange(range, ReadVersionNumber(TextValue(version)));
}

void CheckContentVersion(uint32_t kind, const pugi::xml_document& document)
{
    CheckContentVersionInRange(GetVersionRange(kind), document);
}

} // namespace Versioning
} // namespace qkn
