#include "Src/Low/Helpers/zpCp1252Conv.h"

#include "Src/High/SS/Image/iXmlText.h"
#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/Low/Helpers/zpCp1252Conv";

namespace {
constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageUtf8 = 65001;
} // namespace

std::string zpCheckCp1252Text(const char* text, const char* sourceFile, unsigned exceptionLine,
                              unsigned contextLine)
{
    if (!HasInvalidCp1252Chars(text))
        return text != nullptr ? std::string(text) : std::string();
    Cp1252OptionMap options = GetCp1252Options();
    if (GetCp1252Option(options, 0) != 0)
        return StripInvalidCp1252Chars(text);
    zpError error(zpExceptionBase(static_cast<Error_t_t>(kInvalidCp1252Error), sourceFile,
                                  exceptionLine, true));
    error.AddContext(
        zpCStringContext(sourceFile, contextLine, "Invalid cp1252 characters in string: '%s'", text));
    error.Throw();
}

std::string zpConvertUtf8ToCp1252(const char* utf8)
{
    const std::string result = zpRecodeText(utf8, kCodePageUtf8, kCodePageAnsi);
    return zpCheckCp1252Text(result.c_str(), kThisFile, __LINE__, __LINE__);
}

std::string zpConvertCp1252ToUtf8(const char* text)
{
    const std::string checked = zpCheckCp1252Text(text, kThisFile, __LINE__, __LINE__);
    return zpRecodeText(checked.c_str(), kCodePageAnsi, kCodePageUtf8);
}

std::string zpConvertToCp1252(const std::string& utf8)
{
    bool plain = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return utf8;
    std::string result = zpRecodeText(utf8.c_str(), kCodePageUtf8, kCodePageAnsi);
    // A replaced character does not come back as it went in.
    if (zpRecodeText(result.c_str(), kCodePageAnsi, kCodePageUtf8) != utf8 || HasInvalidCp1252Chars(result.c_str())) {
        zpError error(zpExceptionBase(static_cast<Error_t_t>(kInvalidCp1252Error), kThisFile, __LINE__, true));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "Invalid cp1252 characters in string: '%s'",
                                          utf8.c_str()));
        error.Throw();
    }
    return result;
}
