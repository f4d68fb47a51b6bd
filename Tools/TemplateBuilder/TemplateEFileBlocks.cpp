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
    // A null attribute handle means the name is absent, which fails only for required ids. An
    // attribute that is present but empty passes even when required, since only its presence is
    // tested.
    const pugi::xml_attribute a = e.attribute(name);
    if (!a && required)
        return tbAttributeBlocks::FailAt(e, std::string("needs ") + name + "=", message);
    const char* text = a ? a.value() : "";
    // The length is checked before FixedID, so an overlong id is reported by name instead of
    // reaching the fixed-width field. Exactly 8 characters is still accepted.
    if (std::strlen(text) > 8)
        return tbAttributeBlocks::FailAt(e, std::string(name) + " is longer than 8 characters", message);
    // The id is appended, not assigned, so callers build a record by calling this repeatedly on
    // one buffer; the order of the calls is the order of the stored fields.
    const Bytes id = tbEncode::FixedID(text);
    out.insert(out.end(), id.begin(), id.end());
    return true;
}

// Each record is built in its own buffer and out is assigned only after the last entry, so a
// failing entry leaves out as it was.
bool PrintDetails(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> records;
    for (pugi::xml_node e : node.children("entry")) {
        Bytes r;
        uint32_t copies = 1;
        // The || chain fixes the layout and stops at the first failure, so message describes the
        // earliest problem in the entry. Form and field must come before copies because each call
        // to Id appends at once.
        if (!Id(e, "form", true, r, message) || !Id(e, "field", false, r, message) ||
            !tbAttributeBlocks::ReadNumber(e, "copies", 0xFFFF, copies, false, message))
            return false;
        tbEncode::Put16(r, uint16_t(copies));
        records.push_back(r);
    }
    out = tbEncode::FixList(records);
    return true;
}

// Works as PrintDetails does, but with the id alone as the record; a form without id= stops the
// whole list.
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
// Returns the bytes by value and success through ok, which lets Placed use it as its make
// callback. When ok comes back false the returned bytes are incomplete and callers must drop them.
Bytes Address(const pugi::xml_node& e, std::string& message, bool& ok)
{
    Bytes r;
    ok = Id(e, "form", false, r, message) && Id(e, "field", false, r, message);
    return r;
}

// Elements of tag in order, each at its entry= (index=) or the next one; gaps are filler.
template <class Make>
bool Placed(const pugi::xml_node& node, const char* tag, const char* place, const Bytes& filler,
            std::vector<Bytes>& out, std::string& message, Make make)
{
    for (pugi::xml_node e : node.children(tag)) {
        // The default place is one past the highest place used so far, not one past the previous
        // element. With places 8, then 3, then none given, the third element lands at 9, because
        // filling 3 did not change the size.
        uint32_t at = uint32_t(out.size());
        // The limit of 0xFFFE means an explicit place can grow the list to at most 65535 entries.
        if (e.attribute(place) && !tbAttributeBlocks::ReadNumber(e, place, 0xFFFE, at, true, message))
            return false;
        // An empty buffer marks a gap that has not been filled, so a later element may go back
        // into it, but a second element at a filled place is an error. This relies on make
        // returning at least one byte for a real element.
        if (at < out.size() && !out[at].empty() && e.attribute(place))
            return tbAttributeBlocks::FailAt(e, std::string("a second ") + tag + " at " + place + " " + std::to_string(at), message);
        bool ok = true;
        Bytes b = make(e, ok);
        if (!ok)
            return false;
        // Growing to at + 1 leaves empty buffers between the old end and at. Placing the first
        // element at 2 gives a size of 3 with 0 and 1 empty.
        if (out.size() <= at)
            out.resize(at + 1);
        out[at] = b;
    }
    // Filler goes in only after all elements are placed; done earlier, it would make gaps look
    // occupied to the duplicate test above.
    for (Bytes& b : out)
        if (b.empty())
            b = filler;
    return true;
}

// The filler is 16 blanks, the size of one form and field pair, so that gaps keep the equal record
// width a fixed list needs. It replaces out completely, so callers with a prefix must encode into
// a separate buffer.
bool AddressList(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> records;
    if (!Placed(node, "address", "entry", Bytes(16, uint8_t(0x20)), records, message,
                [&](const pugi::xml_node& e, bool& ok) { return Address(e, message, ok); }))
        return false;
    out = tbEncode::FixList(records);
    return true;
}

// Uses the same placement rules as AddressList with index= as the place. The callback leaves ok
// alone because text has no failing case here; gaps become empty strings.
bool Strings(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> texts;
    if (!Placed(node, "s", "index", tbEncode::String(""), texts, message,
                [](const pugi::xml_node& e, bool&) { return tbEncode::String(e.text().get()); }))
        return false;
    out = tbEncode::VarList(texts, 0);
    return true;
}

// Each element is the two ids followed by the text. The text varies in length, which is why this
// goes through VarList and not FixList. A missing text= is encoded as an empty string.
bool Attachments(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> elements;
    for (pugi::xml_node e : node.children("attachment")) {
        bool ok = true;
        Bytes r = Address(e, message, ok);
        if (!ok)
            return false;
        const Bytes text = tbEncode::String(e.attribute("text").value());
        r.insert(r.end(), text.begin(), text.end());
        elements.push_back(r);
    }
    out = tbEncode::VarList(elements, 0);
    return true;
}

bool StatePicks(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> elements;
    for (pugi::xml_node e : node.children("pick")) {
        Bytes r;
        // The three strings are written in this fixed order, and an absent one still takes its
        // place as an empty string, so value stays the fourth item.
        for (const char* name : {"a", "b", "c"}) {
            const Bytes text = tbEncode::String(e.attribute(name).value());
            r.insert(r.end(), text.begin(), text.end());
        }
        uint32_t value = 0;
        if (!tbAttributeBlocks::ReadNumber(e, "value", 0xFFFF, value, false, message))
            return false;
        // The value is stored little-endian whatever the list's order.
        tbEncode::Put16(r, uint16_t(value));
        elements.push_back(r);
    }
    out = tbEncode::VarList(elements, 0);
    return true;
}

// count addresses exactly, in order.
bool Addresses(const pugi::xml_node& node, size_t count, Bytes& out, std::string& message)
{
    // Addresses are appended to what out already holds, so the caller clears it or writes its
    // prefix first. The count is tested only after the loop, so on failure out may hold some of
    // them.
    size_t n = 0;
    for (pugi::xml_node e : node.children("address")) {
        bool ok = true;
        const Bytes r = Address(e, message, ok);
        if (!ok)
            return false;
        out.insert(out.end(), r.begin(), r.end());
        ++n;
    }
    if (n != count)
        return tbAttributeBlocks::FailAt(node, "needs " + std::to_string(count) + " addresses", message);
    return true;
}

// The block takes one of three shapes. Without version= it is formA and four addresses, 8 + 64 =
// 72 bytes; version="0" puts two bytes in front, giving 74; a higher version also puts formB
// before formA, giving 82.
bool BankProduct(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    out.clear();
    uint32_t version = 0;
    const bool versioned = node.attribute("version");
    if (versioned) {
        if (!tbAttributeBlocks::ReadNumber(node, "version", 0xFF, version, true, message))
            return false;
        // The zero byte marks a versioned block, as an unversioned one starts directly with the
        // first character of formA.
        out.push_back(0);
        out.push_back(uint8_t(version));
        if (version > 0 && !Id(node, "formB", false, out, message))
            return false;
    }
    if (!Id(node, "formA", true, out, message))
        return false;
    // Keeps the two layouts distinguishable by their first byte. Reading out[0] is valid because
    // the required formA has just been appended.
    if (!versioned && out[0] == 0)
        return tbAttributeBlocks::FailAt(node, "formA must not start with a zero byte", message);
    return Addresses(node, 4, out, message);
}

// The list is encoded into its own buffer because AddressList assigns its output and would
// overwrite the flag byte written ahead of it.
bool StateEFType(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    uint32_t flag = 0;
    if (!tbAttributeBlocks::ReadNumber(node, "flag", 0xFF, flag, false, message))
        return false;
    Bytes list;
    if (!AddressList(node, list, message))
        return false;
    out.assign(1, uint8_t(flag));
    out.insert(out.end(), list.begin(), list.end());
    return true;
}
bool Info(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    out.clear();
    if (!Id(node, "idForm", false, out, message) || !Id(node, "idField", false, out, message))
        return false;
    // The words and defaults arrays run in parallel and their order is the stored order, so an
    // entry added to one needs its match in the other and a new loop bound.
    const char* words[] = {"lineWidth", "maxStatements", "linesPerPage", "maxTotalLines", "maxStatementLines",
                           "firstNumber", "referenceStyle"};
    const uint32_t defaults[] = {65535, 65535, 65535, 65535, 65535, 1, 0};
    for (size_t i = 0; i < 7; ++i) {
        uint32_t v = defaults[i];
        if (!tbAttributeBlocks::ReadNumber(node, words[i], 0xFFFF, v, false, message))
            return false;
        tbEncode::Put16(out, uint16_t(v));
    }
    // The presence of the attribute decides, not its value: longHeader="0" still adds a word,
    // making the block 32 bytes instead of 16 + 7 * 2 = 30.
    if (node.attribute("longHeader")) {
        uint32_t v = 0;
        if (!tbAttributeBlocks::ReadNumber(node, "longHeader", 0xFFFF, v, true, message))
            return false;
        tbEncode::Put16(out, uint16_t(v));
    }
    return true;
}

// Lists are nested: each element is a set name followed by a complete fixed list of its form ids,
// and the elements then form the outer variable list.
bool FormSets(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> elements;
    for (pugi::xml_node set : node.children("set")) {
        Bytes r = tbEncode::String(set.attribute("name").value());
        std::vector<Bytes> forms;
        for (pugi::xml_node f : set.children("form")) {
            Bytes id;
            if (!Id(f, "id", true, id, message))
                return false;
            forms.push_back(id);
        }
        const Bytes list = tbEncode::FixList(forms);
        r.insert(r.end(), list.begin(), list.end());
        elements.push_back(r);
    }
    out = tbEncode::VarList(elements, 0);
    return true;
}

// The number is required, while a missing name becomes an empty string. Elements keep document
// order.
bool Records(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    std::vector<Bytes> elements;
    for (pugi::xml_node p : node.children("proc")) {
        uint32_t number = 0;
        if (!tbAttributeBlocks::ReadNumber(p, "number", 0xFFFF, number, true, message))
            return false;
        Bytes r;
        tbEncode::Put16(r, uint16_t(number));
        const Bytes name = tbEncode::String(p.attribute("name").value());
        r.insert(r.end(), name.begin(), name.end());
        elements.push_back(r);
    }
    out = tbEncode::VarList(elements, 0);
    return true;
}
}  // namespace

// Chooses the encoder by element name. An unknown name returns true with handled false and leaves
// out alone, so callers must look at handled before using out; a false return means a known kind
// had bad content and message says why.
bool tbEFileBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                           bool& handled)
{
    const std::string kind = node.name();
    handled = true;
    if (kind == "efPrintDetails")
        return PrintDetails(node, out, message);
    if (kind == "miscForms")
        return MiscForms(node, out, message);
    if (kind == "efAddress") {
        bool ok = true;
        out = Address(node, message, ok);
        return ok;
    }
    if (kind == "efAddressList")
        return AddressList(node, out, message);
    if (kind == "efBankTrans") {
        // The leading address, then the list.
        bool ok = true;
        out = Address(node, message, ok);
        // AddressList replaces its output, so the list needs a buffer of its own to keep the
        // leading address.
        Bytes list;
        if (!ok || !AddressList(node, list, message))
            return false;
        out.insert(out.end(), list.begin(), list.end());
        return true;
    }
    if (kind == "efStrings")
        return Strings(node, out, message);
    if (kind == "efAttachments")
        return Attachments(node, out, message);
    if (kind == "efStatePicks")
        return StatePicks(node, out, message);
    if (kind == "efBankProduct")
        return BankProduct(node, out, message);
    if (kind == "efBankProductSteps") {
        // Addresses only appends, so leftovers from the caller must be cleared here.
        out.clear();
        return Addresses(node, 10, out, message);
    }
    if (kind == "efStateEFType")
        return StateEFType(node, out, message);
    if (kind == "efInfo")
        return Info(node, out, message);
    if (kind == "efVersion") {
        uint32_t version = 0;
        if (!tbAttributeBlocks::ReadNumber(node, "version", 0xFFFFFFFFu, version, true, message))
            return false;
        out.clear();
        tbEncode::Put32(out, version);
        return true;
    }
    if (kind == "efFormSets")
        return FormSets(node, out, message);
    if (kind == "efRecords")
        return Records(node, out, message);
    handled = false;
    return true;
}
