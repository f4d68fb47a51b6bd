// A libxml2 parser context over text the caller holds, read a window at a time
// as a file is: a memory context first copies the whole text into a buffer of
// its own, grown by doubling, and the large texts (a payroll file, a job's
// FormML) are tens of megabytes. Byte positions (xmlByteConsumed) count from
// the text's start, as with a memory context.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <libxml/parser.h>

struct XmlTextWindow {
    const char* text;
    std::size_t size;
    std::size_t at = 0;

    static int Read(void* source, char* buffer, int length)
    {
        XmlTextWindow& self = *static_cast<XmlTextWindow*>(source);
        const std::size_t n = std::min(std::size_t(length > 0 ? length : 0), self.size - self.at);
        std::memcpy(buffer, self.text + self.at, n);
        self.at += n;
        return int(n);
    }
};

// Null when libxml2 cannot make one; the window must outlive the context.
inline xmlParserCtxtPtr XmlCreateWindowContext(XmlTextWindow& window)
{
    return xmlCreateIOParserCtxt(nullptr, nullptr, &XmlTextWindow::Read, nullptr, &window, XML_CHAR_ENCODING_NONE);
}
