// Reply conversion helpers shared by the server's reply readers.
#pragma once

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Server texts carry "^p" (or "^P") for a line break: each becomes one LF;
// any other caret stays as it is.
zpError DecodeCaretText(const char* text, zpString& target);
