// z2DTaxDataObject: the records a PDF417 field encodes, while its symbol is made.
//
// The data is opaque text cut into records by carriage returns. The object
// makes sure the last record is ended, hands the encoder the bytes, and drops
// whole records from the end when the data does not fit one symbol.
#pragma once

#include <cstdint>
#include <ostream>

#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/P/Primary/pError.h"

class z2DTaxDataObject {
public:
    z2DTaxDataObject() = default;
    // Takes over data (allocated with new[]) of size bytes: length 0, terminator off.
    z2DTaxDataObject(uint8_t* data, uint32_t size);
    z2DTaxDataObject(const z2DTaxDataObject&) = delete;
    z2DTaxDataObject& operator=(const z2DTaxDataObject&) = delete;
    ~z2DTaxDataObject();

    // A null text is 10230.
    zpError SetText(zpError& rError, const char* text);
    const uint8_t* GetData() const { return mData; }
    uint32_t GetLength() const { return mLength; }
    void SetRecordTerminator(bool on) { mTerminator = on ? 1 : 0; }
    bool GetRecordTerminator() const { return mTerminator != 0; }

    // 10272 when nothing more can be dropped.
    zpError DropLastRecord(zpError& rError);
    // The records of the current length, numbered from firstRecord.
    zpError Dump(zpError& rError, std::ostream& out, uint32_t firstRecord) const;
    // Creates or replaces the file whole (0600); an unopenable file is 10242.
    zpError DumpToFile(zpError& rError, const char* fileName, uint32_t firstRecord) const;

    // The switch of the object that last took a text.
    static bool GetProcessTerminator();

private:
    static uint32_t StatusOf(const char* text);

    uint8_t* mData = nullptr;  // owned (new[])
    uint32_t mSize = 0;
    uint32_t mLength = 0;
    uint8_t mTerminator = 1;
};

// The status of the low-level steps as an error: 1-13 are 10230-10242, any other 4.
zpError z2DTaxDataStatusError(uint32_t status);
