// Encoding the table attribute, the e-file field limits and the e-file ids.
#include "Tools/TemplateBuilder/TemplateEditBlocks.h"

#include <pugixml.hpp>

#include <cstdlib>

#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {
using tbEncode::Bytes;

// Shared by the kinds whose records start with a 16-bit key. It writes the key, then record
// appends the rest, which must be the same length for each element because the result is a fixed
// list. out is assigned only when all elements have succeeded.
bool Keyed(const pugi::xml_node& node, const char* key, const char* child,
           bool (*record)(const pugi::xml_node&, Bytes&, std::string&), Bytes& out, std::string& message)
{
    std::vector<Bytes> records;
    uint32_t last = 0;
    for (pugi::xml_node e : node.children(child)) {
        uint32_t k = 0;
        if (!tbAttributeBlocks::ReadNumber(e, key, 0xFFFF, k, true, message))
            return false;
        // Keys must rise strictly, so duplicates fail too: 0, 3, 3 stops at the third element. The
        // test for an empty list lets the first key be 0, which would otherwise fail against the
        // initial last.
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

// Appends five bytes after the key, 7 per record in all. Every attribute is optional and defaults
// to 0, and nothing is appended until all four have been read.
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

// Appends eight bytes after the key, 10 per record. An absent chars= is stored as 65535, while the
// other limits default to 0.
bool LimitRecord(const pugi::xml_node& e, Bytes& r, std::string& message)
{
    uint32_t maxLength = 0, classes = 0, chars = 65535, mode = 0, flags = 0;
    if (!tbAttributeBlocks::ReadNumber(e, "maxLength", 0xFFFF, maxLength, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "classes", 0xFFFF, classes, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "chars", 0xFFFF, chars, false, message) ||
        !tbAttributeBlocks::ReadNumber(e, "mode", 0xFF, mode, false, message))
        return false;
    // The default flags record which limits were given, not their values: maxLength="9" with
    // chars="3" gives 1 | 4 = 5, and maxLength="0" still sets bit 1. An explicit flags= replaces
    // this, so it must be computed before the read below.
    flags = (e.attribute("maxLength") ? 1 : 0) | (e.attribute("classes") ? 2 : 0) | (e.attribute("chars") ? 4 : 0);
    if (!tbAttributeBlocks::ReadNumber(e, "flags", 0xFF, flags, false, message))
        return false;
    tbEncode::Put16(r, uint16_t(maxLength));
    tbEncode::Put16(r, uint16_t(classes));
    tbEncode::Put16(r, uint16_t(chars));
    // Flags are stored ahead of mode, although mode is read first.
    r.push_back(uint8_t(flags));
    r.push_back(uint8_t(mode));
    return true;
}
// Kind byte, name, counted list of members (form id, field id, text).
bool AutoFillGroups(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    // Encoded from the inside out: members become a variable list, that list ends its group's
    // record, and the groups form the outer list. Both levels keep document order, and missing
    // names or texts become empty strings.
    std::vector<Bytes> groups;
    for (pugi::xml_node g : node.children("group")) {
        uint32_t kind = 0;
        if (!tbAttributeBlocks::ReadNumber(g, "kind", 0xFF, kind, false, message))
            return false;
        Bytes r;
        r.push_back(uint8_t(kind));
        Bytes name = tbEncode::String(g.attribute("name").value());
        r.insert(r.end(), name.begin(), name.end());
        std::vector<Bytes> members;
        for (pugi::xml_node m : g.children("member")) {
            Bytes b = tbEncode::FixedID(m.attribute("form").value());
            Bytes field = tbEncode::FixedID(m.attribute("field").value());
            Bytes text = tbEncode::String(m.attribute("text").value());
            b.insert(b.end(), field.begin(), field.end());
            b.insert(b.end(), text.begin(), text.end());
            members.push_back(b);
        }
        Bytes list = tbEncode::VarList(members, 0);
        r.insert(r.end(), list.begin(), list.end());
        groups.push_back(r);
    }
    out = tbEncode::VarList(groups, 4);
    return true;
}

// Per field: record size, group count, group numbers; size= stores another size.
bool AutoFillMembership(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> entries;
    uint32_t last = 0;
    for (pugi::xml_node e : node.children("entry")) {
        uint32_t field = 0;
        if (!tbAttributeBlocks::ReadNumber(e, "field", 0xFFFF, field, true, message))
            return false;
        // Fields must rise strictly, as keys do in Keyed; the first may be 0.
        if (!entries.empty() && field <= last)
            return tbAttributeBlocks::FailAt(e, "fields must ascend", message);
        last = field;
        std::vector<uint16_t> numbers;
        std::string text = e.attribute("groups").value();
        size_t at = 0;
        // Splits groups= at single spaces. Repeated, leading or trailing spaces yield empty words,
        // which are skipped, and an absent or empty attribute gives no numbers at all.
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!word.empty()) {
                char* stop = nullptr;
                // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "010" is 8.
                // Checking where parsing stopped rejects words with trailing characters such as
                // "3x".
                unsigned long n = std::strtoul(word.c_str(), &stop, 0);
                if (*stop != 0 || n > 0xFFFF)
                    return tbAttributeBlocks::FailAt(e, "bad group number", message);
                numbers.push_back(uint16_t(n));
            }
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        // The default size counts everything after the field number: 4 bytes of size, 2 of count
        // and 2 per group. Groups "1 0x2 3" give 6 + 2 * 3 = 12, in a record of 14 bytes. A given
        // size= changes only the stored number, not the bytes written.
        uint32_t size = 6 + 2 * uint32_t(numbers.size());
        if (!tbAttributeBlocks::ReadNumber(e, "size", 0xFFFFFFFF, size, false, message))
            return false;
        Bytes r;
        tbEncode::Put16(r, uint16_t(field));
        tbEncode::Put32(r, size);
        tbEncode::Put16(r, uint16_t(numbers.size()));
        for (uint16_t n : numbers)
            tbEncode::Put16(r, n);
        entries.push_back(r);
    }
    out = tbEncode::VarList(entries, 4);
    return true;
}
}  // namespace

// Follows the same contract as tbEFileBlocks::Encode: handled false with a true return means the
// element is not one of these kinds and out is untouched.
bool tbEditBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                          bool& handled)
{
    const std::string kind = node.name();
    handled = true;
    if (kind == "tableAttributes")
        return Keyed(node, "index", "table", TableRecord, out, message);
    if (kind == "efileLimits")
        return Keyed(node, "field", "entry", LimitRecord, out, message);
    if (kind == "autoFillGroups")
        return AutoFillGroups(node, out, message);
    if (kind == "autoFillMembership")
        return AutoFillMembership(node, out, message);
    // Just the two ids back to back, form first; this branch has no failure path.
    if (kind == "elfIds") {
        out = tbEncode::FixedID(node.attribute("form").value());
        Bytes field = tbEncode::FixedID(node.attribute("field").value());
        out.insert(out.end(), field.begin(), field.end());
        return true;
    }
    handled = false;
    return true;
}
