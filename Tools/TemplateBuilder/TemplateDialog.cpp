// The dialog statement of the script assembler (kind 52), one line:
//
//   dialog "Tag" [title <value>] [subtitle <value>] [graphic <value>] [mode n] [buttons n] [startset n]
//          [pcm n] [version n] [routine "Name"] [hidecontinue <value>] [hideback <value>]
//          [faqs "Name"] [start <ffaddr> [when <value>]]... { <control>, ... }
//   <control> := KIND [label "L"] [name "N"] [width n] [span n] [place n] [valign n] [halign n] [leading n]
//                [PART <argument>]... [{ <control>, ... }] [else { <control>, ... }]
// KIND and PART are the names of the framework's own layout table (inAtDlog), so the
// builder and the readers agree on every kind. Arguments: a number, a "text", a value,
// help "markup" for a help text in the help compiler's markup (links too), [ <value>, ... ] or
// [ "text", ... ] for lists, [ <formaddr>, ... ] for form lists; the
// list part: source items [ <value>, ... ] [values [ ... ]] | source blocks ... |
// source picklist | source topics MIN RANGE MODE | source rows <table value> |
// source forms [absolute] <formaddr>; columns [ FIELD [index <value>] [width n] [total], ... ];
// a chart's series: specs [ <name value> [ <point value>, ... ], ... ] with series 0, or
// table <table value> [columns [ FIELD [index <value>], ... ]] with series 1;
// call KIND FLAG "name" "" (arguments) for a control-composite call.
// faqs names a <faqList name=".."> of the interview being compiled (FAQListScope).
#include "Tools/TemplateBuilder/TemplateDialog.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <pugixml.hpp>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateScript.h"
#include "System/XML/src/XmlDepth.h"

namespace tbDialog {

namespace {

using tbScript::Bytes;
using tbScript::Cursor;
using tbScript::RoutineScope;
using tbEncode::Put16;
using tbEncode::Put32;
using P = zinDlgPart;

// The interview's named FAQ lists while it compiles; null outside.
const FAQLists* gFAQLists = nullptr;

// Base 0 lets the script write decimal, 0x hex or, with a leading 0, octal: "0x10" gives 16 and
// "010" gives 8. max itself is allowed. out is set only on success, so a caller's default stays as
// it was after a failure.
bool Number(Cursor& c, uint32_t max, uint32_t& out)
{
    const std::string t = c.Next();
    char* end = nullptr;
    unsigned long v = std::strtoul(t.c_str(), &end, 0);
    // strtoul leaves end at the first character it could not use, so "12x" fails at the x. An
    // empty token needs its own test, because there end already stands on the terminator and the
    // result would pass as 0.
    if (t.empty() || *end || v > max)
        return c.Fail("a number up to " + std::to_string(max) + " expected, not '" + t + "'");
    out = uint32_t(v);
    return true;
}

// Quoted tokens keep their quotes, which is how a text is told from a bare word. The length test
// comes first so that size - 2 cannot wrap; the two characters "" give an empty text.
bool Text(Cursor& c, std::string& out)
{
    const std::string t = c.Next();
    if (t.size() < 2 || t.front() != '"')
        return c.Fail("a \"text\" expected, not '" + t + "'");
    out = t.substr(1, t.size() - 2);
    return true;
}

// help "markup": a help text value (kind 9) in the help compiler's markup, links included.
bool HelpValue(Cursor& c, Bytes& out)
{
    std::string markup;
    if (!Text(c, markup))
        return false;
    pugi::xml_document doc;
    // The added element gives the parser a single root, so markup that is plain text or several
    // elements side by side still loads. parse_ws_pcdata keeps runs of pure white space, such as
    // the blank between two elements, which pugixml drops by default.
    const std::string wrapped = "<text>" + markup + "</text>";
    if (!doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_ws_pcdata) ||
        XmlNestsTooDeep(doc))
        return c.Fail("the help text is no well-formed markup");
    // The content goes into a buffer of its own, so out gains neither the kind byte nor half a
    // text when EncodeContent fails.
    Bytes content;
    std::string message;
    if (!tbHelp::EncodeContent(doc.child("text"), content, message))
        return c.Fail(message);
    out.push_back(9);
    out.insert(out.end(), content.begin(), content.end());
    return true;
}

// [ item, ... ] as a kind-0 list.
template <class Item>
bool List(Cursor& c, Bytes& out, Item item)
{
    // item reads one element from the cursor and puts its bytes into the empty buffer it is
    // handed. The elements are collected first because VarList takes them all at once. "[ ]" is
    // accepted and gives a list of no items.
    if (!c.Expect("["))
        return false;
    std::vector<Bytes> items;
    while (!c.Accept("]")) {
        if (!items.empty() && !c.Expect(","))
            return false;
        Bytes b;
        // Done is tested before item runs, so a list without its closing bracket ends here with a
        // message.
        if (c.Done() || !item(b))
            return c.Fail("a list item expected");
        items.push_back(b);
    }
    const Bytes list = tbEncode::VarList(items, 0);
    out.insert(out.end(), list.begin(), list.end());
    return true;
}

// Declared ahead because the calls form a ring: Controls calls Control, which calls Part, which
// calls Region, which calls Controls again for the nested braces.
bool Controls(Cursor& c, RoutineScope& scope, Bytes& out);

// The list is encoded into a buffer first because its byte count stands before it. ListControl
// reads that 32-bit count back to find where the nested list ends. The dialog's own top list does
// not come through here; EncodeDialog writes its length at the front of the statement.
bool Region(Cursor& c, RoutineScope& scope, Bytes& out, bool withLength)
{
    Bytes list;
    if (!Controls(c, scope, list))
        return false;
    if (withLength)
        Put32(out, uint32_t(list.size()));
    out.insert(out.end(), list.begin(), list.end());
    return true;
}

// Writes a type byte and then the data of that type: 1 items, 2 forms, 3 rows, 4 picklist, 5
// topics, 6 blocks. ListControl switches on the same byte, so a new type needs a number in both
// places.
bool ListSource(Cursor& c, RoutineScope& scope, Bytes& out)
{
    auto values = [&](Bytes& b) { return List(c, b, [&](Bytes& v) { return tbScript::EncodeValue(c, scope, v); }); };
    if (c.Accept("items") || c.Accept("blocks")) {
        // Accept has already stepped past the word it matched, so the word is the token before the
        // cursor.
        const bool blocks = c.tokens[c.at - 1] == "blocks";
        out.push_back(blocks ? 6 : 1);
        // Both lists are buffered because the byte telling whether stored values follow stands
        // before the texts, yet it is known only after the texts have been read. For items [ const
        // 1 ] the result is 1, 0 and then the one-item list.
        Bytes texts, stored;
        if (!values(texts))
            return false;
        const bool hasValues = c.Accept("values");
        if (hasValues && !values(stored))
            return false;
        out.push_back(hasValues ? 1 : 0);
        out.insert(out.end(), texts.begin(), texts.end());
        out.insert(out.end(), stored.begin(), stored.end());
        return true;
    }
    if (c.Accept("forms")) {
        out.push_back(2);
        out.push_back(c.Accept("absolute") ? 1 : 0);
        return tbScript::EncodeFormAddress(c, scope, out);
    }
    if (c.Accept("rows")) {
        out.push_back(3);
        Bytes v;
        if (!tbScript::EncodeValue(c, scope, v) || v.size() < 2)
            return c.Fail("rows need a table value");
        // An encoded value opens with its kind byte. The source keeps the bare table address, so
        // that byte is left out, and a value with nothing after it is refused above.
        out.insert(out.end(), v.begin() + 1, v.end());
        return true;
    }
    if (c.Accept("picklist")) {
        out.push_back(4);
        return true;
    }
    if (c.Accept("topics")) {
        out.push_back(5);
        // MIN, RANGE and MODE take one byte each, in that order: topics 1 5 0 becomes 5, 1, 5, 0.
        for (int i = 0; i < 3; ++i) {
            uint32_t n = 0;
            if (!Number(c, 255, n))
                return false;
            out.push_back(uint8_t(n));
        }
        return true;
    }
    return c.Fail("a list source (items, blocks, forms, rows, picklist, topics) expected");
}

// FIELD [index <value>]: a field address by its id.
bool FieldAddress(Cursor& c, RoutineScope& scope, Bytes& field)
{
    std::string id = c.Next();
    if (id.empty() || id.size() > 8 || id.front() == '"')
        return c.Fail("a column's field id of at most 8 characters expected");
    // Ids are stored at a fixed width of eight characters, so SSN gets five spaces behind it.
    // ListFieldAddress strips them again.
    id.resize(8, ' ');
    // This replaces whatever field held. The address is two zero bytes, the eight id characters, a
    // byte for the index and then the index value if there is one, so a field without an index
    // takes 11 bytes.
    field = {0, 0};
    field.insert(field.end(), id.begin(), id.end());
    Bytes index;
    const bool indexed = c.Accept("index");
    if (indexed && !tbScript::EncodeValue(c, scope, index))
        return false;
    field.push_back(indexed ? 1 : 0);
    field.insert(field.end(), index.begin(), index.end());
    return true;
}

// Drops the kind byte of the encoded value, since the part holds the address alone. To list a
// table series, ListControl puts the byte back in front and shows the address as a value again.
bool TableAddress(Cursor& c, RoutineScope& scope, Bytes& out)
{
    Bytes v;
    if (!tbScript::EncodeValue(c, scope, v) || v.size() < 2)
        return c.Fail("a table value expected");
    out.insert(out.end(), v.begin() + 1, v.end());
    return true;
}

// [ <name value> [ <point value>, ... ], ... ]: the chart's series one by one.
bool SeriesSpecs(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // Each element is a name value directly followed by a nested list of point values, both in the
    // same buffer. The && keeps the points from being read once the name has failed.
    return List(c, out, [&](Bytes& b) {
        return tbScript::EncodeValue(c, scope, b) &&
               List(c, b, [&](Bytes& v) { return tbScript::EncodeValue(c, scope, v); });
    });
}

// <table value> [columns [ FIELD, ... ]]: the chart's series from a table's rows.
bool TableSeries(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // The byte for the columns comes before the table address but is known only after the address
    // has been read, hence the two buffers. Without columns the byte is 0 and the address ends the
    // part.
    Bytes table, fields;
    if (!TableAddress(c, scope, table))
        return false;
    const bool columns = c.Accept("columns");
    if (columns && !List(c, fields, [&](Bytes& f) { return FieldAddress(c, scope, f); }))
        return false;
    out.push_back(columns ? 1 : 0);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), fields.begin(), fields.end());
    return true;
}

// [ FIELD [index <value>] [width n] [total], ... ]: the field addresses as a kind-0 list, then a
// 16-bit width and a total byte per field.
bool Columns(Cursor& c, RoutineScope& scope, Bytes& out)
{
    if (!c.Expect("["))
        return false;
    std::vector<Bytes> fields;
    // Widths and totals are gathered apart from the addresses because they follow the complete
    // list, three bytes per field. For [ A width 80 total, B ] the tail is 80 0 1 0 0 0, which
    // ListColumns reads by position, so each field must add its three bytes even when it gives
    // neither word.
    Bytes tail;
    while (!c.Accept("]")) {
        if (!fields.empty() && !c.Expect(","))
            return false;
        Bytes field;
        if (!FieldAddress(c, scope, field))
            return false;
        // A column without a width is stored as 0. The words have a fixed order: width must come
        // before total.
        uint32_t width = 0;
        if (c.Accept("width") && !Number(c, 65535, width))
            return false;
        Put16(tail, uint16_t(width));
        tail.push_back(c.Accept("total") ? 1 : 0);
        fields.push_back(field);
    }
    const Bytes list = tbEncode::VarList(fields, 0);
    out.insert(out.end(), list.begin(), list.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return true;
}

// Encodes the argument of one part according to its type in the layout table. The bytes must be
// complete as they stand, with any length, count or terminator they need, because Control copies
// them into the control without adding anything.
bool Part(Cursor& c, RoutineScope& scope, const zinDlgPartInfo& info, Bytes& out)
{
    uint32_t n = 0;
    std::string text;
    switch (info.part) {
    case P::kU8:
        if (!Number(c, 255, n))
            return false;
        out.push_back(uint8_t(n));
        return true;
    case P::kU16:
        if (!Number(c, 65535, n))
            return false;
        Put16(out, uint16_t(n));
        return true;
    case P::kText: {
        if (!Text(c, text))
            return false;
        const Bytes b = tbEncode::String(text);
        out.insert(out.end(), b.begin(), b.end());
        return true;
    }
    // Unlike kText, which goes through tbEncode::String, this text is stored as its raw characters
    // and ended by a zero byte.
    case P::kZText:
        if (!Text(c, text))
            return false;
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        return true;
    case P::kValue:
        // The word help is looked for before the value encoder runs, so a value that opens with it
        // is read as help markup in every value part. Values inside a list go straight to
        // EncodeValue and do not get this form.
        if (c.Accept("help"))
            return HelpValue(c, out);
        return tbScript::EncodeValue(c, scope, out);
    case P::kValueList:
        return List(c, out, [&](Bytes& v) { return tbScript::EncodeValue(c, scope, v); });
    case P::kTextList:
        return List(c, out, [&](Bytes& v) {
            std::string t;
            if (!Text(c, t))
                return false;
            v = tbEncode::String(t);
            return true;
        });
    case P::kFormAddrList:
        return List(c, out, [&](Bytes& v) { return tbScript::EncodeFormAddress(c, scope, v); });
    case P::kFormAddr:
        return tbScript::EncodeFormAddress(c, scope, out);
    case P::kTableAddr:
        return TableAddress(c, scope, out);
    case P::kTopicAddr: {
        Bytes v;
        // The size is tested before v[0] is read. The kind must match because its byte is dropped
        // below, after which nothing in the stored part would show that it was another sort of
        // value. ListControl adds the same kind again.
        if (!tbScript::EncodeValue(c, scope, v) || v.size() < 2 || v[0] != kinTopicAddressValueKind)
            return c.Fail("a topic address expected");
        out.insert(out.end(), v.begin() + 1, v.end());
        return true;
    }
    case P::kSeriesSpecifiers:
        return SeriesSpecs(c, scope, out);
    case P::kTableSeries:
        return TableSeries(c, scope, out);
    case P::kListSource:
        return ListSource(c, scope, out);
    case P::kRegion:
        return Region(c, scope, out, true);
    case P::kColumns:
        return Columns(c, scope, out);
    case P::kCall:  // call KIND FLAG "name" "" (arguments)
        out.push_back(5);
        return tbScript::EncodeCallStatement(c, scope, out);
    default:
        return c.Fail(std::string("the builder does not write '") + info.name + "' yet");
    }
}

// Works in two passes. The first reads the parts in whatever order the script gives them, each
// into its own buffer; the second writes them in the order of the layout table, computing presence
// bytes and filling in defaults. Nothing reaches out before the first pass has succeeded.
bool Control(Cursor& c, RoutineScope& scope, Bytes& out)
{
    const std::string kindName = c.Next();
    const zinDlgKindInfo* kind = zinDialogKindByName(kindName.c_str());
    if (!kind)
        return c.Fail("unknown control kind '" + kindName + "'");
    // The arguments by part; then the parts in table order, flags from what was given.
    std::vector<Bytes> given(kind->count);
    std::vector<bool> have(kind->count, false);
    // Regions are left out of the search by name, since they are opened by a brace or by else. A
    // script that writes a region's name as a word gets the "has no part" message.
    auto find = [&](const std::string& name) -> int {
        for (uint8_t i = 0; i < kind->count; ++i)
            if (kind->parts[i].name && name == kind->parts[i].name && kind->parts[i].part != P::kRegion)
                return i;
        return -1;
    };
    auto region = [&](const char* name) -> int {
        for (uint8_t i = 0; i < kind->count; ++i)
            if (kind->parts[i].part == P::kRegion && std::strcmp(kind->parts[i].name, name) == 0)
                return i;
        return -1;
    };
    // The comma or closing brace is left for Controls to read. Done also ends the loop, so a
    // control may be the last thing on the cursor.
    while (!c.Done() && c.Peek() != "," && c.Peek() != "}") {
        int part = -1;
        // The brace is only peeked at, because Controls, reached through Part and Region, expects
        // to read it itself. After else the brace is likewise still to come.
        if (c.Peek() == "{") {
            part = region("children");
        } else if (c.Accept("else")) {
            part = region("else");
        } else {
            const std::string name = c.Next();
            part = find(name);
            // find gives -1 for an unknown name, and index 0 is the kind byte, which a script may
            // not set, so both are refused by this one test.
            if (part < 1)
                return c.Fail("'" + kindName + "' has no part '" + name + "'");
        }
        if (part < 0)
            return c.Fail("'" + kindName + "' holds no controls there");
        // A second argument would be appended to the first one's bytes and spoil the part, so a
        // repeat is refused before it is read.
        if (have[size_t(part)])
            return c.Fail(std::string("'") + (kind->parts[part].name ? kind->parts[part].name : "?") + "' given twice");
        if (!Part(c, scope, kind->parts[part], given[size_t(part)]))
            return false;
        have[size_t(part)] = true;
    }
    for (uint8_t i = 0; i < kind->count; ++i) {
        const zinDlgPartInfo& info = kind->parts[i];
        if (i == 0) {
            out.push_back(kind->kind);
            continue;
        }
        // A presence byte: 1 when a part it flags was given.
        bool flagsSomething = false, flagged = false;
        // A part's flag holds the index of the byte announcing it, and 0 means it has none. Only
        // later parts are searched, so in the table a presence byte must stand before the parts it
        // covers. If parts 7 and 8 both have flag 6, byte 6 is 1 when either was given.
        for (uint8_t j = i + 1; j < kind->count; ++j)
            if (kind->parts[j].flag == i) {
                flagsSomething = true;
                flagged = flagged || have[j];
            }
        // Only an unnamed byte is computed. One with a name, such as a chart's series byte, can be
        // set by the script and is written further down like any other part.
        if (flagsSomething && !info.name) {
            out.push_back(flagged ? 1 : 0);
            continue;
        }
        if (info.part == P::kSeriesSpecifiers || info.part == P::kTableSeries) {
            // The series data that the source byte selects, and no other.
            const uint8_t source = have[size_t(info.flag)] ? given[size_t(info.flag)][0] : 0;
            const bool wanted = source == (info.part == P::kSeriesSpecifiers ? 0 : 1);
            if (have[i] && !wanted)
                return c.Fail(std::string("'") + info.name + "' does not go with series " + std::to_string(source));
            if (wanted && !have[i] && info.part == P::kTableSeries)
                return c.Fail(std::string("'") + kindName + "' needs its '" + info.name + "'");
            if (wanted && !have[i])
                Put16(out, 0);
            else if (have[i])
                out.insert(out.end(), given[i].begin(), given[i].end());
            continue;
        }
        // A part behind a flag has no default and is simply left out. The series parts had to be
        // settled before this test: it would drop the missing specs list, which series 0 needs at
        // least as an empty one.
        if (info.flag > 0 && !have[i])
            continue;
        if (have[i]) {
            out.insert(out.end(), given[i].begin(), given[i].end());
            continue;
        }
        // Defaults of parts not given.
        switch (info.part) {
        case P::kU8:
            // This default and the column span below are repeated as the preset in ListControl.
            // Change them together, or a listing leaves out a number that the builder would then
            // fill in differently.
            out.push_back(i == 2 ? 3 : 0);  // vertical alignment 3
            break;
        case P::kU16:
            Put16(out, i == 5 ? 1 : 0);  // column span 1
            break;
        case P::kText: {
            const Bytes b = tbEncode::String("");
            out.insert(out.end(), b.begin(), b.end());
            break;
        }
        case P::kZText:
            out.push_back(0);
            break;
        case P::kValue: {
            // The default value is const 0, made by running the value encoder over two hand-made
            // tokens. A constant uses no names, so an empty scope is enough.
            Cursor zero;
            zero.tokens = {"const", "0"};
            RoutineScope none;
            tbScript::EncodeValue(zero, none, out);
            break;
        }
        case P::kValueList: case P::kTextList: case P::kFormAddrList: case P::kFieldAddrList:
            Put16(out, 0);
            break;
        case P::kRegion:
            // An empty region is still a length and a list: the length 2 and then a 16-bit zero
            // for no controls, in bytes 2 0 0 0 0 0.
            Put32(out, 2);
            Put16(out, 0);
            break;
        case P::kListSource:
            // Type 4 is picklist, the one source in ListSource that needs no data after its type
            // byte.
            out.push_back(4);
            break;
        // The remaining types, such as an address, columns or a call, have no neutral value to
        // fall back on, so the script must give them.
        default:
            return c.Fail(std::string("'") + kindName + "' needs its '" + info.name + "'");
        }
    }
    return true;
}

// FIELD [index <value>], as FieldAddress reads it.
std::string ListFieldAddress(const zpcAttFieldAddress& field)
{
    // The ninth character is the terminator, so id can be read as a string when all eight places
    // are filled.
    char id[9] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0};
    field.GetFieldID(id);
    std::string out(id);
    // For an id of blanks only, find_last_not_of gives npos; adding 1 wraps to 0 and the whole
    // text is erased.
    out.erase(out.find_last_not_of(' ') + 1);
    zpcAttValue index;
    if (field.GetIndexValue(index))
        out += " index " + tbScript::ListValue(index.GetData(), index.GetSize());
    return out;
}

// The columns part as the builder reads it.
std::string ListColumns(const uint8_t* at, uint32_t avail)
{
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(at, avail);
    zpcAttFieldAddress probe;
    // The size of the address list is also the offset of the tail, where the width and total bytes
    // that Columns wrote begin.
    const uint32_t size = list.GetSize(probe);
    const uint16_t count = list.GetCount();
    // The first comparison guards the unsigned subtraction in the second. Two fields need 6 bytes
    // behind the list; with fewer, an empty list is shown and nothing past the data is read.
    if (size > avail || avail - size < 3u * count)
        return "[ ]";
    std::string out = "[";
    for (uint16_t i = 0; i < count; ++i) {
        zpcAttFieldAddress field;
        if (list.GetAt(i, field).IsError())
            break;
        out += (i ? ", " : "") + ListFieldAddress(field);
        const uint8_t* extra = at + size + 3u * i;
        // The low byte comes first, so 80 and 1 give 336. The width is listed even when it is 0.
        out += " width " + std::to_string(extra[0] | extra[1] << 8);
        if (extra[2])
            out += " total";
    }
    return out + "]";
}

// { control, ... } as an indexed (32-bit) list.
bool Controls(Cursor& c, RoutineScope& scope, Bytes& out)
{
    if (!c.Expect("{"))
        return false;
    std::vector<Bytes> controls;
    while (!c.Accept("}")) {
        if (!controls.empty() && !c.Expect(","))
            return false;
        Bytes b;
        // Catches a missing closing brace before Control would take an empty token for a kind
        // name.
        if (c.Done())
            return c.Fail("'}' expected at the end");
        if (!Control(c, scope, b))
            return false;
        controls.push_back(b);
    }
    // ListRegion opens the list with the same kind 2. The two must agree, or nested controls
    // cannot be read back.
    const Bytes list = tbEncode::VarList(controls, 2);
    out.insert(out.end(), list.begin(), list.end());
    return true;
}

// Reads the clauses in any order, keeping each in a variable of its own, and writes only after the
// whole line has been accepted. The writing order below is the stored layout, not a matter of
// style: the values have no marks between them, so a reader finds them by the presence bytes and
// by their sequence.
bool EncodeDialog(Cursor& c, RoutineScope& scope, Bytes& out)
{
    std::string tag;
    if (!Text(c, tag))
        return false;
    // An empty buffer stands for a clause that was not given. This works because an encoded value
    // has at least its kind byte.
    Bytes title, subtitle, graphic, hideContinue, hideBack, fields, conditions, region;
    std::string routine;
    bool hasRoutine = false;
    const Bytes* faqs = nullptr;
    // ListDialog leaves out mode 0, buttons 1 and version 0, so these starting values have to stay
    // in step with its tests.
    uint32_t mode = 0, buttons = 1, startSet = 0, pcm = 0, version = 0;
    std::vector<Bytes> starts, whens;
    bool haveControls = false;
    while (!c.Done()) {
        if (c.Peek() == "{") {
            // haveControls is tested first, so a second brace is refused without being read. When
            // Controls itself failed, plain false is returned and its message is kept.
            if (haveControls || !Controls(c, scope, region))
                return haveControls ? c.Fail("one control list") : false;
            haveControls = true;
        } else if (c.Accept("title")) {
            if (!tbScript::EncodeValue(c, scope, title))
                return false;
        } else if (c.Accept("subtitle")) {
            if (!tbScript::EncodeValue(c, scope, subtitle))
                return false;
        } else if (c.Accept("graphic")) {
            if (!tbScript::EncodeValue(c, scope, graphic))
                return false;
        } else if (c.Accept("hidecontinue")) {
            if (!tbScript::EncodeValue(c, scope, hideContinue))
                return false;
        } else if (c.Accept("hideback")) {
            if (!tbScript::EncodeValue(c, scope, hideBack))
                return false;
        } else if (c.Accept("routine")) {
            if (!Text(c, routine))
                return false;
            hasRoutine = true;
        } else if (c.Accept("faqs")) {
            std::string name;
            if (faqs)
                return c.Fail("one FAQ list per dialog");
            if (!Text(c, name))
                return false;
            // The default iterator only gives the expression a value when no interview is being
            // compiled. The null test on the next line comes first, so that iterator is never
            // compared or followed.
            auto it = gFAQLists ? gFAQLists->find(name) : FAQLists::const_iterator();
            if (!gFAQLists || it == gFAQLists->end())
                return c.Fail("no <faqList name=\"" + name + "\"> in this interview");
            // Only the address is kept, so the lists handed to FAQListScope must stay unchanged
            // until this statement is written. Their bytes are already encoded and are copied as
            // they are.
            faqs = &it->second;
        } else if (c.Accept("mode")) {
            if (!Number(c, 2, mode))
                return false;
        } else if (c.Accept("buttons")) {
            if (!Number(c, 3, buttons))
                return false;
        } else if (c.Accept("startset")) {
            if (!Number(c, 255, startSet))
                return false;
        } else if (c.Accept("pcm")) {
            if (!Number(c, 255, pcm))
                return false;
        } else if (c.Accept("version")) {
            if (!Number(c, 65535, version))
                return false;
        } else if (c.Accept("start")) {
            Bytes address, when;
            if (!tbScript::EncodeFormFieldAddress(c, scope, address))
                return false;
            if (c.Accept("when")) {
                if (!tbScript::EncodeValue(c, scope, when))
                    return false;
            } else {
                // A start without when gets const 1 as its condition. Every start thus adds one
                // entry to both lists, and an address and its condition are matched by their
                // position.
                Cursor one;
                one.tokens = {"const", "1"};
                tbScript::EncodeValue(one, scope, when);
            }
            starts.push_back(address);
            whens.push_back(when);
        } else {
            return c.Fail("unexpected '" + c.Peek() + "' in a dialog");
        }
    }
    // A dialog without braces still stores a control list, here a 16-bit zero, so the length below
    // is then 2.
    if (!haveControls)
        Put16(region, 0);
    // The length of the control list stands at the very front, although the list itself comes only
    // after the title values, the tag, the FAQ list, the routine and the hide values.
    Put32(out, uint32_t(region.size()));
    // Fixed part of the statement: after the 4-byte length come 11 single bytes and the 16-bit
    // version, 17 bytes in all. The byte for the graphic is the last of the 11, although its value
    // is stored right after the subtitle.
    for (const Bytes* b : {&title, &subtitle})
        out.push_back(b->empty() ? 0 : 1);
    // Number has already capped these at 255 or less, so the casts lose nothing.
    out.push_back(uint8_t(mode));
    out.push_back(uint8_t(buttons));
    out.push_back(uint8_t(startSet));
    out.push_back(hideContinue.empty() ? 0 : 1);
    out.push_back(hideBack.empty() ? 0 : 1);
    out.push_back(uint8_t(pcm));
    out.push_back(faqs ? 1 : 0);
    out.push_back(hasRoutine ? 1 : 0);
    out.push_back(graphic.empty() ? 0 : 1);
    Put16(out, uint16_t(version));
    for (const Bytes* b : {&title, &subtitle, &graphic})
        out.insert(out.end(), b->begin(), b->end());
    const Bytes t = tbEncode::String(tag);
    out.insert(out.end(), t.begin(), t.end());
    if (faqs)
        out.insert(out.end(), faqs->begin(), faqs->end());
    // The routine name is raw characters with a closing zero, unlike the tag, which goes through
    // tbEncode::String. When there is no routine, not even the zero is written.
    if (hasRoutine) {
        out.insert(out.end(), routine.begin(), routine.end());
        out.push_back(0);
    }
    for (const Bytes* b : {&hideContinue, &hideBack, &region})
        out.insert(out.end(), b->begin(), b->end());
    // Both lists are written even when there are no starts, since no presence byte announces them.
    const Bytes f = tbEncode::VarList(starts, 0), w = tbEncode::VarList(whens, 0);
    out.insert(out.end(), f.begin(), f.end());
    out.insert(out.end(), w.begin(), w.end());
    return true;
}


// Goes by the length and not by a terminator. Quotes and backslashes get a backslash in front and
// a line break becomes the two characters \n, so the listed statement stays on one line: a"b is
// shown as "a\"b".
std::string Quoted(const char* text, size_t n)
{
    std::string out = "\"";
    for (size_t i = 0; i < n; ++i) {
        const char ch = text[i];
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    }
    return out + "\"";
}

std::string ListText(const uint8_t* at, uint32_t avail)
{
    zctAttString text;
    text.SetData(at, avail);
    return Quoted(text.GetText(), text.GetLength());
}

// Declared ahead because ListControl and ListRegion call each other for nested controls.
std::string ListRegion(const uint8_t* list, uint32_t size);

// A kind-0 list of items, each listed by item.
template <class Element, class Item>
std::string ListItems(const uint8_t* at, uint32_t avail, Item item)
{
    // The first unreadable item ends the list; the ones before it are shown and the bracket is
    // closed without a mark. An empty list comes out as "[ ]".
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(at, avail);
    Element element;
    std::string out = "[";
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(i, element).IsError())
            break;
        out += (i ? ", " : " ") + item(element);
    }
    return out + " ]";
}

std::string ListValues(const uint8_t* at, uint32_t avail)
{
    return ListItems<zpcAttValue>(at, avail, [](const zpcAttValue& v) { return tbScript::ListValue(v.GetData(), v.GetAvail()); });
}

// The reverse of Control: it walks the same layout table and uses the same part names. It starts
// at part 1 because part 0 is the kind, whose name opens the text.
std::string ListControl(const zinAttDialogControlBase& control)
{
    const zinDlgKindInfo* kind = zinDialogKindParts(control.GetKind());
    if (!kind)
        return "kind" + std::to_string(control.GetKind());
    std::string out = kind->name;
    // Nested lists are held back and added after the loop, so all the short parts stand before the
    // braces wherever the table places the regions.
    std::string children, otherwise;
    for (uint8_t i = 1; i < kind->count; ++i) {
        const zinDlgPartInfo& info = kind->parts[i];
        const uint8_t* at = nullptr;
        uint32_t avail = 0;
        // Skips the unnamed presence bytes, which Control computes by itself, and the parts that
        // this control does not hold.
        if (!info.name || !control.GetPartData(i, at, avail))
            continue;
        const std::string name = info.name;
        switch (info.part) {
        case P::kU8:
        case P::kU16: {
            const uint32_t n = control.GetNumber(i);
            // These are the defaults Control fills in: 3 at index 2, 1 at index 5 and 0 elsewhere.
            // Below index 11 a number equal to its default is left out; from 11 on it is always
            // shown, so a 0 there is still listed.
            const uint32_t preset = i == 2 ? 3 : i == 5 ? 1 : 0;
            if (i >= 11 || n != preset)
                out += " " + name + " " + std::to_string(n);
            break;
        }
        case P::kText:
            out += " " + name + " " + ListText(at, avail);
            break;
        case P::kValue:
            out += " " + name + " " + tbScript::ListValue(at, avail);
            break;
        case P::kValueList:
            out += " " + name + " " + ListValues(at, avail);
            break;
        case P::kTextList:
            out += " " + name + " " + ListItems<zctAttString>(at, avail, [](const zctAttString& t) {
                return Quoted(t.GetText(), t.GetLength());
            });
            break;
        case P::kRegion: {
            // The length is stored low byte first. The top byte is made unsigned before the shift,
            // because a byte of 128 or more shifted by 24 does not fit a signed int. Fewer than
            // four bytes count as length 0.
            const uint32_t length = avail >= 4 ? uint32_t(at[0] | at[1] << 8 | at[2] << 16) | uint32_t(at[3]) << 24 : 0;
            // The stored length is cut to what the part really holds, so a damaged count cannot
            // lead past the data.
            const std::string region = ListRegion(at + 4, std::min(length, avail >= 4 ? avail - 4 : 0));
            (name == "else" ? otherwise : children) = region;
            break;
        }
        case P::kColumns:
            out += " columns " + ListColumns(at, avail);
            break;
        case P::kTopicAddr: {
            zinAttTopicAddress topic;
            topic.SetData(at, avail);
            Bytes value{kinTopicAddressValueKind};
            // The size is limited by avail, so an address whose size cannot be read does not copy
            // bytes beyond the part.
            value.insert(value.end(), at, at + std::min(topic.GetSize(), avail));
            out += " " + name + " " + tbScript::ListValue(value.data(), uint32_t(value.size()));
            break;
        }
        case P::kSeriesSpecifiers: {
            zinAttChartSeriesSpecification specifiers;
            specifiers.SetData(at, avail);
            out += " specs [";
            for (uint16_t s = 0; s < specifiers.GetCount(); ++s) {
                zinAttChartSeriesSpecifier one;
                zpcAttValue name;
                zctAttVarListPartBase points(0, 0, 0);
                // A series that cannot be read completely ends the list, and the series before it
                // stay in the listing.
                if (specifiers.GetAt(s, one).IsError() || !one.GetName(name) || !one.GetPoints(points))
                    break;
                out += (s ? ", " : " ") + tbScript::ListValue(name.GetData(), name.GetAvail()) + " " +
                       ListValues(points.GetDataAddress(), points.GetDataSize());
            }
            out += " ]";
            break;
        }
        case P::kTableSeries: {
            zinAttChartTableSeriesSpecification fromTable;
            fromTable.SetData(at, avail);
            zpcAttTableAddress table;
            zctAttVarListPartBase fields(0, 0, 0);
            if (!fromTable.GetTableAddress(table))
                break;
            // The table address as the value it was written from (kind 8).
            Bytes value{8};
            value.insert(value.end(), table.GetData(), table.GetData() + table.GetSize());
            out += " table " + tbScript::ListValue(value.data(), uint32_t(value.size()));
            if (fromTable.GetFields(fields)) {
                out += " columns [";
                for (uint16_t f = 0; f < fields.GetCount(); ++f) {
                    zpcAttFieldAddress field;
                    if (fields.GetAt(f, field).IsError())
                        break;
                    out += (f ? ", " : " ") + ListFieldAddress(field);
                }
                out += " ]";
            }
            break;
        }
        case P::kCall: {
            // The call statement's listing without its mnemonic.
            const std::string call = tbScript::ListCallStatement(at, avail);
            // The text is cut at its first space and that space is kept, so the word call takes
            // the mnemonic's place and the arguments follow unchanged.
            out += " call" + call.substr(call.find(' '));
            break;
        }
        case P::kListSource: {
            out += " source ";
            // The type bytes are those ListSource writes. Types without a case here, among them
            // forms and rows, are shown as their number, such as #2.
            switch (at[0]) {
            case 1:
            case 6: {
                out += at[0] == 1 ? "items " : "blocks ";
                zctAttVarListPartBase texts(0, 0, 0);
                // The lists begin after two bytes, the type and the byte telling whether stored
                // values follow.
                texts.SetData(at + 2, avail - 2);
                zpcAttValue v;
                const uint32_t size = texts.GetSize(v);
                out += ListValues(at + 2, avail - 2);
                // The stored values begin where the texts end. Comparing size first keeps the
                // subtraction below from wrapping when the text list is cut short or unreadable.
                if (at[1] && size < avail - 2)
                    out += " values " + ListValues(at + 2 + size, avail - 2 - size);
                break;
            }
            case 4:
                out += "picklist";
                break;
            case 5:
                out += "topics " + std::to_string(at[1]) + " " + std::to_string(at[2]) + " " + std::to_string(at[3]);
                break;
            default:
                out += "#" + std::to_string(at[0]);
                break;
            }
            break;
        }
        default:
            out += " " + name + " ...";
            break;
        }
    }
    if (!children.empty())
        out += " " + children;
    if (!otherwise.empty())
        out += " else " + otherwise;
    return out;
}

std::string ListRegion(const uint8_t* list, uint32_t size)
{
    zctAttVarListPartBase controls(2, 0, 0);
    controls.SetData(list, size);
    std::string out = "{";
    zinAttDialogControlBase control;
    for (uint16_t i = 0; i < controls.GetCount(); ++i) {
        // One unreadable control ends the region with a visible mark, since the output would
        // otherwise look like a complete list.
        if (controls.GetAt(i, control).IsError())
            return out + " #damaged }";
        out += (i ? ", " : " ") + ListControl(control);
    }
    return out + " }";
}

// The unnamed parameters belong to the signature that AddStatement expects of a lister; a dialog
// needs neither of them.
std::string ListDialog(const uint8_t* data, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t)
{
    zinAttDialogStatement s;
    s.SetData(data, avail);
    // The size of the whole statement is checked before any part is fetched, so a damaged one
    // gives a short mark in place of a partial listing.
    if (s.GetSize() == kAttElemUnreadable)
        return "dialog #damaged";
    zpString tag;
    zpError tagError(0);
    s.GetTag(tagError, tag);
    std::string out = "dialog " + Quoted(tag.GetText(), tag.GetLength());
    zpcAttValue v;
    if (s.GetTitle(v))
        out += " title " + tbScript::ListValue(v.GetData(), v.GetAvail());
    if (s.GetSubTitle(v))
        out += " subtitle " + tbScript::ListValue(v.GetData(), v.GetAvail());
    if (s.GetTitleGraphic(v))
        out += " graphic " + tbScript::ListValue(v.GetData(), v.GetAvail());
    if (s.GetHideContinue(v))
        out += " hidecontinue " + tbScript::ListValue(v.GetData(), v.GetAvail());
    if (s.GetHideBack(v))
        out += " hideback " + tbScript::ListValue(v.GetData(), v.GetAvail());
    zpError e(0);
    // The name comes as a new object that the caller owns, so the unique_ptr frees it. It is null
    // when there is no name to show.
    std::unique_ptr<zpString> routine(s.NewRoutineName(e));
    if (routine)
        out += " routine " + Quoted(routine->GetText(), routine->GetLength());
    if (s.GetMode())
        out += " mode " + std::to_string(s.GetMode());
    if (s.GetButtonPlacement() != 1)
        out += " buttons " + std::to_string(s.GetButtonPlacement());
    if (s.GetVersion())
        out += " version " + std::to_string(s.GetVersion());
    // Start fields are summed up as a count; their addresses and conditions are not listed.
    if (s.GetStartFieldCount())
        out += " ; " + std::to_string(s.GetStartFieldCount()) + " start fields";
    std::string controls = "{";
    zinAttDialogControlBase control;
    for (uint16_t i = 0; i < s.GetControlCount(); ++i)
        if (s.GetControlAt(control, i))
            controls += (i ? ", " : " ") + ListControl(control);
    out += " " + controls + " }";
    // The list's name is not stored: its title and size go in a note.
    zhhAttFAQList faqs;
    if (s.GetFAQList(faqs))
        out += " ; faqs " + Quoted(faqs.GetTitle().data(), faqs.GetTitle().size()) + ", " +
               std::to_string(faqs.GetCount()) + " questions";
    return out;
}

}  // namespace

// The old pointer is saved before the body replaces it. Only the address of lists is kept, so they
// must outlive this object, which makes their names known to the faqs clause while it exists.
FAQListScope::FAQListScope(const FAQLists& lists) : mPrevious(gFAQLists) { gFAQLists = &lists; }

// Puts the previous lists back, so scopes may be nested as long as the inner one ends first. After
// the outermost has ended the pointer is null again and faqs is refused.
FAQListScope::~FAQListScope() { gFAQLists = mPrevious; }

void Register()
{
    // The initializer of a static local runs once, so further calls of Register add nothing a
    // second time.
    static const bool done = [] {
        zinRegisterInterviewStatements();
        // A call-topic button holds a topic address, written as the interview writes one.
        tbInterview::RegisterValues();
        tbScript::AddStatement({"dialog", 52, EncodeDialog, ListDialog});
        // Lets the script assembler encode a control through the same code that the dialog
        // statement uses.
        tbScript::SetControlsEncoder(Control);
        return true;
    }();
    (void)done;
}

}  // namespace tbDialog
