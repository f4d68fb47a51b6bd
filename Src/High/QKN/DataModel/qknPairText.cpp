// The stored form of the QKN side's text maps: version (u16), count (u32), block length (u32) and the
// block, "key TAB value LF" per entry compressed through the shared map-bytes utilities. Versions below
// the current one hold the count and then two length-prefixed strings per entry. The text has no
// escaping, so a key or value holding a tab or a line feed must be refused before it is recorded.
#include "Src/High/QKN/DataModel/qknPairText.h"

#include <algorithm>
#include <sstream>

#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "qknPairText";

namespace qkn {

namespace {

const std::string kDomain = "QKN.IDataModel";
using Bytes = std::vector<uint8_t>;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// The shared byte-block utilities throw on a failure; here it becomes the coded error.
zpError PackMap(const std::string& text, Bytes& block)
{
    try {
        ::zssSaveMapToStream(static_cast<uint32_t>(text.size()), text.data(), block);
    } catch (const zpExceptionBase& exception) {
        block.clear();
        return zpError(exception.GetErrorCode());
    }
    return zpError(0);
}

zpError UnpackMap(const Bytes& block, Bytes& text)
{
    try {
        ::zssLoadMapFromStream(static_cast<uint32_t>(block.size()), block.data(), text);
    } catch (const zpExceptionBase& exception) {
        text.clear();
        return zpError(exception.GetErrorCode());
    }
    return zpError(0);
}

bool HoldsSeparator(const std::string& text)
{
    return text.find('\t') != std::string::npos || text.find('\n') != std::string::npos;
}

// Only the first tab of a stored line separates, so a value may hold tabs; a line feed would split the line.
bool PairFitsText(const char* className, const std::string& key, const std::string& value)
{
    const bool fits = !HoldsSeparator(key) && value.find('\n') == std::string::npos;
    if (fits)
        return true;
    if (qknLogging::IsWarnEnabled(kDomain)) {
        std::ostringstream text;
        text << className << "::SetValue() refused an entry holding a tab or a line feed: " << key.size()
             << " and " << value.size() << " bytes\n";
        qknLogging::LogWarn(text.str(), kDomain);
    }
    return false;
}


void LogDebug(const std::string& text)
{
    if (qknLogging::IsDebugEnabled(kDomain))
        qknLogging::LogDebug(text, kDomain);
}


// Reads length bytes in pieces, so a damaged length cannot ask for memory the stream does not hold.
zpError ReadBlock(zosStream& in, uint32_t length, Bytes& block)
{
    block.clear();
    constexpr uint32_t kPiece = 65536;
    while (block.size() < length) {
        const uint32_t want = std::min<uint32_t>(kPiece, length - static_cast<uint32_t>(block.size()));
        const size_t at = block.size();
        block.resize(at + want);
        zosRawBlock raw;
        raw.length = want;
        raw.data = block.data() + at;
        in >> raw;
        if (raw.length != want || in.GetStatus().IsError()) {
            block.clear();
            return in.GetStatus().IsError() ? in.GetStatus() : Coded(146, __LINE__, "the stored map ends early");
        }
    }
    return in.GetStatus();
}

std::string TextToZero(const char* begin, const char* end)
{
    const char* stop = begin;
    while (stop != end && *stop != '\0')
        ++stop;
    return std::string(begin, stop);
}

zpError LoadFromBuffer(const char* className, uint32_t count, const Bytes& bytes, const PairSetter& set)
{
    {
        std::ostringstream text;
        text << className << "::load_from_buffer() count=" << count << "\n";
        LogDebug(text.str());
    }
    const char* at = reinterpret_cast<const char*>(bytes.data());
    const char* end = at + bytes.size();
    uint64_t lines = 0;
    while (at < end) {
        const char* lineEnd = std::find(at, end, '\n');
        if (lineEnd == end)
            break;
        const char* tab = std::find(at, lineEnd, '\t');
        if (tab != lineEnd) {
            const std::string key = TextToZero(at, tab);
            const std::string value = TextToZero(tab + 1, lineEnd);
            LogDebug(std::string(className) + "::load_from_buffer() SetValue(" + key + ", " + value + ")\n");
            set(key, value);
            ++lines;
        }
        at = lineEnd + 1;
    }
    if (lines != count)
        return Coded(5, __LINE__, "the stored map's count differs from its lines");
    return 0;
}

zpError ReadOriginalString(zosStream& in, std::string& text)
{
    uint16_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    Bytes bytes;
    zpError e = ReadBlock(in, length, bytes);
    if (e.IsError())
        return e;
    text = TextToZero(reinterpret_cast<const char*>(bytes.data()), reinterpret_cast<const char*>(bytes.data()) + bytes.size());
    return 0;
}

zpError LoadOriginalFormat(const char* className, zosStream& in, const PairSetter& set)
{
    uint32_t count = 0;
    in >> count;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    {
        std::ostringstream text;
        text << className << "::load_original_format() count=" << count << "\n";
        LogDebug(text.str());
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        std::string value;
        zpError e = ReadOriginalString(in, key);
        if (e.IsOK())
            e = ReadOriginalString(in, value);
        if (e.IsError())
            return e;
        // The old format is length-prefixed, so it can hold what the current text cannot store back.
        if (!PairFitsText(className, key, value))
            continue;
        LogDebug(std::string(className) + "::load_original_format() SetValue(" + key + ", " + value + ")\n");
        set(key, value);
    }
    return in.GetStatus();
}

} // namespace

// True when the pair may go into the stored text; a refused pair is logged.
bool StorablePair(const char* className, const std::string& key, const std::string& value)
{
    return PairFitsText(className, key, value);
}

// Writes version, count, length and the compressed text of the ordered entries.
zpError StorePairText(zosStream& out, uint16_t version,
                      const std::vector<std::pair<const std::string*, const std::string*>>& entries)
{
    std::vector<std::pair<std::string_view, std::string_view>> texts;
    texts.reserve(entries.size());
    for (const auto& [key, value] : entries)
        texts.emplace_back(*key, *value);
    return StorePairText(out, version, texts);
}

zpError StorePairText(zosStream& out, uint16_t version,
                      const std::vector<std::pair<std::string_view, std::string_view>>& entries)
{
    std::string text;
    for (const auto& [key, value] : entries) {
        text += key;
        text += '\t';
        text += value;
        text += '\n';
    }
    if (text.size() > UINT32_MAX)
        return Coded(4, __LINE__, "the stored map is too long");
    Bytes block;
    const zpError packed = PackMap(text, block);
    if (packed.IsError() || (!text.empty() && block.empty()))
        return Coded(4, __LINE__, "compressing the stored map failed");
    if (block.size() > UINT32_MAX)
        return Coded(4, __LINE__, "the stored map is too long");
    out << version;
    out << static_cast<uint32_t>(entries.size());
    out << static_cast<uint32_t>(block.size());
    if (out.GetStatus().IsOK() && !block.empty()) {
        zosRawBlock raw;
        raw.length = static_cast<uint32_t>(block.size());
        raw.data = block.data();
        out << raw;
    }
    return out.GetStatus();
}

// Steps after the base part; keep := 0 for a version this code does not know.
zpError LoadPairText(const char* className, zosStream& in, uint16_t& keep, uint16_t current, const PairSetter& set,
                     bool unreadableBlockIsEmpty)
{
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (version >= 1 && version < current)
        return LoadOriginalFormat(className, in, set);
    if (version != current) {
        keep = 0;
        return 0;
    }
    uint32_t count = 0;
    in >> count;
    if (in.GetStatus().IsError() || count == 0)
        return in.GetStatus();
    uint32_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    Bytes block;
    zpError e = ReadBlock(in, length, block);
    if (e.IsError())
        return e;
    Bytes text;
    e = UnpackMap(block, text);
    if (e.IsError() && !unreadableBlockIsEmpty)
        return e;
    e = LoadFromBuffer(className, count, text, set);
    if (e.IsError())
        return e;
    return in.GetStatus();
}

} // namespace qkn
