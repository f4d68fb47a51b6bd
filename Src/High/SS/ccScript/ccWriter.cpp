#include "Src/High/SS/ccScript/ccWriter.h"

zccWriter::~zccWriter() = default;

zpError zccWriter::Finish(zpError& rError)
{
    return rError;
}

void zccWriter::EndLine() {}

void zccWriter::BeginCapture()
{
    mCapture = 1;
    mCaptureText.Clear();
}

void zccWriter::EndCapture()
{
    mCapture = 0;
    mCaptureText.Clear();
}

void zccWriter::Capture(zpError& rError, const zpString& text)
{
    rError = mCaptureText.Append(text);
}

void zccWriter::EscapeText(zpError& rError, const zpString& text, zpString& escaped)
{
    if (rError.IsError())
        return;
    escaped.Clear();
    rError = 0;
    for (uint32_t i = 0; i < text.GetLength() && rError.IsOK(); ++i) {
        const char c = text.GetAt(i);
        if (c == '\r')
            rError = escaped.Append("\\r\r");
        else if (c == '\\')
            rError = escaped.Append("\\\\");
        else
            rError = escaped.AppendChar(c);
    }
}
