// Naming the copies of a rendered explanation document.

#include "Src/QKN/CalcEngine/src/ExplanationCopyNames.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

#include <sstream>

namespace qkn {

namespace {

// The UUID of the id's last copy selector; empty without one.
std::string SelectedCopy(const std::string& id)
{
    static const std::string kOpen = "[@uuid='";
    const size_t start = id.rfind(kOpen);
    if (start == std::string::npos)
        return {};
    // The closing quote and bracket must be the id's last two characters. For "A[@uuid='7']/B"
    // more text follows them, so the id counts as having no copy.
    const size_t end = id.find("']", start + kOpen.size());
    if (end == std::string::npos || end + 2 != id.size())
        return {};
    return id.substr(start + kOpen.size(), end - start - kOpen.size());
}

} // namespace

bool NameExplanationCopies(std::string& document, const std::map<std::string, std::string>& names)
{
    pugi::xml_document xml;
    // Single whitespace-only texts are kept, so an element holding just a space still holds it
    // after the save.
    if (!xml.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata_single) ||
        XmlNestsTooDeep(xml))
        return false;
    pugi::xml_node root = xml.child("NodeExplanations");
    if (!root)
        return false;
    for (pugi::xml_node explanation : root.children("NodeExplanation")) {
        // An id without a selector is looked up as the empty string. An existing CopyName stays as
        // it is, so a second run adds nothing.
        const auto found = names.find(SelectedCopy(explanation.child_value("ID")));
        if (found == names.end() || explanation.child("CopyName"))
            continue;
        pugi::xml_node after = explanation.child("Title");
        pugi::xml_node name = after ? explanation.insert_child_after("CopyName", after) : explanation.append_child("CopyName");
        name.text().set(found->second.c_str());
    }
    // The caller's string is replaced only here, after both failure exits, which is how a refused
    // document stays untouched.
    std::ostringstream out;
    xml.save(out, "\t");
    document = out.str();
    return true;
}

} // namespace qkn
