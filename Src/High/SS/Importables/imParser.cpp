// The format parser base and the parser database.
#include "Src/High/SS/Importables/imParser.h"

#include <algorithm>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/Low/AT/MisAttrb/zAttImportRelatedFieldAddresses.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pFixPoint.h"

// Compares and looks up format parsers by name, and works out how many instances a parse may
// import. The database keeps its parsers sorted through Compare, so Add and Find can both use
// binary search. A parser's name must therefore be set before Add and not change afterwards.
// Ordering instances is left to the mapping index that the factory finds for the form set's
// template.
static const char kThisFile[] = "imParser.cpp";

namespace {

// These codes count as no limit being given: GetImportLimit then returns the default without
// reporting an error.
bool IsIgnoredLimitError(Error_t_t code) { return code == 501 || code == 213 || code == 202; }

}  // namespace

int zimFormatParser::Compare(const zpBase& other) const
{
    const auto* parser = dynamic_cast<const zimFormatParser*>(&other);
    return parser != nullptr ? Compare(parser->mName.GetText()) : zpBase::Compare(other);
}

int zimFormatParser::Compare(const char* formatName) const
{
    // A null name compares as an empty one, and the result is reduced to -1, 0 or 1.
    const int c = mName.Compare(formatName != nullptr ? formatName : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

uint16_t zimFormatParser::GetErrorCount() const
{
    return mFactory != nullptr ? mFactory->GetErrorLog().GetCount() : 0;
}

void zimFormatParser::OrderInstances(zpError& rError, zccFormSet* formSet,
                                     std::vector<zimImportableInstance*>& instances)
{
    if (rError.IsError() || mFactory == nullptr || formSet == nullptr)
        return;
    zimImportableMappingIndex* index = mFactory->FindMappingIndex(formSet->GetFormSetTemplate());
    if (index == nullptr)
        return;
    index->SortInstances(rError, instances);
}

// Takes the first related field address from the template, reads that field's value in the form
// set and uses it as the limit. The default is also returned on failure, so rError must be
// checked.
uint32_t zimFormatParser::GetImportLimit(zpError& rError, zccFormSet* formSet)
{
    uint32_t limit = kDefaultImportLimit;
    // An error passed in is discarded, unlike in OrderInstances, which stops on one.
    rError = 0;
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        return limit;
    zctFormID formID, fieldID;
    {
        zAttImportRelatedFieldAddresses addresses(formSet->GetFormSetTemplate());
        zpError loaded = addresses.Load();
        if (loaded.IsOK())
            loaded = addresses.GetAt(0, formID, fieldID);
        if (loaded.IsError()) {
            if (!IsIgnoredLimitError(loaded.GetCode()))
                rError = loaded;
            return limit;
        }
    }
    zpError found(0);
    zccValueLoader loader(formSet);
    bool exists = false;
    loader.HasField(found, formID, fieldID, 0, exists);
    zccValue value;
    if (found.IsOK() && exists)
        loader.GetFieldValue(found, formID, fieldID, 0, value);
    if (found.IsError()) {
        if (!IsIgnoredLimitError(found.GetCode()))
            rError = found;
        return limit;
    }
    if (!exists)
        return limit;
    zpError converted(0);
    zpFixPoint number;
    value.GetFixPoint(converted, number);
    // Only the low 16 bits count, and zero means no limit: 250 gives 250, while 0 or 65536 leaves
    // 3000. A value that does not convert also leaves the default, with no error reported.
    const uint16_t low = uint16_t(uint32_t(number.GetValue()) & 0xFFFF);
    if (converted.IsOK() && low != 0)
        limit = low;
    return limit;
}

void zimFormatParserDatabase::Add(zpError& rError, zimFormatParser* parser)
{
    // Ownership is taken before any check, so each way out that does not store the parser deletes
    // it.
    std::unique_ptr<zimFormatParser> owned(parser);
    if (rError.IsError() || owned == nullptr)
        return;
    // The upper bound places a parser after those of equal name, so of two with the same name Find
    // returns the one added first.
    auto at = std::upper_bound(mParsers.begin(), mParsers.end(), owned,
                               [](const std::unique_ptr<zimFormatParser>& a, const std::unique_ptr<zimFormatParser>& b) {
                                   return a->Compare(*b) < 0;
                               });
    try {
        mParsers.insert(at, std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a format parser");
    }
}

zimFormatParser* zimFormatParserDatabase::Find(const char* formatName) const
{
    auto at = std::lower_bound(mParsers.begin(), mParsers.end(), formatName,
                               [](const std::unique_ptr<zimFormatParser>& a, const char* name) {
                                   return a->Compare(name) < 0;
                               });
    // The lower bound may land on the next greater name, so equality is checked before the parser
    // is returned. It stays owned by the database.
    return at != mParsers.end() && (*at)->Compare(formatName) == 0 ? at->get() : nullptr;
}
