// Expanding a form-name pattern.
#include "Src/Low/AT/EFiling/efFName.h"

#include <cctype>
#include <string>

namespace {

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

void TrimEnd(std::string& text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
}

}  // namespace

void ExpandFormTitleTemplate(zpError& rError, zpString& out, const char* pattern, const char* shortName,
                           const char* longName, const char* description, const char* fValue, const char* aValue)
{
    if (rError.IsError())
        return;
    std::string text;
    if (!(Empty(shortName) && Empty(longName) && Empty(description)) && pattern != nullptr) {
        for (const char* p = pattern; *p != '\0'; ++p) {
            if (*p != '%' || p[1] == '\0') {
                text.push_back(*p);
                continue;
            }
            const char* value = nullptr;
            switch (std::toupper(static_cast<unsigned char>(p[1]))) {
            case 'L': value = Empty(longName) ? (shortName != nullptr ? shortName : "") : longName; break;
            case 'S': value = shortName != nullptr ? shortName : ""; break;
            case 'D': value = description != nullptr ? description : ""; break;
            case 'F': value = fValue; break;
            case 'A': value = aValue; break;
            default: break;
            }
            if (value == nullptr) {
                text.push_back(*p);  // left as it is; the scan goes on after the "%"
                continue;
            }
            text.append(value);
            ++p;
        }
        if (Empty(description)) {
            TrimEnd(text);
            if (!text.empty() && text.back() == ':')
                text.pop_back();
        }
    }
    rError = out.Assign(text);
}
