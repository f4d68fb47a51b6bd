// Filling a conversion form set from an intermediate conversion file.
//
// The file itself is data import's to read; what this side needs of a reader
// is the shape below: forms (id, copy and up to two ancestors), then the
// fields of each form as (id, index, value text). Forms the converter does
// not map, misplaced grandparents and fields whose value cannot be made or
// stored become messages, and the reading goes on.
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

class zcvIntermediateSource {
public:
    struct Form {
        std::string id;
        uint16_t copy = 0;
        std::string parent;
        uint16_t parentCopy = 0;
        std::string grandparent;
        uint16_t grandparentCopy = 0;
    };
    struct Field {
        std::string id;
        uint16_t index = 0;
        std::string text;
    };
    virtual ~zcvIntermediateSource() = default;
    virtual zpError Open() = 0;
    // The next form; false at the end (or with rError set).
    virtual bool NextForm(zpError& rError, Form& out) = 0;
    // The next field of the current form; false after its last.
    virtual bool NextField(zpError& rError, Field& out) = 0;
};

// A new conversion form set (the caller owns it) with the source's forms, or
// null with rError: 3 without memory, 10108 when stop asked, the reader's own errors.
zcvFormSet* zcvReadIntermediateFile(zpError& rError, zcvIntermediateSource& reader, zctFormSet* carrier,
                                    uint16_t conversion, uint8_t fromState, const zpString& sourceID,
                                    std::vector<std::string>* messages, zcvStopCallback stop);

// A message entry: text, " [", detail, "]".
void zcvAddMessage(zpError& rError, std::vector<std::string>* messages, const std::string& text,
                   const std::string& detail);
