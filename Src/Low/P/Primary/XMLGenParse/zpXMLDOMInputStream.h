// The input objects the framework's XML parser reads its text from.
//
// zpXMLDOMInputStream reads from a framework byte stream or a standard input
// stream, one line at a time with its line end kept, so that the parser sees
// exactly the bytes of the document: no line is cut and no two are joined.
#pragma once

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <cstdint>
#include <istream>
#include <string>

class zosStream;

class zpXMLDOMInputBase {
public:
    virtual ~zpXMLDOMInputBase();
    // line = the next line, its line end (LF, CR or CR LF) included.
    virtual void ReadLine(zpError& rError, zpString& line) = 0;
    virtual bool AtEnd() = 0;
};

class zpXMLDOMInputStream : public zpXMLDOMInputBase {
public:
    zpXMLDOMInputStream() = default;
    ~zpXMLDOMInputStream() override;

    // Each sets its stream (not owned) and clears the other.
    void SetStream(std::istream& stream);
    void SetStream(zosStream& stream);

    // Error 4 with no stream; a stream's own error is passed on; a NUL byte,
    // which no XML text holds, is error 7000.
    void ReadLine(zpError& rError, zpString& line) override;
    bool AtEnd() override { return mEnd != 0; }

private:
    bool NextLine(zpError& rError, std::string& line);

    zosStream* mOSStream = nullptr;
    std::istream* mStdStream = nullptr;
    uint8_t mEnd = 0;
    // The framework stream is read whole on the first line asked for.
    bool mDrained = false;
    std::string mPending;
    size_t mPendingAt = 0;
};
