// zfeReadTextLines: a text file as lines of any length.

#include "Src/High/FE/FormEng/feLines.h"

#include "Src/Low/P/OSFS/osStream.h"

// Drains the stream into one string and then cuts it at the line ends, so no buffer size limits a
// line and each line keeps its own ending.
zpError zfeReadTextLines(zosStream& stream, std::vector<zfeTextLine>& lines)
{
    std::string all;
    for (;;) {
        char buffer[4096];
        zosRawBlock block;
        block.length = sizeof buffer;
        block.data = buffer;
        stream >> block;
        all.append(buffer, block.length);
        const Error_t_t code = stream.GetStatus().GetCode();
        // Code 146 ends the stream. The block was appended before this test, so a short last read
        // is kept.
        if (code == 146 || (code == 0 && block.length == 0))
            break;
        if (code != 0)
            return stream.GetStatus();
    }
    size_t at = 0;
    while (at < all.size()) {
        size_t cut = all.find_first_of("\r\n", at);
        zfeTextLine line;
        if (cut == std::string::npos) {
            line.text = all.substr(at);
            at = all.size();
        } else {
            line.text = all.substr(at, cut - at);
            // "a\r\nb" gives a with a two-character end, then b with an empty one.
            size_t endLength = all[cut] == '\r' && cut + 1 < all.size() && all[cut + 1] == '\n' ? 2 : 1;
            line.end = all.substr(cut, endLength);
            at = cut + endLength;
        }
        lines.push_back(std::move(line));
    }
    return 0;
}
