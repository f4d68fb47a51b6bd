// Reading the XML description and encoding the attribute blocks.
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateDiagnostics.h"
#include "Tools/TemplateBuilder/TemplateGridBlocks.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateEditBlocks.h"
#include "Tools/TemplateBuilder/TemplateEFileBlocks.h"
#include "Tools/TemplateBuilder/TemplateLetterBlocks.h"
#include "Tools/TemplateBuilder/TemplateImage.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"
#include "System/XML/src/XmlDepth.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tbEncode {

// With swap the high byte goes first, so 0x1234 becomes 12 34; without it the bytes are 34 12. The
// bytes are always appended, so callers build a record by a row of calls in field order.
void Put16(Bytes& out, uint16_t v, bool swap)
{
    if (swap) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    } else {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
}

// Shifts the wanted byte down to the low end and lets the cast drop the rest. Without swap
// 0x01020304 is written 04 03 02 01, with swap 01 02 03 04.
void Put32(Bytes& out, uint32_t v, bool swap)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(swap ? v >> (24 - 8 * i) : v >> (8 * i)));
}

// A string carries its own length, so strings can follow one another without an offset table. The
// characters are copied as they are and no terminating zero is written.
Bytes String(const std::string& text)
{
    Bytes out;
    // The length byte 255 is kept as the marker for the long form, so a text of exactly 255
    // characters already needs it. A text of 300 characters starts with 255, then the 16-bit value
    // 300.
    if (text.size() < 255) {
        out.push_back(uint8_t(text.size()));
    } else {
        out.push_back(255);
        Put16(out, uint16_t(text.size()));
    }
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Starts from eight blanks and overlays the id, so the result is always 8 bytes. "W2" gives two
// letters and six blanks, a longer id is cut after its eighth character and an empty one stays all
// blanks.
Bytes FixedID(const std::string& id)
{
    Bytes out(8, ' ');
    for (size_t i = 0; i < id.size() && i < 8; ++i)
        out[i] = uint8_t(id[i]);
    return out;
}

// Builds a count word, an optional offset table and the elements back to back. Kind 0 has no
// table, so its elements must show their own length. Kinds 1 and 2 hold 16-bit and 32-bit offsets,
// kind 3 packs an offset with a key, and kind 4 takes its width from wide. Only the count and the
// table follow swap; the elements arrive already encoded.
Bytes VarList(const std::vector<Bytes>& elements, int kind, bool swap, bool wide, const std::vector<uint16_t>& keys)
{
    Bytes out;
    uint16_t count = uint16_t(elements.size());
    Put16(out, count, swap);
    int width = 0;
    if (kind == 1 || (kind == 4 && !wide))
        width = 2;
    else if (kind == 2 || kind == 3 || kind == 4)
        width = 4;
    if (count == 0)
        width = kind == 4 ? 0 : width;
    // Offsets count from the start of the list, so the first must skip the count word and the
    // table itself. Two elements of 3 and 5 bytes with 16-bit offsets start at 2 + 2 * 2 = 6 and
    // at 9, and the list ends at 14.
    uint32_t offset = 2 + uint32_t(width) * count;
    for (size_t i = 0; i < elements.size() && width != 0; ++i) {
        if (width == 2) {
            Put16(out, uint16_t(offset), swap);
        } else if (kind == 3) {
            // The offset takes the upper half of the word and the key the lower. A single element
            // starts at 2 + 4 = 6, so with key 7 its word is 0x00060007. An element beyond the end
            // of keys gets key 0.
            uint16_t key = i < keys.size() ? keys[i] : 0;
            Put32(out, (uint32_t(offset) << 16) | key, swap);
        } else {
            Put32(out, offset, swap);
        }
        // Must follow the write above, because the table holds where each element starts, not
        // where it ends.
        offset += uint32_t(elements[i].size());
    }
    for (const Bytes& e : elements)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

// Only the number of records is stored, not their size, so whoever reads the list has to know the
// record layout. No records give just a zero count word.
Bytes FixList(const std::vector<Bytes>& records, bool swap)
{
    Bytes out;
    Put16(out, uint16_t(records.size()), swap);
    for (const Bytes& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Kind 0 is enough here because every string begins with its length. A reader reaches the n-th
// string by stepping over the ones before it.
Bytes StringList(const std::vector<std::string>& strings)
{
    std::vector<Bytes> elements;
    for (const std::string& s : strings)
        elements.push_back(String(s));
    return VarList(elements, 0);
}

// Collects two digits per byte, the first one being the high half. On a bad character or a digit
// left over, ok is false and the result holds the bytes finished so far, so callers must look at
// ok before using it.
Bytes FromHex(const std::string& hex, bool& ok)
{
    Bytes out;
    ok = true;
    // Holds the first digit of a byte while its partner is awaited, with -1 for none. White space
    // does not reset it, so "1 2" reads as the one byte 0x12.
    int nibble = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ' || c == '\n' || c == '\t' || c == '\r')
            continue;
        else {
            ok = false;
            return out;
        }
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(uint8_t(nibble * 16 + v));
            nibble = -1;
        }
    }
    // A digit still waiting means an odd number of digits, which is refused rather than padded
    // with a zero.
    if (nibble >= 0)
        ok = false;
    return out;
}

}  // namespace tbEncode

namespace {

using tbEncode::Bytes;

// Turns one XML element into the bytes of one block. Its methods return false on a mistake and
// leave the text in message, which the caller has to copy out, so a failure travels up by plain
// returns.
struct Reader {
    std::string message;

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, message);
    }

    // Binds the shared reader to this object's message and makes the attribute required unless
    // told otherwise. For an optional one the caller sets out to the default beforehand, because
    // an absent attribute leaves it unchanged.
    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out, bool required = true)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, required, message);
    }

    // An entry's 16-bit field key into e; the fields of a block must ascend.
    bool FieldKey(const pugi::xml_node& entry, bool first, uint32_t& last, Bytes& e)
    {
        uint32_t field = 0;
        if (!Number(entry, "field", 0xFFFF, field))
            return false;
        // The first entry is exempt because last starts at 0 and field 0 is a valid key. The
        // comparison includes equality, so 3 followed by 3 is refused just like 3 followed by 2.
        if (!first && field <= last)
            return Fail(entry, "fields must ascend");
        last = field;
        tbEncode::Put16(e, uint16_t(field));
        return true;
    }

    // Replaces out instead of appending to it. After a failure out may hold the leading bytes of
    // the text.
    bool Hex(const pugi::xml_node& node, const char* text, Bytes& out)
    {
        bool ok = false;
        out = tbEncode::FromHex(text, ok);
        return ok || Fail(node, "bad hex bytes");
    }

    // The <s> and <hex> children of node as list elements.
    bool Elements(const pugi::xml_node& node, std::vector<Bytes>& out, std::vector<uint16_t>* keys = nullptr)
    {
        for (pugi::xml_node child : node.children()) {
            // Comments and loose text between the elements are passed over; an element of another
            // name is an error further down.
            if (child.type() != pugi::node_element)
                continue;
            std::string name = child.name();
            if (name == "s") {
                out.push_back(tbEncode::String(child.text().get()));
            } else if (name == "hex") {
                Bytes b;
                if (!Hex(child, child.text().get(), b))
                    return false;
                out.push_back(b);
            } else {
                return Fail(child, "unexpected element");
            }
            // One key is pushed per element, 0 when none is given, so that keys and out stay in
            // step and keys[i] belongs to out[i]. VarList relies on this for kind 3.
            if (keys) {
                uint32_t key = 0;
                if (!Number(child, "key", 0xFFFF, key, false))
                    return false;
                keys->push_back(uint16_t(key));
            }
        }
        return true;
    }

    // Takes the direct <s> children in document order and passes over everything else. An empty
    // <s/> still yields an empty string and so keeps its place in the list.
    std::vector<std::string> Strings(const pugi::xml_node& node)
    {
        std::vector<std::string> out;
        for (pugi::xml_node s : node.children("s"))
            out.push_back(s.text().get());
        return out;
    }

    // Gives 16 bytes, the form id and then the field id. An absent attribute reads as an empty
    // text and becomes eight blanks.
    Bytes Address(const pugi::xml_node& node)
    {
        Bytes out = tbEncode::FixedID(node.attribute("form").value());
        Bytes field = tbEncode::FixedID(node.attribute("field").value());
        out.insert(out.end(), field.begin(), field.end());
        return out;
    }

    // The id-section strings of a form or form-set header, by index.
    bool Header(const pugi::xml_node& node, bool form, Bytes& out)
    {
        std::vector<std::string> s;
        // The fallback stands in only for an absent attribute. One that is present but empty stays
        // empty, so flags="" writes an empty string while leaving flags out writes "0".
        auto text = [&](const char* name, const char* fallback = "") {
            pugi::xml_attribute a = node.attribute(name);
            return std::string(a ? a.value() : fallback);
        };
        if (form) {
            // The position in this list is the index of the string, so a new entry in the middle
            // would move all later ones. Index 12 has two spellings, and idField wins over
            // string12 when both are given. The version sits at index 16.
            s = {text("form"), text("set"), text("number"), text("setNumber"), text("flags", "0"),
                 text("copyType", "0"), text("sname"), text("lname"), text("description"), text("number9"),
                 text("maxCopies", "0"), text("string11"),
                 node.attribute("idField") ? text("idField") : text("string12"), text("string13"),
                 text("string14"), text("string15"),
                 text("version", "2007.5")};
            // The strings after the version are written only on demand. Giving option18 forces the
            // print string at index 17, empty if need be, so that option18 itself lands at index
            // 18.
            if (node.attribute("print") || node.attribute("option18"))
                s.push_back(text("print"));
            if (node.attribute("option18"))
                s.push_back(text("option18"));
        } else {
            // A form set has its own order, with lname before sname, the reverse of a form. The
            // constant empty string holds index 4 so that lname stays at index 5.
            s = {text("set"), text("number"), text("flags", "0"), text("string3"), "", text("lname"), text("sname"),
                 text("version", "2007.5")};
        }
        out = tbEncode::StringList(s);
        return true;
    }

    // Attribute 2110: a version word, five offsets, then the five lists.
    bool TabOrder(const pugi::xml_node& node, Bytes& out)
    {
        uint32_t version = 1;
        if (!Number(node, "version", 0xFFFF, version, false))
            return false;
        std::vector<Bytes> order, tables, fields, arrayed, tableFields;
        // One row per kind of record: the element name, its attributes in the order they are
        // written, and the list they go to. Every attribute is a required 16-bit number, so entry
        // and map records take 4 bytes, arrayed and tableField records 6.
        struct RecordKind {
            const char* name;
            std::vector<const char*> attrs;
            std::vector<Bytes>* into;
        } kinds[] = {{"entry", {"field", "table"}, &order},
                     {"map", {"field", "pos"}, &fields},
                     {"arrayed", {"field", "array", "pos"}, &arrayed},
                     {"tableField", {"field", "first", "second"}, &tableFields}};
        for (const RecordKind& kind : kinds)
            for (pugi::xml_node e : node.children(kind.name)) {
                Bytes r;
                for (const char* a : kind.attrs) {
                    uint32_t v = 0;
                    if (!Number(e, a, 0xFFFF, v))
                        return false;
                    tbEncode::Put16(r, uint16_t(v));
                }
                kind.into->push_back(r);
            }
        // These do not fit the table of kinds above because their length varies: a value word, 0
        // when absent, followed by a counted list of the field numbers in the element's text.
        for (pugi::xml_node t : node.children("tableOrder")) {
            uint32_t value = 0;
            if (!Number(t, "value", 0xFFFF, value, false))
                return false;
            Bytes r;
            tbEncode::Put16(r, uint16_t(value));
            std::vector<Bytes> entries;
            std::istringstream in(t.text().get());
            unsigned long f;
            while (in >> f) {
                Bytes e;
                tbEncode::Put16(e, uint16_t(f));
                entries.push_back(e);
            }
            Bytes list = tbEncode::FixList(entries);
            r.insert(r.end(), list.begin(), list.end());
            tables.push_back(r);
        }
        // The order here is the order in the block, and it differs from the order in which the
        // lists were read. Only the tables need an offset table of their own, since their entries
        // differ in length.
        Bytes lists[5] = {tbEncode::FixList(order), tbEncode::VarList(tables, 1), tbEncode::FixList(fields),
                          tbEncode::FixList(arrayed), tbEncode::FixList(tableFields)};
        out.clear();
        tbEncode::Put16(out, uint16_t(version));
        // The first list follows the version word and five offset words, 2 + 5 * 2 = 12 bytes. If
        // all lists are empty, each is a bare 2-byte count, the offsets are 12, 14, 16, 18 and 20,
        // and the block has 22 bytes.
        uint32_t offset = 12;
        for (const Bytes& l : lists) {
            tbEncode::Put16(out, uint16_t(offset));
            offset += uint32_t(l.size());
        }
        for (const Bytes& l : lists)
            out.insert(out.end(), l.begin(), l.end());
        return true;
    }

    // One attribute block.
    bool Block(const pugi::xml_node& node, Bytes& out)
    {
        // The element name selects the encoding. The kinds handled here are tried first, then the
        // element is offered to the other encoders in turn, so a name matched here never reaches
        // them.
        std::string kind = node.name();
        // Read ahead of the choice of kind, so a swap other than 0 or 1 is an error on every
        // block. Of the kinds encoded in this method, only list, fixed and fields pass it on.
        uint32_t swap = 0;
        if (!Number(node, "swap", 1, swap, false))
            return false;
        if (kind == "formSection" || kind == "formSetSection" || kind == "strings") {
            // The prefix is raw bytes put ahead of the list's count word. Without the attribute it
            // stays empty and the block starts with the count.
            Bytes prefix;
            if (node.attribute("prefix") && !Hex(node, node.attribute("prefix").value(), prefix))
                return false;
            out = prefix;
            Bytes list = tbEncode::StringList(Strings(node));
            out.insert(out.end(), list.begin(), list.end());
            return true;
        }
        if (kind == "list") {
            uint32_t listKind = 0, wide = 0;
            // The kind must be given and may be 0 to 4, the values VarList tells apart.
            if (!Number(node, "kind", 4, listKind) || !Number(node, "wide", 1, wide, false))
                return false;
            std::vector<Bytes> elements;
            std::vector<uint16_t> keys;
            if (!Elements(node, elements, &keys))
                return false;
            // The keys are collected for every kind but reach the output only with kind 3.
            out = tbEncode::VarList(elements, int(listKind), swap != 0, wide != 0, keys);
            return true;
        }
        if (kind == "fixed") {
            // Each <rec> is written exactly as its hex text says, with no padding, so the
            // description itself has to give every record the full length.
            std::vector<Bytes> records;
            for (pugi::xml_node rec : node.children("rec")) {
                Bytes b;
                if (!Hex(rec, rec.text().get(), b))
                    return false;
                records.push_back(b);
            }
            out = tbEncode::FixList(records, swap != 0);
            return true;
        }
        if (kind == "fieldStrings" || kind == "fieldRecords" || kind == "fieldStringLists") {
            // Applies to fieldStrings and fieldStringLists, where 16-bit offsets are the default.
            // For fieldRecords the value is still checked but has no effect, because those are
            // written without an offset table.
            uint32_t listKind = 1;
            if (!Number(node, "kind", 4, listKind, false))
                return false;
            std::vector<Bytes> entries;
            uint32_t last = 0;
            for (pugi::xml_node entry : node.children("entry")) {
                Bytes e;
                // Writes the key into e, so the body can simply be added behind it.
                // entries.empty() tells the check whether there is an earlier field to compare
                // with.
                if (!FieldKey(entry, entries.empty(), last, e))
                    return false;
                Bytes body;
                if (kind == "fieldStrings")
                    body = tbEncode::String(entry.text().get());
                else if (kind == "fieldStringLists")
                    body = tbEncode::StringList(Strings(entry));
                else if (!Hex(entry, entry.text().get(), body))
                    return false;
                // The key is part of the element. A fieldStrings entry with the text "AB" takes 2
                // bytes for the key, 1 for the length and 2 for the characters, 5 in all.
                e.insert(e.end(), body.begin(), body.end());
                entries.push_back(e);
            }
            out = kind == "fieldRecords" ? tbEncode::FixList(entries) : tbEncode::VarList(entries, int(listKind));
            return true;
        }
        if (kind == "fieldLinks") {
            // Per field: the linked form id and the set id, 8 characters each.
            std::vector<Bytes> entries;
            uint32_t last = 0;
            for (pugi::xml_node entry : node.children("entry")) {
                Bytes e;
                if (!FieldKey(entry, entries.empty(), last, e))
                    return false;
                // The order of the names is the order in the record, which comes to 2 + 8 + 8 = 18
                // bytes. An entry without a set gets eight blanks there, so the records keep one
                // size.
                for (const char* name : {"form", "set"}) {
                    Bytes id = tbEncode::FixedID(entry.attribute(name).value());
                    e.insert(e.end(), id.begin(), id.end());
                }
                entries.push_back(e);
            }
            out = tbEncode::FixList(entries);
            return true;
        }
        if (kind == "categories") {
            // Version 1, the sort kind, then (name, word, form ids) per category.
            uint32_t sort = 0;
            if (!Number(node, "sort", 0xFFFF, sort, false))
                return false;
            out.clear();
            tbEncode::Put16(out, 1);
            tbEncode::Put16(out, uint16_t(sort));
            std::vector<Bytes> elements;
            for (pugi::xml_node category : node.children("category")) {
                uint32_t word = 0;
                if (!Number(category, "word", 0xFFFF, word, false))
                    return false;
                // A category has no total length: the name has its length byte, the word is fixed
                // and the ids have a count. A name of 4 characters with two forms takes 5 + 2 + 2
                // + 16 = 25 bytes.
                Bytes e = tbEncode::String(category.attribute("name").value());
                tbEncode::Put16(e, uint16_t(word));
                std::vector<Bytes> ids;
                for (pugi::xml_node form : category.children("form"))
                    ids.push_back(tbEncode::FixedID(form.text().get()));
                Bytes list = tbEncode::FixList(ids);
                e.insert(e.end(), list.begin(), list.end());
                elements.push_back(e);
            }
            // Kind 0, so the categories are reached by stepping through them in order. The list
            // begins 4 bytes into the block, behind the version and sort words.
            Bytes list = tbEncode::VarList(elements, 0);
            out.insert(out.end(), list.begin(), list.end());
            return true;
        }
        if (kind == "statementTables") {
            // Per table, in table order: label, link field id, a third string, the one-row mark.
            std::vector<Bytes> entries;
            // A table without attributes still gets its entry of four strings, because the
            // position in the list is what ties an entry to its table. The one-row mark is the
            // text "0" when absent; the other three are then empty.
            for (pugi::xml_node table : node.children("table"))
                entries.push_back(tbEncode::StringList({table.attribute("label").value(), table.attribute("link").value(),
                                                        table.attribute("third").value(),
                                                        table.attribute("oneRow").as_string("0")}));
            out = tbEncode::VarList(entries, 0);
            return true;
        }
        if (kind == "formmlFieldMap" || kind == "formmlHiddenFieldMap") {
            // One entry per field: a version byte, the texts its version has, the flag from the last version.
            const bool hidden = kind == "formmlHiddenFieldMap";
            std::vector<Bytes> entries;
            uint32_t last = 0;
            for (pugi::xml_node entry : node.children("entry")) {
                // An entry without a version gets the newest layout, 4 for the hidden map and 5
                // for the other.
                uint32_t version = hidden ? 4 : 5, flag = 0;
                if (!Number(entry, "version", hidden ? 4 : 5, version, false) ||
                    !Number(entry, "flag", 0xFFFF, flag, false))
                    return false;
                Bytes e;
                // Hidden entries have no field number. They name themselves by the id text written
                // first, so the rule of ascending fields does not apply to them.
                if (!hidden && !FieldKey(entry, entries.empty(), last, e))
                    return false;
                e.push_back(uint8_t(version));
                std::vector<const char*> names;
                if (hidden)
                    names.push_back("id");
                names.insert(names.end(), {"cid", "table", "mapped"});
                // The hidden map reaches each addition one version earlier. With lead 3, version 3
                // adds fixed, version 4 adds type and version 5 adds the flag; with lead 2 the
                // same steps come at versions 2, 3 and 4.
                const uint32_t lead = hidden ? 2 : 3;
                if (version >= lead)
                    names.push_back("fixed");
                if (version >= lead + 1)
                    names.push_back("type");
                // The names were gathered in layout order, and an absent attribute is written as
                // an empty string so that the texts after it keep their places.
                for (const char* name : names) {
                    Bytes t = tbEncode::String(entry.attribute(name).value());
                    e.insert(e.end(), t.begin(), t.end());
                }
                // A flag given on an older version is checked for its range but not written.
                if (version >= lead + 2)
                    tbEncode::Put16(e, uint16_t(flag));
                entries.push_back(e);
            }
            out = tbEncode::VarList(entries, 4);
            return true;
        }
        if (kind == "explanations") {
            std::vector<Bytes> entries;
            uint32_t last = 0;
            for (pugi::xml_node entry : node.children("entry")) {
                Bytes e;
                if (!FieldKey(entry, entries.empty(), last, e))
                    return false;
                // Four zero bytes stand between the key and the ids. With them every record is 2 +
                // 4 + 3 * 8 = 30 bytes.
                e.insert(e.end(), 4, 0);
                for (const char* name : {"form", "table", "fieldId"}) {
                    Bytes id = tbEncode::FixedID(entry.attribute(name).value());
                    e.insert(e.end(), id.begin(), id.end());
                }
                entries.push_back(e);
            }
            out = tbEncode::FixList(entries);
            return true;
        }
        if (kind == "words") {
            std::istringstream in(node.text().get());
            std::string word;
            while (in >> word) {
                char* end = nullptr;
                // Base 0 takes decimal, 0x and leading-zero octal, so "010" is 8. Anything left
                // after the number fails the check on end, and a number too large for unsigned
                // long comes back as its maximum and fails the range check.
                unsigned long v = std::strtoul(word.c_str(), &end, 0);
                if (*end != 0 || v > 0xFFFF)
                    return Fail(node, "bad word " + word);
                tbEncode::Put16(out, uint16_t(v));
            }
            return true;
        }
        if (kind == "aliasMap") {
            // The block is two counted lists, one of 11-byte form records (id, flags, word) and
            // one of 5-byte field records (form index, number, flags).
            std::vector<Bytes> forms, fields;
            for (pugi::xml_node form : node.children("form")) {
                uint32_t flags = 0, word = 0;
                if (!Number(form, "flags", 0xFF, flags, false) || !Number(form, "word", 0xFFFF, word, false))
                    return false;
                Bytes r = tbEncode::FixedID(form.attribute("id").value());
                r.push_back(uint8_t(flags));
                tbEncode::Put16(r, uint16_t(word));
                forms.push_back(r);
            }
            for (pugi::xml_node field : node.children("field")) {
                // 65535 is what gets written for form="none". Any other text has to be a number,
                // and leaving the attribute out is an error, so a field without a form must say
                // so.
                uint32_t formIndex = 65535, number = 0, flags = 0;
                if (std::string(field.attribute("form").value()) != "none" &&
                    !Number(field, "form", 0xFFFF, formIndex))
                    return false;
                if (!Number(field, "field", 0xFFFF, number) || !Number(field, "flags", 0xFF, flags, false))
                    return false;
                Bytes r;
                tbEncode::Put16(r, uint16_t(formIndex));
                tbEncode::Put16(r, uint16_t(number));
                r.push_back(uint8_t(flags));
                fields.push_back(r);
            }
            out = tbEncode::FixList(forms);
            // No offset leads to the second list. It starts right behind the first, which for
            // three forms is at 2 + 3 * 11 = 35.
            Bytes f = tbEncode::FixList(fields);
            out.insert(out.end(), f.begin(), f.end());
            return true;
        }
        if (kind == "compressed" || kind == "mefElementTypes" || kind == "mefMapping") {
            // The element-types and mapping texts may be written as the document itself, inside the element.
            std::string text = node.text().get();
            const pugi::xml_node inner =
                node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
            // For the two document kinds the first child element replaces the plain text. A
            // compressed block keeps its text even if it has a child element.
            if (kind != "compressed" && inner) {
                std::ostringstream document;
                // Raw format adds no indentation or line breaks of its own, so the layout of the
                // description does not get into the compressed text.
                inner.print(document, "", pugi::format_raw);
                text = document.str();
            }
            zpError e = tbEncode::Compressed(text, out);
            return e.IsOK() || Fail(node, "compression failed with error " + std::to_string(e.GetCode()));
        }
        if (kind == "compressedList") {
            std::vector<Bytes> elements;
            for (pugi::xml_node text : node.children("text")) {
                // A text may be written as the document itself, inside the element.
                std::string content = text.text().get();
                const pugi::xml_node inner =
                    text.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
                if (inner) {
                    std::ostringstream document;
                    inner.print(document, "", pugi::format_raw);
                    content = document.str();
                }
                Bytes b;
                // Each text is compressed by itself, so one can be unpacked without the others.
                // The first failure ends the whole block and is reported at its <text> element.
                zpError e = tbEncode::Compressed(content, b);
                if (e.IsError())
                    return Fail(text, "compression failed with error " + std::to_string(e.GetCode()));
                elements.push_back(b);
            }
            out = tbEncode::VarList(elements, 0);
            return true;
        }
        if (kind == "address") {
            out = Address(node);
            // The test is for the attribute, not for its content: text="" adds a string of length
            // 0, while no attribute leaves the bare 16 bytes.
            if (node.attribute("text")) {
                Bytes t = tbEncode::String(node.attribute("text").value());
                out.insert(out.end(), t.begin(), t.end());
            }
            return true;
        }
        if (kind == "addressList" || kind == "namedAddresses") {
            std::vector<Bytes> records;
            for (pugi::xml_node a : node.children("address")) {
                Bytes r = Address(a);
                if (kind == "namedAddresses") {
                    Bytes t = tbEncode::String(a.attribute("name").value());
                    r.insert(r.end(), t.begin(), t.end());
                }
                records.push_back(r);
            }
            // Plain addresses are 16 bytes each and fit a fixed list. A name makes the length
            // vary, so those go into a list whose elements end where their string ends.
            out = kind == "addressList" ? tbEncode::FixList(records) : tbEncode::VarList(records, 0);
            return true;
        }
        if (kind == "form" || kind == "formSet")
            return Header(node, kind == "form", out);
        if (kind == "fields") {
            std::vector<Bytes> records;
            for (pugi::xml_node f : node.children("field")) {
                uint32_t fieldKind = 0, format = 0, flags = 0;
                // flags may use all 32 bits, unlike the one-byte kind and format. Only kind is
                // required here.
                if (!Number(f, "kind", 0xFF, fieldKind) || !Number(f, "format", 0xFF, format, false) ||
                    !Number(f, "flags", 0xFFFFFFFFu, flags, false))
                    return false;
                // Named flag bits, or-ed into flags.
                static const struct {
                    const char* name;
                    uint32_t bit;
                } kNamedFlags[] = {{"century", 0x10},  {"arrayed", 0x40}, {"itemize", 0x80},
                                   {"pickList", 0x100}, {"hidden", 0x200}};
                // A named flag can add its bit but not remove it. flags="0x1" with hidden="1"
                // gives 0x201, whereas flags="0x200" with hidden="0" stays 0x200.
                for (const auto& named : kNamedFlags) {
                    uint32_t on = 0;
                    if (!Number(f, named.name, 1, on, false))
                        return false;
                    if (on != 0)
                        flags |= named.bit;
                }
                // Checked by hand because an absent id would otherwise pass through FixedID as
                // eight blanks.
                if (!f.attribute("id"))
                    return Fail(f, "missing attribute id");
                Bytes r = tbEncode::FixedID(f.attribute("id").value());
                r.push_back(uint8_t(fieldKind));
                r.push_back(uint8_t(format));
                // The flags follow the same swap as the list's count word. The record is 8 + 1 + 1
                // + 4 = 14 bytes.
                tbEncode::Put32(r, flags, swap != 0);
                records.push_back(r);
            }
            out = tbEncode::FixList(records, swap != 0);
            return true;
        }
        if (kind == "tables") {
            std::vector<Bytes> records;
            for (pugi::xml_node t : node.children("table")) {
                uint32_t first = 0, last = 0, rows = 0;
                if (!Number(t, "first", 0xFFFF, first) || !Number(t, "last", 0xFFFF, last) ||
                    !Number(t, "rows", 0xFFFF, rows))
                    return false;
                std::string label = t.attribute("label").value();
                // The label fills a single byte of the record, and the length is counted in bytes.
                // A character that takes two bytes in UTF-8 is therefore refused as well.
                if (label.size() != 1)
                    return Fail(t, "label must be one character");
                // The record is the id, three words for first, last and rows, the label and the
                // flags, 8 + 6 + 1 + 1 = 16 bytes.
                Bytes r = tbEncode::FixedID(t.attribute("id").value());
                tbEncode::Put16(r, uint16_t(first));
                tbEncode::Put16(r, uint16_t(last));
                tbEncode::Put16(r, uint16_t(rows));
                uint32_t flags = 0;
                if (!Number(t, "flags", 0xFF, flags, false))
                    return false;
                r.push_back(uint8_t(label[0]));
                r.push_back(uint8_t(flags));
                records.push_back(r);
            }
            out = tbEncode::FixList(records);
            return true;
        }
        if (kind == "limits") {
            std::vector<Bytes> records;
            uint32_t last = 0;
            for (pugi::xml_node e : node.children("entry")) {
                uint32_t field = 0, maxLength = 0;
                if (!Number(e, "field", 0xFFFF, field) || !Number(e, "maxLength", 0xFFFF, maxLength, false))
                    return false;
                // The same rule as in FieldKey, repeated here because the record is put together
                // only after all its values are known.
                if (!records.empty() && field <= last)
                    return Fail(e, "fields must ascend");
                last = field;
                // Records which limits were given, so that a limit of 0 differs from no limit.
                // lower="0" with maxLength="9" sets 1 and 4, giving 5, and upper is written as 0
                // without its bit.
                uint16_t bits = 0;
                int32_t lower = 0, upper = 0;
                if (e.attribute("lower")) {
                    lower = e.attribute("lower").as_int();
                    bits |= 1;
                }
                if (e.attribute("upper")) {
                    upper = e.attribute("upper").as_int();
                    bits |= 2;
                }
                if (e.attribute("maxLength"))
                    bits |= 4;
                Bytes r;
                tbEncode::Put16(r, uint16_t(field));
                // The limits are signed; the cast keeps their bits, so -1 is written as
                // 0xFFFFFFFF.
                tbEncode::Put32(r, uint32_t(lower));
                tbEncode::Put32(r, uint32_t(upper));
                tbEncode::Put16(r, uint16_t(maxLength));
                tbEncode::Put16(r, bits);
                records.push_back(r);
            }
            out = tbEncode::FixList(records);
            return true;
        }
        if (kind == "pickLists") {
            std::vector<Bytes> entries;
            uint32_t last = 0;
            for (pugi::xml_node e : node.children("entry")) {
                uint32_t field = 0, flag = 0, style = 0;
                if (!Number(e, "field", 0xFFFF, field) || !Number(e, "flag", 1, flag, false) ||
                    !Number(e, "style", 0xFF, style, false))
                    return false;
                if (!entries.empty() && field <= last)
                    return Fail(e, "fields must ascend");
                last = field;
                std::vector<Bytes> choices;
                for (pugi::xml_node c : e.children("choice")) {
                    // A choice is two strings in a row, the value and then the text shown by the
                    // attribute of that name. Both carry their lengths, so the choices need no
                    // offsets.
                    Bytes b = tbEncode::String(c.attribute("value").value());
                    Bytes t = tbEncode::String(c.attribute("text").value());
                    b.insert(b.end(), t.begin(), t.end());
                    choices.push_back(b);
                }
                // The style is shifted before the flag is or-ed in. Style 3 with flag 1 makes
                // 0x0301; without either attribute the style becomes 1 and the word is 0x0100.
                Bytes r;
                tbEncode::Put16(r, uint16_t(field));
                // The header word: style in the high byte, the flag in the low bit (never 1..255).
                tbEncode::Put16(r, uint16_t((style ? style : 1) << 8 | flag));
                Bytes list = tbEncode::VarList(choices, 0);
                r.insert(r.end(), list.begin(), list.end());
                entries.push_back(r);
            }
            // Entries differ in length with their choices, so the outer list has 16-bit offsets
            // while the choices inside each entry have none.
            out = tbEncode::VarList(entries, 1);
            return true;
        }
        if (kind == "tabOrder")
            return TabOrder(node, out);
        if (kind == "bytes") {
            // A size asks for a run of equal bytes, zero unless fill is given, and the element's
            // text is then not read. Without a size the text is taken as hex.
            if (node.attribute("size")) {
                uint32_t size = 0, fill = 0;
                if (!Number(node, "size", 0x7FFFFFFF, size) || !Number(node, "fill", 0xFF, fill, false))
                    return false;
                out.assign(size, uint8_t(fill));
                return true;
            }
            return Hex(node, node.text().get(), out);
        }
        // Each encoder below sets handled when the element is its own. A false return means a
        // mistake with message already filled in, so it has to be tested before handled; trying
        // the next encoder after a failure would lose that message.
        bool handled = false;
        if (!tbAttributeBlocks::Encode(node, out, message, handled))
            return false;
        if (handled)
            return true;
        if (!tbEditBlocks::Encode(node, out, message, handled))
            return false;
        if (handled)
            return true;
        if (!tbEFileBlocks::Encode(node, out, message, handled))
            return false;
        if (handled)
            return true;
        if (!tbGridBlocks::Encode(node, out, message, handled))
            return false;
        if (handled)
            return true;
        if (!tbLetterBlocks::Encode(node, out, message, handled))
            return false;
        if (handled)
            return true;
        if (!tbImportBlocks::Encode(node, out, message, handled))
            return false;
        if (handled)
            return true;
        if (!tbAssembler::EncodeBlock(node, out, message, handled))
            return false;
        if (handled)
            return true;
        // Reached only when no encoder has claimed the element, so a misspelt name ends here.
        return Fail(node, "unknown block kind");
    }
};

}  // namespace

// Works in passes: the homes are read first, while help and code elements are put aside, then help
// is compiled and code last. Everything is gathered in local lists and handed to the members at
// the very end, so a failed load leaves the builder as it was. A second successful load adds to
// the resources and programs and replaces the byte order.
bool TemplateBuilder::LoadXml(const std::string& xml, std::string& message)
{
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        message = std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                  std::to_string(parsed.offset);
        return false;
    }
    // Tested once, before the rest of the function starts to walk the tree.
    if (XmlNestsTooDeep(doc)) {
        message = std::string("not well-formed XML: ") + kXmlTooDeepText;
        return false;
    }
    Reader reader;
    pugi::xml_node root = doc.child("template");
    if (!root) {
        message = "the root element must be <template>";
        return false;
    }
    uint32_t order = 0;
    if (!reader.Number(root, "byteOrder", 1, order, false)) {
        message = reader.message;
        return false;
    }
    std::vector<TemplateResource> resources;
    // A resource is known by id and group together, so the same id may appear in several groups.
    // The search covers what this load has gathered so far.
    auto taken = [&resources](uint16_t id, uint16_t group) {
        for (const TemplateResource& other : resources)
            if (other.id == id && other.group == group)
                return true;
        return false;
    };
    // Compiled code is assembled once every form's fields are known.
    struct PendingCode {
        // These are handles into doc, not copies, and may be used only while doc exists. Both
        // lists of postponed elements are worked off before this function returns.
        pugi::xml_node node, home;
        uint16_t group;
    };
    std::vector<PendingCode> code;
    std::vector<pugi::xml_node> helpSections;
    // The group of the first home that has a <formSet>, or 0 if none has. The compiled help and
    // the dependency tree are filed under it.
    uint16_t formSetGroup = 0;
    bool haveFormSetGroup = false;
    for (pugi::xml_node home : root.children()) {
        if (home.type() != pugi::node_element)
            continue;
        uint32_t group = 0;
        // Help needs the form set's group, which a later home may supply, so it waits until all
        // homes have been read.
        if (std::string(home.name()) == "help") {
            helpSections.push_back(home);
            continue;
        }
        if (std::string(home.name()) != "home") {
            message = std::string("<") + home.name() + "> where <home> was expected";
            return false;
        }
        if (!reader.Number(home, "group", 0xFFFF, group)) {
            message = reader.message;
            return false;
        }
        if (home.child("formSet") && !haveFormSetGroup) {
            formSetGroup = uint16_t(group);
            haveFormSetGroup = true;
        }
        for (pugi::xml_node block : home.children()) {
            if (block.type() != pugi::node_element)
                continue;
            if (std::string(block.name()) == "calc" || std::string(block.name()) == "xmlconvCode" || std::string(block.name()) == "convCode" ||
                std::string(block.name()) == "script" || std::string(block.name()) == "efCode") {
                // The home goes along because the compiler needs it next to the element; the group
                // is kept in its 16-bit form.
                code.push_back({block, home, uint16_t(group)});
                continue;
            }
            if (std::string(block.name()) == "importableMappings" || std::string(block.name()) == "interview") {
                std::vector<std::pair<uint16_t, std::vector<uint8_t>>> blocks;
                // One element can yield several resources here. The compilers write straight to
                // message, so nothing has to be copied from reader on failure.
                if (std::string(block.name()) == "interview" ? !tbInterview::Compile(block, blocks, message)
                                                             : !tbImportBlocks::CompileMappings(block, blocks, message))
                    return false;
                for (auto& b : blocks) {
                    // Each block is added before the next is tested, so this also finds an id that
                    // one element produces twice.
                    if (taken(b.first, uint16_t(group))) {
                        message = "resource " + std::to_string(b.first) + " appears twice in group " +
                                  std::to_string(group);
                        return false;
                    }
                    resources.push_back(TemplateResource{b.first, uint16_t(group), std::move(b.second)});
                }
                continue;
            }
            // These too give several blocks per element, with ids chosen by their compilers. An
            // image is compiled with its home as well; a diagnostics element needs only itself.
            if (std::string(block.name()) == "image" || tbDiagnostics::Handles(block)) {
                std::vector<tbImage::Block> blocks;
                if (!(tbDiagnostics::Handles(block) ? tbDiagnostics::Compile(block, blocks, message)
                                                    : tbImage::Compile(block, home, blocks, message)))
                    return false;
                for (tbImage::Block& b : blocks) {
                    for (const TemplateResource& other : resources)
                        if (other.id == b.first && other.group == group) {
                            message = "resource " + std::to_string(b.first) + " appears twice in group " +
                                      std::to_string(group);
                            return false;
                        }
                    resources.push_back(TemplateResource{b.first, uint16_t(group), std::move(b.second)});
                }
                continue;
            }
            // The id starts at 0, meaning not settled yet. Four kinds have a fixed id of their
            // own, 5014, 5017, 4480 and 4460, used only when the element has no id attribute, so a
            // written id always wins.
            TemplateResource r;
            // The MeF element-types text has its own element and a fixed id.
            uint32_t id = std::string(block.name()) == "mefElementTypes" && !block.attribute("id") ? 5014 : 0;
            if (std::string(block.name()) == "mefMapping" && !block.attribute("id"))
                id = 5017;
            if (std::string(block.name()) == "xmlImportMappings" && !block.attribute("id"))
                id = 4480;
            if (std::string(block.name()) == "txfMappings" && !block.attribute("id"))
                id = 4460;
            // The id is read from the attribute only if none was fixed above, and for other kinds
            // it is required. Block runs only after that, and whichever step fails has left its
            // text in reader.message.
            if ((id == 0 && !reader.Number(block, "id", 0xFFFF, id)) || !reader.Block(block, r.data)) {
                message = reader.message;
                return false;
            }
            r.id = uint16_t(id);
            r.group = uint16_t(group);
            for (const TemplateResource& other : resources)
                if (other.id == r.id && other.group == r.group) {
                    message = "resource " + std::to_string(id) + " appears twice in group " + std::to_string(group);
                    return false;
                }
            resources.push_back(std::move(r));
        }
    }
    // The resources come back with their groups already set, so the duplicate test uses each one's
    // own group.
    for (const pugi::xml_node& help : helpSections) {
        std::vector<TemplateResource> compiled;
        if (!tbHelp::Compile(help, formSetGroup, compiled, message))
            return false;
        for (TemplateResource& r : compiled) {
            if (taken(r.id, r.group)) {
                message = "help resource " + std::to_string(r.id) + " appears twice in group " + std::to_string(r.group);
                return false;
            }
            resources.push_back(std::move(r));
        }
    }
    std::vector<std::shared_ptr<tbAssembler::Program>> programs;
    if (!code.empty()) {
        // Gathered from the whole document, so code in one home can refer to the fields of a form
        // in a later one.
        tbAssembler::FormFields forms = tbAssembler::CollectFormFields(root);
        for (const PendingCode& c : code) {
            auto program = std::make_shared<tbAssembler::Program>();
            // Set before compiling, so the program already has its group when the compiler works
            // on it.
            program->group = c.group;
            if (!tbAssembler::Compile(c.node, c.home, forms, xml, *program, message))
                return false;
            // Blocks given in the element stand in place of the derived ones.
            for (const pugi::xml_node& given : program->explicitBlocks) {
                // Blocks written inside the code element go through the same reader as those of a
                // home and must have an id. They are added before the derived blocks, which is
                // what lets them take precedence.
                TemplateResource r;
                uint32_t id = 0;
                if (!reader.Number(given, "id", 0xFFFF, id) || !reader.Block(given, r.data)) {
                    message = reader.message;
                    return false;
                }
                r.id = uint16_t(id);
                r.group = c.group;
                if (taken(r.id, r.group)) {
                    message = "resource " + std::to_string(id) + " appears twice in group " + std::to_string(c.group);
                    return false;
                }
                resources.push_back(std::move(r));
            }
            // A derived block gives way without an error if its id is taken in the group, be it by
            // a block of the home, one in the element or one from an earlier program. The data is
            // copied, not moved, because the program is kept with its blocks.
            for (auto& b : program->blocks)
                if (!taken(b.first, c.group))
                    resources.push_back(TemplateResource{b.first, c.group, b.second});
            programs.push_back(program);
        }
        // Built from all programs together, so it has to wait for the last one. An empty tree adds
        // no resource, and a resource 3110 already present in the form set's group is kept
        // instead.
        Bytes tree = tbAssembler::DependencyTree(programs);
        if (!tree.empty() && !taken(3110, formSetGroup))
            resources.push_back(TemplateResource{3110, formSetGroup, std::move(tree)});
    }
    // From here on nothing can fail with a message, so the members are changed only by a complete
    // load.
    mByteOrder = uint8_t(order);
    for (TemplateResource& r : resources)
        mResources.push_back(std::move(r));
    for (auto& p : programs)
        mPrograms.push_back(std::move(p));
    return true;
}

// Reads the whole file into memory and passes it to LoadXml, whose rules on failure and repeated
// loads apply here too.
bool TemplateBuilder::LoadXmlFile(const std::string& path, std::string& message)
{
    // Binary mode keeps line ends as they are, so the offsets in parse errors match the bytes of
    // the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadXml(text.str(), message);
}

// Adds ready-made data behind the resources already there. Unlike LoadXml it makes no duplicate
// test, so keeping id and group unique is up to the caller.
void TemplateBuilder::AddResource(uint16_t id, uint16_t group, std::vector<uint8_t> data)
{
    mResources.push_back(TemplateResource{id, group, std::move(data)});
}
