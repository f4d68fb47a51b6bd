// Texts between the XML library's 16-bit characters and the local code page.

#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

#include "Platform/Win32/Win32CodePage.h"

#include <climits>
#include <cstring>

// Converts between the XML library's 16-bit characters and narrow strings. The code-page
// conversions call the platform twice, first to learn the size and then to fill a string of
// exactly that size. This assertion is what lets the code cast XMLCh and char16_t buffers to WCHAR
// without copying.
static_assert(sizeof(XMLCh) == sizeof(WCHAR), "the XML library's characters are UTF-16 units");

namespace rdlm {

namespace {
size_t XmlLength(const XMLCh* text)
{
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}
} // namespace

std::string XmlToLocal(const XMLCh* text)
{
    if (text == nullptr)
        return std::string();
    const size_t n = XmlLength(text);
    // The platform function takes its length as an int, so a longer text is refused with "" rather
    // than cut by the cast.
    if (n == 0 || n > INT_MAX)
        return std::string();
    const auto* wide = reinterpret_cast<const WCHAR*>(text);
    // Passing the explicit length keeps the terminator out of the count, so need is the final size
    // of the string.
    const int need = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (need <= 0)
        return std::string();
    std::string out(static_cast<size_t>(need), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), out.data(), need, nullptr, nullptr);
    return out;
}

std::string XmlToNarrowBytes(const XMLCh* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    // Nothing is looked up in a code page: U+0041 gives 0x41, while U+20AC gives 0xAC.
    for (const XMLCh* p = text; *p != 0; ++p)
        out.push_back(static_cast<char>(*p & 0xFF));
    return out;
}

std::u16string LocalToXml(const char* text, size_t length)
{
    if (text == nullptr || length == 0 || length > INT_MAX)
        return std::u16string();
    const int need = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (need <= 0)
        return std::u16string();
    std::u16string out(static_cast<size_t>(need), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), reinterpret_cast<WCHAR*>(out.data()), need);
    return out;
}

std::u16string LocalToXml(const std::string& text)
{
    return LocalToXml(text.data(), text.size());
}

} // namespace rdlm
