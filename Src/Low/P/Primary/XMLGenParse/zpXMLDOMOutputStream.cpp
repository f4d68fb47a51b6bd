// The whole of the XML writer's output objects: the line end and the stream.

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMOutputStream.h"

#include "Src/Low/P/OSFS/osStream.h"

zpXMLDOMOutputBase::~zpXMLDOMOutputBase() = default;

void zpXMLDOMOutputBase::SetLineEnd(zpError& rError, uint32_t kind)
{
    // Kinds 1 and 3 end lines with a carriage return: a form feed, which no
    // XML text may hold, would make the document unreadable.
    switch (kind) {
    case 0: mLineEnd = "\n"; break;
    case 1: mLineEnd = "\r"; break;
    case 2:
    case 4: mLineEnd.Clear(); break;
    case 3: mLineEnd = "\r\n"; break;
    default: rError = 6; break;
    }
}

zpXMLDOMOutputStream::~zpXMLDOMOutputStream()
{
    if (mOSStream != nullptr)
        mOSStream->Flush();
    else if (mStdStream != nullptr)
        mStdStream->flush();
}

void zpXMLDOMOutputStream::SetStream(std::ostream& stream)
{
    mStdStream = &stream;
    mOSStream = nullptr;
}

void zpXMLDOMOutputStream::SetStream(zosStream& stream)
{
    mOSStream = &stream;
    mStdStream = nullptr;
}

void zpXMLDOMOutputStream::Write(const zpString& text)
{
    if (mOSStream != nullptr)
        *mOSStream << text.GetText();
    else if (mStdStream != nullptr)
        mStdStream->write(text.GetText(), static_cast<std::streamsize>(text.GetLength()));
}
