#include "Src/High/SS/PCodCalc/pcUtil.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/High/SS/PCodCalc/pcUtil";

zccValue* zcpNewValue(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    try {
        return new zccValue();
    } catch (const std::bad_alloc&) {
        rError = zpError(Error_t_t(3));
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for a value"));
        return nullptr;
    }
}

void zcpCompressSeparators(zpError& rError, const char* separators, zpString& text)
{
    if (rError.IsError())
        return;
    const char* set = separators != nullptr ? separators : "";
    auto isSeparator = [set](char c) { return c != '\0' && std::strchr(set, c) != nullptr; };
    const char* in = text.GetText();
    const size_t length = text.GetLength();
    std::string out;
    out.reserve(length);
    bool pending = false;
    char pendingChar = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = in[i];
        if (isSeparator(c)) {
            if (!pending && !out.empty()) {
                pending = true;
                pendingChar = c;
            }
            continue;
        }
        if (pending) {
            out.push_back(pendingChar);
            pending = false;
        }
        out.push_back(c);
    }
    rError = text.Assign(out);
}
