// The output objects the XML writer writes through: a line-end setting and a stream.
//
// zpXMLDOMOutputStream writes to a framework byte stream or a standard output
// stream and flushes it when it is destroyed.
#pragma once

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

#include <cstdint>
#include <ostream>

class zosStream;

class zpXMLDOMOutputBase {
public:
    virtual ~zpXMLDOMOutputBase();
    virtual void Write(const zpString& text) = 0;

    // Line ends by kind: 0 LF, 1 CR, 2 none, 3 CR LF, 4 none; another kind is
    // error 6 and leaves the setting as it was.
    void SetLineEnd(zpError& rError, uint32_t kind);
    void WriteLineEnd() { Write(mLineEnd); }
    const zpString& GetLineEnd() const noexcept { return mLineEnd; }

protected:
    zpString mLineEnd;  // empty at construction
};

class zpXMLDOMOutputStream : public zpXMLDOMOutputBase {
public:
    zpXMLDOMOutputStream() = default;
    ~zpXMLDOMOutputStream() override;  // flushes the stream that is set

    // Each sets its stream (not owned) and clears the other.
    void SetStream(std::ostream& stream);
    void SetStream(zosStream& stream);

    // With no stream nothing happens.
    void Write(const zpString& text) override;

private:
    zosStream* mOSStream = nullptr;
    std::ostream* mStdStream = nullptr;
};
