// The XML text escapes, code-page recoding and the whole of zXmlStreamWriter.

#include "Src/Low/P/Primary/pXmlText.h"

#include "Platform/Win32/Win32CodePage.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"

#include <cstring>
#include <vector>

// Makes text fit for XML and back, recodes it between code pages, and builds an XML document in
// memory. zXmlStreamWriter keeps a stack of open elements. StartElement leaves its tag unfinished
// so that attributes can follow, and the element's text waits on the stack until
// ClosePendingStartTag writes the ">" and the text. Close hands the finished buffer over for
// saving once; after that the writing calls do nothing.
std::string BreakDoubleHyphens(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '-' && !out.empty() && out.back() == '-')
            out.push_back(' ');
        out.push_back(c);
    }
    return out;
}

std::string XmlCommentText(const std::string& text)
{
    std::string body = BreakDoubleHyphens(text);
    // A last hyphen would run into the end mark: "a-" becomes "<!--a- -->" and not "<!--a--->".
    if (!body.empty() && body.back() == '-')
        body.push_back(' ');
    return "<!--" + body + "-->";
}

std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

// Replaced characters go straight to the output and are not scanned again, so "&amp;lt;" gives
// "&lt;" and not "<". That makes this the exact reverse of one EscapeXmlText.
std::string UnescapeXmlText(const std::string& text)
{
    static const struct {
        const char* entity;
        size_t length;
        char c;
    } kEntities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'},
                     {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            bool replaced = false;
            for (const auto& e : kEntities) {
                // Near the end of the text compare sees just the characters that are left, so a
                // cut-off "&am" matches nothing and is copied as it stands.
                if (text.compare(i, e.length, e.entity) == 0) {
                    out.push_back(e.c);
                    i += e.length;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

void ConvertCodePage(std::string& out, const char* source, unsigned sourceCodePage,
                     unsigned targetCodePage)
{
    // Cleared first, so that each early return below leaves an empty result. The source must
    // therefore not point into out.
    out.clear();
    if (source == nullptr || *source == '\0')
        return;
    // The length -1 makes the count include the closing NUL: "A" gives 2 units. The NUL is then
    // converted along with the text.
    const int units = MultiByteToWideChar(sourceCodePage, 0, source, -1, nullptr, 0);
    if (units <= 0)
        return;
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    if (MultiByteToWideChar(sourceCodePage, 0, source, -1, wide.data(), units) != units)
        return;
    const int bytes = WideCharToMultiByte(targetCodePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(bytes) + 1, '\0');
    if (WideCharToMultiByte(targetCodePage, 0, wide.data(), units, buffer.data(), bytes, nullptr,
                            nullptr) != bytes)
        return;
    out.assign(buffer.data());  // up to the first NUL
}

std::string& zipEscapeXmlText(std::string& out, const std::string& text)
{
    out = EscapeXmlText(text);
    return out;
}

std::string zipUnescapeXmlText(const std::string& text)
{
    return UnescapeXmlText(text);
}

std::string zpRecodeText(const char* text, unsigned sourceCodePage, unsigned targetCodePage)
{
    std::string out;
    ConvertCodePage(out, text, sourceCodePage, targetCodePage);
    return out;
}

// ---- zXmlStreamWriter ----

zXmlStreamWriter::zXmlStreamWriter(const char* path)
    : mPath(path != nullptr ? fvplatform::ToHostPath(path) : std::string())
{
    // Without a path the writer counts as failed from the start: calls still collect text, but
    // Close saves nothing and returns false.
    mFailed = mPath.empty();
    mOut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// Saves the document if the owner has not called Close; after a Close this call does nothing. The
// result is lost here, so an owner that needs it calls Close itself.
zXmlStreamWriter::~zXmlStreamWriter() { Close(); }

bool zXmlStreamWriter::Close()
{
    if (mClosed)
        return false;
    mClosed = true;
    // A writer that has already failed does not touch the file.
    if (!mFailed && !fvplatform::ReplaceFileContents(mPath, mOut))
        mFailed = true;
    return !mFailed;
}

// Completes the innermost element's start tag and writes its waiting text. It must run before
// anything else goes inside or after that tag. Calling it again is harmless, because the flag and
// the text are cleared once written.
void zXmlStreamWriter::ClosePendingStartTag()
{
    if (mOpen.empty())
        return;
    Element& inner = mOpen.back();
    if (inner.startTagOpen) {
        mOut += ">";
        inner.startTagOpen = false;
    }
    if (!inner.text.empty()) {
        if (inner.hasChildren)
            mOut += "\n";
        mOut += EscapeXmlText(inner.text);
        if (inner.hasChildren)
            mOut += "\n";
        inner.text.clear();
    }
}

void zXmlStreamWriter::StartElement(const std::string& name, const std::string& text)
{
    if (mClosed)
        return;
    // The parent's tag and text must come out before the child: StartElement("a", "x") and then
    // StartElement("b") give "<a>x<b".
    ClosePendingStartTag();
    if (!mOpen.empty())
        mOpen.back().hasChildren = true;
    mOpen.push_back(Element{name, text});
    mOut += "<" + name;
}

void zXmlStreamWriter::EndElement()
{
    if (mClosed || mOpen.empty())
        return;
    // Also needed for an element with no content, which comes out as "<a></a>" and never in the
    // short form.
    ClosePendingStartTag();
    mOut += "</" + mOpen.back().name + ">\n";
    mOpen.pop_back();
}

void zXmlStreamWriter::WriteElement(const std::string& name, const std::string& text)
{
    if (mClosed)
        return;
    ClosePendingStartTag();
    StartElement(name, text);
    EndElement();
}

void zXmlStreamWriter::WriteElement(const std::string& name, uint32_t number)
{
    WriteElement(name, std::to_string(number));
}

void zXmlStreamWriter::WriteElementIfPresent(const std::string& name, const std::string& text)
{
    if (!text.empty())
        WriteElement(name, text);
}

void zXmlStreamWriter::WriteElementIfPresent(const std::string& name, uint32_t number)
{
    if (number != 0)
        WriteElement(name, number);
}

void zXmlStreamWriter::WriteAttribute(const std::string& name, const std::string& value)
{
    // Once a child, a comment or the end tag has been written, the start tag is complete and an
    // attribute is dropped silently. Attributes therefore go right after StartElement.
    if (mClosed || !IsStartTagOpen())
        return;
    mOut += " " + name + "=\"" + EscapeXmlText(value) + "\"";
}

void zXmlStreamWriter::WriteAttribute(const std::string& name, uint32_t number)
{
    WriteAttribute(name, std::to_string(number));
}

void zXmlStreamWriter::WriteAttributeIfPresent(const std::string& name, const std::string& value)
{
    if (!value.empty())
        WriteAttribute(name, value);
}

void zXmlStreamWriter::WriteAttributeIfPresent(const std::string& name, uint32_t number)
{
    if (number != 0)
        WriteAttribute(name, number);
}

void zXmlStreamWriter::WriteComment(const std::string& text)
{
    if (mClosed)
        return;
    // A comment inside a start tag would break the document.
    ClosePendingStartTag();
    mOut += XmlCommentText(text) + "\n";
}

bool zXmlStreamWriter::IsStartTagOpen() const { return !mOpen.empty() && mOpen.back().startTagOpen; }

bool zXmlStreamWriter::HasPendingText() const { return !mOpen.empty() && !mOpen.back().text.empty(); }
