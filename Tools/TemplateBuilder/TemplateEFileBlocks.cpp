// Encoding the e-file print details and the miscellaneous-forms list.
#include "Tools/TemplateBuilder/TemplateEFileBlocks.h"

#include <cstring>

#include <pugixml.hpp>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {
using tbEncode::Bytes;

// An 8-character id of attribute name; absent is blank only when optional.
bool Id(const pugi::xml_node& e, const char* name, bool required, Bytes& out, std::string& message)
{
    const pugi::xml_attribute a = e.attribute(name);
    if (!a && required)
        return tbAttributeBlocks::FailAt(e, std::string("needs ") + name + "=", message);
    const char* text = a ? a.value() : "";
    if (std::strlen(text) > 8)
        return tbAttributeBlocks::FailAt(e, std::string(name) + " is longer than 8 characters", message);
    const Bytes id = tbEncode::FixedID(text);
    out.insert(out.end(), id.begin(), id.end());
    return true;
}

bool PrintDetails(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> records;
    for (pugi::xml_node e : node.children("entry")) {
        Bytes r;
        uint32_t copies = 1;
        if (!Id(e, "form", true, r, message) || !Id(e, "field", false, r, message) ||
            !tbAttributeBlocks::ReadNumber(e, "copies", 0xFFFF, copies, false, message))
            return false;
        tbEncode::Put16(r, uint16_t(copies));
        records.push_back(r);
    }
    out = tbEncode::FixList(records);
    return true;
}

bool MiscForms(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> records;
    for (pugi::xml_node e : node.children("form")) {
        Bytes r;
        if (!Id(e, "id", true, r, message))
            return false;
        records.push_back(r);
    }
    out = tbEncode::FixList(records);
    return true;
}
}  // namespace

bool tbEFileBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                           bool& handled)
{
    const std::string kind = node.name();
    handled = true;
    if (kind == "efPrintDetails")
        return PrintDetails(node, out, message);
    if (kind == "miscForms")
        return MiscForms(node, out, message);
    handled = false;
    return true;
}
