// The whole of ImportTaxDocList: the entity's import sources, stored and loaded, and its registration.

#include "Src/High/QKN/MetaData/ImportTaxDocList.h"

#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace qkn::data {

namespace {

// Keeps an entity's import sources, each owning its documents, and saves and loads them with the
// entity. Lookups walk the sources in order and return plain pointers into the list, which remain
// valid only until that source or document is removed or the list is loaded again. Removal also
// drops a source once it has lost its last document. Storing writes a version and a count before
// the sources, and loading reads them back in the same order, so the two must change together.
const char kThisFile[] = "Src/High/QKN/MetaData/ImportTaxDocList";
const char kClassName[] = "ImportTaxDocList";

zccPersistentClassRecord gListRecord = zccClassRecord<ImportTaxDocList, zccPersistentClassRecord::kEntity>(kClassName);

} // namespace

void qknRegisterImportTaxDocListClass()
{
    // The flag makes repeated calls harmless: only the first one registers the class record.
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gListRecord);
}

ImportTaxDocList::ImportTaxDocList(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}

ImportTaxDocList::~ImportTaxDocList() = default;

ImportTaxDocList* ImportTaxDocList::FindOrCreate(zccEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    // An object of another type under this class ID counts as not found, because the cast then
    // gives null.
    if (auto* found = dynamic_cast<ImportTaxDocList*>(entity->FindPersistentObject(kClassID)))
        return found;
    zpError error(0);
    // The constructor reports failure through the error argument, so the object can exist and
    // still be unusable; it is deleted here and the caller gets null. Otherwise the caller must
    // not delete the result, as it belongs to the entity.
    auto* made = new (std::nothrow) ImportTaxDocList(error, entity);
    if (made != nullptr && error.IsError()) {
        delete made;
        return nullptr;
    }
    return made;
}

const zccPersistentClassRecord* ImportTaxDocList::GetClassRecord() const { return &gListRecord; }

// The alternative store and load touch no data and report success.
zpError ImportTaxDocList::StoreAlt(zosStream&) { return 0; }
zpError ImportTaxDocList::LoadAlt(zosStream&) { return 0; }

ImportedSource* ImportTaxDocList::FindSource(const ImportedSource& source) const
{
    for (const auto& each : sources)
        if (ImportTextsEqualNoCase(each->GetAttribute("UniqueID"), source.GetAttribute("UniqueID")) &&
            ImportTextsEqualNoCase(each->GetAttribute("uuid"), source.GetAttribute("uuid")))
            return each.get();
    return nullptr;
}

// The comparison is exact, unlike FindSource, which ignores case. A missing attribute reads as
// empty, so an empty ID finds the first source without a UniqueID.
ImportedSource* ImportTaxDocList::FindSourceByUniqueId(const std::string& uniqueId) const
{
    for (const auto& each : sources)
        if (each->GetAttribute("UniqueID") == uniqueId)
            return each.get();
    return nullptr;
}

bool ImportTaxDocList::RemoveDocument(const std::string& formName, const std::string& documentName)
{
    for (size_t s = 0; s < sources.size();) {
        // This reference is dead once RemoveSourceAt has run, so nothing after that call may use
        // it.
        ImportedSource& source = *sources[s];
        bool removed = false;
        for (size_t d = 0; d < source.GetDocumentCount(); ++d) {
            const ImportedRecord* document = source.GetDocumentAt(d);
            if (ImportTextsEqualNoCase(document->GetAttribute("FormName"), formName) &&
                ImportTextsEqualNoCase(document->GetName(), documentName)) {
                source.RemoveDocumentAt(d);
                removed = true;
                // Removal destroys the record that the pointer refers to and shifts the later
                // ones, so the walk over this source stops here.
                break;
            }
        }
        // Only the source this removal emptied goes; one that had no documents stays.
        if (removed && source.GetDocumentCount() == 0)
            RemoveSourceAt(s);
        else
            ++s;
    }
    // The result is true even when nothing matched; it does not tell whether a document was
    // removed.
    return true;
}

// An index out of range is ignored. Otherwise the source and its documents are destroyed and the
// later sources move down by one, which is why RemoveDocument does not advance its index
// afterwards.
void ImportTaxDocList::RemoveSourceAt(size_t index)
{
    if (index < sources.size())
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ImportTaxDocList::RemoveMatchingDocuments(const ImportQuery& query)
{
    bool removed = false;
    for (size_t s = 0; s < sources.size(); ++s) {
        ImportedSource& source = *sources[s];
        bool here = false;
        for (size_t d = 0; d < source.GetDocumentCount(); ++d)
            if (source.GetDocumentAt(d)->Matches(query)) {
                source.RemoveDocumentAt(d);
                removed = here = true;
                break;
            }
        // Erasing moves the next source to this index, and the loop's increment would step over
        // it; the walk ends here instead. The sources after it keep their matching documents.
        if (here && source.GetDocumentCount() == 0) {
            RemoveSourceAt(s);
            break;
        }
    }
    return removed;
}

ImportedRecord* ImportTaxDocList::FindDocument(const std::string& fiId, const std::string& uniqueId,
                                               const std::string& id, const std::string& refId) const
{
    // The query always has two conditions, so it is never the empty one that matches nothing. An
    // empty id or refId matches documents that lack that attribute.
    const ImportQuery query{{"id", id}, {"refId", refId}};
    ImportedRecord* result = nullptr;
    for (const auto& source : sources) {
        if (source->GetAttribute("FiID") != fiId || source->GetAttribute("UniqueID") != uniqueId)
            continue;
        for (size_t d = 0; d < source->GetDocumentCount(); ++d)
            if (source->GetDocumentAt(d)->Matches(query)) {
                result = source->GetDocumentAt(d);
                // Leaves only the inner loop. If two sources fit and both have a match, the later
                // one overwrites the result, so the last source wins.
                break;
            }
    }
    return result;
}

ImportedRecord* ImportTaxDocList::FindDocumentByQuery(const ImportQuery& query) const
{
    ImportedRecord* result = nullptr;
    for (const auto& source : sources)
        for (size_t d = 0; d < source->GetDocumentCount(); ++d)
            if (source->GetDocumentAt(d)->Matches(query)) {
                result = source->GetDocumentAt(d);
                break;
            }
    return result;
}

bool ImportTaxDocList::SetDocumentUuid(const std::string& id, const std::string& copy, const std::string& uuid)
{
    // Both id and copy must match exactly; false means there is no such document and nothing was
    // changed.
    ImportedRecord* document = FindDocumentByQuery({{"id", id}, {"copy", copy}});
    if (document == nullptr)
        return false;
    document->SetAttribute("uuid", uuid);
    return true;
}

ImportedSource* ImportTaxDocList::GetSourceWithFiName(size_t index) const
{
    // The index counts only sources with a FiName, as it is decremented only for those. With the
    // names "", "A" and "B", index 1 passes over the first, drops to 0 at "A" and returns "B".
    for (const auto& source : sources)
        if (!source->GetAttribute("FiName").empty() && index-- == 0)
            return source.get();
    return nullptr;
}

// Gives the upper bound for the index of GetSourceWithFiName.
size_t ImportTaxDocList::CountSourcesWithFiName() const
{
    size_t count = 0;
    for (const auto& source : sources)
        count += source->GetAttribute("FiName").empty() ? 0 : 1;
    return count;
}

zpError ImportTaxDocList::Store(zosStream& out)
{
    zpError error = out.GetStatus();
    if (error.IsOK())
        error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    // The count is stored as a 16-bit word; a larger number would be cut off and the list misread
    // on loading.
    if (sources.size() > 0xFFFF) {
        error = zpError(146);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "too many import sources"));
        return error;
    }
    // Writes the current version, not the one last read, so a list that was loaded empty because
    // of its version is stored as version 1.
    out << kVersion;
    out << static_cast<uint16_t>(sources.size());
    error = out.GetStatus();
    for (auto it = sources.begin(); error.IsOK() && it != sources.end(); ++it) {
        if (*it == nullptr)
            return zpRaisedError(103, kThisFile, __LINE__, true, "a missing import source");
        error = (*it)->StoreSource(out);
    }
    return error;
}

zpError ImportTaxDocList::Load(zosStream& in, uint16_t& keep)
{
    if (in.GetStatus().IsError())
        return in.GetStatus();
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    keep = 1;
    // Loading replaces what the list held, and pointers handed out earlier become invalid.
    sources.clear();
    in >> version;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    // This is reported as success, so the rest of the data file can still load. The member keeps
    // the foreign number, and GetVersion returns it.
    if (version != kVersion)
        return 0;
    uint16_t count = 0;
    in >> count;
    error = in.GetStatus();
    for (uint16_t i = 0; error.IsOK() && i < count; ++i) {
        std::unique_ptr<ImportedSource> source(new (std::nothrow) ImportedSource());
        if (source == nullptr)
            return zpRaisedError(103, kThisFile, __LINE__, true, "no memory for an import source");
        error = source->LoadSource(in);
        // A source that failed to load is discarded, while the ones read before it stay in the
        // list and the error is returned.
        if (error.IsOK())
            sources.push_back(std::move(source));
    }
    return error;
}

} // namespace qkn::data
