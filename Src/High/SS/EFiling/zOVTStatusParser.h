// zOVTStatusParser: the owner of one status file's channel and of the
// acknowledgement records read from it, in file order. It is built over a
// path and neither opens nor reads the file; reading is the parse step.
#pragma once

#include "Src/High/SS/EFiling/zefOVTFile.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"

class zOVTStatusParser {
public:
    zOVTStatusParser(zpError& rError, const zosPath& path);
    zOVTStatusParser(const zOVTStatusParser&) = delete;
    zOVTStatusParser& operator=(const zOVTStatusParser&) = delete;
    // Deletes every record, then closes the file if it is still open.
    virtual ~zOVTStatusParser();

    // Reads the file as a reply set and appends an acknowledgement record per
    // reply. A file that does not open gives the list unchanged and no error
    // (the file's status says why); a damaged reply set is 120 (or 4).
    zpArrayList& Parse(zpError& rError);

    zefOVTFile& GetFile() { return mFile; }
    // The parser keeps the records (zpBase objects) it owns.
    zpArrayList& GetRecords() { return mRecords; }

private:
    zefOVTFile mFile;
    zpArrayList mRecords;
};
