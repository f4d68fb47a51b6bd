// Text files of the form engine (the options file, the scan list) as lines of any length.
#pragma once

#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zosStream;

struct zfeTextLine {
    std::string text;
    std::string end;  // "\n", "\r\n", "\r", or empty for a last line without one
};

// Every line to the end of the stream (a binary input stream); the stream's error otherwise.
zpError zfeReadTextLines(zosStream& stream, std::vector<zfeTextLine>& lines);
