/*
 * Escapes and unescapes XML text and recodes NUL-terminated text between code pages. Escaping and
 * unescaping each build a separate result in one pass, so nothing they have written is scanned
 * again. ConvertCodePage does the recoding with Win32 calls and leaves its output empty when one
 * of them fails. The functions at the end forward to these three.
 */
#include "Src/High/SS/Image/iXmlText.h"

#include "Platform/Win32/Win32CodePage.h"

#include <cstring>
#include <vector>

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

// Undoes one level of escaping: &amp;lt; becomes &lt; and not <, because scanning goes on after
// the replaced entity.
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
                // compare stops at the end of the text, so a cut-off entity such as &am fails to
                // match and is copied unchanged.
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
    // Cleared before source is read, so source must not point into out.
    out.clear();
    if (source == nullptr || *source == '\0')
        return;
    // Length -1 counts the terminator too: "abc" gives 4 units, and the terminator is converted
    // along with the text.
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
    // The result is built apart from out, so out and text may be the same string.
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
