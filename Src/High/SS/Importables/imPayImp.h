// The host's payroll import: its source, the choice of the mapping version
// for a period, and the whole run from the payroll XML to the form set.
//
// The run builds the payroll source and an account of it, an importable
// factory that takes the host's collision and status callbacks over, and a
// payroll parser; it chooses the version for the host's period, parses the
// XML into importable instances and imports every mapped one (or, below an
// unmapped root, every mapped descendant) into the form set, each matched
// against the places that already hold its source's data or given a new copy
// or row. Messages about data that could not be imported collect in the
// factory's error log and come back as one text, each line ending in "\n".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zCalcQueue;
class zccFormSet;
class zctFormSetList;
class zimImportCollisionCallback;
class zimImportStatusCallback;
class zimImportableInstance;
class zimParseStatusCallback;
class zimPayrollImportIndex;
class zimSource;
class zimSourceAccount;

inline constexpr Error_t_t kimErrNoVersion = 15000;
inline constexpr Error_t_t kimErrPeriodText = 15001;
inline constexpr Error_t_t kimErrOnlyLaterVersions = 15002;
inline constexpr Error_t_t kimErrOnlyEarlierVersions = 15003;

// The payroll source (kind 8, "ZMPayrollImport", format "OFX", the one
// importable "ANYTHING" with flag 1, enabled); owned by the caller, null on error.
zimSource* CreatePayrollImportSource(zpError& rError);

// The version text of versions that fits period: same block of 100, the
// nearest, on a tie the earlier. 15001 when period does not begin with a
// number; without a fit 15002 (only later blocks), 15003 (only earlier) or 15000.
zpString SelectPayrollImportVersion(zpError& rError, const std::vector<zpString>& versions, const char* period);

// The leading signed decimal number of text (blanks before it skipped); false when there is none.
bool zimReadLeadingNumber(const char* text, long long& number);

// Imports one instance: an earlier place of its source's data (through the
// run's index when given), else a new copy or row; errors in rError.
void ImportPayrollInstance(zpError& rError, zimImportableInstance* instance, zimPayrollImportIndex* index = nullptr);

// The index of one import run, for a caller that walks its own instances: made
// empty, filled as the run meets importables, dropped with the run.
struct zimPayrollImportIndexDeleter {
    void operator()(zimPayrollImportIndex* index) const noexcept;
};
using zimPayrollImportIndexPtr = std::unique_ptr<zimPayrollImportIndex, zimPayrollImportIndexDeleter>;
// walkEveryPlace: every instance walks the form set's places as the plain road does (what
// the index is checked against); trace, when given, receives one line per instance: how
// its place was found ("taken", "made" or "none") and the place.
zimPayrollImportIndexPtr zimNewPayrollImportIndex(bool walkEveryPlace = false,
                                                  std::vector<std::string>* trace = nullptr);

// Imports parsed roots into formSet as coming through account: a mapped root
// whole, of an unmapped one every mapped descendant. The first error ends it;
// what earlier instances imported stays. Each root is deleted as soon as it
// is imported and its slot set to null (no root refers to another, and a
// large employer's parse would otherwise be held beside all its forms); the
// roots not reached stay the caller's.
void zimImportParsedInstances(zpError& rError, zccFormSet* formSet, zimSourceAccount* account,
                              std::vector<zimImportableInstance*>& roots, zimPayrollImportIndex* index);
// what earlier instances imported stays. The roots stay the caller's.
void zimImportParsedInstances(zpError& rError, zccFormSet* formSet, zimSourceAccount* account,
                              const std::vector<zimImportableInstance*>& roots, zimPayrollImportIndex* index);

struct zimPayrollImportRequest {
    zccFormSet* formSet = nullptr;
    zctFormSetList* templates = nullptr;
    zCalcQueue* calcQueue = nullptr;
    // Taken over by the run (its factory owns the first two); any may be null.
    zimImportCollisionCallback* collision = nullptr;
    zimImportStatusCallback* status = nullptr;
    zimParseStatusCallback* parseStatus = nullptr;
    const char* xml = nullptr;
    const char* period = nullptr;
    // Receives the joined messages when not null (emptied first).
    std::string* messages = nullptr;
    // For the index's comparison with the plain road: see zimNewPayrollImportIndex.
    bool walkEveryPlace = false;
    std::vector<std::string>* placeTrace = nullptr;
    // The mappings run the plain way: every statement decoded where it runs, for each record and
    // instance, and every value reference walking all of an instance's children (what the run's
    // kept decodings and name look-ups are checked against).
    bool plainMapping = false;
};

// One whole import run. 103 without XML or templates; the first error ends
// the run, keeping what earlier instances imported. The callbacks are
// deleted whatever happens.
void zimRunPayrollImport(zpError& rError, const zimPayrollImportRequest& request);
