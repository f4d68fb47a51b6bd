/*
 * Finds or drops the bytes Windows-1252 leaves undefined and holds the process-wide option map,
 * which is built on first use. Stripping does not consult the option; that choice rests with the
 * caller.
 */
#include "Src/Low/Helpers/zpCp1252Check.h"

namespace {

// Takes an unsigned char, because a signed 0x81 would be -127 and match none of these values.
bool IsUndefined(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

Cp1252OptionMap& Options()
{
    static Cp1252OptionMap options{{kCp1252StripInvalid, 0}};
    return options;
}

} // namespace

bool HasInvalidCp1252Chars(const char* text)
{
    if (text == nullptr)
        return false;
    for (const char* p = text; *p != '\0'; ++p)
        if (IsUndefined(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

std::string StripInvalidCp1252Chars(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (const char* p = text; *p != '\0'; ++p)
        if (!IsUndefined(static_cast<unsigned char>(*p)))
            out.push_back(*p);
    return out;
}

Cp1252OptionMap GetCp1252Options()
{
    // Returned by value, so edits take effect after SetCp1252Options.
    return Options();
}

void SetCp1252Options(const Cp1252OptionMap& options)
{
    if (&options != &Options())
        Options() = options;
}

uint8_t GetCp1252Option(Cp1252OptionMap& options, int key)
{
    return options[key];
}

void SetCp1252Option(Cp1252OptionMap& options, int key, uint8_t value)
{
    options[key] = value;
}
