// The script language's assembler: routines, values and statements parsed and encoded.

#include "Tools/TemplateBuilder/TemplateScript.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "Src/High/SS/PsudCalc/pcNames.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"

namespace tbScript {

namespace {

// Encoded numbers are little-endian. Only the low 16 bits of v are written, so 0x12345 would leave
// the bytes 45 23; a caller that needs a limit has to check it before the call.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// The low half goes first, so 0x0007000C is stored as 0C 00 07 00.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites four bytes that are already in b and never grows it: at + 3 must lie inside the
// buffer. It fills in values that were reserved with Put32(…, 0), namely branch targets and the
// three offsets in a routine's head.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}
// The reverse of Put16. It makes no length check, so the caller answers for two readable bytes at
// p.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Takes the whole token or nothing. Base 0 lets the prefix choose the radix, so 0x10 is 16 and 010
// is 8. The bounds are inclusive, and a number too large for strtoll comes back as its limit
// value, which the range test then refuses. On failure out keeps its old value, which callers use
// for defaults.
bool Number(const std::string& t, int64_t min, int64_t max, int64_t& out)
{
    if (t.empty())
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 0);
    // An unconsumed character means trailing text such as 12a, which is refused instead of being
    // read as 12.
    if (*end || v < min || v > max)
        return false;
    out = v;
    return true;
}

// Text tokens keep their opening and closing quotes, which is what tells the text "5" from the
// number 5. Unquote relies on this test having passed, since it drops the first and last character
// unseen.
bool IsString(const std::string& t) { return t.size() >= 2 && t.front() == '"'; }
std::string Unquote(const std::string& t) { return t.substr(1, t.size() - 2); }

// The counterpart of the text branch in Tokenise: quotes and backslashes get a backslash, line
// breaks become \n and \r. The escapes keep a listed text on one line, which matters because
// AssembleRoutine reads its source line by line.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

// Ids are stored in a fixed field of 8 characters padded with blanks, so AMT becomes AMT and five
// blanks. Longer ids would be cut here; the encoders refuse them beforehand so that two long ids
// cannot fall together.
std::string Id8(const std::string& id)
{
    std::string s = id.substr(0, 8);
    s.resize(8, ' ');
    return s;
}
// Undoes the padding of Id8. Trailing zero bytes go as well as blanks; those inside the text stay.
std::string Trim(const char* p, size_t n)
{
    std::string s(p, n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// Declared ahead because the lookups and the recursive value encoders need the tables before their
// definitions, whose entries in turn name those encoders.
std::vector<StatementInfo>& Statements();
std::vector<ValueInfo>& Values();

// The result points into the table's vector, so a later AddValueKind can leave it dangling. Use it
// at once and do not keep it. Null means that no entry has this kind.
const ValueInfo* ValueByKind(uint8_t kind)
{
    for (const ValueInfo& v : Values())
        if (v.kind == kind)
            return &v;
    return nullptr;
}

// Gives ? for a text that cannot be read, so that a listing goes on past it. The length is passed
// on explicitly, so a zero byte inside the text does not end it.
std::string ShortTextOf(const uint8_t* p, uint32_t avail)
{
    zpString s;
    if (zpcShortText(p, avail, s).IsError())
        return "?";
    return std::string(s.GetText(), s.GetLength());
}

// ---- values ----

bool EncodeLocalRef(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // Locals are found by name among the declarations read so far, so a name must have been
    // declared on an earlier line.
    const std::string name = c.Next();
    const Local* local = scope.Find(name);
    if (!local)
        return c.Fail("unknown local " + name);
    // A missing index is written as 0. ListLocalRef therefore prints brackets only for a nonzero
    // index, and X and X[0] encode alike.
    int64_t index = 0;
    if (c.Accept("[")) {
        if (!Number(c.Next(), 0, 65535, index) || !c.Expect("]"))
            return c.Fail("an element index is a number in brackets");
    }
    // The same record that Declaration writes: number, index in place of the count, type,
    // by-reference flag, name, then the flags for a form address and a form set, here both 0. That
    // is why zpcAttLocal reads both. A change to one layout has to be made in the other.
    out.push_back(local->number);
    Put16(out, uint32_t(index));
    Put16(out, local->type);
    out.push_back(0);
    ShortText(out, local->name);
    out.push_back(0);
    out.push_back(0);
    return true;
}

std::string ListLocalRef(const uint8_t* p, uint32_t avail)
{
    zpcAttLocal l;
    l.SetData(p, avail);
    zpString name;
    l.GetName(name);
    std::string s = std::string("local ") + name.GetText();
    if (l.GetCountOrIndex())
        s += "[" + std::to_string(l.GetCountOrIndex()) + "]";
    return s;
}

bool EncodeSpec(Cursor& c, RoutineScope& scope, Bytes& out)
{
    Bytes first;
    uint8_t k = 0;
    // k tells how the form is named: 0 a fixed id, 1 a text value, 2 an addr value. Accept leaves
    // k at 0 for text, so the next step raises it to 1, while the addr branch sets 2 and consumes
    // the word inside the condition.
    if (c.Accept("text") || (c.Peek() == "addr" && (k = 2, c.Next(), true))) {
        if (k == 0)
            k = 1;
        if (!c.Expect("(") || !EncodeValue(c, scope, first) || !c.Expect(")"))
            return false;
    } else {
        const std::string id = c.Next();
        // The test of the first character catches a bracket or comma where an id should stand, as
        // in {} with a stray comma, and reports it here and not as a confusing error further on.
        if (id.empty() || id.size() > 8 || !std::isalnum(uint8_t(id[0])))
            return c.Fail("a form id of at most 8 characters expected, not '" + id + "'");
        const std::string padded = Id8(id);
        first.assign(padded.begin(), padded.end());
    }
    // The parts are collected separately because the three flags come first in the encoding, and
    // whether copy and inherit are present is known only after the id has been read.
    Bytes copy;
    const bool s = c.Accept("copy");
    if (s && !EncodeValue(c, scope, copy))
        return false;
    const bool g = c.Accept("inherit");
    out.push_back(k);
    out.push_back(s ? 1 : 0);
    out.push_back(g ? 1 : 0);
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), copy.begin(), copy.end());
    return true;
}

std::string ListSpec(const uint8_t* p, uint32_t avail)
{
    zpcAttFormSpec spec;
    spec.SetData(p, avail);
    std::string s;
    // One value object serves all three queries. Each getter's result says whether that form of
    // the spec is present, and the plain 8-character id is what remains.
    zpcAttValue v;
    if (spec.GetIdValue(v))
        s = "text(" + ListValue(v.GetData(), v.GetAvail()) + ")";
    else if (spec.GetAddressValue(v))
        s = "addr(" + ListValue(v.GetData(), v.GetAvail()) + ")";
    else {
        char id[8];
        // The buffer is blanked first so that Trim has defined characters to work on whatever
        // GetFormID fills in.
        std::memset(id, ' ', 8);
        spec.GetFormID(id);
        s = Trim(id, 8);
    }
    if (spec.GetCopyValue(v))
        s += " copy " + ListValue(v.GetData(), v.GetAvail());
    if (spec.GetInheritFlag())
        s += " inherit";
    return s;
}

std::string ListFormAddress(const uint8_t* p, uint32_t avail)
{
    zpcAttFormAddress a;
    a.SetData(p, avail);
    std::string s = "{";
    zpcAttFormSpec spec;
    bool firstSpec = true;
    while (a.GetNextSpec(spec)) {
        // The braces, commas and the word in match what EncodeFormAddress reads, so a listed
        // address can be used as source again.
        s += (firstSpec ? "" : ", ") + ListSpec(spec.GetData(), spec.GetAvail());
        firstSpec = false;
    }
    s += "}";
    zpcAttFormSetAddress set;
    if (a.GetFormSetAddress(set))
        s += " in " + Quote(ShortTextOf(set.GetData(), set.GetAvail()));
    return s;
}

std::string ListFormFieldAddress(const uint8_t* p, uint32_t avail)
{
    zpcAttFormFieldAddress a;
    a.SetData(p, avail);
    // The parts appear in the order in which EncodeFormFieldAddress accepts them: computed, form,
    // field with table and row, then set. Another order would not assemble, since each word is
    // looked for at one place only.
    std::string s = a.GetComputedFlag() ? "computed " : "";
    zpcAttFormAddress form;
    if (a.GetFormAddress(form))
        s += ListFormAddress(form.GetData(), form.GetAvail());
    zpcAttFieldAddress field;
    if (a.GetFieldAddress(field)) {
        zpcAttValue v;
        if (field.GetFieldValue(v))
            s += ".text(" + ListValue(v.GetData(), v.GetAvail()) + ")";
        else {
            char id[8];
            std::memset(id, ' ', 8);
            field.GetFieldID(id);
            s += "." + Trim(id, 8);
        }
        if (field.GetCompiledTableFlag())
            s += " table";
        if (field.GetIndexValue(v))
            s += " row " + ListValue(v.GetData(), v.GetAvail());
    }
    zpcAttValue set;
    if (a.GetFormSetNameValue(set))
        s += " set(" + ListValue(set.GetData(), set.GetAvail()) + ")";
    return s;
}

std::string ListExpression(const uint8_t* p, uint32_t avail)
{
    zpcAttExpression e;
    e.SetData(p, avail);
    const uint32_t op = e.GetOpCode();
    std::string s = "expr ";
    // Only operations of class 7 have names. An operation whose name is empty or reads Unsupported
    // Operator is shown as CLASS.NUMBER, a notation that EncodeExpression accepts for every class.
    const std::string name = (op >> 16) == 7 ? zpcBuiltInFunctionName(op & 0xFFFF) : "";
    if (!name.empty() && name != "Unsupported Operator")
        s += name;
    else
        s += std::to_string(op >> 16) + "." + std::to_string(op & 0xFFFF);
    s += "(";
    zpcAttValue v;
    bool first = true;
    while (e.GetNextOperand(v)) {
        s += (first ? "" : ", ") + ListValue(v.GetData(), v.GetAvail());
        first = false;
    }
    return s + ")";
}

// A comma-separated list up to `close`, its opening already read: the
// item count first, then the items.
bool EncodeCountedItems(Cursor& c, RoutineScope& scope, const char* close,
                        bool (*encodeItem)(Cursor&, RoutineScope&, Bytes&), Bytes& out)
{
    // Items are gathered apart because their count precedes them and is known only at the end. An
    // empty list gives just the count 0. A comma promises another item, so one before the closing
    // sign makes the item encoder run on that sign.
    Bytes items;
    uint32_t count = 0;
    if (!c.Accept(close)) {
        do {
            if (!encodeItem(c, scope, items))
                return false;
            ++count;
        } while (c.Accept(","));
        if (!c.Expect(close))
            return false;
    }
    Put16(out, count);
    out.insert(out.end(), items.begin(), items.end());
    return true;
}

bool EncodeExpression(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // An operation is written as CLASS.NUMBER or as a function name, which stands for class 7. The
    // tokeniser splits at the dot, so 7.12 arrives as three tokens; this reads the first, and a
    // number there decides for the numeric form.
    const std::string head = c.Next();
    int64_t cls = 0, num = 0;
    if (Number(head, 0, 65535, cls)) {
        if (!c.Expect(".") || !Number(c.Next(), 0, 65535, num))
            return c.Fail("an operation code is CLASS.NUMBER");
    } else {
        cls = 7;
        num = -1;
        // The name is searched among numbers 0 to 63 without regard to case, and the first match
        // ends the loop because num is no longer negative. Numbers 18 and 19 are not reachable by
        // name, only as 7.18 and 7.19.
        for (int i = 0; i < 64 && num < 0; ++i)
            if (i != 18 && i != 19 && strcasecmp(zpcBuiltInFunctionName(uint16_t(i)).c_str(), head.c_str()) == 0)
                num = i;
        if (num < 0)
            return c.Fail("unknown operation " + head);
    }
    // Class in the high half, number in the low half: 7.12 gives 0x0007000C. ListExpression splits
    // it the same way.
    Put32(out, uint32_t(cls) << 16 | uint32_t(num));
    if (!c.Expect("("))
        return false;
    return EncodeCountedItems(c, scope, ")", EncodeValue, out);
}

bool EncodeTableAddress(Cursor& c, RoutineScope& scope, Bytes& out)
{
    std::string name;
    // The row is encoded into its own buffer, since both presence flags and the name stand before
    // it in the output. The form address comes last and can go straight to out.
    Bytes row;
    const bool t = c.Accept("name");
    if (t) {
        const std::string s = c.Next();
        if (!IsString(s))
            return c.Fail("a table name is a text");
        name = Unquote(s);
    }
    const bool r = c.Accept("row");
    if (r && !EncodeValue(c, scope, row))
        return false;
    if (!c.Expect("of"))
        return false;
    out.push_back(t ? 1 : 0);
    out.push_back(r ? 1 : 0);
    if (t)
        ShortText(out, name);
    out.insert(out.end(), row.begin(), row.end());
    return EncodeFormAddress(c, scope, out);
}

std::string ListTableAddress(const uint8_t* p, uint32_t avail)
{
    zpcAttTableAddress a;
    a.SetData(p, avail);
    std::string s = "table ";
    if (a.GetTableFlag()) {
        zpString n;
        a.GetTableName(n);
        s += "name " + Quote(n.GetText()) + " ";
    }
    zpcAttValue v;
    if (a.GetRowValue(v))
        s += "row " + ListValue(v.GetData(), v.GetAvail()) + " ";
    zpcAttFormAddress f;
    if (a.GetFormAddress(f))
        s += "of " + ListFormAddress(f.GetData(), f.GetAvail());
    return s;
}

bool EncodeText(Cursor& c, Bytes& out)
{
    const std::string s = c.Next();
    if (!IsString(s))
        return c.Fail("a text in quotes expected");
    ShortText(out, Unquote(s));
    return true;
}

// A function-local static is built on the first call, so AddValueKind works even from another
// file's static initialisers. In each entry the kind byte is left to EncodeValue and ListValue:
// encode writes, and list receives, only what follows it.
std::vector<ValueInfo>& Values()
{
    static std::vector<ValueInfo> values = {
        {"expr", 1, EncodeExpression, ListExpression},
        {"const", 2,
         [](Cursor& c, RoutineScope&, Bytes& out) {
             int64_t v = 0;
             const std::string t = c.Next();
             // _INDEX_ is the spelling for the constant 65534. Writing const 65534 gives the same
             // bytes, and the lister turns both back into _INDEX_.
             if (strcasecmp(t.c_str(), "_INDEX_") == 0)
                 v = 65534;
             else if (!Number(t, 0, 65535, v))
                 return c.Fail("a constant is a number 0-65535 or _INDEX_");
             // The first 16 bits are written as 0 and the constant follows, which is why the
             // lister reads at p + 2.
             Put16(out, 0);
             Put16(out, uint32_t(v));
             return true;
         },
         [](const uint8_t* p, uint32_t) {
             const uint16_t n = Get16(p + 2);
             return n == 65534 ? std::string("const _INDEX_") : "const " + std::to_string(n);
         }},
        {"lit", 3,
         [](Cursor& c, RoutineScope&, Bytes& out) {
             int64_t t = 0;
             // The evaluator knows types 0-3 only and leaves any other blank, so a
             // wrong type would make an empty text without a word.
             if (!Number(c.Next(), 0, 3, t))
                 return c.Fail("a literal is lit TYPE \"text\", TYPE 0 (blank), 1 (number), 2 (text) or 3 (date)");
             out.push_back(uint8_t(t));
             return EncodeText(c, out);
         },
         [](const uint8_t* p, uint32_t avail) {
             zpcAttLiteral l;
             l.SetData(p, avail);
             zpString s;
             l.GetText(s);
             return "lit " + std::to_string(l.GetType()) + " " + Quote(std::string(s.GetText(), s.GetLength()));
         }},
        {"local", 4, EncodeLocalRef, ListLocalRef},
        {"tmp", 5,
         [](Cursor& c, RoutineScope&, Bytes& out) {
             int64_t v = 0;
             if (!Number(c.Next(), 0, 65535, v))
                 return c.Fail("a temporary is tmp N");
             Put16(out, uint32_t(v));
             return true;
         },
         [](const uint8_t* p, uint32_t) { return "tmp " + std::to_string(Get16(p)); }},
        {"form", 6, EncodeFormAddress, [](const uint8_t* p, uint32_t a) { return "form " + ListFormAddress(p, a); }},
        {"field", 7, EncodeFormFieldAddress,
         [](const uint8_t* p, uint32_t a) { return "field " + ListFormFieldAddress(p, a); }},
        {"table", 8, EncodeTableAddress, ListTableAddress},
        {"spec", 10, EncodeSpec, [](const uint8_t* p, uint32_t a) { return "spec " + ListSpec(p, a); }},
        {"set", 11, [](Cursor& c, RoutineScope&, Bytes& out) { return EncodeText(c, out); },
         [](const uint8_t* p, uint32_t a) { return "set " + Quote(ShortTextOf(p, a)); }},
    };
    return values;
}

// ---- statements ----

bool EncodeAssign(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // The target goes into its own buffer because its kind byte precedes it. It is encoded without
    // a value kind, since t already says what it is; this is why the element encoders are called
    // directly and not through EncodeValue. A field used as target thus does not enter the
    // routine's field table by itself.
    Bytes target;
    uint8_t t = 0;
    if (c.Accept("field")) {
        t = 0;
        if (!EncodeFormFieldAddress(c, scope, target))
            return false;
    } else if (c.Accept("local")) {
        t = 1;
        if (!EncodeLocalRef(c, scope, target))
            return false;
    } else if (c.Accept("element")) {
        t = 2;
        // The word expr is required because ListExpression prints it, so element expr ... survives
        // a listing and a new assembly.
        if (!c.Expect("expr") || !EncodeExpression(c, scope, target))
            return false;
    } else if (c.Accept("none")) {
        int64_t k = 3;
        // The number after none is optional: none = ... means kind 3, none 5 = ... means kind 5.
        // Peeking for the equals sign tells the two apart without consuming it.
        if (c.Peek() != "=" && !Number(c.Next(), 3, 255, k))
            return c.Fail("a target kind without target is 3-255");
        t = uint8_t(k);
    } else
        return c.Fail("an assignment target is local, field, element or none");
    if (!c.Expect("="))
        return false;
    out.push_back(t);
    out.insert(out.end(), target.begin(), target.end());
    return EncodeValue(c, scope, out);
}

std::string ListAssign(const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t)
{
    zpcAttAssignmentStatement s;
    s.SetData(p, avail);
    zpcAttValue source;
    std::string line = "assign ";
    switch (s.GetTargetKind()) {
    // Field targets need their keyword added because ListFormFieldAddress leaves it out. In the
    // next case ListLocalRef already supplies the word local.
    case 0: {
        zpcAttFormFieldAddress a;
        s.GetTargetAndSource(&a, source);
        line += "field " + ListFormFieldAddress(a.GetData(), a.GetAvail());
        break;
    }
    case 1: {
        zpcAttLocal l;
        s.GetTargetAndSource(&l, source);
        line += ListLocalRef(l.GetData(), l.GetAvail());
        break;
    }
    case 2: {
        zpcAttExpression e;
        s.GetTargetAndSource(&e, source);
        line += "element " + ListExpression(e.GetData(), e.GetAvail());
        break;
    }
    default:
        // The null target asks for the source value only. Kind 3 is the default of EncodeAssign
        // and is listed without its number.
        s.GetTargetAndSource(nullptr, source);
        line += "none" + (s.GetTargetKind() == 3 ? std::string() : " " + std::to_string(s.GetTargetKind()));
        break;
    }
    return line + " = " + ListValue(source.GetData(), source.GetAvail());
}

bool EncodeBranch(Cursor& c, RoutineScope& scope, Bytes& out)
{
    Bytes condition;
    uint8_t mode = 0;
    if (c.Accept("if"))
        mode = 1;
    else if (c.Accept("unless"))
        mode = 2;
    if (mode && !EncodeValue(c, scope, condition))
        return false;
    const std::string label = c.Next();
    if (label.empty())
        return c.Fail("a branch names its label");
    out.push_back(mode);
    // The recorded position is an offset into out, so out must be the statement's own buffer with
    // the kind byte at 0. The mode is then at 1 and the target at 2, where AssembleRoutine patches
    // it. Encoding a branch into a temporary buffer would make the position wrong.
    scope.fixups.push_back({uint32_t(out.size()), label});  // filled in once the labels are known
    Put32(out, 0);
    out.insert(out.end(), condition.begin(), condition.end());
    return true;
}

std::string ListBranch(const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>& labels, uint32_t)
{
    zpcAttBranchStatement s;
    s.SetData(p, avail);
    std::string line = "branch ";
    if (s.GetMode()) {
        zpcAttValue v;
        s.GetCondition(v);
        line += (s.GetMode() == 1 ? "if " : "unless ") + ListValue(v.GetData(), v.GetAvail()) + " ";
    }
    // Targets are byte offsets, looked up in the labels saved at assembly. Without a label for the
    // offset a name is made from it, such as L42.
    auto it = labels.find(uint32_t(s.GetTarget()));
    return line + (it != labels.end() ? it->second : "L" + std::to_string(s.GetTarget()));
}

bool EncodeCall(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // Layout: kind, flag, the two texts, then the counted arguments. Both texts must be present in
    // the source, if only as empty quotes, because they carry no presence flag.
    int64_t kind = 0, flag = 0;
    if (!Number(c.Next(), 0, 255, kind) || !Number(c.Next(), 0, 255, flag))
        return c.Fail("a call is call KIND FLAG \"first\" \"second\" (arguments)");
    out.push_back(uint8_t(kind));
    out.push_back(uint8_t(flag));
    if (!EncodeText(c, out) || !EncodeText(c, out) || !c.Expect("("))
        return false;
    return EncodeCountedItems(c, scope, ")", EncodeValue, out);
}

std::string ListCall(const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t)
{
    // The first byte is the call kind, as EncodeCall writes it, and the reader is constructed with
    // it before it gets the data.
    zpcAttCallStatement s(p[0]);
    s.SetData(p, avail);
    zpString a, b;
    s.GetNames(a, b);
    std::string line = "call " + std::to_string(s.GetCallKind()) + " " + std::to_string(s.GetCallFlag()) + " " +
                       Quote(a.GetText()) + " " + Quote(b.GetText()) + " (";
    zpcAttValue v;
    bool first = true;
    while (s.GetNextArgument(v)) {
        line += (first ? "" : ", ") + ListValue(v.GetData(), v.GetAvail());
        first = false;
    }
    return line + ")";
}

std::vector<StatementInfo>& Statements()
{
    static std::vector<StatementInfo> statements = {
        {"nop", 0, [](Cursor&, RoutineScope&, Bytes&) { return true; }, {}},
        {"assign", 1, EncodeAssign, ListAssign},
        {"branch", 2, EncodeBranch, ListBranch},
        {"end", 3, [](Cursor&, RoutineScope&, Bytes&) { return true; }, {}},
        {"dynlink", 4,
         [](Cursor& c, RoutineScope& scope, Bytes& out) {
             return EncodeFormFieldAddress(c, scope, out) && c.Expect("to") && EncodeFormAddress(c, scope, out);
         },
         [](const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t) {
             zpcAttDynLinkAssignmentStatement s;
             s.SetData(p, avail);
             zpcAttFormFieldAddress f;
             zpcAttFormAddress a;
             s.GetAddresses(f, a);
             return "dynlink " + ListFormFieldAddress(f.GetData(), f.GetAvail()) + " to " +
                    ListFormAddress(a.GetData(), a.GetAvail());
         }},
        {"call", 5, EncodeCall, ListCall},
        {"builtin", 6, [](Cursor& c, RoutineScope& scope, Bytes& out) { return EncodeValue(c, scope, out); },
         [](const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t) {
             zpcAttBuiltInProcStatement s;
             s.SetData(p, avail);
             zpcAttValue v;
             s.GetValue(v);
             return "builtin " + ListValue(v.GetData(), v.GetAvail());
         }},
        {"temp", 7,
         [](Cursor& c, RoutineScope&, Bytes& out) {
             int64_t d = 0, n = 0;
             if (!Number(c.Next(), 0, 65535, d) || !Number(c.Next(), 0, 65535, n))
                 return c.Fail("temp DESTINATION COUNT [checked]");
             Put16(out, uint32_t(d));
             Put16(out, uint32_t(n));
             // The third word holds flags, of which bit 0x8000 stands for checked. It is written
             // even when 0, so the statement has a fixed length of 7 bytes with its kind.
             Put16(out, c.Accept("checked") ? 0x8000 : 0);
             return true;
         },
         [](const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t) {
             zpcAttTempAssignmentStatement s;
             s.SetData(p, avail);
             return "temp " + std::to_string(s.destination) + " " + std::to_string(s.expectedCount) +
                    (s.flags & 0x8000 ? " checked" : "");
         }},
    };
    return statements;
}

const StatementInfo* StatementByKind(uint8_t kind)
{
    for (const StatementInfo& s : Statements())
        if (s.kind == kind)
            return &s;
    return nullptr;
}

uint32_t LineOf(const std::string& xml, const pugi::xml_node& node)
{
    const ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
        return 0;
    return uint32_t(std::count(xml.begin(), xml.begin() + std::min<ptrdiff_t>(offset, ptrdiff_t(xml.size())), '\n') + 1);
}

bool Declaration(Cursor& c, RoutineScope& scope, uint8_t number, Bytes& out)
{
    std::string name = c.Next();
    // A quoted name may be empty: "" declares a local without a name, while a missing name is an
    // error. The flag is taken before Unquote removes the difference.
    const bool quoted = IsString(name);
    if (quoted)
        name = Unquote(name);
    const std::string typeName = c.Next();
    // A topic reference is a local kind of the interview, no value type.
    const int type = strcasecmp(typeName.c_str(), "TopicRef") == 0 ? 2048 : tbAssembler::TypeCode(typeName);
    int64_t count = 0;
    if ((name.empty() && !quoted) || type < 0 || !Number(c.Next(), 0, 65535, count))
        return c.Fail("a declaration is NAME TYPE COUNT");
    // These buffers double as presence flags. Even an empty set text encodes to a length byte, and
    // an empty form list to its count and flag, so an empty buffer can only mean that the word was
    // not given.
    Bytes form, set;
    bool byref = false;
    int64_t explicitNumber = -1;
    while (!c.Done()) {
        if (c.Accept("byref"))
            byref = true;
        else if (c.Accept("number")) {
            if (!Number(c.Next(), 0, 255, explicitNumber))
                return c.Fail("a local number is 0-255");
        } else if (c.Accept("form")) {
            if (!EncodeFormAddress(c, scope, form))
                return false;
        } else if (c.Accept("set")) {
            if (!EncodeText(c, set))
                return false;
        } else
            return c.Fail("unexpected '" + c.Peek() + "' in a declaration");
    }
    // number comes in as the next free one and an explicit one replaces it. The caller continues
    // from the number stored in scope, so after number 10 the next declaration gets 11.
    if (explicitNumber >= 0)
        number = uint8_t(explicitNumber);
    scope.locals.push_back({name, number, uint16_t(type)});
    out.push_back(number);
    Put16(out, uint32_t(count));
    Put16(out, uint32_t(type));
    out.push_back(byref ? 1 : 0);
    ShortText(out, name);
    out.push_back(form.empty() ? 0 : 1);
    out.insert(out.end(), form.begin(), form.end());
    out.push_back(set.empty() ? 0 : 1);
    out.insert(out.end(), set.begin(), set.end());
    return true;
}

// expected is the number that Declaration would assign by itself. Only a different one is printed,
// which keeps ordinary listings short and still assembles to the same numbers.
std::string ListDeclaration(const char* keyword, const zpcAttLocal& l, uint8_t expected)
{
    zpString name;
    l.GetName(name);
    std::string type = l.GetType() == 2048 ? "TopicRef" : tbAssembler::TypeName(uint8_t(l.GetType()));
    // Blanks are removed because the type must come back as a single token; Tokenise would split
    // it at a blank and take its second half for the count.
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    const std::string n = name.IsEmpty() ? std::string("\"\"") : std::string(name.GetText());
    std::string s = std::string(keyword) + " " + n + " " + type + " " + std::to_string(l.GetCountOrIndex());
    if (l.GetByReference())
        s += " byref";
    if (l.GetNumber() != expected)
        s += " number " + std::to_string(l.GetNumber());
    if (l.GetFormAddress())
        s += " form " + ListFormAddress(l.GetFormAddress()->GetData(), l.GetFormAddress()->GetAvail());
    if (l.GetFormSetAddress())
        s += " set " + Quote(ShortTextOf(l.GetFormSetAddress()->GetData(), l.GetFormSetAddress()->GetAvail()));
    return s;
}

// A 16- or 32-bit indexed list of the elements.
Bytes IndexedList(const std::vector<Bytes>& elements, int width)
{
    Bytes out;
    Put16(out, uint32_t(elements.size()));
    // Offsets count from the start of this list, past the 16-bit count and the offset table. With
    // width 2 and elements of 5 and 3 bytes the first is at 2 + 4 = 6, the second at 11, and the
    // whole takes 14 bytes.
    uint32_t at = 2 + uint32_t(width * elements.size());
    for (const Bytes& e : elements) {
        if (width == 2)
            Put16(out, at);
        else
            Put32(out, at);
        at += uint32_t(e.size());
    }
    for (const Bytes& e : elements)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

}  // namespace

// ---- public pieces ----

const std::string& Cursor::Peek() const
{
    // Peek returns a reference, so the end of the line needs an empty string that outlives the
    // call. An empty text in the source is still two quote characters and cannot be mistaken for
    // the end.
    static const std::string none;
    return at < tokens.size() ? tokens[at] : none;
}
std::string Cursor::Next() { return at < tokens.size() ? tokens[at++] : std::string(); }
// Moves on only when the whole token matches, ignoring case. A quoted text keeps its quotes and so
// does not match a keyword, even if it holds the same letters.
bool Cursor::Accept(const std::string& token)
{
    if (at < tokens.size() && strcasecmp(tokens[at].c_str(), token.c_str()) == 0) {
        ++at;
        return true;
    }
    return false;
}
bool Cursor::Expect(const std::string& token)
{
    return Accept(token) || Fail("'" + token + "' expected" + (Done() ? " at the end" : ", not '" + Peek() + "'"));
}
// The first message wins. Errors arise in the innermost encoder, and callers may add their own
// general message on the way out without hiding it: in X[1 the report stays that ']' is expected.
// Returning false allows return c.Fail(...).
bool Cursor::Fail(const std::string& message)
{
    if (error.empty())
        error = message;
    return false;
}

const Local* RoutineScope::Find(const std::string& name) const
{
    for (const Local& l : locals)
        if (strcasecmp(l.name.c_str(), name.c_str()) == 0)
            return &l;
    return nullptr;
}

// An entry with the same kind is replaced, so a later registration can change a built-in
// statement. The vector may move its elements; register before assembling or listing, not from
// inside an encoder or lister that the table is running.
void AddStatement(const StatementInfo& info)
{
    auto& s = Statements();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const StatementInfo& o) { return o.kind == info.kind; }), s.end());
    s.push_back(info);
}

// Replaces by kind in the same way, but EncodeValue takes the first entry whose keyword matches. A
// new kind that reuses the keyword of an entry left in the table would not be reached from source.
void AddValueKind(const ValueInfo& info)
{
    auto& v = Values();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const ValueInfo& o) { return o.kind == info.kind; }), v.end());
    v.push_back(info);
}

// Lengths up to 254 take one byte. 255 is the mark for a 16-bit length behind it, so a text of
// exactly 255 characters starts FF FF 00. Anything beyond 65535 characters is cut, and the written
// length agrees with the cut text.
void ShortText(Bytes& out, const std::string& text)
{
    if (text.size() < 255)
        out.push_back(uint8_t(text.size()));
    else {
        out.push_back(255);
        Put16(out, uint32_t(std::min<size_t>(text.size(), 65535)));
    }
    out.insert(out.end(), text.begin(), text.begin() + std::min<size_t>(text.size(), 65535));
}

std::vector<std::string> Tokenise(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        const char ch = line[i];
        // A semicolon starts a remark that runs to the end of the line. Inside quotes it is an
        // ordinary character, because the text branch below has consumed it before this test sees
        // it.
        if (ch == ';')
            break;
        if (std::isspace(uint8_t(ch))) {
            ++i;
            continue;
        }
        if (ch == '"') {
            std::string s = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // A backslash takes the next character as it is, apart from n and r. So \" does
                // not end the text.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    s += line[i] == 'n' ? '\n' : line[i] == 'r' ? '\r' : line[i];
                } else
                    s += line[i];
            }
            ++i;
            // The closing quote is added here and not copied, so each text token has both quotes,
            // which IsString and Unquote depend on.
            out.push_back(s + "\"");
            continue;
        }
        // Brackets, comma, equals sign and dot are tokens by themselves even without blanks:
        // {F1}.AMT gives {, F1, }, . and AMT. The colon is not among them, so a label stays one
        // token with its colon.
        if (std::strchr("{}()[],=.", ch)) {
            out.push_back(std::string(1, ch));
            ++i;
            continue;
        }
        size_t j = i;
        // The stop set covers every character handled above, and the current one is none of them,
        // so at least one character is taken and the outer loop advances.
        while (j < line.size() && !std::isspace(uint8_t(line[j])) && !std::strchr("{}()[],=.;\"", line[j]))
            ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool EncodeStatement(Cursor& c, RoutineScope& scope, Bytes& out)
{
    const std::string mnemonic = c.Next();
    const StatementInfo* info = nullptr;
    for (const StatementInfo& s : Statements())
        if (strcasecmp(s.mnemonic.c_str(), mnemonic.c_str()) == 0)
            info = &s;
    if (!info)
        return c.Fail("unknown statement " + mnemonic);
    // The kind byte is written first, into the same buffer that the encoder continues;
    // EncodeBranch counts on that for its fixup position.
    out.push_back(info->kind);
    return info->encode(c, scope, out);
}

bool EncodeValue(Cursor& c, RoutineScope& scope, Bytes& out)
{
    const std::string keyword = c.Next();
    if (strcasecmp(keyword.c_str(), "kind") == 0) {
        int64_t k = 0;
        // kind N writes a bare kind byte, so it must not be used for a kind that carries data.
        // Refused are those in the table, all of 1 to 11 whether registered or not, and 51.
        if (!Number(c.Next(), 0, 255, k) || ValueByKind(uint8_t(k)) || (k >= 1 && k <= 11) || k == 51)
            return c.Fail("kind N names a value kind without element");
        out.push_back(uint8_t(k));
        return true;
    }
    for (const ValueInfo& v : Values())
        if (strcasecmp(v.keyword.c_str(), keyword.c_str()) == 0) {
            out.push_back(v.kind);
            const size_t start = out.size();
            if (!v.encode(c, scope, out))
                return false;
            // Each different field address used as a value is noted once for the table in the
            // routine's head. Comparing the encoded bytes finds duplicates, since the same address
            // written twice encodes alike. The kind byte is left out because start was taken after
            // it, and the order is that of first use.
            if (v.kind == 7) {
                Bytes address(out.begin() + ptrdiff_t(start), out.end());
                if (std::find(scope.fieldTable.begin(), scope.fieldTable.end(), address) == scope.fieldTable.end())
                    scope.fieldTable.push_back(address);
            }
            return true;
        }
    return c.Fail("a value expected, not '" + keyword + "'");
}

std::string ListValue(const uint8_t* data, uint32_t avail)
{
    zpcAttValue v;
    v.SetData(data, avail);
    // Checked before anything else: only a readable value can be assumed to have its kind byte,
    // and avail - 1 below would wrap round for an empty one.
    if (!v.IsReadable())
        return "<damaged>";
    const ValueInfo* info = ValueByKind(v.GetKind());
    if (!info || !info->list)
        return "kind " + std::to_string(v.GetKind());
    return info->list(data + 1, avail - 1);
}

bool EncodeFormAddress(Cursor& c, RoutineScope& scope, Bytes& out)
{
    // The braces are needed even for one form. After the counted specs comes a flag byte: 1 and a
    // text for in "name", 0 for none.
    if (!c.Expect("{"))
        return false;
    if (!EncodeCountedItems(c, scope, "}", EncodeSpec, out))
        return false;
    if (c.Accept("in")) {
        out.push_back(1);
        return EncodeText(c, out);
    }
    out.push_back(0);
    return true;
}

bool EncodeFormFieldAddress(Cursor& c, RoutineScope& scope, Bytes& out)
{
    const bool computed = c.Accept("computed");
    // Three presence flags precede the three parts, so all are buffered. {F1}.AMT row const 2
    // gives the flags 0 1 0, the form address, then for the field 0 0, AMT padded to 8 characters,
    // a 1 for the row and the bytes 02 00 00 02 00.
    Bytes form, field, set;
    if (!EncodeFormAddress(c, scope, form))
        return false;
    bool computedField = false;
    if (c.Accept(".")) {
        Bytes first;
        if (c.Accept("text")) {
            computedField = true;
            if (!c.Expect("(") || !EncodeValue(c, scope, first) || !c.Expect(")"))
                return false;
        } else {
            const std::string id = c.Next();
            if (id.empty() || id.size() > 8)
                return c.Fail("a field id of at most 8 characters expected");
            const std::string padded = Id8(id);
            first.assign(padded.begin(), padded.end());
        }
        const bool table = c.Accept("table");
        Bytes row;
        const bool r = c.Accept("row");
        if (r && !EncodeValue(c, scope, row))
            return false;
        field.push_back(computedField ? 1 : 0);
        field.push_back(table ? 1 : 0);
        field.insert(field.end(), first.begin(), first.end());
        field.push_back(r ? 1 : 0);
        field.insert(field.end(), row.begin(), row.end());
    }
    if (c.Accept("set")) {
        if (!c.Expect("(") || !EncodeValue(c, scope, set) || !c.Expect(")"))
            return false;
    }
    out.push_back(computed ? 1 : 0);
    // field holds at least its flags and an id or value once a dot was read, so its being empty
    // shows exactly that no field was named.
    out.push_back(field.empty() ? 0 : 1);
    out.push_back(set.empty() ? 0 : 1);
    out.insert(out.end(), form.begin(), form.end());
    out.insert(out.end(), field.begin(), field.end());
    out.insert(out.end(), set.begin(), set.end());
    return true;
}

// Encodes a single value outside any routine. The scope is new and empty, so a reference to a
// local fails as unknown, and the collected field table is dropped. out is cleared first and may
// hold part of a value after a failure.
bool AssembleValue(const std::string& source, Bytes& out, std::string& message)
{
    Cursor c;
    c.tokens = Tokenise(source);
    RoutineScope scope;
    out.clear();
    // Tokens left over are an error too. No message was recorded in that case, so one is made from
    // the first of them.
    if (!EncodeValue(c, scope, out) || !c.Done()) {
        message = c.error.empty() ? "unexpected '" + c.Peek() + "'" : c.error;
        return false;
    }
    return true;
}

namespace {
// Empty until SetControlsEncoder is called. As a function-local static it exists whenever the
// setter runs, independent of the order in which files are initialised.
StatementEncoder& ControlsEncoder()
{
    static StatementEncoder encoder;
    return encoder;
}
// AssembleRoutine uses this as a switch: while it is null, the word controls is an unknown
// statement. Being global, it allows only one composite to be assembled at a time.
Bytes* gControls = nullptr;  // set while a control composite is assembled
}  // namespace

void SetControlsEncoder(const StatementEncoder& encoder) { ControlsEncoder() = encoder; }

// Makes the file-local call encoder and lister available to other files. Both work behind the
// statement's kind byte: the first byte is the call kind. A call has no branch target, so the
// lister gets no labels and offset 0.
bool EncodeCallStatement(Cursor& c, RoutineScope& scope, Bytes& out) { return EncodeCall(c, scope, out); }

std::string ListCallStatement(const uint8_t* data, uint32_t avail) { return ListCall(data, avail, {}, 0); }

bool AssembleCompositeRoutine(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    Bytes controls, routine;
    gControls = &controls;
    const bool ok = AssembleRoutine(node, routine, message);
    // Reset before the result is examined, so that a failed composite does not leave later
    // routines accepting a controls line or writing to a buffer that is gone.
    gControls = nullptr;
    if (!ok)
        return false;
    if (controls.empty()) {
        message = std::string("control composite ") + node.attribute("name").value() + " needs a controls line";
        return false;
    }
    // Appends to out, unlike AssembleRoutine, which replaces it; this is why the routine is built
    // in a buffer of its own. The controls come first, wherever their line stands in the text.
    out.insert(out.end(), controls.begin(), controls.end());
    out.insert(out.end(), routine.begin(), routine.end());
    return true;
}

// Two passes: the text is encoded line by line while label offsets are collected, then the
// branches are filled in, which allows jumps forward. The head, parameters, locals and statement
// list are joined at the end. Every failure returns before out is assigned, so out is then
// unchanged.
bool AssembleRoutine(const pugi::xml_node& node, Bytes& out, std::string& message,
                     std::map<uint32_t, std::string>* labelsOut)
{
    RoutineScope scope;
    const std::string name = node.attribute("name").value();
    const std::string returns = node.attribute("returns").as_string("none");
    uint16_t descriptor = 0;
    if (returns == "value")
        descriptor = 1;
    else if (returns == "array")
        descriptor = 0x8001;
    else if (returns != "none") {
        message = "returns is array, value or none";
        return false;
    }
    const unsigned temporaries = node.attribute("temporaries").as_uint(0);
    const unsigned info = node.attribute("info").as_uint(0);
    if (temporaries > 65535 || info > 65535) {
        message = "temporaries and info are 16-bit numbers";
        return false;
    }
    std::vector<Bytes> params, locals, statements;
    std::vector<std::vector<std::pair<uint32_t, std::string>>> fixups;
    std::vector<uint32_t> offsets;
    uint32_t offset = 0;
    // Parameters and locals share one run of numbers, starting at 1, and one set of names.
    uint8_t number = 1;
    std::istringstream text(node.text().get());
    std::string line;
    int lineNo = 0;
    while (std::getline(text, line)) {
        ++lineNo;
        Cursor c;
        c.tokens = Tokenise(line);
        if (c.tokens.empty())
            continue;
        auto fail = [&](const std::string& m) {
            message = "routine " + name + ", line " + std::to_string(lineNo) + " of its text: " + m;
            return false;
        };
        const std::string& head = c.tokens[0];
        // A label stands alone on its line and names the next statement, or the end of the list if
        // none follows. Offsets count statement bytes only, without the count in front: after a
        // nop (1 byte) and a plain branch (6 bytes) a label has offset 7.
        if (c.tokens.size() == 1 && head.size() > 1 && head.back() == ':') {
            scope.labels[head.substr(0, head.size() - 1)] = offset;
            continue;
        }
        if (c.Accept("param") || c.Accept("local")) {
            Bytes d;
            // Accept moves the position but leaves the tokens alone, so head still refers to the
            // word just consumed and tells the two kinds apart.
            const bool param = strcasecmp(head.c_str(), "param") == 0;
            if (!statements.empty())
                return fail("declarations come before the statements");
            if (!Declaration(c, scope, number, d))
                return fail(c.error);
            number = uint8_t(scope.locals.back().number + 1);
            (param ? params : locals).push_back(std::move(d));
            continue;
        }
        if (gControls && c.Accept("controls")) {
            // An empty buffer stands for no controls line yet. The encoder shares this routine's
            // scope, so it sees the locals declared above its line.
            if (!gControls->empty())
                return fail("one controls line only");
            if (!ControlsEncoder() || !ControlsEncoder()(c, scope, *gControls))
                return fail(c.error.empty() ? "controls are not known here" : c.error);
            if (!c.Done())
                return fail("unexpected '" + c.Peek() + "'");
            continue;
        }
        Bytes body;
        // Fixup positions count from the start of one statement, so each statement begins with an
        // empty list and its fixups are stored at the same index as its bytes.
        scope.fixups.clear();
        if (!EncodeStatement(c, scope, body))
            return fail(c.error);
        if (!c.Done())
            return fail("unexpected '" + c.Peek() + "'");
        fixups.push_back(scope.fixups);  // positions within the statement
        offsets.push_back(offset);
        offset += uint32_t(body.size());
        statements.push_back(std::move(body));
    }
    // Runs only after the whole text is read, when all labels are known. Set32 replaces four
    // reserved bytes, so no statement changes its size and the offsets already collected stay
    // right.
    for (size_t i = 0; i < statements.size(); ++i)
        for (auto& [pos, label] : fixups[i]) {
            auto it = scope.labels.find(label);
            if (it == scope.labels.end()) {
                message = "routine " + name + ": no label " + label;
                return false;
            }
            Set32(statements[i], pos, it->second);
        }
    // The statement list: long form (offset table) once it would not fit the short one.
    Bytes block;
    Put16(block, uint32_t(statements.size()));
    for (const Bytes& s : statements)
        block.insert(block.end(), s.begin(), s.end());
    Bytes list;
    // The size field has 16 bits and the value 65535 marks the long form, so a block may have at
    // most 65534 bytes, its count of 2 included: 65532 bytes of statements still fit, 65533 do
    // not. The longList attribute asks for the long form whatever the size.
    const bool longForm = block.size() >= 65535 || node.attribute("longList").as_bool(false);
    if (!longForm) {
        Put16(list, uint32_t(block.size()));
        list.insert(list.end(), block.begin(), block.end());
    } else {
        Bytes indexed = IndexedList(statements, 2);
        // While the whole list is at most 65535 bytes, every offset in it fits 16 bits. Beyond
        // that it is built again with 32-bit offsets, which costs two more bytes for each
        // statement.
        if (indexed.size() > 65535)
            indexed = IndexedList(statements, 4);
        Put16(list, 65535);
        Put32(list, uint32_t(indexed.size()));
        list.insert(list.end(), indexed.begin(), indexed.end());
    }
    auto plain = [](const std::vector<Bytes>& elements) {
        Bytes b;
        Put16(b, uint32_t(elements.size()));
        for (const Bytes& e : elements)
            b.insert(b.end(), e.begin(), e.end());
        return b;
    };
    Bytes head;
    // Places for the offsets of parameters, locals and statements. They can be computed only when
    // the head is complete, because the name and the field table give it a variable length.
    Put32(head, 0);
    Put32(head, 0);
    Put32(head, 0);
    Put16(head, descriptor);
    Put16(head, info);
    Put16(head, temporaries);
    head.push_back(name.empty() ? 0 : 1);
    if (!name.empty()) {
        // The name is stored with a closing zero byte and not as a ShortText. Without a name the
        // flag 0 stands alone.
        head.insert(head.end(), name.begin(), name.end());
        head.push_back(0);
    }
    head.push_back(scope.fieldTable.empty() ? 0 : 1);
    if (!scope.fieldTable.empty()) {
        Bytes table = IndexedList(scope.fieldTable, 4);
        head.insert(head.end(), table.begin(), table.end());
    }
    const Bytes p = plain(params), l = plain(locals);
    // Offsets count from the start of the routine. Without name, fields and declarations the head
    // is 12 + 6 + 1 + 1 = 20 bytes and each empty list is a 2-byte count, so the three are 20, 22
    // and 24.
    Set32(head, 0, uint32_t(head.size()));
    Set32(head, 4, uint32_t(head.size() + p.size()));
    Set32(head, 8, uint32_t(head.size() + p.size() + l.size()));
    out = head;
    out.insert(out.end(), p.begin(), p.end());
    out.insert(out.end(), l.begin(), l.end());
    out.insert(out.end(), list.begin(), list.end());
    if (labelsOut) {
        labelsOut->clear();
        // The map is turned round for the lister, from offset to label. Where several labels mark
        // the same offset, one of them remains.
        for (auto& [label, at] : scope.labels)
            (*labelsOut)[at] = label;
    }
    return true;
}

// The block is the indexed list of routines followed directly by the index of names. Labels are
// not part of it; they are kept beside it for List and appended to out.labels, one map per
// routine, so out has to arrive with none.
bool Compile(const pugi::xml_node& node, const std::string& xml, Script& out, std::string& message)
{
    const unsigned id = node.attribute("id").as_uint(0);
    // as_uint gives 0 for a missing or non-numeric id, so this one test covers those cases as
    // well.
    if (id == 0 || id > 65535) {
        message = "<script> at line " + std::to_string(LineOf(xml, node)) + " needs an id 1-65535";
        return false;
    }
    out.id = uint16_t(id);
    std::vector<Bytes> routines;
    std::vector<std::pair<std::string, uint16_t>> names;
    for (pugi::xml_node r : node.children("routine")) {
        Bytes bytes;
        std::map<uint32_t, std::string> labels;
        if (!AssembleRoutine(r, bytes, message, &labels)) {
            message = "<routine> at line " + std::to_string(LineOf(xml, r)) + ": " + message;
            return false;
        }
        const std::string name = r.attribute("name").value();
        for (auto& n : names)
            if (n.first == name && !name.empty()) {
                message = "<routine> at line " + std::to_string(LineOf(xml, r)) + ": a second routine " + name;
                return false;
            }
        if (!name.empty())
            names.push_back({name, uint16_t(routines.size())});
        routines.push_back(std::move(bytes));
        out.labels.push_back(std::move(labels));
    }
    // Names are put in order of their bytes, case and locale playing no part, and a shorter name
    // comes before a longer one that begins with it: AB, ABC, Ab. Each entry keeps its routine
    // number, so the routines themselves are not reordered.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        const int c = std::memcmp(a.first.data(), b.first.data(), std::min(a.first.size(), b.first.size()));
        return c != 0 ? c < 0 : a.first.size() < b.first.size();
    });
    std::vector<Bytes> entries;
    for (auto& [name, number] : names) {
        Bytes e;
        Put16(e, number);
        ShortText(e, name);
        entries.push_back(std::move(e));
    }
    out.block = IndexedList(routines, 2);
    const Bytes index = IndexedList(entries, 2);
    out.block.insert(out.block.end(), index.begin(), index.end());
    return true;
}

// Writes the block as readable text, going through the reader classes and the same tables the
// assembler uses. Damage is marked where it is found: a bad routine is skipped and the rest is
// still listed.
std::string List(const Script& script)
{
    std::ostringstream out;
    out << "script " << script.id << "\n";
    zpcAttScript attr(script.id);
    if (attr.Bind(script.block.data(), uint32_t(script.block.size())).IsError())
        return out.str() + "<damaged>\n";
    for (uint16_t i = 0; i < attr.GetRoutineCount(); ++i) {
        zpcAttRoutine r;
        if (attr.GetRoutine(i, r).IsError()) {
            out << "<damaged routine " << i << ">\n";
            continue;
        }
        const uint16_t d = r.GetReturnDescriptor();
        out << "routine " << r.GetName() << " returns=" << (d & 0x8000 ? "array" : d ? "value" : "none")
            << " temporaries=" << r.GetTemporaryCount();
        if (r.GetInfoWord())
            out << " info=" << r.GetInfoWord();
        out << "\n";
        zpcAttLocalList list;
        zpcAttLocal l;
        // Set outside the loop over the two parts, because locals go on from the last parameter's
        // number, as they do in AssembleRoutine.
        uint8_t expected = 1;
        for (int part = 0; part < 2; ++part) {
            (part == 0 ? r.GetParameterList(list) : r.GetLocalList(list));
            while (list.GetNext(l)) {
                out << "  " << ListDeclaration(part == 0 ? "param" : "local", l, expected) << "\n";
                expected = uint8_t(l.GetNumber() + 1);
            }
        }
        const std::map<uint32_t, std::string> none;
        // A script that was not compiled from source may have no labels; an empty map then takes
        // their place and branches show offsets.
        const auto& labels = i < script.labels.size() ? script.labels[i] : none;
        zpcAttStatementList statements;
        r.GetStatementList(statements);
        zpcAttStatementBase s;
        zpError error(0);
        for (;;) {
            // The offset is read before GetNext moves on, so it is the start of the coming
            // statement. The label test also stands before the end test, so that a label behind
            // the last statement is printed.
            const uint32_t at = statements.GetOffset();
            auto label = labels.find(at);
            if (label != labels.end())
                out << "  " << label->second << ":\n";
            if (!statements.GetNext(error, s))
                break;
            const StatementInfo* info = StatementByKind(s.GetKind());
            out << "  ";
            if (info && info->list)
                out << info->list(s.GetData(), s.GetAvail(), labels, at);
            else if (info)
                out << info->mnemonic;
            else
                out << "kind " << unsigned(s.GetKind());
            out << "\n";
        }
        if (error.IsError())
            out << "  <damaged statement>\n";
        const uint16_t fields = r.GetFieldAddressCount();
        for (uint16_t f = 0; f < fields; ++f) {
            zpcAttFormFieldAddress a;
            // The field table is printed as remarks. The assembler skips them and builds the table
            // again from the field values in the statements.
            if (r.GetFieldAddress(f, a).IsOK())
                out << "  ; field " << f << ": " << ListFormFieldAddress(a.GetData(), a.GetAvail()) << "\n";
        }
    }
    out << "index:";
    const zpcAttRoutineIndex& index = attr.GetIndex();
    for (uint16_t i = 0; i < index.GetCount(); ++i) {
        zpcAttRoutineIndexEntry e;
        zpString name;
        if (index.GetAt(i, e).IsOK() && e.GetName(name).IsOK())
            out << " " << name.GetText() << "=" << e.GetRoutineNumber();
    }
    out << "\n";
    return out.str();
}

}  // namespace tbScript
