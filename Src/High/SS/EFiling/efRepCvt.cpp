#include "Src/High/SS/EFiling/efRepCvt.h"

zpError DecodeCaretText(const char* text, zpString& target)
{
    target.Clear();
    if (text == nullptr)
        return zpError(0);
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        if (c == '^' && (p[1] == 'p' || p[1] == 'P')) {
            c = '\n';
            ++p;
        }
        zpError e = target.AppendChar(c);
        if (e.IsError())
            return e;
    }
    return zpError(0);
}
