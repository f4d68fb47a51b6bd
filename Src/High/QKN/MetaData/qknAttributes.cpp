// The value-source flags, the LAST attributes text and the attribute paths of the metadata.

#include "Src/High/QKN/MetaData/qknAttributes.h"

#include <boost/lexical_cast.hpp>

#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/InstancePath.h"

namespace qkn {

namespace {

// Translates a form field's two attribute words between bit form, comma-separated text and the
// names used in metadata paths. ToValueSourceFlags packs the words into one flag set, while
// LastAttributesToVkrBits and FormatLastAttributes read and write the text. ValueAttributePath
// works on path text alone: Locate records five slash positions and Split cuts at them, so Split
// needs a Locate that returned true for the same path. Text that cannot be parsed goes through
// Fail, which throws.
const std::string kDomain = "QKN.IDataModel";
// The unit's own name, not the build's path to it.
const char kThisFile[] = "Src/High/QKN/MetaData/QKNAttributes";

[[noreturn]] void Fail(const char* file, int line, const std::string& message)
{
    if (qknLogging::IsDebugEnabled(kDomain))
        qknLogging::LogDebug(message, kDomain);
    ThrowQknException<LastAttributesToVkrBitsTranslationException>(file, line, message);
}

} // namespace

LastAttributesToVkrBitsTranslationException::~LastAttributesToVkrBitsTranslationException() = default;

data::ValueAttributes ToValueSourceFlags(uint16_t word, uint8_t byte)
{
    uint32_t bits = 0;
    const auto set = [&bits](uint32_t flag) { bits |= flag; };
    // 0x106E is the union of the six bits tested below, and they count only together with 0x0001.
    // Word 0x0009 with byte 0x80 gives 8 | 2 = 10; word 0x0008 by itself gives nothing.
    if ((word & 0x0001) != 0 && (word & 0x106E) != 0) {
        if (word & 0x0002)
            set(1);
        if (word & 0x0040)
            set(4);
        if (word & 0x0004)
            set(32);
        if (word & 0x0008)
            set(8);
        if (word & 0x1000)
            set(64);
        if (word & 0x0020)
            set(128);
    }
    if ((byte & 0x90) != 0) {
        if (byte & 0x80)
            set(2);
        if (byte & 0x10)
            set(16);
    }
    return data::ValueAttributes::FromBits(bits);
}

void LastAttributesToVkrBits(const data::InstanceValue& value, uint16_t& word, uint8_t& byte)
{
    const std::string text = value.GetValue();
    const std::vector<std::string> parts = SplitAtAnyOf(text, ",");
    std::vector<std::string> kept;
    for (const std::string& p : parts)
        if (!p.empty())
            kept.push_back(p);
    // Text that is empty or holds only commas is no error: both words keep what the caller put in
    // them.
    if (kept.empty())
        return;
    if (kept.size() == 1)
        Fail(kThisFile, __LINE__,
             "Invalid format of value for " + value.GetXPath() + "=" + text + "." +
                 " Expected format is \"FormValueAttribute_t,ValueAttribute_t\" .\n");
    try {
        // "2,0" gives word 2 and byte 0. The second part is read as a 16-bit number and cut to its
        // low eight bits, so 385 becomes 129. Parts after the second are ignored.
        word = boost::lexical_cast<uint16_t>(kept[0]);
        byte = static_cast<uint8_t>(boost::lexical_cast<uint16_t>(kept[1]) & 0xFF);
    } catch (const std::exception& e) {
        Fail(kThisFile, __LINE__,
             "Error converting to QKN bits from " + value.GetXPath() + " (" + text + ")." + e.what() + "\n");
    } catch (...) {
        Fail(kThisFile, __LINE__,
             "Unknown exception while converting to QKN bits from " + value.GetXPath() + " (" + text + ").\n");
    }
}

std::string FormatLastAttributes(uint16_t word, uint8_t byte)
{
    // The unsigned parameter makes the byte print as a number; lexical_cast on a uint8_t would
    // write it as a character.
    const auto text = [](unsigned number) {
        try {
            const std::string t = boost::lexical_cast<std::string>(number);
            return t.empty() ? std::string("0") : t;
        } catch (const std::exception&) {
            return std::string("0");
        }
    };
    return text(word) + "," + text(byte);
}

bool ValueAttributePath::Locate(const std::string& path)
{
    const auto at = [&path](const std::string& what, size_t from) -> uint32_t {
        if (from == kNotFound || from > path.size())
            return kNotFound;
        const size_t found = path.find(what, from);
        return found == std::string::npos ? kNotFound : static_cast<uint32_t>(found);
    };
    // In "/A/QKNMetaData/B/Attributes/Error" the positions are 2, 14, 16, 16 and 27. The search
    // for "/Attributes/" starts at p2 itself, because that slash may already open it. A miss
    // carries on to p4, so testing p4 alone is enough.
    p0 = at("/QKNMetaData/", 0);
    p1 = p0 == kNotFound ? kNotFound : at("/", size_t(p0) + 1);
    p2 = p1 == kNotFound ? kNotFound : at("/", size_t(p1) + 1);
    p3 = p2 == kNotFound ? kNotFound : at("/Attributes/", p2);
    p4 = p3 == kNotFound ? kNotFound : at("/", size_t(p3) + 1);
    return p4 != kNotFound;
}

std::pair<std::string, std::string> ValueAttributePath::Split(const std::string& path) const
{
    // Drops the metadata step and everything from p2 to p4: the path above gives "/A" + "/B" and
    // "Error".
    return {path.substr(0, p0) + path.substr(p1, p2 - p1), path.substr(size_t(p4) + 1)};
}

bool ValueAttributePath::IsAttributePath(const data::Instance& instance)
{
    ValueAttributePath located;
    return located.Locate(instance.GetXPath());
}

std::string ValueAttributePath::GetOwnerXPath(const data::Instance& instance)
{
    ValueAttributePath located;
    const std::string path = instance.GetXPath();
    return located.Locate(path) ? located.Split(path).first : std::string();
}

// A path of another shape gives an empty name, which ValueAttributeHandler::Handle_PUT takes as
// its sign to skip the value.
std::string ValueAttributePath::GetAttributeName(const data::Instance& instance)
{
    ValueAttributePath located;
    const std::string path = instance.GetXPath();
    return located.Locate(path) ? located.Split(path).second : std::string();
}

} // namespace qkn
