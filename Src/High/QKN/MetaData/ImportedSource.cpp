// The whole of ImportedRecord and ImportedSource: attributes, matching, storing and loading.

#include "Src/High/QKN/MetaData/ImportedSource.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace qkn::data {

namespace {

// Holds the attributes of imported documents and their sources and converts them to and from the
// stored form. Every text goes through one pair of routines that write and read a length word
// followed by the bytes. A source is stored as a record of its own, followed by a count and its
// documents as further records. Nothing in the stream marks where a field begins, so each load
// must read exactly what the matching store wrote, and the first error ends the work.
const char kThisFile[] = "Src/High/QKN/MetaData/ImportedSource";

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

} // namespace

bool ImportTextsEqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from the second
    // text as the first one has. The casts are needed since std::tolower is undefined for negative
    // values, which a plain char can hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

zpError StoreImportText(zosStream& out, const std::string& text)
{
    // The length must fit the 16-bit word before it. "W2" is stored as the word 2 and two bytes,
    // an empty text as the word 0 alone.
    if (text.size() > 0xFFFF)
        return Coded(146, __LINE__, "a stored import text is too long");
    out << static_cast<uint16_t>(text.size());
    if (!text.empty() && out.GetStatus().IsOK()) {
        zosRawBlock raw;
        raw.length = static_cast<uint32_t>(text.size());
        // The block's pointer is not const, so the cast is needed to pass the text's own buffer
        // without copying it.
        raw.data = const_cast<char*>(text.data());
        out << raw;
    }
    return out.GetStatus();
}

zpError LoadImportText(zosStream& in, std::string& text)
{
    // Cleared first, so after any failure the caller sees an empty text and not a stale one.
    text.clear();
    uint16_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    std::string bytes(length, '\0');
    if (length > 0) {
        zosRawBlock raw;
        raw.length = length;
        raw.data = bytes.data();
        in >> raw;
        if (in.GetStatus().IsError())
            return in.GetStatus();
        // The block's length is checked again after reading, since a shorter block than announced
        // would leave the rest of the buffer as zeros.
        if (raw.length != length)
            return Coded(146, __LINE__, "a stored import text ends early");
    }
    // The text ends at the first NUL: the three bytes "a", NUL, "b" give "a". All announced bytes
    // have been consumed by then, so the next field still starts in the right place.
    text.assign(bytes.c_str());
    return 0;
}

// ------------------------------------------------------------------ records

ImportedRecord::~ImportedRecord() = default;

// A missing attribute and an empty one look the same to the caller.
std::string ImportedRecord::GetAttribute(const std::string& key) const
{
    const auto found = attributes.find(key);
    return found != attributes.end() ? found->second : std::string();
}

void ImportedRecord::GetAttributes(std::vector<std::string>& keys, std::vector<std::string>& values) const
{
    // Appends to both vectors without clearing them. Keys and values pair up by index only if the
    // vectors had equal lengths before the call.
    for (const auto& [key, value] : attributes) {
        keys.push_back(key);
        values.push_back(value);
    }
}

bool ImportedRecord::Matches(const ImportQuery& query) const
{
    // An empty query matches nothing; otherwise a removal by query would take the first document
    // of a source without any condition.
    if (query.empty())
        return false;
    for (const auto& [key, value] : query)
        if (GetAttribute(key) != value)
            return false;
    return true;
}

std::string ImportedRecord::GetNamespaceDeclarations() const
{
    std::string out;
    for (const auto& [key, value] : attributes)
        if (key.rfind("xmlns:", 0) == 0)
            out += key + "=\"" + value + "\" ";
    return out;
}

// Writes version, name, attribute count and pairs, the order in which LoadRecord reads them. The
// count is checked before the first word goes out, so an oversized record writes nothing.
zpError ImportedRecord::StoreRecord(zosStream& out) const
{
    if (attributes.size() > 0xFFFF)
        return Coded(146, __LINE__, "too many import attributes");
    out << kVersion;
    zpError error = out.GetStatus();
    if (error.IsOK())
        error = StoreImportText(out, name);
    if (error.IsOK()) {
        out << static_cast<uint16_t>(attributes.size());
        error = out.GetStatus();
    }
    for (auto it = attributes.begin(); error.IsOK() && it != attributes.end(); ++it) {
        error = StoreImportText(out, it->first);
        if (error.IsOK())
            error = StoreImportText(out, it->second);
    }
    return error;
}

// Attributes already present are not cleared first. The list and LoadSource both call this on
// newly made records.
zpError ImportedRecord::LoadRecord(zosStream& in)
{
    if (in.GetStatus().IsError())
        return in.GetStatus();
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // Fields of another version cannot be skipped safely: the rest of the list would be misread.
    if (version != kVersion)
        return Coded(146, __LINE__, "a stored import record of an unknown version");
    zpError error = LoadImportText(in, name);
    uint16_t count = 0;
    if (error.IsOK()) {
        in >> count;
        error = in.GetStatus();
    }
    for (uint16_t i = 0; error.IsOK() && i < count; ++i) {
        std::string key;
        std::string value;
        error = LoadImportText(in, key);
        if (error.IsOK())
            error = LoadImportText(in, value);
        // An attribute is set only when both its key and its value were read, so a broken stream
        // leaves no half pair behind.
        if (error.IsOK())
            SetAttribute(key, value);
    }
    return error;
}

// ------------------------------------------------------------------ sources

ImportedSource::~ImportedSource() = default;

// An index out of range is ignored. Otherwise the record is destroyed, and pointers to it from the
// lookups become invalid.
void ImportedSource::RemoveDocumentAt(size_t index)
{
    if (index < documents.size())
        documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(index));
}

ImportedRecord* ImportedSource::FindDocument(const ImportedRecord& document) const
{
    for (const auto& each : documents)
        if (!each->GetName().empty() && each->GetName() == document.GetName() &&
            ImportTextsEqualNoCase(each->GetAttribute("FormName"), document.GetAttribute("FormName")) &&
            ImportTextsEqualNoCase(each->GetAttribute("SourceUUID"), document.GetAttribute("SourceUUID")))
            return each.get();
    return nullptr;
}

zpError ImportedSource::StoreSource(zosStream& out) const
{
    // The source's own attributes come first and the documents after them, as LoadSource expects.
    zpError error = StoreRecord(out);
    if (error.IsError())
        return error;
    if (documents.size() > 0xFFFF)
        return Coded(146, __LINE__, "too many import documents");
    out << static_cast<uint16_t>(documents.size());
    error = out.GetStatus();
    for (auto it = documents.begin(); error.IsOK() && it != documents.end(); ++it) {
        if (*it == nullptr)
            return zpRaisedError(103, kThisFile, __LINE__, true, "a missing import document");
        error = (*it)->StoreRecord(out);
    }
    return error;
}

zpError ImportedSource::LoadSource(zosStream& in)
{
    zpError error = LoadRecord(in);
    if (error.IsError())
        return error;
    // Earlier documents are dropped only after the source's own record has loaded; if that fails,
    // they stay.
    documents.clear();
    uint16_t count = 0;
    in >> count;
    error = in.GetStatus();
    for (uint16_t i = 0; error.IsOK() && i < count; ++i) {
        std::unique_ptr<ImportedRecord> document(new (std::nothrow) ImportedRecord());
        if (document == nullptr)
            return zpRaisedError(103, kThisFile, __LINE__, true, "no memory for an import document");
        error = document->LoadRecord(in);
        // Only fully read documents are kept. After an error this source may hold the earlier
        // ones, but ImportTaxDocList::Load then discards the whole source.
        if (error.IsOK())
            documents.push_back(std::move(document));
    }
    return error;
}

} // namespace qkn::data
