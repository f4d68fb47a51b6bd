// Makers of coded errors that name the place in the source that raised them.
//
// Nearly every module reports errors in one of two shapes: a plain code with
// a message context, or a code carrying the exception record of the place
// (optionally written to the message log). One pair of makers keeps the shapes
// alike everywhere and survives running out of memory.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

// The code with a message context (source file, line, text); no context for a null text.
zpError zpCodedError(Error_t_t code, const char* sourceFile, uint32_t line, const char* text);
// The code with the exception record of the place (record: back trace, "ErrorCode" property) and an optional message.
zpError zpRaisedError(Error_t_t code, const char* sourceFile, uint32_t line, bool record = true,
                      const char* text = nullptr);
