// The XML parser's input objects: lines read from a stream, too-large input refused.

#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMInputStream.h"

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/RDLM-C/Shared/Xml/XmlSecurity.h"

#include <sstream>

// Turns a framework byte stream or a standard input stream into a run of lines. SetStream picks
// the source and resets the read state; ReadLine checks that there is a source, takes a line from
// NextLine and refuses NUL bytes. The framework stream is drained into mPending on the first call
// and cut up there, while the standard stream is read byte by byte from its buffer. mEnd is set
// together with the last line, so a caller asks AtEnd before each ReadLine.
static const char kThisFile[] = "Src/Low/P/Primary/XMLGenParse/zpXMLDOMInputStream";

namespace {
constexpr uint32_t kLineNoStream = 106;
constexpr Error_t_t kEndOfStream = 146;
constexpr Error_t_t kNotXml = 7000;

// Collects a stream's bytes up to the size of the largest outside document,
// then refuses more (the copy stops there).
class CappedText : public std::streambuf {
public:
    explicit CappedText(std::string& text) : mText(text) {}
    bool Overflowed() const { return mOverflowed; }

protected:
    // No put area is set up, so each byte written to the sink comes through here and none gets
    // past the size check.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        // A text of exactly the limit is accepted; the byte after it sets the flag and is dropped.
        if (mText.size() >= rdlm::kXmlDocumentSizeLimit) {
            mOverflowed = true;
            return traits_type::eof();
        }
        mText.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::string& mText;
    bool mOverflowed = false;
};

void RefuseTooLarge(zpError& rError, uint32_t line)
{
    rError = kNotXml;
    rError.AddContext(zpCStringContext(kThisFile, line, rdlm::kXmlTooLargeText));
}
} // namespace

zpXMLDOMInputBase::~zpXMLDOMInputBase() = default;

zpXMLDOMInputStream::~zpXMLDOMInputStream() = default;

void zpXMLDOMInputStream::SetStream(std::istream& stream)
{
    mStdStream = &stream;
    mOSStream = nullptr;
    mEnd = 0;
    mDrained = false;
    mPending.clear();
    mPendingAt = 0;
}

void zpXMLDOMInputStream::SetStream(zosStream& stream)
{
    mOSStream = &stream;
    mStdStream = nullptr;
    mEnd = 0;
    mDrained = false;
    mPending.clear();
    mPendingAt = 0;
}

bool zpXMLDOMInputStream::NextLine(zpError& rError, std::string& line)
{
    if (mOSStream != nullptr) {
        if (!mDrained) {
            // The byte stream is copied out whole: its own line reader cuts
            // long lines and drops their ends.
            mPending.clear();
            CappedText sink(mPending);
            std::ostream all(&sink);
            *mOSStream >> all;
            // Checked before the status, so that a text over the limit is reported as 7000
            // whatever status the broken-off copy left behind.
            if (sink.Overflowed()) {
                mPending.clear();
                RefuseTooLarge(rError, __LINE__);
                return false;
            }
            const Error_t_t code = mOSStream->GetStatus().GetCode();
            if (code != 0 && code != kEndOfStream) {
                rError = mOSStream->GetStatus();
                return false;
            }
            mPendingAt = 0;
            mDrained = true;
        }
        // For the bytes a CR LF b CR c, three calls return a CR LF (0 to 3), b CR (3 to 5) and c
        // (5 to 6); the last one reaches the size and sets mEnd. An empty stream gives one empty
        // line and the end.
        const size_t start = mPendingAt;
        size_t end = start;
        while (end < mPending.size() && mPending[end] != '\n' && mPending[end] != '\r')
            ++end;
        if (end < mPending.size()) {
            if (mPending[end] == '\r' && end + 1 < mPending.size() && mPending[end + 1] == '\n')
                ++end;
            ++end;
        }
        line.assign(mPending, start, end - start);
        mPendingAt = end;
        if (mPendingAt >= mPending.size())
            mEnd = 1;
        return true;
    }
    // A standard stream: up to and including the next line feed.
    std::istream& in = *mStdStream;
    std::streambuf* buffer = in.rdbuf();
    line.clear();
    if (buffer == nullptr || !in.good()) {
        mEnd = 1;
        return true;
    }
    for (;;) {
        // Kept as an int: a byte 0xFF comes back as 255 and stays distinct from eof.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading from the buffer directly leaves the stream's state alone, so the end has to
            // be marked by hand.
            in.setstate(std::ios::eofbit);
            mEnd = 1;
            break;
        }
        if (line.size() >= rdlm::kXmlDocumentSizeLimit) {
            RefuseTooLarge(rError, __LINE__);
            return false;
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n') {
            // Peeks without consuming, so that a text ending in a line feed is over with that line
            // and no empty line follows it.
            if (buffer->sgetc() == std::char_traits<char>::eof()) {
                in.setstate(std::ios::eofbit);
                mEnd = 1;
            }
            break;
        }
    }
    return true;
}

void zpXMLDOMInputStream::ReadLine(zpError& rError, zpString& line)
{
    line.Clear();
    if (mOSStream == nullptr && mStdStream == nullptr) {
        rError = 4;
        rError.AddContext(zpErrorContextBase(kThisFile, kLineNoStream));
        return;
    }
    std::string text;
    if (!NextLine(rError, text))
        return;
    if (text.find('\0') != std::string::npos) {
        rError = kNotXml;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "NUL byte in XML text"));
        return;
    }
    const zpError appended = line.Append(text);
    if (appended.IsError())
        rError = appended;
}
