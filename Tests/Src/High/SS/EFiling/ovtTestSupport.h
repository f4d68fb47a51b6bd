// Test helpers: a channel that collects writes (and can fail at a chosen
// call), and a builder that spells the server's record text field by field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Src/High/SS/EFConv/efBaseIO.h"

namespace ovttest {

class SinkIO : public zBaseIO {
public:
    explicit SinkIO(int failAtCall = -1) : mFailAt(failAtCall) {}
    uint16_t Read(void* buffer, uint16_t count, uint16_t* status) override
    {
        if (status)
            *status = 0;
        if (mFailAt >= 0 && mCalls++ == mFailAt)
            return 0;
        if (mReadPos + count > mText.size())
            return 0;
        mText.copy(static_cast<char*>(buffer), count, mReadPos);
        mReadPos += count;
        return 1;
    }
    uint16_t Write(const void* buffer, uint16_t count, uint16_t* status) override
    {
        if (status)
            *status = 0;
        if (mFailAt >= 0 && mCalls++ == mFailAt)
            return 0;
        mText.append(static_cast<const char*>(buffer), count);
        return 1;
    }
    std::string mText;
    size_t mReadPos = 0;

private:
    int mFailAt;
    int mCalls = 0;
};

// Field by field, each followed by "|" unless raw.
class Fields {
public:
    Fields& Raw(const std::string& s)
    {
        mText += s;
        return *this;
    }
    Fields& Fixed(const std::string& s, size_t width, char pad = ' ')
    {
        std::string v = s.substr(0, width);
        v.resize(width, pad);
        return Raw(v + "|");
    }
    Fields& Num(long value, int width)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.*ld", width, value);
        return Raw(std::string(text, static_cast<size_t>(width)) + "|");
    }
    Fields& Len(const std::string& s)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%04d", static_cast<int>(s.size()));
        return Raw(text + s + "|");
    }
    const std::string& Text() const { return mText; }

private:
    std::string mText;
};

} // namespace ovttest
