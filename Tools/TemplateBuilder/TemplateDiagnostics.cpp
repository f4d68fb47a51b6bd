// The builder's diagnostics code: code blocks, the review list and the review routines encoded.

#include "Tools/TemplateBuilder/TemplateDiagnostics.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include <pugixml.hpp>

#include "Src/Low/AT/Diagnstc/dlAtMult.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateHelp.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace tbDiagnostics {

namespace {

using Bytes = std::vector<uint8_t>;
using tbEncode::Put16;

// Takes the bytes from the top down, so 0x01008000 is stored as 01 00 80 00. The version headers
// need this order, while Put16 and Put32 write little-endian unless told to swap.
void PutBig32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Reads an optional attribute; a missing one gives the fallback, which is not held against max.
// Base 0 lets the text choose its notation: 0x10 is 16, and a leading zero means octal, so 010 is
// 8.
bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t fallback, uint32_t& out,
            std::string& message)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        out = fallback;
        return true;
    }
    char* end = nullptr;
    const unsigned long long v = std::strtoull(a.value(), &end, 0);
    // An empty text and trailing characters are refused as well as large values. A text of -1
    // wraps to the top of the 64-bit range in strtoull and so fails the test against max.
    if (!*a.value() || *end || v > max) {
        message = std::string("<") + node.name() + "> " + name + "=\"" + a.value() + "\" is not a number up to " +
                  std::to_string(max);
        return false;
    }
    out = uint32_t(v);
    return true;
}

// The version header: version and needed engine version, most significant byte first.
bool Header(const pugi::xml_node& node, const char* versionName, const char* needsName, uint32_t version,
            Bytes& out, std::string& message)
{
    uint32_t v = 0, needs = 0;
    if (!Number(node, versionName, 0xFFFFFFFFu, version, v, message) ||
        !Number(node, needsName, 0xFFFFFFFFu, 0, needs, message))
        return false;
    // Both versions are read before either is written, so a header is added whole, as 8 bytes, or
    // not at all.
    PutBig32(out, v);
    PutBig32(out, needs);
    return true;
}

std::string Where(const pugi::xml_node& node)
{
    return std::string("<") + node.name() + " name=\"" + node.attribute("name").value() + "\">: ";
}

// Values separated by commas, written into a plain (indexed = false) or 16-bit-indexed list.
bool ValueList(const std::string& source, bool indexed, tbScript::RoutineScope scope, Bytes& out,
               std::string& message)
{
    tbScript::Cursor c;
    c.tokens = tbScript::Tokenise(source);
    std::vector<Bytes> values;
    // A source without tokens gives an empty list. After a value either the source ends or a comma
    // must follow; a comma at the very end is accepted, because the loop then finds nothing more
    // to read.
    while (!c.Done()) {
        Bytes v;
        if (!tbScript::EncodeValue(c, scope, v)) {
            message = c.error;
            return false;
        }
        values.push_back(std::move(v));
        if (!c.Done() && !c.Expect(",")) {
            message = c.error;
            return false;
        }
    }
    // The indexed form replaces out, while the plain one is added to it, so callers pass an empty
    // buffer. The plain list has a count but no offsets: a reader reaches the third value only by
    // stepping over the first two.
    if (indexed) {
        out = tbEncode::VarList(values, 1);
        return true;
    }
    Put16(out, uint16_t(values.size()));
    for (const Bytes& v : values)
        out.insert(out.end(), v.begin(), v.end());
    return true;
}

bool Tokens(const std::string& source, tbScript::Cursor& c)
{
    c.tokens = tbScript::Tokenise(source);
    return true;
}

// The compiled routine's parameters and locals by name, for the declarations.
tbScript::RoutineScope DeclaredNames(const Bytes& routine)
{
    // The names are read back from the assembled bytes rather than from the XML, so numbers and
    // types are those the assembler really gave out. A list or a name that cannot be read is left
    // out without an error; a declaration using it then lacks that name in its scope.
    tbScript::RoutineScope scope;
    zpcAttRoutine r;
    r.SetData(routine.data(), uint32_t(routine.size()));
    for (auto get : {&zpcAttRoutine::GetParameterList, &zpcAttRoutine::GetLocalList}) {
        zpcAttLocalList list;
        if ((r.*get)(list).IsError())
            continue;
        zpcAttLocal local;
        list.Rewind();
        while (list.GetNext(local)) {
            zpString name;
            if (local.GetName(name).IsOK())
                scope.locals.push_back({name.GetText(), local.GetNumber(), local.GetType()});
        }
    }
    return scope;
}

// One diagnostic routine element: its declarations, then the routine.
bool Diagnostic(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    // The helpers put their bare reason into m, and fail puts the element and its name in front,
    // so message is complete at each return of false.
    std::string m;
    const std::string where = Where(node);
    auto fail = [&](const std::string& text) {
        message = where + text;
        return false;
    };
    // Assembled first although its bytes go out last: the declarations before it in the block can
    // refer to parameters and locals, which are known only from the finished routine.
    Bytes routine;
    if (!tbScript::AssembleRoutine(node, routine, m))
        return fail(m);
    // Declarations are evaluated in the routine's frame: they may name its parameters and locals.
    const tbScript::RoutineScope names = DeclaredNames(routine);
    // help text
    if (node.attribute("help")) {
        // An optional part opens with a 16-bit word, 1 when the part follows and 0 when it is left
        // out. The order is fixed: help, field, the two codes, call, message, help reference,
        // routine. Nothing stores where a part begins, so dropping one of the zero words would
        // shift all that comes after it.
        Put16(out, 1);
        Bytes list;
        if (!ValueList(node.attribute("help").value(), false, names, list, m))
            return fail("help: " + m);
        out.push_back(1);
        out.insert(out.end(), list.begin(), list.end());
    } else {
        Put16(out, 0);
    }
    // field
    if (node.attribute("field")) {
        uint32_t flag = 0;
        // Read only when a field is given; without the attribute the flag is 1, not 0.
        if (!Number(node, "fieldFlag", 0xFFFF, 1, flag, m))
            return fail(m);
        tbScript::Cursor c;
        Tokens(node.attribute("field").value(), c);
        // The encoder gets a copy, so names stays as it was read from the routine for the message
        // list further down.
        tbScript::RoutineScope scope = names;
        Bytes address;
        // The address must use up the whole attribute. If the encoder stopped without an error but
        // tokens remain, the first of them is named in the message.
        if (!tbScript::EncodeFormFieldAddress(c, scope, address) || !c.Done())
            return fail("field: " + (c.error.empty() ? "unexpected '" + c.Peek() + "'" : c.error));
        Put16(out, 1);
        Put16(out, uint16_t(flag));
        out.insert(out.end(), address.begin(), address.end());
    } else {
        Put16(out, 0);
    }
    uint32_t code1 = 0, code2 = 0;
    if (!Number(node, "code1", 0xFFFF, 0, code1, m) || !Number(node, "code2", 0xFFFF, 0, code2, m))
        return fail(m);
    Put16(out, uint16_t(code1));
    Put16(out, uint16_t(code2));
    // call declaration: a call statement
    if (node.attribute("call")) {
        // The call is wrapped in a tiny routine and run through the normal assembler, so it is
        // encoded just like a call inside a routine. With call="P" the source becomes the two
        // lines "call P" and "end".
        pugi::xml_document doc;
        pugi::xml_node routine = doc.append_child("routine");
        routine.text().set((std::string("call ") + node.attribute("call").value() + "\nend\n").c_str());
        Bytes assembled;
        std::string why;
        if (!tbScript::AssembleRoutine(routine, assembled, why))
            return fail("call: " + why);
        // The statement list of that routine holds the call, then the end.
        zpcAttRoutine r;
        r.SetData(assembled.data(), uint32_t(assembled.size()));
        zpcAttStatementList list;
        zpcAttStatementBase s;
        zpError e(0);
        if (r.GetStatementList(list).IsError() || !list.GetNext(e, s))
            return fail("call: the call cannot be read back");
        Put16(out, 1);
        // Only the first statement's own bytes are copied; the end statement needed to complete
        // the tiny routine stays behind.
        out.insert(out.end(), s.GetData(), s.GetData() + s.GetSize());
    } else {
        Put16(out, 0);
    }
    // message declaration
    Bytes messageList;
    // The message has no presence word: its list is always written, and a missing attribute simply
    // gives one without values.
    if (!ValueList(node.attribute("message").value(), true, names, messageList, m))
        return fail("message: " + m);
    out.insert(out.end(), messageList.begin(), messageList.end());
    // help reference: a FAQ list written out, or its bytes as given
    if (pugi::xml_node faqs = node.child("faqList")) {
        // A <faqList> child wins over a helpReference attribute when both are given. Either way
        // the same 1 precedes the bytes, so a reader cannot tell which of them was used.
        Bytes faq;
        if (!tbHelp::EncodeFAQList(faqs, faq, m))
            return fail("faqList: " + m);
        Put16(out, 1);
        out.insert(out.end(), faq.begin(), faq.end());
    } else if (node.attribute("helpReference")) {
        bool ok = false;
        Bytes faq = tbEncode::FromHex(node.attribute("helpReference").value(), ok);
        if (!ok)
            return fail("helpReference is hex");
        Put16(out, 1);
        out.insert(out.end(), faq.begin(), faq.end());
    } else {
        Put16(out, 0);
    }
    out.insert(out.end(), routine.begin(), routine.end());
    return true;
}

// Names with their numbers, sorted by unsigned bytes, as a routine index.
Bytes RoutineIndex(std::vector<std::pair<std::string, uint16_t>> names)
{
    // Compares the common length first and lets the shorter name win a tie, so "Ab" comes before
    // "Abc". Case counts: "B" (0x42) comes before "a" (0x61). Equal names are both kept, in no
    // promised order.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        const int c = std::memcmp(a.first.data(), b.first.data(), std::min(a.first.size(), b.first.size()));
        return c != 0 ? c < 0 : a.first.size() < b.first.size();
    });
    std::vector<Bytes> entries;
    // Sorting moves the entries but not the numbers they carry: each number is still the routine's
    // place in its list. If B is routine 0 and A is routine 1, the index reads A 1, B 0.
    for (auto& [name, number] : names) {
        Bytes e;
        Put16(e, number);
        tbScript::ShortText(e, name);
        entries.push_back(std::move(e));
    }
    return tbEncode::VarList(entries, 1);
}

// Turns one code group into two blocks that belong together: 3401 finds a routine's number by
// name, and 3402 holds the routines in the order of those numbers. Procedures and diagnostics are
// counted apart from 0, so procedure A, diagnostic B, procedure C get 0, 0 and 1. Nothing is added
// to out unless both blocks are complete.
bool CodeBlock(const pugi::xml_node& node, std::vector<Block>& out, std::string& message)
{
    std::vector<Bytes> procedures, diagnostics;
    std::vector<std::pair<std::string, uint16_t>> procedureNames, diagnosticNames;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string kind = child.name();
        const std::string name = child.attribute("name").value();
        if (name.empty()) {
            message = "<" + kind + "> needs a name";
            return false;
        }
        Bytes bytes;
        if (kind == "procedure") {
            std::string m;
            if (!tbScript::AssembleRoutine(child, bytes, m)) {
                message = Where(child) + m;
                return false;
            }
            // The size is taken before the routine is added, which makes it the index the routine
            // is about to get; swapping these two lines would make every number one too high.
            procedureNames.push_back({name, uint16_t(procedures.size())});
            procedures.push_back(std::move(bytes));
        } else if (kind == "diagnostic") {
            if (!Diagnostic(child, bytes, message))
                return false;
            diagnosticNames.push_back({name, uint16_t(diagnostics.size())});
            diagnostics.push_back(std::move(bytes));
        } else {
            message = "<" + kind + "> in <diagnosticCode>: <procedure> or <diagnostic> expected";
            return false;
        }
    }
    // 3401: offsets of the group name, the procedure index and the diagnostic index.
    Bytes index;
    if (!Header(node, "indexVersion", "indexNeeds", 0x01008000, index, message))
        return false;
    const Bytes name = tbEncode::String(node.attribute("group").value());
    const Bytes procedureIndex = RoutineIndex(procedureNames);
    const Bytes diagnosticIndex = RoutineIndex(diagnosticNames);
    // The offsets count from the end of the 8-byte header, and 6 is the size of the three offsets
    // themselves. With the group "ABC", stored in 4 bytes, the procedure index starts at 10; if
    // that index takes 20 bytes, the diagnostic index starts at 30.
    Put16(index, 6);
    Put16(index, uint16_t(6 + name.size()));
    Put16(index, uint16_t(6 + name.size() + procedureIndex.size()));
    for (const Bytes* part : {&name, &procedureIndex, &diagnosticIndex})
        index.insert(index.end(), part->begin(), part->end());
    // 3402: offsets of the procedure list and the diagnostic list.
    Bytes code;
    if (!Header(node, "version", "needs", 0x03608001, code, message))
        return false;
    // The two lists use different kinds of offset table, 1 and 2, so each must be opened as its
    // own kind.
    const Bytes procedureList = tbEncode::VarList(procedures, 1);
    const Bytes diagnosticList = tbEncode::VarList(diagnostics, 2);
    // Here two offsets make the table 4 bytes long: a procedure list of 100 bytes gives 4 and 104,
    // again counted from the end of the header.
    Put16(code, 4);
    Put16(code, uint16_t(4 + procedureList.size()));
    code.insert(code.end(), procedureList.begin(), procedureList.end());
    code.insert(code.end(), diagnosticList.begin(), diagnosticList.end());
    // The 8 is the header, which the offsets leave out. With at most 65535 bytes behind it, no
    // offset above can have been cut off by its cast to 16 bits; a larger block is refused before
    // it is handed out.
    if (index.size() > 65535 + 8 || code.size() > 65535 + 8) {
        message = "<diagnosticCode group=\"" + std::string(node.attribute("group").value()) + "\"> is too large";
        return false;
    }
    out.push_back({3401, std::move(index)});
    out.push_back({3402, std::move(code)});
    return true;
}

// Builds one list block, 3400, and one routine block per review. Entry n of the list and block
// 15000 + n come from the same <review>, so both must be added in the same pass. Elements with
// other names are passed over, and out is touched only when every review has been encoded.
bool ReviewCode(const pugi::xml_node& node, std::vector<Block>& out, std::string& message)
{
    std::vector<Bytes> infos;
    std::vector<Block> routines;
    for (pugi::xml_node review : node.children("review")) {
        uint32_t number = 0, word1 = 0, word2 = 0, level = 0, option = 0, kind = 0, flag = 0, block = 0;
        if (!Number(review, "number", 0xFFFF, 0, number, message) ||
            !Number(review, "word1", 0xFFFF, 0, word1, message) || !Number(review, "word2", 0xFFFF, 0, word2, message) ||
            !Number(review, "level", 255, 0, level, message) || !Number(review, "option", 255, 0, option, message) ||
            !Number(review, "kind", 255, 0, kind, message) || !Number(review, "flag", 255, 0, flag, message) ||
            !Number(review, "block", 255, 0, block, message))
            return false;
        Bytes info;
        // The two texts lie between the number and the remaining words, so the later values of an
        // entry can be found only by stepping over both texts.
        Put16(info, uint16_t(number));
        const Bytes title = tbEncode::String(review.attribute("title").value());
        const Bytes description = tbEncode::String(review.attribute("description").value());
        info.insert(info.end(), title.begin(), title.end());
        info.insert(info.end(), description.begin(), description.end());
        Put16(info, uint16_t(word1));
        Put16(info, uint16_t(word2));
        for (uint32_t b : {level, option, kind, flag})
            info.push_back(uint8_t(b));
        infos.push_back(std::move(info));

        Bytes routine;
        if (!Header(review, "version", "needs", 0x02008000, routine, message))
            return false;
        // The block byte sits between the 8-byte header and the assembled routine, which thus
        // begins at offset 9.
        routine.push_back(uint8_t(block));
        Bytes assembled;
        std::string m;
        if (!tbScript::AssembleRoutine(review, assembled, m)) {
            message = "<review title=\"" + std::string(review.attribute("title").value()) + "\">: " + m;
            return false;
        }
        routine.insert(routine.end(), assembled.begin(), assembled.end());
        // The id follows the position, not the number attribute, which goes into the list entry
        // alone: the first review gets 15000 and the third 15002. The size must be read before the
        // push.
        routines.push_back({uint16_t(15000 + routines.size()), std::move(routine)});
    }
    // These version attributes are those of <reviewCode> itself; each review has its own pair with
    // another default, so setting one does not change the other.
    Bytes list;
    if (!Header(node, "version", "needs", 0x01700000, list, message))
        return false;
    const Bytes entries = tbEncode::VarList(infos, 1);
    list.insert(list.end(), entries.begin(), entries.end());
    out.push_back({3400, std::move(list)});
    for (Block& r : routines)
        out.push_back(std::move(r));
    return true;
}

// ---- the four statements ----

std::string Quoted(const zpString& text) { return std::string("\"") + text.GetText() + "\""; }

// Without an operand the action is an error. The words are only names for numbers: "action info"
// and "action 1" give the same bytes, and both are listed as "action info". Other numbers may be
// decimal, hexadecimal or octal, up to 65535.
bool EncodeAction(tbScript::Cursor& c, tbScript::RoutineScope&, Bytes& out)
{
    uint16_t word = 0;
    if (c.Done() || c.Accept("error"))
        word = 0;
    else if (c.Accept("info"))
        word = 1;
    else {
        char* end = nullptr;
        const std::string t = c.Next();
        const unsigned long v = std::strtoul(t.c_str(), &end, 0);
        if (t.empty() || *end || v > 65535)
            return c.Fail("an action is action [error|info|N]");
        word = uint16_t(v);
    }
    Put16(out, word);
    return true;
}

bool EncodeCategory(tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out)
{
    const std::string title = c.Next();
    // The token still has its quotes, so even an empty title is two characters long; a shorter
    // token, or one that does not open with a quote, is no title.
    if (title.size() < 2 || title.front() != '"')
        return c.Fail("a category is category \"title\" <value>");
    out.push_back(2);  // a text literal
    // Drops the first and last character, the quotes: a token of 7 characters for "Wages" leaves
    // the 5 between them. The value follows at once, with no length or marker.
    tbScript::ShortText(out, title.substr(1, title.size() - 2));
    return tbScript::EncodeValue(c, scope, out);
}

// Writes the kind, an option word for kind 1 only, then a byte telling whether a form list
// follows. "multiaction 1" becomes 01 00 01 00 00, while "multiaction 2" becomes 02 00 00. A
// reader must therefore look at the kind before it knows where the form byte is.
bool EncodeMultiAction(tbScript::Cursor& c, tbScript::RoutineScope& scope, Bytes& out)
{
    char* end = nullptr;
    const std::string t = c.Next();
    const unsigned long kind = std::strtoul(t.c_str(), &end, 0);
    if (t.empty() || *end || kind > 65535)
        return c.Fail("a multi-action is multiaction KIND [option N] [forms <formaddr>, ...]");
    Put16(out, uint16_t(kind));
    if (kind == 1) {
        // For kind 1 the word is written even when the option is not spelled out, and is then 1.
        unsigned long option = 1;
        if (c.Accept("option")) {
            const std::string o = c.Next();
            option = std::strtoul(o.c_str(), &end, 0);
            if (o.empty() || *end || option > 65535)
                return c.Fail("option is a 16-bit number");
        }
        Put16(out, uint16_t(option));
    }
    if (!c.Accept("forms")) {
        out.push_back(0);
        return true;
    }
    std::vector<Bytes> forms;
    // The loop reads before it tests, so the word forms must be followed by at least one address;
    // an empty list is said by leaving the word out.
    do {
        Bytes f;
        if (!tbScript::EncodeFormAddress(c, scope, f))
            return false;
        forms.push_back(std::move(f));
    } while (c.Accept(","));
    out.push_back(1);
    const Bytes list = tbEncode::VarList(forms, 1);
    out.insert(out.end(), list.begin(), list.end());
    return true;
}

// Prints the option for kind 1 even when the source left it to the default, so "multiaction 1"
// comes back as "multiaction 1 option 1".
std::string ListMultiAction(const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t)
{
    zdlAttMultiActionStatement s;
    s.SetData(p, avail);
    std::string line = "multiaction " + std::to_string(s.GetServerKind());
    if (s.GetServerKind() == 1)
        line += " option " + std::to_string(s.GetOptionWord());
    zpcAttFormAddress a;
    for (uint16_t i = 0; i < s.GetAddressCount(); ++i)
        if (s.GetAddress(i, a).IsOK()) {
            // ListValue prints values, not bare form addresses, so a leading byte 6 turns the
            // address into a value it can read.
            Bytes one(1, 6);
            one.insert(one.end(), a.GetData(), a.GetData() + a.GetSize());
            std::string value = tbScript::ListValue(one.data(), uint32_t(one.size()));
            // Cuts the first word and its blank from the printed value, leaving the address as the
            // source writes it. If there is no blank, find returns npos, adding 1 wraps it to 0,
            // and the whole text is kept.
            line += (i ? ", " : " forms ") + value.substr(value.find(' ') + 1);
        }
    return line;
}

}  // namespace

// Gives the routine assembler the statements used by diagnostics, each with the encoder for its
// text and, where it has operands, the function that prints it back. An encoder and its lister
// must agree on the layout, so change them together.
void RegisterStatements()
{
    zdlRegisterStatementSizes();
    tbScript::AddStatement({"action", kdlActionStatement, EncodeAction,
                            [](const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t) {
                                zdlAttActionStatement s;
                                s.SetData(p, avail);
                                const uint16_t w = s.GetActionWord();
                                // The reverse of EncodeAction: 0 and 1 become words again, and
                                // other values stay numbers, in decimal.
                                return std::string("action ") + (w == 0 ? "error" : w == 1 ? "info" : std::to_string(w));
                            }});
    tbScript::AddStatement({"category", kdlCategoryBeginStatement, EncodeCategory,
                            [](const uint8_t* p, uint32_t avail, const std::map<uint32_t, std::string>&, uint32_t) {
                                zdlAttCategoryBeginStatement s;
                                s.SetData(p, avail);
                                zpcAttLiteral title;
                                zpcAttValue number;
                                zpString text;
                                // A category that cannot be read back gives a marker instead of
                                // stopping, so the rest of the listing still appears.
                                if (!s.GetTitleLiteral(title) || title.GetText(text).IsError() ||
                                    !s.GetNumberValue(number))
                                    return std::string("category <damaged>");
                                return "category " + Quoted(text) + " " +
                                       tbScript::ListValue(number.GetData(), number.GetAvail());
                            }});
    // Has no operands: the encoder adds no bytes and only reports success, and the lister is left
    // empty.
    tbScript::AddStatement({"endcategory", kdlCategoryEndStatement,
                            [](tbScript::Cursor&, tbScript::RoutineScope&, Bytes&) { return true; },
                            {}});
    tbScript::AddStatement({"multiaction", kdlMultiActionStatement, EncodeMultiAction, ListMultiAction});
}

// Ask this before calling Compile, which takes every element not named diagnosticCode for a
// reviewCode.
bool Handles(const pugi::xml_node& node)
{
    const std::string name = node.name();
    return name == "diagnosticCode" || name == "reviewCode";
}

bool Compile(const pugi::xml_node& node, std::vector<Block>& out, std::string& message)
{
    // Must come before any routine is assembled, since the code of both elements may use the
    // statements added here.
    RegisterStatements();
    if (std::string(node.name()) == "diagnosticCode")
        return CodeBlock(node, out, message);
    return ReviewCode(node, out, message);
}

}  // namespace tbDiagnostics
