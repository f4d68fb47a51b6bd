// zcvConversionList: the converters that bring one form set up to date from another.
//
// The fed-to-state update asks for the conversions from the main form set
// into each state form set. The conversion code comes with its subsystem;
// until then the installed builder finds no converters, so the update only
// runs the calculations. A host or a test installs its own builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

class zccFormSet;

// One converter of a list.
struct zcvClientConvInfo {
    std::string id;
    std::string description;
    // The id of the form set the converter writes into.
    std::string targetFormSet;
};

class zcvConversionList {
public:
    virtual ~zcvConversionList();
    // The converters from source into target that apply, in list order.
    virtual std::vector<zcvClientConvInfo> Build(zpError& rError, zccFormSet* source, zccFormSet* target);
    // Runs one converter from source into target.
    virtual void Convert(zpError& rError, const zcvClientConvInfo& converter, zccFormSet* source, zccFormSet* target);

    // The process-wide list (never null); Install hands back the one before
    // (null installs the empty default again).
    static zcvConversionList& Get();
    static std::unique_ptr<zcvConversionList> Install(std::unique_ptr<zcvConversionList> list);
};
