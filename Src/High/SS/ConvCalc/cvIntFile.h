// Filling a conversion form set from an intermediate conversion file.
//
// The file is read by data import's intermediate file reader; this side
// takes its forms (id, copy, parent and grandparent) and their fields (id,
// index, value text). Forms the converter does not map, misplaced
// grandparents and fields whose value cannot be made or stored become
// messages, and the reading goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/ConvCalc/cvIntrp.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zctFormSet;
class zcvFormSet;
class zcxFileReaderBase;
class zosStream;

// A new conversion form set (the caller owns it) with the forms the reader
// reads from source, or null with rError: 3 without memory, 10108 when stop
// asked, the reader's own errors. The reader's messages join messages.
zcvFormSet* zcvReadIntermediateFile(zpError& rError, zcxFileReaderBase& reader, zosStream& source,
                                    zctFormSet* carrier, uint16_t conversion, uint8_t fromState,
                                    const zpString& sourceID, std::vector<std::string>* messages,
                                    zcvStopCallback stop);

// A message entry: text, " [", detail, "]".
void zcvAddMessage(zpError& rError, std::vector<std::string>* messages, const std::string& text,
                   const std::string& detail);
