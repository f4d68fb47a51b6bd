// The whole of zpXMLDOMWriter: a tree written as indented, escaped XML text.

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter.h"

#include "Src/Low/P/Primary/pXmlText.h"
#include "Src/Low/P/Primary/pErrCtx.h"

#include <vector>

// Writes a document as lines of XML text through an output object. Write refuses a document
// without a root, takes the output encoding from the document, writes the declaration if there is
// a version, and hands the root to WriteNode. WriteNode walks the tree and builds its lines with
// the helper functions, and WriteLine recodes them where mUtf8 asks for it. The line end is
// written separately after each line, as set on the output object; with a kind that has none, the
// lines run together.
static const char kThisFile[] = "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter";

namespace {

constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageUtf8 = 65001;

std::string Str(const zpString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// Text content: unescaped first, so that a value already holding the five
// entities comes out unchanged, then escaped; CR as a reference so that
// line-end handling of the reader does not turn it into LF.
std::string EscapeText(const zpString& value)
{
    std::string out;
    // Without the unescaping, a value that already holds the entity for an ampersand would have
    // that entity's own ampersand escaped again. As it is, a bare ampersand and its entity both
    // come out as one entity.
    for (char c : EscapeXmlText(UnescapeXmlText(Str(value)))) {
        if (c == '\r')
            out += "&#13;";
        else
            out.push_back(c);
    }
    return out;
}

// Attribute values: also tab and line ends, which a reader normalises to blanks.
std::string EscapeAttribute(const zpString& value)
{
    std::string out;
    // Not unescaped first, unlike text content: an entity stored in an attribute value has its
    // ampersand escaped, so a reader gets the stored characters back.
    for (char c : EscapeXmlText(Str(value))) {
        switch (c) {
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

// Processing-instruction data may not hold "?>".
std::string ProcInstructionText(const zpString& target, const zpString& data)
{
    std::string body;
    for (char c : Str(data)) {
        // Compares with the last character already put out: the data "a?>b" becomes "a? >b", which
        // no longer ends the instruction early.
        if (c == '>' && !body.empty() && body.back() == '?')
            body.push_back(' ');
        body.push_back(c);
    }
    return "<?" + Str(target) + " " + body + "?>";
}

std::string OpenTag(const zpXMLDOMElement& element)
{
    std::string tag = "<" + Str(element.GetName());
    const zpXMLDOMAttributeList& attributes = element.GetAttributes();
    for (uint16_t i = 0; i < attributes.GetCount(); ++i) {
        const zpXMLDOMNode* a = attributes.GetAt(i);
        tag += " " + Str(a->GetName()) + "=\"" + EscapeAttribute(a->GetValue()) + "\"";
    }
    return tag + ">";
}

bool IsUtf8Name(const zpString& encoding)
{
    // A document that names no encoding counts as UTF-8.
    return encoding.IsEmpty() || encoding.EqualsNoCase("UTF-8") || encoding.EqualsNoCase("UTF8");
}

} // namespace

zpXMLDOMWriter::zpXMLDOMWriter(uint16_t width)
{
    SetIndent(width);
}

zpXMLDOMWriter::~zpXMLDOMWriter() = default;

void zpXMLDOMWriter::SetIndent(uint16_t width)
{
    mIndent = std::string(width, ' ');
}

void zpXMLDOMWriter::WriteLine(const std::string& line, zpXMLDOMOutputBase& out)
{
    if (mUtf8)
        out.Write(zpString(zpRecodeText(line.c_str(), kCodePageAnsi, kCodePageUtf8)));
    else
        out.Write(zpString(line));
}

void zpXMLDOMWriter::Write(zpError& rError, const zpXMLDOMDocument& document, zpXMLDOMOutputBase& out)
{
    rError = 0;
    if (document.GetRoot() == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "document without root"));
        return;
    }
    // Has to be set before the first WriteLine, which reads it, and is set anew for each document.
    mUtf8 = IsUtf8Name(document.GetEncoding());
    if (!document.GetVersion().IsEmpty()) {
        WriteLine(Str(document.GetDeclaration()), out);
        out.WriteLineEnd();
    }
    WriteNode(rError, *document.GetRoot(), 0, out);
}

void zpXMLDOMWriter::WriteNode(zpError& rError, const zpXMLDOMNode& root, uint32_t rootDepth,
                               zpXMLDOMOutputBase& out)
{
    // Walked with an explicit stack: a built tree may be deeper than the
    // machine stack would like.
    struct Step {
        const zpXMLDOMNode* node;
        uint32_t depth;
        uint16_t next;  // next child to write; 0xFFFF before the open tag
    };
    // With an indent of 3, a root a holding b holding the text x gives: a opened at 0 blanks, b
    // opened at 3, x at 6, b closed at 3, a closed at 0. An element stays on the stack until its
    // close tag is written; the other node types are popped after their one line.
    std::vector<Step> stack{{&root, rootDepth, 0xFFFF}};
    auto indent = [this](uint32_t depth) {
        std::string s;
        for (uint32_t i = 0; i < depth; ++i)
            s += Str(mIndent);
        return s;
    };
    while (!stack.empty()) {
        Step& step = stack.back();
        const zpXMLDOMNode& node = *step.node;
        const uint32_t depth = step.depth;
        switch (node.GetType()) {
        case kXMLDOMElement: {
            const auto& element = static_cast<const zpXMLDOMElement&>(node);
            const zpXMLDOMElementList& children = element.GetChildren();
            if (step.next == 0xFFFF) {
                if (children.GetCount() == 0) {
                    WriteLine(indent(depth) + OpenTag(element) + Str(element.GetCloseTag()), out);
                    out.WriteLineEnd();
                    stack.pop_back();
                    break;
                }
                WriteLine(indent(depth) + OpenTag(element), out);
                out.WriteLineEnd();
                step.next = 0;
            }
            if (step.next < children.GetCount()) {
                // The index moves on before the push, because push_back may move the stack's
                // storage and leave step dangling; step must not be used after it.
                const zpXMLDOMNode* child = children.GetAt(step.next++);
                // A null child is skipped: the index has already moved on, so the next round takes
                // the sibling after it.
                if (child != nullptr)
                    stack.push_back({child, depth + 1, 0xFFFF});
                break;
            }
            WriteLine(indent(depth) + Str(element.GetCloseTag()), out);
            out.WriteLineEnd();
            stack.pop_back();
            break;
        }
        case kXMLDOMProcInstruction:
            WriteLine(indent(depth) + ProcInstructionText(node.GetName(), node.GetValue()), out);
            out.WriteLineEnd();
            stack.pop_back();
            break;
        case kXMLDOMComment:
            WriteLine(indent(depth) + XmlCommentText(Str(node.GetValue())), out);
            out.WriteLineEnd();
            stack.pop_back();
            break;
        case kXMLDOMText:
            WriteLine(indent(depth) + EscapeText(node.GetValue()), out);
            out.WriteLineEnd();
            stack.pop_back();
            break;
        default:
            // The walk ends here, but the lines written for earlier nodes have already gone to the
            // output, open tags without their close tags among them.
            rError = 6;
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "node type the writer does not handle"));
            return;
        }
    }
}
