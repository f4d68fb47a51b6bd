// The interview compiler: topics, topic addresses, dialogs and laid-out statements encoded.

#include "Tools/TemplateBuilder/TemplateInterview.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateDialog.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace tbInterview {

namespace {

using tbEncode::Put16;
using tbEncode::Put32;

// Turns one interview element into numbered binary blocks: topics become headers and bodies, and
// indexes lead from names, handled fields and form pairs to the topics. Compile drives it all,
// gathering form fields, FAQ lists and topic names first because headers and routines refer to
// them. Its Compiler keeps the form table and the error text while scripts go to the tbScript
// assembler. The assembler learns topic addresses and the interview statements from
// RegisterValues, so that must run before any script is assembled. A topic's place, its chunk and
// its element within the chunk, is the reference the indexes share. The tree block comes last
// because it records the ids the other blocks were given.
const char* const kKinds[] = {"INTERVIEW", "PLANNER", "1040EZ", "REVIEW", "OTHER", "EFINTERVIEW",
                              "PROINTERVIEW", "INTERVIEW2", "INTERVIEW3", "INTERVIEW4", "EFPOSTACK", "WRAPUP",
                              "FINALREVIEW", "AUDIT", "INTERVIEW5", "INTERVIEW6", "GORVANTRY", "SUMMARY"};

// Form ids, field ids and the interview kind pass through here before they are compared, so the
// source may write them in any case. Topic names do not, and stay case-sensitive.
std::string Upper(std::string s)
{
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Index records store a form id as exactly eight bytes with neither length nor terminator, so
// shorter ids are filled with spaces: "w2" becomes "W2" and six spaces. Ids that agree in their
// first eight characters share one key.
std::string Pad8(const std::string& id)
{
    std::string s = Upper(id).substr(0, 8);
    s.resize(8, ' ');
    return s;
}

// Splits at any run of white space, line breaks included. An empty or missing attribute gives an
// empty list, which Handles takes as the form alone.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The zero is the only mark of the end, so an empty text still takes one byte.
void ZText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// State shared while one interview is compiled. Methods return false at the first mistake and
// leave its text in message; the out buffer may then hold part of an element and must be dropped.
struct Compiler {
    std::string message;
    // Handles takes a field's number from its position here, so the order of the ids matters. The
    // map must be filled before Header runs, which looks up forms in it.
    std::map<std::string, std::vector<std::string>> forms;  // form id -> field ids, in number order

    // Returns false in every case, so a caller can record the mistake and leave in one return
    // statement.
    bool Fail(const pugi::xml_node& node, const std::string& text)
    {
        message = "<" + std::string(node.name()) + "> " + text;
        return false;
    }

    // A missing attribute is no mistake and leaves out untouched, so the caller's initial value is
    // the default. Base 0 lets the source write hexadecimal as 0x10 for 16, but also makes a
    // leading zero octal: 010 is 8.
    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out)
    {
        pugi::xml_attribute a = node.attribute(name);
        if (!a)
            return true;
        char* end = nullptr;
        unsigned long v = std::strtoul(a.value(), &end, 0);
        // strtoul reads an empty text as 0 and "12x" as 12 without complaint, so both are caught
        // here by hand.
        if (!*a.value() || *end || v > max)
            return Fail(node, std::string(name) + " is a number up to " + std::to_string(max));
        out = uint32_t(v);
        return true;
    }

    // Assembles into a buffer of its own and appends only on success, so a failed value adds
    // nothing to out.
    bool Value(const pugi::xml_node& node, const std::string& source, Bytes& out)
    {
        std::string why;
        Bytes v;
        if (!tbScript::AssembleValue(source, v, why))
            return Fail(node, "value '" + source + "': " + why);
        Append(out, v);
        return true;
    }

    // A kind-0 list of the values of the children named name.
    bool ValueList(const pugi::xml_node& topic, const char* name, Bytes& out)
    {
        // With no such children this still writes an empty list. Header therefore calls it only
        // when the presence flag for the list is set, since an absent list takes no bytes there.
        std::vector<Bytes> values;
        for (pugi::xml_node v : topic.children(name)) {
            Bytes b;
            if (!Value(v, v.text().get(), b))
                return false;
            values.push_back(b);
        }
        Append(out, tbEncode::VarList(values, 0));
        return true;
    }

    // A title is a condition byte, the condition's value when that byte is 1, and then the list of
    // parts. The first word of a part tells whether it is a text or a level.
    bool Title(const pugi::xml_node& title, Bytes& out)
    {
        if (title.attribute("if")) {
            out.push_back(1);
            if (!Value(title, title.attribute("if").value(), out))
                return false;
        } else {
            out.push_back(0);
        }
        std::vector<Bytes> parts;
        for (pugi::xml_node part : title.children("part")) {
            Bytes p;
            if (part.attribute("text")) {
                // 65535 in the place of a level announces a text, which is why a real level may be
                // 65534 at most.
                Put16(p, 65535);
                ZText(p, part.attribute("text").value());
            } else {
                uint32_t level = 0;
                // Number accepts a missing attribute and would leave level at 0, so its presence
                // has to be tested separately.
                if (!part.attribute("level"))
                    return Fail(part, "needs text or level");
                if (!Number(part, "level", 65534, level))
                    return false;
                Put16(p, uint16_t(level));
            }
            parts.push_back(p);
        }
        Append(out, tbEncode::VarList(parts, 0));
        return true;
    }

    // Field numbers (1-based) of the fields named, or the form alone.
    bool Handles(const pugi::xml_node& node, std::string& form, std::vector<uint16_t>& keys)
    {
        // A topic over table rows lists the further tables its records span by their ids.
        if (node.attribute("table")) {
            form = Upper(node.attribute("table").value());
            if (form.empty() || form.size() > 8 || node.attribute("form"))
                return Fail(node, "a handled table needs an id of up to 8 characters and no form");
            // Key 0 stands for the whole table. The id is only checked for length and not looked
            // up, because forms holds form ids.
            keys.push_back(0);
            return true;
        }
        form = Upper(node.attribute("form").value());
        auto it = forms.find(form);
        if (form.empty() || it == forms.end())
            return Fail(node, "names unknown form '" + form + "'");
        for (const std::string& field : Words(node.attribute("fields").value())) {
            auto f = std::find(it->second.begin(), it->second.end(), Upper(field));
            if (f == it->second.end())
                return Fail(node, "names unknown field '" + field + "' of " + form);
            // The position in the form's field list plus one: with fields A, B, C the name B gives
            // 2. Counting from 1 keeps 0 free for the form as a whole.
            keys.push_back(uint16_t(f - it->second.begin() + 1));
        }
        if (keys.empty())
            keys.push_back(0);
        // unique drops only neighbours that are equal, so the sort must come first: 3, 1, 3
        // becomes 1, 3, 3 and then 1, 3.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return true;
    }

    // The layout is positional: chunk, name, seven small numbers, thirteen presence flags, three
    // more numbers, then the optional parts in the order of their flags, and last the lists that
    // are written even when empty. Moving one of these shifts everything after it. handled returns
    // the keys by padded form id so that Compile can build the handles index from them.
    bool Header(const pugi::xml_node& topic, uint16_t chunk, const std::set<std::string>& names,
                std::map<std::string, std::vector<uint16_t>>& handled, Bytes& out)
    {
        const std::string name = topic.attribute("name").value();
        Put16(out, chunk);
        ZText(out, name);
        // Starts at zero because Number leaves the entries of missing attributes alone.
        uint32_t fixed[7] = {};
        const char* fixedNames[7] = {"kind", "childOrder", "value3", "value4", "itemMode", "handlesAll", "value7"};
        for (int i = 0; i < 7; ++i)
            if (!Number(topic, fixedNames[i], 255, fixed[i]))
                return false;
        for (uint32_t v : fixed)
            out.push_back(uint8_t(v));
        // The five names must stay in the order of the first five flags, since the same i picks
        // both the flag and the text further down.
        const char* texts[] = {"parent", "text2", "link", "text4", "relocation"};
        // Positions are used below by number: 0 to 4 are the texts, 5 the description, 6 to 9 the
        // four value lists, 10 the routine, 11 the repeat and 12 the handles. A new flag in
        // between would need all of these moved.
        const bool flags[13] = {
            bool(topic.attribute("parent")), bool(topic.attribute("text2")), bool(topic.attribute("link")),
            bool(topic.attribute("text4")), bool(topic.attribute("relocation")), bool(topic.child("description")),
            bool(topic.child("include")), bool(topic.child("exclude")), bool(topic.child("move")),
            bool(topic.child("keep")), bool(topic.attribute("routine")), bool(topic.child("repeat")),
            bool(topic.child("handles"))};
        for (bool f : flags)
            out.push_back(f ? 1 : 0);
        // These are written whether or not the attributes exist, so the initial values here are
        // what a topic without them gets.
        uint32_t value21 = 1, value22 = 65535, position = 0;
        if (!Number(topic, "value21", 255, value21) || !Number(topic, "value22", 65535, value22) ||
            !Number(topic, "position", 65535, position))
            return false;
        out.push_back(uint8_t(value21));
        Put16(out, uint16_t(value22));
        Put16(out, uint16_t(position));
        for (int i = 0; i < 5; ++i)
            if (flags[i])
                ZText(out, topic.attribute(texts[i]).value());
        if (flags[5] && !Value(topic.child("description"), topic.child("description").text().get(), out))
            return false;
        // Same order as flags 6 to 9, which 6 + i relies on.
        const char* lists[] = {"include", "exclude", "move", "keep"};
        for (int i = 0; i < 4; ++i)
            if (flags[6 + i] && !ValueList(topic, lists[i], out))
                return false;
        if (flags[10])
            ZText(out, topic.attribute("routine").value());
        if (flags[11]) {
            pugi::xml_node repeat = topic.child("repeat");
            Bytes table;
            if (!Value(repeat, repeat.text().get(), table))
                return false;
            // An assembled value starts with its kind byte. With fewer than two bytes nothing
            // would remain once that byte is cut off.
            if (table.size() < 2)
                return Fail(repeat, "needs a table value");
            // The stored part is the table address without its value kind.
            out.insert(out.end(), table.begin() + 1, table.end());
        }
        if (flags[12]) {
            // Several handles elements may name the same form, and their keys merge into one
            // record: fields 2 and 5 in one and 1 and 5 in another give 1, 2, 5. The map also puts
            // the records in order of the padded ids.
            std::map<std::string, std::vector<uint16_t>> byForm;
            for (pugi::xml_node h : topic.children("handles")) {
                std::string form;
                std::vector<uint16_t> keys;
                if (!Handles(h, form, keys))
                    return false;
                // Each element's keys arrive sorted, but joined ones are not, so sorting and
                // dropping doubles is repeated on the merged list.
                auto& k = byForm[Pad8(form)];
                k.insert(k.end(), keys.begin(), keys.end());
                std::sort(k.begin(), k.end());
                k.erase(std::unique(k.begin(), k.end()), k.end());
            }
            std::vector<Bytes> elements;
            for (auto& [form, keys] : byForm) {
                // A record is the eight-byte id, the number of keys and the keys.
                Bytes e(form.begin(), form.end());
                Put16(e, uint16_t(keys.size()));
                for (uint16_t k : keys)
                    Put16(e, k);
                elements.push_back(e);
                handled[form] = keys;
            }
            Append(out, tbEncode::VarList(elements, 1));
        }
        std::vector<Bytes> titles;
        for (pugi::xml_node title : topic.children("title")) {
            Bytes t;
            if (!Title(title, t))
                return false;
            titles.push_back(t);
        }
        Append(out, tbEncode::VarList(titles, 0));
        std::vector<std::string> children, textsB, contexts;
        for (pugi::xml_node child : topic.children("child")) {
            const std::string c = child.attribute("name").value();
            // names already holds every topic of the interview, so a child may stand later in the
            // source than its parent.
            if (!names.count(c))
                return Fail(child, "names unknown topic '" + c + "'");
            children.push_back(c);
        }
        for (pugi::xml_node t : topic.children("textB"))
            textsB.push_back(t.text().get());
        for (pugi::xml_node f : topic.children("contextForm")) {
            const std::string form = Upper(f.text().get());
            if (!forms.count(form))
                return Fail(f, "names unknown form '" + form + "'");
            contexts.push_back(form);
        }
        Append(out, tbEncode::StringList(children));
        Append(out, tbEncode::StringList(textsB));
        Append(out, tbEncode::StringList(contexts));
        return true;
    }

    // The name goes into the error text only when the element has one; a topic's body usually
    // reports just the reason. composite selects the other assembler and changes nothing else.
    bool Routine(const pugi::xml_node& node, Bytes& out, bool composite = false)
    {
        std::string why;
        Bytes routine;
        if (!(composite ? tbScript::AssembleCompositeRoutine(node, routine, why)
                        : tbScript::AssembleRoutine(node, routine, why)))
            return Fail(node, (node.attribute("name") ? std::string("'") + node.attribute("name").value() + "': " : "") + why);
        Append(out, routine);
        return true;
    }
};

// Elements cut into chunks of size, each a kind-2 list.
std::vector<Bytes> Chunks(const std::vector<Bytes>& elements, size_t size)
{
    // The last chunk may be short: 20 elements with size 16 give chunks of 16 and 4. No elements
    // give no chunk at all. A size of 0 would never advance the loop, which is why Compile refuses
    // it beforehand.
    std::vector<Bytes> chunks;
    for (size_t i = 0; i < elements.size(); i += size) {
        std::vector<Bytes> part(elements.begin() + long(i), elements.begin() + long(std::min(elements.size(), i + size)));
        chunks.push_back(tbEncode::VarList(part, 2));
    }
    return chunks;
}

}  // namespace

namespace {

// topic current|ancestor "Name" | topic below|absolute|absolute2 "Name" (<value>, ...) | topic ref LOCAL[index]
// | topic ref2 (local LOCAL, <value>): the element of the reference computed.
bool EncodeTopicAddress(tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out)
{
    // The first word picks the kind byte, and that decides what follows: an operand pair for ref2,
    // a described local for ref, otherwise a quoted name with or without indexes.
    const std::string how = c.Next();
    static const std::map<std::string, uint8_t> kKindsByWord = {
        {"ref", 1}, {"ref2", 2}, {"current", 3}, {"ancestor", 4}, {"below", 5}, {"absolute", 6}, {"absolute2", 7}};
    auto kind = kKindsByWord.find(how);
    if (kind == kKindsByWord.end())
        return c.Fail("a topic address is topic ref|ref2|current|ancestor|below|absolute|absolute2 ...");
    out.push_back(kind->second);
    if (kind->second == 2) {
        // An expression of two operands: the local reference and the element.
        Bytes reference, element;
        if (!c.Expect("(") || !tbScript::EncodeValue(c, scope, reference))
            return false;
        // The first byte of an encoded value is its kind, and 4 is the one accepted here as a
        // local reference. Testing the result instead of the source text lets EncodeValue do the
        // parsing.
        if (reference.empty() || reference[0] != 4)
            return c.Fail("topic ref2 takes a local reference first");
        if (!c.Expect(",") || !tbScript::EncodeValue(c, scope, element) || !c.Expect(")"))
            return false;
        tbEncode::Put32(out, 0);
        // The count of the operands that follow, the reference and the element.
        tbEncode::Put16(out, 2);
        out.insert(out.end(), reference.begin(), reference.end());
        out.insert(out.end(), element.begin(), element.end());
        return true;
    }
    if (kind->second == 1) {
        const std::string name = c.Next();
        const tbScript::Local* found = scope.Find(name);
        if (!found)
            return c.Fail("unknown local " + name);
        // Without brackets the reference means element 0, so LOCAL and LOCAL[0] encode alike.
        int64_t index = 0;
        if (c.Accept("[")) {
            const std::string number = c.Next();
            index = std::strtol(number.c_str(), nullptr, 10);
            if (index < 0 || index > 65535 || !c.Expect("]"))
                return c.Fail("an element index is a number in brackets");
        }
        // Number, type and name are taken from the scope's entry for the local, so the scope must
        // know the local before a topic address uses it.
        out.push_back(found->number);
        tbEncode::Put16(out, uint16_t(index));
        tbEncode::Put16(out, found->type);
        out.push_back(0);
        tbScript::ShortText(out, found->name);
        out.push_back(0);
        out.push_back(0);
        return true;
    }
    const std::string name = c.Next();
    // The length test matters for a lone quote mark, which is both the first and the last
    // character and would pass the other two tests.
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return c.Fail("a topic name is a quoted text");
    tbScript::ShortText(out, name.substr(1, name.size() - 2));
    // current and ancestor, kinds 3 and 4, end with the name. The later kinds carry an index list
    // in every case, even an empty one.
    if (kind->second < 5)
        return true;
    std::vector<Bytes> indexes;
    // The second Accept consumes the closing bracket of "()", so a name with empty brackets and a
    // name without brackets both give an empty list.
    if (c.Accept("(") && !c.Accept(")")) {
        do {
            Bytes value;
            if (!tbScript::EncodeValue(c, scope, value))
                return false;
            indexes.push_back(value);
        } while (c.Accept(","));
        if (!c.Expect(")"))
            return false;
    }
    Bytes list = tbEncode::VarList(indexes, 1);
    out.insert(out.end(), list.begin(), list.end());
    return true;
}

// The way back from bytes to readable text, for the kind and name only; indexes and the details of
// local references are not listed. Each read is held against avail, since the bytes may be cut
// short.
std::string ListTopicAddress(const uint8_t* p, uint32_t avail)
{
    static const char* const kWords[] = {"?", "ref", "ref2", "current", "ancestor", "below", "absolute", "absolute2"};
    const uint8_t kind = avail ? p[0] : 0;
    std::string s = "topic ";
    s += kind < 8 ? kWords[kind] : "?";
    if (kind >= 3 && kind <= 7 && avail > 2) {
        // A length byte of 255 is not taken as a length, so such a name is listed as empty quotes.
        const uint32_t length = p[1] < 255 ? p[1] : 0;
        // The kind and length bytes come before the name: a name of 5 characters needs avail to be
        // at least 7, or it is left out.
        if (2 + length <= avail)
            s += " \"" + std::string(reinterpret_cast<const char*>(p + 2), length) + "\"";
    }
    return s;
}

// Besides writing the byte it hands the number back, because EncodeLaidOut lets it decide what
// later parts look like. Only decimal is read here.
bool EncodeNumber(tbScript::Cursor& c, Bytes& out, int64_t& number)
{
    const std::string t = c.Next();
    char* end = nullptr;
    number = std::strtol(t.c_str(), &end, 10);
    if (t.empty() || *end != '\0' || number < 0 || number > 255)
        return c.Fail("a number 0-255 was expected, not '" + t + "'");
    out.push_back(uint8_t(number));
    return true;
}

// A value of the given kind without its kind byte (6 form, 8 table, 51 topic address).
bool EncodeElement(tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out, uint8_t kind)
{
    // Encoded aside first, so the kind byte can be checked and then dropped. The layout of the
    // statement already says what stands in this place.
    Bytes value;
    if (!tbScript::EncodeValue(c, scope, value))
        return false;
    if (value.empty() || value[0] != kind)
        return c.Fail(kind == 6 ? "a form address was expected" : kind == 8 ? "a table address was expected"
                                                                               : "a topic address was expected");
    out.insert(out.end(), value.begin() + 1, value.end());
    return true;
}

// The statement's parts after its kind byte, by a layout:
//   B byte, T topic, F form, X table, V value, L (value, ...) list, D delete header (ask byte, then a carried
//   statement in [ ] when one is written),
//   t has-target byte and a topic when one is written, 3 a topic when the byte before was 3,
//   v present byte and a value, or "-" for none, A a form (byte before not 0) or a table.
bool EncodeLaidOut(tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out, const std::string& layout)
{
    // The latest number written by a B or D part. The parts 3 and A depend on it, so in a layout
    // they have to come after such a part.
    int64_t last = 0;
    for (char part : layout) {
        bool ok = true;
        switch (part) {
        case 'B': ok = EncodeNumber(c, out, last); break;
        case 'D': {
            ok = EncodeNumber(c, out, last);
            // [statement]: the statement the deletion carries, for where to go should it take the running topic.
            Bytes carried;
            if (ok && c.Accept("[")) {
                // A branch shows as a new entry in scope.fixups. Comparing the size before and
                // after encoding finds one however deep in the carried statement it sits.
                const size_t branches = scope.fixups.size();
                ok = tbScript::EncodeStatement(c, scope, carried) && c.Expect("]");
                if (ok && scope.fixups.size() != branches)
                    ok = c.Fail("a carried statement cannot branch");
            }
            // The length is written even when no statement is carried, as 0, so what follows the
            // header can be found either way.
            tbEncode::Put32(out, uint32_t(carried.size()));
            out.insert(out.end(), carried.begin(), carried.end());
            break;
        }
        case 'T': ok = EncodeElement(c, scope, out, 51); break;
        case 'F': ok = EncodeElement(c, scope, out, 6); break;
        case 'X': ok = EncodeElement(c, scope, out, 8); break;
        // In "BAVB...", a first number of 0 makes the next operand a table, and another number,
        // such as 1, makes it a form.
        case 'A': ok = EncodeElement(c, scope, out, last != 0 ? 6 : 8); break;
        case 'V': ok = tbScript::EncodeValue(c, scope, out); break;
        case 't':
            // Done is asked before peeking, as the topic may be left out at the end of a
            // statement. The word is only peeked at because EncodeValue needs to read it itself to
            // recognise the topic value.
            if (!c.Done() && c.Peek() == "topic") {
                out.push_back(1);
                ok = EncodeElement(c, scope, out, 51);
            } else {
                out.push_back(0);
            }
            break;
        case '3':
            // For jumpdown, laid out as "B3", the number 3 requires a topic after it, while after
            // other numbers nothing is read or written here.
            if (last == 3)
                ok = EncodeElement(c, scope, out, 51);
            break;
        case 'v':
            if (c.Accept("-")) {
                out.push_back(0);
            } else {
                out.push_back(1);
                ok = tbScript::EncodeValue(c, scope, out);
            }
            break;
        case 'L': {
            std::vector<Bytes> values;
            if (!c.Expect("("))
                return false;
            if (!c.Accept(")")) {
                // Each value gets its own buffer because VarList takes its elements separately.
                do {
                    Bytes value;
                    if (!tbScript::EncodeValue(c, scope, value))
                        return false;
                    values.push_back(value);
                } while (c.Accept(","));
                if (!c.Expect(")"))
                    return false;
            }
            Bytes list = tbEncode::VarList(values, 1);
            out.insert(out.end(), list.begin(), list.end());
            break;
        }
        default: break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// callflow|calldialog "Name" (V, ...): laid out as a call of call kind 0 without a second name.
bool EncodeNamedCall(tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out)
{
    const std::string name = c.Next();
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return c.Fail("a routine name in quotes expected");
    out.push_back(0);
    out.push_back(0);
    tbScript::ShortText(out, name.substr(1, name.size() - 2));
    // The second name is written as an empty text instead of being left out, so the parts after it
    // keep their places.
    tbScript::ShortText(out, "");
    if (!c.Expect("("))
        return false;
    // The values are collected here first because their count has to stand in front of them.
    // Unlike the L part of a layout, they follow one another directly and not as a VarList.
    Bytes items;
    uint32_t count = 0;
    if (!c.Accept(")")) {
        do {
            if (!tbScript::EncodeValue(c, scope, items))
                return false;
            ++count;
        } while (c.Accept(","));
        if (!c.Expect(")"))
            return false;
    }
    tbEncode::Put16(out, uint16_t(count));
    out.insert(out.end(), items.begin(), items.end());
    return true;
}

}  // namespace

// The initialiser of a function-level static runs once, so repeated calls, one for each Compile,
// do not register the kinds again.
void RegisterValues()
{
    static const bool done = [] {
        tbScript::AddValueKind({"topic", 51, EncodeTopicAddress, ListTopicAddress});
        struct Kind {
            const char* mnemonic;
            uint8_t kind;
            const char* layout;
        };
        // Word, kind byte and layout of each statement. For example, jumpdown 3 topic current "A"
        // follows "B3": it writes the byte 3, then the topic address without its leading 51, so 3
        // for current and the short text A.
        static const Kind kStatements[] = {
            {"markdone", 53, "T"},          {"finishcalcs", 54, ""},         {"savefile", 55, ""},
            {"done", 56, "B"},              {"jumpup", 57, "t"},             {"jumpdown", 58, "B3"},
            {"deleterecord", 59, "DX"},     {"deleteform", 60, "DF"},        {"calltopic", 61, "BBT"},
            {"deletetopicdata", 62, "DT"},  {"settopicref", 63, "TT"},       {"clearskip", 64, "t"},
            {"skip", 65, "t"},              {"openform", 66, "F"},           {"deleteemptyforms", 67, "BF"},
            {"openrecord", 68, "X"},        {"deleteemptyrecords", 69, "BX"}, {"import", 70, "LLBvB"},
            {"importtotarget", 71, "BAVBvvvvvvB"}, {"upgrade", 72, "V"},     {"terminate", 73, "V"},
            {"keyvalues", 74, "V"},
        };
        for (const Kind& k : kStatements) {
            // Copied into a string that the lambda captures by value, so each encoder owns its
            // layout and does not depend on the loop variable k when it is called later.
            const std::string layout = k.layout;
            tbScript::AddStatement({k.mnemonic, k.kind,
                                    [layout](tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out) {
                                        return EncodeLaidOut(c, scope, out, layout);
                                    },
                                    {}});
        }
        // These two share one encoder and differ only in their kind byte.
        tbScript::AddStatement({"calldialog", 75, EncodeNamedCall, {}});
        tbScript::AddStatement({"callflow", 76, EncodeNamedCall, {}});
        return true;
    }();
    (void)done;
}

// blocks is appended to, and the root topic is checked only after the chunks have been added. The
// caller may use the contents of blocks only when this returns true.
bool Compile(const pugi::xml_node& interview, std::vector<std::pair<uint16_t, Bytes>>& blocks, std::string& message)
{
    // Both registrations come before the first topic, whose conditions and bodies may already use
    // the dialog and interview words.
    tbDialog::Register();
    RegisterValues();
    Compiler c;
    // The unused parameter lets a call to c.Fail stand inside the brackets: it runs first and
    // fills c.message, which is then copied out. fail(false) serves where a Compiler method has
    // recorded the mistake already.
    auto fail = [&](bool) {
        message = c.message;
        return false;
    };
    // Collected from the top of the document, not from the interview element, so forms declared
    // outside the interview are known too.
    c.forms = tbAssembler::CollectFormFields(interview.root().first_child());
    const std::string kind = Upper(interview.attribute("kind").value());
    if (std::find_if(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; }) == std::end(kKinds))
        return fail(c.Fail(interview, "kind '" + kind + "' is no interview kind"));
    // Defaults for the three attributes. base is the id of the first chunk, one above the fixed id
    // 3300 of the tree.
    uint32_t base = 3301, chunkSize = 16, version = 0x00030055;
    if (!c.Number(interview, "base", 65535, base) || !c.Number(interview, "chunkSize", 65535, chunkSize) ||
        !c.Number(interview, "version", 0xFFFFFFFFu, version))
        return fail(false);
    if (chunkSize == 0)
        return fail(c.Fail(interview, "chunkSize is at least 1"));

    // FAQ lists the dialog statements name.
    tbDialog::FAQLists faqLists;
    for (pugi::xml_node list : interview.children("faqList")) {
        const std::string name = list.attribute("name").value();
        if (name.empty())
            return fail(c.Fail(list, "needs a name"));
        // Has to come before EncodeFAQList, because faqLists[name] there creates the entry and the
        // name would then look like a duplicate.
        if (faqLists.count(name))
            return fail(c.Fail(list, "'" + name + "' appears twice"));
        std::string why;
        if (!tbHelp::EncodeFAQList(list, faqLists[name], why))
            return fail(c.Fail(list, "'" + name + "': " + why));
    }
    // A named object, so that it lives until Compile returns. A temporary would be gone before the
    // routines that name the lists are assembled.
    const tbDialog::FAQListScope faqScope(faqLists);

    // Topics, in source order.
    std::vector<pugi::xml_node> topics;
    // Filled completely before the first header is encoded, since headers check child names
    // against it.
    std::set<std::string> names;
    for (pugi::xml_node topic : interview.children("topic")) {
        const std::string name = topic.attribute("name").value();
        if (name.empty())
            return fail(c.Fail(topic, "needs a name"));
        // 254 is the longest name a one-byte length can state, as ListTopicAddress does not read
        // 255 as a length.
        if (name.size() > 254)
            return fail(c.Fail(topic, "name '" + name + "' is longer than 254 characters"));
        if (!names.insert(name).second)
            return fail(c.Fail(topic, "'" + name + "' appears twice"));
        topics.push_back(topic);
    }
    std::vector<Bytes> headers, bodies;
    std::map<std::string, std::vector<std::pair<uint16_t, std::pair<uint16_t, uint16_t>>>> handles;  // form -> key, place
    std::map<std::string, std::pair<uint16_t, uint16_t>> places;
    for (size_t i = 0; i < topics.size(); ++i) {
        // Must agree with the way Chunks cuts the lists later: with a chunk size of 16, topic 18
        // lies in chunk 1 as element 2.
        const uint16_t chunk = uint16_t(i / chunkSize), element = uint16_t(i % chunkSize);
        std::map<std::string, std::vector<uint16_t>> handled;
        Bytes header;
        if (!c.Header(topics[i], chunk, names, handled, header))
            return fail(false);
        headers.push_back(header);
        places[topics[i].attribute("name").value()] = {chunk, element};
        // Topics are visited in source order, so the entries for a key are stored with the
        // earliest topic first. The handles index below depends on that.
        for (auto& [form, keys] : handled)
            for (uint16_t k : keys)
                handles[form].push_back({k, {chunk, element}});
        Bytes body;
        Put16(body, chunk);
        pugi::xml_node routine = topics[i].child("body");
        if (routine) {
            if (!c.Routine(routine, body))
                return fail(false);
        } else {
            // A topic without a body gets an empty routine. Skipping it would shift the later
            // bodies, and a topic's header and body would no longer share the same place. The
            // document must stay alive while its node r is in use.
            pugi::xml_document empty;
            pugi::xml_node r = empty.append_child("body");
            if (!c.Routine(r, body))
                return fail(false);
        }
        bodies.push_back(body);
    }
    // The name index, sorted by name.
    std::vector<std::string> sorted(names.begin(), names.end());
    // Compares byte by byte, so case counts: "Zeta" sorts before "alpha".
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    std::vector<Bytes> nameEntries;
    std::vector<std::string> nameEnds;
    for (size_t i = 0; i < sorted.size(); ++i) {
        Bytes e;
        ZText(e, sorted[i]);
        auto place = places[sorted[i]];
        Put16(e, place.first);
        Put16(e, place.second);
        Put16(e, place.first);
        Put16(e, place.second);
        nameEntries.push_back(e);
        // Keeps the last name of each chunk for the tree, which allows the right chunk to be
        // picked from the tree alone. With 20 names and chunks of 16 these are entries 15 and 19;
        // the second test catches a short last chunk.
        if (i % chunkSize == chunkSize - 1 || i + 1 == sorted.size())
            nameEnds.push_back(sorted[i]);
    }
    // The handles index, by form id; a key handled twice goes to the first topic.
    std::vector<Bytes> handleEntries;
    std::vector<std::string> handleEnds;
    size_t n = 0;
    for (auto& [form, list] : handles) {
        // The sort has to be stable: equal keys stay in topic order, and unique keeps the first of
        // them. Keys 3 of topic A, 1 of B and 3 of B end as 1 for B and 3 for A.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   list.end());
        Bytes e(form.begin(), form.end());
        Put16(e, uint16_t(list.size()));
        // First all the keys, then all the places in the same order, so the n-th place belongs to
        // the n-th key. The id in front already has eight bytes, as Header padded it.
        for (auto& k : list)
            Put16(e, k.first);
        for (auto& k : list) {
            Put16(e, k.second.first);
            Put16(e, k.second.second);
        }
        handleEntries.push_back(e);
        // As with the names, the last form id of each chunk, the final short chunk included.
        if (n % chunkSize == chunkSize - 1 || n + 1 == handles.size())
            handleEnds.push_back(form);
        ++n;
    }
    // Routine blocks, sorted by name.
    const char* blockNames[4] = {"function", "controlComposite", "dialogDefinition", "flow"};
    Bytes routineBlocks[4];
    for (int b = 0; b < 4; ++b) {
        // The map sorts the routines by name and makes emplace report a second one of the same
        // name. Names need to be unique only within one of the four blocks.
        std::map<std::string, Bytes> routines;
        for (pugi::xml_node r : interview.children(blockNames[b])) {
            const std::string name = r.attribute("name").value();
            if (name.empty())
                return fail(c.Fail(r, "needs a name"));
            Bytes bytes;
            if (!c.Routine(r, bytes, b == 1))
                return fail(false);
            if (!routines.emplace(name, bytes).second)
                return fail(c.Fail(r, "'" + name + "' appears twice"));
        }
        std::vector<Bytes> list;
        for (auto& [name, bytes] : routines)
            list.push_back(bytes);
        // Written even when there are no routines of this sort, so the four blocks take four ids
        // in every interview.
        routineBlocks[b] = tbEncode::VarList(list, 2);
    }
    // The multi-copy index, by form ids.
    std::map<std::pair<std::string, std::string>, std::vector<std::pair<uint16_t, uint16_t>>> multi;
    for (pugi::xml_node m : interview.children("multiCopy")) {
        const std::string a = Upper(m.attribute("form").value()), table = Upper(m.attribute("table").value());
        // The records of a table are indexed under the form and the table's id.
        const std::string b = table.empty() ? Upper(m.attribute("second").value()) : table;
        if (!table.empty() && m.attribute("second"))
            return fail(c.Fail(m, "names both a second form and a table"));
        // A second form must be known, but a table id is not looked up, as forms does not hold it.
        // When the first form is known, the second one must be the culprit, which is how the
        // message picks its name.
        if (!c.forms.count(a) || (table.empty() && !b.empty() && !c.forms.count(b)))
            return fail(c.Fail(m, "names unknown form '" + (c.forms.count(a) ? b : a) + "'"));
        // Several multiCopy elements for the same pair add their topics to one entry. A missing
        // second id stays empty here, so it can be told from a padded one when the entry is
        // written.
        auto& pairs = multi[{Pad8(a), b.empty() ? std::string() : Pad8(b)}];
        for (const std::string& t : Words(m.attribute("topics").value())) {
            if (!places.count(t))
                return fail(c.Fail(m, "names unknown topic '" + t + "'"));
            pairs.push_back(places[t]);
        }
    }
    std::vector<std::pair<std::pair<std::string, std::string>, Bytes>> multiEntries;
    for (auto& [key, pairs] : multi) {
        Bytes e(key.first.begin(), key.first.end());
        // Without a second id a single 0 byte takes its place, so the ids fill 9 bytes instead of
        // 16 and a reader must look at that byte first.
        if (key.second.empty())
            e.push_back(0);
        else
            e.insert(e.end(), key.second.begin(), key.second.end());
        Put16(e, uint16_t(pairs.size()));
        for (auto& p : pairs) {
            Put16(e, p.first);
            Put16(e, p.second);
        }
        // For sorting, a missing second id counts as eight spaces, which puts the entry ahead of
        // those for the same form whose second id starts with a letter or digit.
        multiEntries.push_back({{key.first, key.second.empty() ? std::string(8, ' ') : key.second}, e});
    }
    std::sort(multiEntries.begin(), multiEntries.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Bytes> multiList;
    for (auto& e : multiEntries)
        multiList.push_back(e.second);

    // Ids, in order.
    const std::vector<Bytes> headerChunks = Chunks(headers, chunkSize), bodyChunks = Chunks(bodies, chunkSize),
                             nameChunks = Chunks(nameEntries, chunkSize), handleChunks = Chunks(handleEntries, chunkSize);
    uint32_t next = base;
    // Gives consecutive ids to the chunks and returns the first. An empty list takes no id, so its
    // returned id is also that of the next group; only the chunk count in the tree tells the two
    // apart.
    auto take = [&](const std::vector<Bytes>& chunks) {
        const uint32_t first = next;
        for (const Bytes& chunk : chunks)
            blocks.push_back({uint16_t(next++), chunk});
        return first;
    };
    // The 5 stands for the four routine blocks and the multi-copy index. With base 3301, 20
    // topics, chunks of 16 and nothing handled, six chunks take 3301 to 3306, the five blocks 3307
    // to 3311, and total is 3312.
    const uint32_t total = base + uint32_t(headerChunks.size() + bodyChunks.size() + nameChunks.size() +
                                           handleChunks.size()) + 5;
    // Tested before ids are given out, because take narrows them to 16 bits and a larger one would
    // wrap round.
    if (total > 65535)
        return fail(c.Fail(interview, "ids pass 65535"));
    // Variables in one declaration are initialised from left to right, which fixes the order of
    // the ids. In the example above headers start at 3301, bodies at 3303 and names at 3305.
    const uint32_t headerID = take(headerChunks), bodyID = take(bodyChunks), nameID = take(nameChunks),
                   handlesID = take(handleChunks);
    uint32_t blockIDs[4];
    for (int b = 0; b < 4; ++b)
        blockIDs[b] = take({routineBlocks[b]});
    const uint32_t multiID = take({tbEncode::VarList(multiList, 1)});

    Bytes tree;
    Put32(tree, version);
    for (uint32_t id : {headerID, bodyID, nameID, handlesID, blockIDs[0], blockIDs[1], blockIDs[2], blockIDs[3], multiID})
        Put16(tree, uint16_t(id));
    // A byte tells whether a root place follows. Without the attribute only the 0 is written and
    // the kind comes directly after it.
    if (interview.attribute("root")) {
        const std::string root = interview.attribute("root").value();
        if (!places.count(root))
            return fail(c.Fail(interview, "root names unknown topic '" + root + "'"));
        tree.push_back(1);
        Put16(tree, places[root].first);
        Put16(tree, places[root].second);
    } else {
        tree.push_back(0);
    }
    Append(tree, tbEncode::String(kind));
    // The tree holds just the first id of each chunked group, so the counts are needed to know how
    // many blocks belong to it.
    Put16(tree, uint16_t(headerChunks.size()));
    Put16(tree, uint16_t(bodyChunks.size()));
    Put16(tree, uint16_t(nameChunks.size()));
    Append(tree, tbEncode::StringList(nameEnds));
    Put16(tree, uint16_t(handleChunks.size()));
    Put16(tree, uint16_t(handleEnds.size()));
    // Written without lengths, because each of these ids is padded to eight bytes.
    for (const std::string& f : handleEnds)
        tree.insert(tree.end(), f.begin(), f.end());
    blocks.push_back({3300, tree});
    return true;
}

}  // namespace tbInterview
