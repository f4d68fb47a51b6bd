// Windows-1252 undefined-byte checks and their options.
#include "Src/Low/CT/CoreTmpl/ctDate.h"

namespace {

bool IsUndefined(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

Cp1252OptionMap& Options()
{
    static Cp1252OptionMap options{{0, 0}};
    return options;
}

}  // namespace

bool HasInvalidCp1252Chars(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p)
        if (IsUndefined(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

std::string StripInvalidCp1252Chars(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p)
        if (!IsUndefined(static_cast<unsigned char>(*p)))
            out.push_back(*p);
    return out;
}

Cp1252OptionMap GetCp1252Options() { return Options(); }

void SetCp1252Options(const Cp1252OptionMap& options)
{
    if (&options != &Options())
        Options() = options;
}

uint8_t GetCp1252Option(Cp1252OptionMap& options, int key) { return options[key]; }

void SetCp1252Option(Cp1252OptionMap& options, int key, uint8_t value) { options[key] = value; }
