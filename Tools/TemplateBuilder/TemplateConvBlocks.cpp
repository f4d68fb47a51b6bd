// The converter information and map blocks.
#include "Tools/TemplateBuilder/TemplateConvBlocks.h"

#include <pugixml.hpp>

#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace tbConvBlocks {

using tbAttributeBlocks::FailAt;
using tbAttributeBlocks::ReadNumber;
using Bytes = std::vector<uint8_t>;

namespace {

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A missing attribute reads as an empty text in pugixml, so a missing ID passes through here
// without an error and reaches FixedID as an empty one.
std::string UpperID(const char* text)
{
    std::string s = text;
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A missing or empty type gives 0, the code of a field that is not mapped, so a bare <field/>
// still takes up its number. A name TypeCode does not know comes back negative and stops the
// build.
bool Type(const pugi::xml_node& node, uint8_t& out, std::string& message)
{
    std::string name = node.attribute("type").value();
    if (name.empty()) {
        out = 0;
        return true;
    }
    int code = tbAssembler::TypeCode(name);
    if (code < 0)
        return FailAt(node, "unknown value type " + name, message);
    out = uint8_t(code);
    return true;
}

// Appends one form map to out: the 8-character ID, kind, flags and the 32-bit word, then the field
// list, then the array list. Fields and arrays are gathered apart, so the two elements may be
// mixed in the XML; a field's number depends only on its place among the <field> elements. After a
// failure out may already hold the head of the map, so the caller must drop it.
bool Form(const pugi::xml_node& form, Bytes& out, std::string& message)
{
    uint32_t kind = 0, flags = 0, word = 0;
    if (!ReadNumber(form, "kind", 255, kind, true, message) || !ReadNumber(form, "flags", 255, flags, false, message) ||
        !ReadNumber(form, "word", 0xFFFFFFFFu, word, false, message))
        return false;
    Append(out, tbEncode::FixedID(UpperID(form.attribute("id").value())));
    out.push_back(uint8_t(kind));
    out.push_back(uint8_t(flags));
    tbEncode::Put32(out, word);
    std::vector<Bytes> fields;
    std::vector<Bytes> arrays;
    for (pugi::xml_node child : form.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string name = child.name();
        if (name == "field") {
            uint8_t type = 0;
            uint32_t fieldFlags = 0;
            if (!Type(child, type, message) || !ReadNumber(child, "flags", 0xFFFFFFFFu, fieldFlags, false, message))
                return false;
            // Bit 0x20000 tells that a second ID closes the record. An alt attribute sets it here,
            // and flags that already carry it without an alt still get an ID written below, so bit
            // and bytes agree.
            if (child.attribute("alt"))
                fieldFlags |= 0x20000;
            Bytes f;
            f.push_back(type);
            tbEncode::Put32(f, fieldFlags);
            Append(f, tbEncode::FixedID(UpperID(child.attribute("id").value())));
            // The link ID belongs to type 22 only and comes before the alt ID. A record is
            // therefore 13 bytes (1 + 4 + 8), 21 with one of the two IDs or 29 with both, which is
            // why the fields go into a list with offsets.
            if (type == 22)
                Append(f, tbEncode::FixedID(UpperID(child.attribute("link").value())));
            if (fieldFlags & 0x20000)
                Append(f, tbEncode::FixedID(UpperID(child.attribute("alt").value())));
            fields.push_back(std::move(f));
        } else if (name == "array") {
            uint32_t first = 0, last = 0, copies = 0, arrayFlags = 0;
            if (!ReadNumber(child, "first", 0xFFFF, first, true, message) ||
                !ReadNumber(child, "last", 0xFFFF, last, true, message) ||
                !ReadNumber(child, "copies", 0xFFFF, copies, true, message) ||
                !ReadNumber(child, "flags", 255, arrayFlags, false, message))
                return false;
            // Each array record has the same 15 bytes (three words, one flag byte, the ID), so a
            // fixed-record list is enough.
            Bytes a;
            tbEncode::Put16(a, uint16_t(first));
            tbEncode::Put16(a, uint16_t(last));
            tbEncode::Put16(a, uint16_t(copies));
            a.push_back(uint8_t(arrayFlags));
            Append(a, tbEncode::FixedID(UpperID(child.attribute("id").value())));
            arrays.push_back(std::move(a));
        } else {
            return FailAt(child, "a form map holds <field> and <array>", message);
        }
    }
    Append(out, tbEncode::VarList(fields, 1));
    Append(out, tbEncode::FixList(arrays));
    return true;
}

}  // namespace

// Every number is read and checked before the first byte is written, so a failure leaves out as it
// was. The texts vary in length, so whatever follows the source text has no fixed position and the
// order of the writes is the format.
bool EncodeInfo(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    uint32_t format = 11, kind = 0, o1 = 0, o2 = 0, o3 = 0, flags = 0, w1 = 0, w2 = 0;
    if (!ReadNumber(node, "format", 0xFFFF, format, false, message) || !ReadNumber(node, "kind", 255, kind, false, message) ||
        !ReadNumber(node, "option1", 255, o1, false, message) || !ReadNumber(node, "option2", 255, o2, false, message) ||
        !ReadNumber(node, "option3", 255, o3, false, message) ||
        !ReadNumber(node, "flags", 0xFFFFFFFFu, flags, false, message) ||
        !ReadNumber(node, "word1", 0xFFFF, w1, false, message) || !ReadNumber(node, "word2", 0xFFFF, w2, false, message))
        return false;
    tbEncode::Put16(out, uint16_t(format));
    out.push_back(uint8_t(kind));
    Append(out, tbEncode::String(node.attribute("source").value()));
    Append(out, tbEncode::String(node.attribute("description").value()));
    out.push_back(uint8_t(o1));
    out.push_back(uint8_t(o2));
    out.push_back(uint8_t(o3));
    Append(out, tbEncode::String(node.attribute("converter").value()));
    tbEncode::Put32(out, flags);
    Append(out, tbEncode::String(node.attribute("text4").value()));
    Append(out, tbEncode::String(node.attribute("text5").value()));
    tbEncode::Put16(out, uint16_t(w1));
    tbEncode::Put16(out, uint16_t(w2));
    return true;
}

// Unlike EncodeInfo, this replaces out. The id is set before the forms are read, so it means
// nothing when the result is false.
bool EncodeMaps(const pugi::xml_node& node, Bytes& out, uint16_t& id, std::string& message)
{
    uint32_t set = 0, wide = 0;
    if (!ReadNumber(node, "set", 1, set, false, message) || !ReadNumber(node, "wide", 1, wide, false, message))
        return false;
    std::string half = node.attribute("half").value();
    if (!half.empty() && half != "first" && half != "second")
        return FailAt(node, "half is first or second", message);
    // A missing half counts as the first: set="1" alone gives 3221, and with half="second" it
    // gives 3216. As set is at most 1, the two ranges cannot meet.
    id = uint16_t((half == "second" ? 3215 : 3220) + set);
    std::vector<Bytes> forms;
    for (pugi::xml_node form : node.children()) {
        if (form.type() != pugi::node_element)
            continue;
        if (std::string(form.name()) != "form")
            return FailAt(form, "a form-set map holds <form>", message);
        Bytes f;
        if (!Form(form, f, message))
            return false;
        forms.push_back(std::move(f));
    }
    out = tbEncode::VarList(forms, 4, false, wide != 0);
    return true;
}

}  // namespace tbConvBlocks
