// Encoding the table attribute, the e-file field limits and the e-file ids.
#include "Tools/TemplateBuilder/TemplateEditBlocks.h"

#include <pugixml.hpp>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {
using tbEncode::Bytes;

bool Keyed(const pugi::xml_node& node, const char* key, const char* child,
           bool (*record)(const pugi::xml_node&, Bytes&, std::string&), Bytes& out, std::string& message)
{
    std::vector<Bytes> records;
    uint32_t last = 0;
    for (pugi::xml_node e : node.children(child)) {
        uint32_t k = 0;
        if (!tbAttributeBlocks::ReadNumber(e, key, 0xFFFF, k, true, message))
            return false;
        if (!records.empty() && k <= last)
            return tbAttributeBlocks::FailAt(e, std::string(key) + "s must ascend", message);
        last = k;
        Bytes r;
        tbEncode::Put16(r, uint16_t(k));
        if (!record(e, r, message))
            return false;
        records.push_back(r);
    }
    out = tbEncode::FixList(records);
    return true;
}

bool TableRecord(const pugi::xml_node& e, Bytes& r, std::string& message)
{
    uint32_t rows = 0, frame = 0, sorted = 0, sortField = 0;
    if (!tbAttributeBlocks::ReadNumber(e, "rows", 0xFF, rows, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "frame", 0xFF, frame, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "sorted", 0xFF, sorted, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "sortField", 0xFFFF, sortField, false, message))
        return false;
    r.push_back(uint8_t(rows));
    r.push_back(uint8_t(frame));
    r.push_back(uint8_t(sorted));
    tbEncode::Put16(r, uint16_t(sortField));
    return true;
}

bool LimitRecord(const pugi::xml_node& e, Bytes& r, std::string& message)
{
    uint32_t maxLength = 0, classes = 0, chars = 65535, mode = 0, flags = 0;
    if (!tbAttributeBlocks::ReadNumber(e, "maxLength", 0xFFFF, maxLength, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "classes", 0xFFFF, classes, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "chars", 0xFFFF, chars, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "mode", 0xFF, mode, false, message))
        return false;
    flags = (e.attribute("maxLength") ? 1 : 0) | (e.attribute("classes") ? 2 : 0) | (e.attribute("chars") ? 4 : 0);
    if (!tbAttributeBlocks::ReadNumber(e, "flags", 0xFF, flags, false, message))
        return false;
    tbEncode::Put16(r, uint16_t(maxLength));
    tbEncode::Put16(r, uint16_t(classes));
    tbEncode::Put16(r, uint16_t(chars));
    r.push_back(uint8_t(flags));
    r.push_back(uint8_t(mode));
    return true;
}
}  // namespace

bool tbEditBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                          bool& handled)
{
    const std::string kind = node.name();
    handled = true;
    if (kind == "tableAttributes")
        return Keyed(node, "index", "table", TableRecord, out, message);
    if (kind == "efileLimits")
        return Keyed(node, "field", "entry", LimitRecord, out, message);
    if (kind == "elfIds") {
        out = tbEncode::FixedID(node.attribute("form").value());
        Bytes field = tbEncode::FixedID(node.attribute("field").value());
        out.insert(out.end(), field.begin(), field.end());
        return true;
    }
    handled = false;
    return true;
}
