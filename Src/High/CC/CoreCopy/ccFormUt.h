// Small helpers the zccForm sources share: coded errors with a message and
// the texts of ids as the messages write them.
#pragma once

#include <string>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

namespace ccform {

// Sets the code and attaches the message with the source file and line.
inline void Fail(zpError& rError, Error_t_t code, const char* file, int line, const std::string& text)
{
    rError = zpCodedError(code, file, static_cast<uint32_t>(line), text.c_str());
}

// Error 534 as the form-field exception of the copy limit (reason 5), naming the
// form and the highest copy allowed, with the message.
void FailCopyLimit(zpError& rError, const char* file, int line, const zpString& formSetID, const zctFormID& formID,
                   uint16_t limit, const std::string& text);

// The id up to its first blank.
inline std::string IdText(const zctFormID& id)
{
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

}  // namespace ccform
