// XML text functions: escaping the five XML special characters, undoing it, and recoding between code pages.
//
// The writers of print lists and other XML exports escape their texts with
// these, the framework's XML tree uses them, and the framework's UTF-8 and
// Windows-1252 conversion is built on the recoding. Recoding goes through
// UTF-16; a character the target code page lacks becomes "?". Code page 0 is
// the ANSI code page (Windows-1252), 65001 is UTF-8. Nothing here fails.
#pragma once

#include <string>

// & < > " ' as their entities; every other character unchanged.
std::string EscapeXmlText(const std::string& text);
// The five entities back to their characters, scanning left to right from each
// ampersand; an ampersand that starts none of them stays.
std::string UnescapeXmlText(const std::string& text);
// The NUL-terminated source text recoded; out is replaced (empty for null).
void ConvertCodePage(std::string& out, const char* source, unsigned sourceCodePage,
                     unsigned targetCodePage);

// The same under the names the core layer calls them by.
std::string& zipEscapeXmlText(std::string& out, const std::string& text);
std::string zipUnescapeXmlText(const std::string& text);
std::string zpRecodeText(const char* text, unsigned sourceCodePage, unsigned targetCodePage);
