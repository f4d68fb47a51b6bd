// zefOVTFile: a channel over a status file named by a path. Opening never
// creates the file; the error of the last file operation is kept, and an
// open that failed is not tried again.
#pragma once

#include "Src/High/SS/EFConv/efBaseIO.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pError.h"

class zefOVTFile : public zBaseIO {
public:
    explicit zefOVTFile(const zosPath& path);
    ~zefOVTFile() override;

    uint16_t Open(uint16_t* status) override;
    uint16_t Close(uint16_t* status) override;
    uint16_t Read(void* buffer, uint16_t count, uint16_t* status) override;
    uint16_t Write(const void* buffer, uint16_t count, uint16_t* status) override;
    uint32_t BytesLeft() const override;

    zpError GetStatus() const { return mStatus; }
    bool IsOpen() const noexcept { return IsOpenMark() == 1; }

private:
    zpError mStatus{0};
    zosFile mFile;
    zosPath mPath;
};
