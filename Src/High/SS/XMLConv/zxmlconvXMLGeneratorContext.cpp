// The whole of zxmlconvXMLGeneratorContext: elements, attributes, text and comments streamed.

#include "Src/High/SS/XMLConv/zxmlconvXMLGeneratorContext.h"

#include <array>
#include <string>

#include "Src/Low/P/Primary/pXmlText.h"
#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Keeps a stack of open elements and turns calls on it into escaped XML bytes on the output
// stream. StartElement only pushes; the writing calls first run WritePendingElements, which emits
// the start tags not yet written, and then CloseStartTag where content follows. EndElement pops
// one entry and emits an end tag if its start tag went out. Written elements always form the outer
// part of the stack, and the pending ones sit on top. Operations reset mStatus at the start, and
// those that reach the output take its status at the end.
const char* Text(const char* text) noexcept
{
    return text != nullptr ? text : "";
}

// A comment's text may come from the return's data: its hyphens are broken so that it cannot
// close the comment early. The blank before "-->" guards its end.
std::string CommentText(const char* text) { return BreakDoubleHyphens(Text(text)); }

// One class per byte value, shared by all instances. Entry 0 doubles as the filled marker, so it
// never holds the class of the zero byte.
std::array<uint16_t, 256> gClasses{};

// Bytes not set here stay kClassOther, among them the blank, 215 and 247. A second call sees the
// marker in entry 0 and returns at once.
void FillClasses()
{
    if (gClasses[0] == 255)
        return;
    auto set = [](int first, int last, uint16_t cls) {
        for (int c = first; c <= last; ++c)
            gClasses[static_cast<size_t>(c)] = cls;
    };
    using G = zxmlconvXMLGeneratorContext;
    set(':', ':', G::kClassNameStart);
    set('A', 'Z', G::kClassNameStart);
    set('_', '_', G::kClassNameStart);
    set('a', 'z', G::kClassNameStart);
    set(192, 214, G::kClassNameStart);
    set(216, 246, G::kClassNameStart);
    set(248, 254, G::kClassNameStart);
    set('-', '-', G::kClassName);
    set('.', '.', G::kClassName);
    set('0', '9', G::kClassName);
    set(183, 183, G::kClassName);
    set(255, 255, G::kClassName);
    // The cast keeps the index in 0 to 255 even where plain char is signed.
    for (char c : {'"', '&', '\'', '<', '>'})
        gClasses[static_cast<unsigned char>(c)] = G::kClassSpecial;
    // Entry 0 marks the table as filled.
    gClasses[0] = 255;
}

} // namespace

uint16_t zxmlconvXMLGeneratorContext::GetCharClass(unsigned char c)
{
    // This method is static and may run before an instance has been built, so it fills the table
    // itself.
    FillClasses();
    // Byte 0 is answered without the table, because its entry holds the marker 255 instead of a
    // class.
    return c == 0 ? uint16_t(kClassOther) : gClasses[c];
}

zxmlconvXMLGeneratorContext::zxmlconvXMLGeneratorContext(zosStream* output) : mOutput(output)
{
    FillClasses();
}

zxmlconvXMLGeneratorContext::~zxmlconvXMLGeneratorContext()
{
    // Ending the open elements still writes to the output, so the stream must outlive this object.
    Finish();
}

// ---- lower operations ----

void zxmlconvXMLGeneratorContext::Put(const char* text)
{
    if (mOutput != nullptr)
        *mOutput << text;
}

void zxmlconvXMLGeneratorContext::Put(char c)
{
    if (mOutput != nullptr)
        *mOutput << c;
}

void zxmlconvXMLGeneratorContext::TakeStatus()
{
    // Without an output every operation that ends here reports error 6, though Put itself skips
    // the writing silently.
    mStatus = mOutput != nullptr ? mOutput->GetStatus() : zpError(Error_t_t(6));
}

void zxmlconvXMLGeneratorContext::WriteString(const char* text, bool closeStartTag)
{
    if (closeStartTag)
        CloseStartTag();
    Put(Text(text));
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::CloseStartTag()
{
    if (!mElements.empty())
        CloseStartTagOf(mElements.back());
}

void zxmlconvXMLGeneratorContext::CloseStartTagOf(Element& element)
{
    // An element not yet written has no start tag to close; WritePendingElements deals with it
    // later. Clearing startTagOpen below makes a repeated call harmless.
    if (!element.written || !element.startTagOpen)
        return;
    Put('>');
    // Queued comments must follow the ">", since a comment inside a start tag would not be
    // well-formed.
    WriteQueuedComments(element);
    element.startTagOpen = false;
}

void zxmlconvXMLGeneratorContext::WriteQueuedComments(Element& element)
{
    for (const std::string& comment : element.comments) {
        Put("<!-- ");
        Put(CommentText(comment.c_str()).c_str());
        Put(" -->");
    }
    element.comments.clear();
}

void zxmlconvXMLGeneratorContext::WritePendingElements()
{
    // Elements are written outermost first, so the unwritten ones are the innermost run.
    size_t first = mElements.size();
    // Walks back from the innermost element to the first written one. With a written and b and c
    // pending, first becomes 1: the tag of a is closed, then b and c are written in that order.
    while (first > 0 && !mElements[first - 1].written)
        --first;
    for (size_t i = first; i < mElements.size(); ++i) {
        // The parent may have been left open for attributes; its ">" has to come before the
        // child's "<".
        if (i > 0)
            CloseStartTagOf(mElements[i - 1]);
        Element& element = mElements[i];
        Put('<');
        WriteName(element.name);
        // With startTagOpen set, the tag stays without ">" and its comments stay queued until
        // CloseStartTagOf runs.
        if (!element.startTagOpen) {
            Put('>');
            WriteQueuedComments(element);
        }
        element.written = true;
    }
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::WriteName(const std::string& name)
{
    size_t i = 0;
    // Leading bytes that cannot start a name are skipped, and later ones that cannot continue it
    // are dropped: "1st-Name x" becomes "st-Namex". A name without any start character writes
    // nothing.
    while (i < name.size() && GetCharClass(static_cast<unsigned char>(name[i])) != kClassNameStart)
        ++i;
    for (; i < name.size(); ++i) {
        const uint16_t cls = GetCharClass(static_cast<unsigned char>(name[i]));
        if (cls == kClassNameStart || cls == kClassName)
            Put(name[i]);
    }
}

void zxmlconvXMLGeneratorContext::WriteContentText(const char* text)
{
    // Works byte by byte, so multi-byte characters pass unchanged. An "&" is escaped even when it
    // begins a reference: "&amp;" comes out as "&#0038;amp;".
    for (const char* p = Text(text); *p != '\0'; ++p) {
        if (*p == '&')
            Put("&#0038;");
        else if (*p == '<')
            Put("&#0060;");
        else
            Put(*p);
    }
}

void zxmlconvXMLGeneratorContext::WriteAttributeText(const char* text)
{
    for (const char* p = Text(text); *p != '\0'; ++p) {
        if (*p == '&')
            Put("&#0038;");
        else if (*p == '"')
            Put("&#0034;");
        else if (*p == '<')
            Put("&#0060;");
        else
            Put(*p);
    }
}

void zxmlconvXMLGeneratorContext::WriteEndTag(Element& element)
{
    WriteQueuedComments(element);
    Put("</");
    WriteName(element.name);
    Put('>');
}

// ---- operations ----

void zxmlconvXMLGeneratorContext::StartElement(const char* name, bool startTagOpen)
{
    mStatus = zpError(0);
    Element element;
    element.startTagOpen = startTagOpen;
    element.name = Text(name);
    mElements.push_back(std::move(element));
}

void zxmlconvXMLGeneratorContext::EndElement()
{
    mStatus = zpError(0);
    if (mElements.empty())
        return;
    // Closes the tag of an element that got attributes but no content: it ends as a start tag and
    // an end tag, not in the short "/>" form.
    CloseStartTag();
    // With write-empty on, the element and any pending ancestors are written now, so that the end
    // tag below has its start tag.
    if (mWriteEmpty != 0) {
        WritePendingElements();
        CloseStartTag();
    }
    Element element = std::move(mElements.back());
    mElements.pop_back();
    // An element never written goes with its comments.
    if (!element.name.empty() && (element.written || mWriteEmpty != 0))
        WriteEndTag(element);
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::WriteElement(const char* name, const char* value)
{
    mStatus = zpError(0);
    // Returns before WritePendingElements, so that an empty value does not force the enclosing
    // elements into the output.
    if (mWriteEmpty == 0 && *Text(value) == '\0')
        return;
    WritePendingElements();
    CloseStartTag();
    StartElement(name, false);
    WritePendingElements();
    WriteContentText(value);
    EndElement();
}

void zxmlconvXMLGeneratorContext::WriteAttribute(const char* name, const char* value)
{
    mStatus = zpError(0);
    // As in WriteElement, an empty value leaves pending elements pending; the attribute is then
    // left out altogether.
    if (mWriteEmpty == 0 && *Text(value) == '\0')
        return;
    WritePendingElements();
    Put(' ');
    WriteName(Text(name));
    Put("=\"");
    WriteAttributeText(value);
    Put('"');
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::WriteText(const char* text)
{
    mStatus = zpError(0);
    WritePendingElements();
    CloseStartTag();
    WriteContentText(text);
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::WriteRaw(const char* text, bool closeStartTag)
{
    mStatus = zpError(0);
    WritePendingElements();
    const std::string raw = Text(text);
    // Without closeStartTag the text lands inside a start tag that is still open, so it must be
    // valid there.
    WriteString(raw == "\\r\\n" ? "\r\n" : raw.c_str(), closeStartTag);
}

void zxmlconvXMLGeneratorContext::WriteComment(const char* text)
{
    mStatus = zpError(0);
    // Queuing keeps a comment from forcing its element out: if the element ends unwritten, the
    // comment goes with it.
    if (!mElements.empty() && !mElements.back().written) {
        mElements.back().comments.emplace_back(Text(text));
        return;
    }
    CloseStartTag();
    Put("<!-- ");
    Put(CommentText(text).c_str());
    Put(" -->");
    TakeStatus();
}

// Belongs before the first StartElement: WriteAttribute writes pending elements first, which would
// put their tags inside the declaration. An empty, non-null argument is skipped like a null one
// unless write-empty is on.
void zxmlconvXMLGeneratorContext::WriteDeclaration(const char* version, const char* encoding,
                                                   const char* standalone)
{
    mStatus = zpError(0);
    Put("<?xml");
    if (version != nullptr)
        WriteAttribute("version", version);
    if (encoding != nullptr)
        WriteAttribute("encoding", encoding);
    if (standalone != nullptr)
        WriteAttribute("standalone", standalone);
    Put(" ?>");
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::WriteProcessingInstruction(const char* text)
{
    mStatus = zpError(0);
    WritePendingElements();
    CloseStartTag();
    Put("<?");
    Put(Text(text));
    Put("?>");
    TakeStatus();
}

void zxmlconvXMLGeneratorContext::Finish()
{
    // Each EndElement pops exactly one entry, so the loop ends. A second Finish finds the stack
    // empty and only flushes.
    while (!mElements.empty())
        EndElement();
    FlushOutput();
}

bool zxmlconvXMLGeneratorContext::AllClosed()
{
    if (!mElements.empty())
        return false;
    FlushOutput();
    return true;
}

void zxmlconvXMLGeneratorContext::FlushOutput()
{
    if (mOutput != nullptr)
        mOutput->Flush();
    TakeStatus();
}
