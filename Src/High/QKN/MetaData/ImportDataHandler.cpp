// The import-data handler: paths of imported form copies and their sources,
// the queries that read them back, the writes of an import and the removal
// of a deleted copy's documents. Attribute values (account numbers, SSNs)
// are never logged: a failure logs the exception's text only.
#include <algorithm>
#include <set>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/MetaData/ImportTaxDocList.h"
#include "Src/High/QKN/MetaData/qknHandlers.h"
#include "Src/High/QKN/MetaData/qknMetaDataGlobals.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn::data {

namespace {

// Records which source each imported form copy came from and answers queries about it, working on
// the entity's ImportTaxDocList. A read reduces the requested path to a form name and bracket
// text, then adds the pure-transfer flag and the attributes of matching documents and their
// sources. A write groups the pending path values into entries, merges the sources and only then
// attaches the documents, because a document whose source is not in the list is dropped. A deleted
// form's documents go through the event receiver while it is registered, otherwise through the
// delete request. Read, write and delete requests log what they catch instead of passing it on.
const char kThisFile[] = "Src/High/QKN/MetaData/ImportDataHandler";
const std::string kInstancePrefix = "/Return/ReturnData/";
const std::string kMetaDataPrefix = "/Return/ReturnData/QKNMetaData/";
const std::string kSourceStep = "ReturnData/ImportSource[";
// Callers pass their own __LINE__, so the error points at the check that failed and not at this
// helper.
[[noreturn]] void Raise15(uint32_t line) { zpExceptionBase(15, kThisFile, line, true).Throw(); }

// The name before the path's first "[" (after the prefix) and the text up to its first "]".
void NameAndBracket(const std::string& path, const std::string& prefix, std::string& name, std::string& bracket)
{
    // Only the name is cleared here; the bracket text keeps what the caller passed in unless a "]"
    // follows the "[". With the prefix "/Return/ReturnData/", the path
    // "/Return/ReturnData/IRSW2[k]/X" gives the name "IRSW2" and the bracket "k". An empty name
    // tells the caller that the prefix or a later "[" was not found.
    name.clear();
    const size_t at = path.find(prefix);
    if (at == std::string::npos)
        return;
    const size_t open = path.find('[');
    const size_t close = path.find(']');
    const size_t start = at + prefix.size();
    if (open == std::string::npos || open < start)
        return;
    name = path.substr(start, open - start);
    if (close != std::string::npos && close > open)
        bracket = path.substr(open + 1, close - open - 1);
}

std::string LeafName(const std::string& path)
{
    // A path without a slash and a path that ends in one both give an empty leaf, which
    // GroupCollected takes as "no attribute to set".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

// /Return/ReturnData/QKNMetaData/IRSW2[k]/ImportData/X gives /Return/ReturnData/IRSW2[k].
std::string InstancePathOf(const std::string& path, const std::string& word)
{
    // The example path splits into seven pieces, the first one empty because of the leading slash.
    // That empty piece is kept, so joining with "/" puts the leading slash back.
    std::vector<std::string> pieces;
    size_t from = 0;
    while (true) {
        const size_t slash = path.find('/', from);
        pieces.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    std::vector<std::string> kept;
    size_t i = 0;
    while (i < pieces.size() && pieces[i] != word)
        kept.push_back(pieces[i++]);
    // The instance piece is kept only when at least one more piece follows it.
    // "/Return/ReturnData/QKNMetaData/IRSW2[k]" therefore gives just "/Return/ReturnData", in
    // which NameAndBracket finds no name. Without the word in the path, all pieces were kept above
    // and the path comes back unchanged.
    if (i < pieces.size() && i + 2 < pieces.size())
        kept.push_back(pieces[i + 1]);
    std::string out;
    for (size_t k = 0; k < kept.size(); ++k)
        out += (k > 0 ? "/" : "") + kept[k];
    return out;
}

InstanceValue ValueAt(const std::string& path, const std::string& text)
{
    InstanceValue value(path);
    value.SetValue(text);
    return value;
}

std::string FormIdText(const zctFormID& id)
{
    // The ID is read as eight characters that need not end in a NUL, so the length is given. The
    // text stops at the first space or NUL; when neither occurs, both searches give npos and all
    // eight characters stay.
    std::string text(id.GetChars(), 8);
    return text.substr(0, std::min(text.find(' '), text.find('\0')));
}

ImportTaxDocList* ListOf(zccEntity* entity)
{
    // FindOrCreate reports a null entity or a failed creation as null; this turns it into an
    // exception, so callers here can use the result unchecked.
    ImportTaxDocList* list = ImportTaxDocList::FindOrCreate(entity);
    if (list == nullptr)
        Raise15(__LINE__);
    return list;
}

} // namespace

// ------------------------------------------------------------------ the receiver

ImportDataEventReceiver::~ImportDataEventReceiver() { (void)Unregister(); }

// Exceptions are turned into an error result with the caught text as its context, so they do not
// travel through the event dispatch. Events of other types, and forms without an entity, return
// success untouched.
zpError ImportDataEventReceiver::HandleEvent(zccEvent& event)
{
    zpError result(0);
    if (event.GetType() != kccEventDeleteForm)
        return result;
    try {
        zccForm* form = event.GetContext().GetForm();
        if (form == nullptr || form->GetEntity() == nullptr)
            return result;
        // The form ID serves as the form name and the UUID text as the document name, the pair
        // RemoveDocument compares without regard to case.
        ListOf(form->GetEntity())->RemoveDocument(FormIdText(form->GetFormID()), form->GetUUIDText());
    } catch (...) {
        const std::string text = CaughtExceptionText();
        result = zpError(24);
        result.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
        LogHandlerWarning(text);
    }
    return result;
}

// ------------------------------------------------------------------ the handler

ImportDataHandler::ImportDataHandler(zccEntity* owner) : entity(owner)
{
    // A handler whose receiver could not be registered is not constructed at all: the error is
    // thrown from here.
    zpError error = receiver.Register();
    if (error.IsError())
        error.Throw();
}

ImportDataHandler::~ImportDataHandler() = default;

zccEntity* ImportDataHandler::GetEntity() const
{
    if (entity == nullptr)
        QKN_THROW(DataModelException, "Error: NULL entity for ImportDataHandler\n");
    return entity;
}

ImportTaxDocList* ImportDataHandler::GetImportTaxDocList() const { return ListOf(GetEntity()); }

bool ImportDataHandler::CanHandle(const Instance& instance) const
{
    // The path must have a step that is exactly "QKNMetaData" and a step that contains
    // "ImportData" or "ImportSource". The second test is a substring test because such a step can
    // carry a bracket, as in "ImportSource[u1]". The steps may come in either order.
    const std::string path = instance.GetXPath();
    bool metadata = false;
    bool import = false;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string piece = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        metadata = metadata || piece == "QKNMetaData";
        import = import || piece.find("ImportData") != std::string::npos ||
                 piece.find("ImportSource") != std::string::npos;
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return metadata && import;
}

void ImportDataHandler::Handle_GET(std::vector<InstanceValue>& out, const std::string&,
                                   const std::vector<InstanceValue>& values, MetaDataRequestOptions&)
{
    // Results are added one by one, so after an exception the caller still receives those gathered
    // before it.
    out.clear();
    try {
        ImportTaxDocList* list = GetImportTaxDocList();
        // Holds the bracket texts and source uuids already answered, across all requests of this
        // call. Several documents can share a source, and several requests can name the same form
        // copy; their attributes are still added once.
        std::set<std::string> given;
        for (const InstanceValue& request : values) {
            const std::string asRequested = request.GetXPath();
            const bool metadata = request.IsMetaData();
            // A metadata path is cut back to its form instance, so a request for any attribute
            // below ImportData finds the whole document. An ImportSource path reduces to
            // "/Return/ReturnData" and is skipped just below; source attributes come out with the
            // documents that belong to them.
            const std::string path = metadata ? InstancePathOf(asRequested, "QKNMetaData") : asRequested;
            std::string name;
            std::string bracket;
            NameAndBracket(path, kInstancePrefix, name, bracket);
            if (name.empty() || bracket.empty())
                continue;
            // Once per request: every copy of it would carry the same path and value.
            AddIsPureTransferred(name, bracket, path, asRequested, metadata, out);
            for (size_t s = 0; s < list->GetSourceCount(); ++s) {
                const ImportedSource* source = list->GetSourceAt(s);
                for (size_t d = 0; d < source->GetDocumentCount(); ++d) {
                    const ImportedRecord* document = source->GetDocumentAt(d);
                    if (!ImportTextsEqualNoCase(document->GetAttribute("FormName"), name) ||
                        !ImportTextsEqualNoCase(document->GetName(), bracket))
                        continue;
                    // The set is asked only after the document has matched, so a bracket text is
                    // marked as answered only when its attributes are really added.
                    if (given.insert(bracket).second)
                        for (const auto& [key, value] : document->GetAttributeMap())
                            AddResult(asRequested,
                                      ValueAt(kMetaDataPrefix + name + "[" + bracket + "]/ImportData/" + key, value),
                                      metadata, out);
                    const std::string uuid = source->GetAttribute("uuid");
                    if (given.insert(uuid).second)
                        for (const auto& [key, value] : source->GetAttributeMap())
                            if (!ImportTextsEqualNoCase(key, "uuid"))
                                AddResult(asRequested,
                                          ValueAt("/Return/QKNMetaData/ReturnData/ImportSource[" + uuid + "]/" + key,
                                                  value),
                                          metadata, out);
                }
            }
        }
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

// Throws when the list of form sets cannot be built or holds no main form set, but can still
// return null if the lookup by name finds nothing; AddIsPureTransferred checks for that.
zccFormSetBase* ImportDataHandler::GetMainFormSet() const
{
    zccEntity* owner = GetEntity();
    zpError error(0);
    zccFormSetInfoList infos;
    owner->BuildFormSetInfoList(error, infos);
    if (error.IsError())
        error.Throw();
    const zccFormSetInfo* main = infos.GetNthKindBit0(0);
    if (main == nullptr) {
        zpError missing(530);
        missing.AddContext(zpCStringContext(kThisFile, __LINE__, "the entity has no main form set"));
        missing.Throw();
    }
    return owner->FindFormSetByID(main->GetName());
}

std::string ImportDataHandler::GetVkrFormId(const std::string& path)
{
    std::string name;
    std::string bracket;
    NameAndBracket(path, kInstancePrefix, name, bracket);
    // The key drops everything after the bracket, so all paths below one form instance share a
    // cached answer. An empty key is never stored, and the check below returns before the mapping
    // is asked.
    const std::string key = name.empty() || bracket.empty() ? std::string() : kInstancePrefix + name + "[" + bracket + "]";
    const auto cached = vkrFormIds.find(key);
    if (cached != vkrFormIds.end())
        return cached->second;
    VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
    // The early returns store nothing in the cache, so a later call tries again once a model or a
    // mapping exists.
    if (model == nullptr || key.empty() || model->GetMappingMgr() == nullptr)
        return {};
    const MappedInstanceValues mapped =
        model->GetMappingMgr()->GetVkrInstanceValuesForXPath(key, model->GetVkrContext(), model->GetMefContext(), false);
    if (mapped.values.empty())
        return {};
    // The first mapped value that has content wins; if none has, the last one is used, since its
    // path alone is enough to get the form ID.
    const InstanceValue* chosen = &mapped.values.back();
    for (const InstanceValue& value : mapped.values)
        if (value.HasValue()) {
            chosen = &value;
            break;
        }
    const std::string vkr = chosen->GetXPath();
    // The ID is the text after the first "$" up to the next ".": "x$G:H[2].y" gives "G:H[2]".
    // Without a "$" it starts at the beginning, and without a "." it runs to the end.
    const size_t dollar = vkr.find('$');
    const size_t start = dollar == std::string::npos ? 0 : dollar + 1;
    const size_t dot = vkr.find('.', start);
    const std::string result = vkr.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    vkrFormIds[key] = result;
    return result;
}

void ImportDataHandler::AddIsPureTransferred(const std::string& name, const std::string& bracket,
                                             const std::string& reducedPath, const std::string& asRequested,
                                             bool metadata, std::vector<InstanceValue>& out)
{
    // Without a mapped form ID no flag is added at all. Once there is one, a flag is always added,
    // and it is "false" when the main form set or the form copy cannot be found.
    const std::string vkrFormId = GetVkrFormId(reducedPath);
    if (vkrFormId.empty())
        return;
    // Reduces the mapped ID to the bare form ID: "G:H[2]" loses everything up to the last ":" and
    // then the bracket, which leaves "H". This is the form that FormIdText yields for comparison.
    std::string formId = vkrFormId.substr(vkrFormId.rfind(':') == std::string::npos ? 0 : vkrFormId.rfind(':') + 1);
    formId = formId.substr(0, formId.find('['));
    zccFormSetBase* main = GetMainFormSet();
    bool pure = false;
    if (main != nullptr)
        for (uint16_t i = 0; i < main->GetFormList().GetCount(); ++i) {
            auto* form = dynamic_cast<zccForm*>(main->GetFormAt(i));
            if (form == nullptr || FormIdText(form->GetFormID()) != formId || form->GetUUIDText() != bracket)
                continue;
            zpError error(0);
            // The call must stand before the error test, because it is the call that fills in the
            // error. A failed check counts as not pure.
            pure = zpcFormHasOnlyFlaggedData(error, form, nullptr, 0, nullptr) && error.IsOK();
            break;
        }
    AddResult(asRequested, ValueAt(kMetaDataPrefix + name + "[" + bracket + "]/IsPureTransferred", pure ? "true" : "false"),
              metadata, out);
}

void ImportDataHandler::Handle_DELETE(const std::string& path, const Instance& instance)
{
    try {
        // While the receiver is registered, the delete-form event removes the documents, so this
        // request has nothing to do.
        if (receiver.IsRegistered())
            return;
        VkrBackedDataModel* model = VkrBackedDataModel::GetCurrent();
        if (model == nullptr)
            Raise15(__LINE__);
        // A path without a mapping is ignored. The test uses the given path, while the name and
        // bracket below are taken from the instance.
        if (model->GetMappingMgr() == nullptr || !model->GetMappingMgr()->HasMappingForXPath(path))
            return;
        ImportTaxDocList* list = GetImportTaxDocList();
        std::string name;
        std::string bracket;
        NameAndBracket(instance.GetXPath(), kInstancePrefix, name, bracket);
        if (!name.empty() && !bracket.empty())
            list->RemoveDocument(name, bracket);
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
}

// ------------------------------------------------------------------ writes

void ImportDataHandler::Handle_PUT()
{
    try {
        ImportTaxDocList* list = GetImportTaxDocList();
        // The list is fetched before grouping, so if there is no entity or list, no entry is
        // built.
        GroupCollected();
        const size_t count = entries.size();
        // Sources go in before documents, whatever order the values arrived in, because
        // AttachDocument looks its source up in the list. Both loops run over all entries:
        // BuildSource gives null for a document entry, which MergeSource ignores, and
        // AttachDocument skips source entries.
        for (size_t i = 0; i < count; ++i)
            MergeSource(list, BuildSource(i));
        for (size_t i = 0; i < count; ++i)
            AttachDocument(list, i);
    } catch (...) {
        LogHandlerWarning(CaughtExceptionText());
    }
    // A failed write leaves nothing behind for the next one.
    entries.clear();
}

// Kind 0 is a source and kind 1 a document. The kind is part of the identity, so a source and a
// document with the same key text stay apart.
size_t ImportDataHandler::FindOrAddImportEntry(const std::string& key, uint32_t kind)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key && entries[i].kind == kind)
            return i;
    ImportEntry entry;
    entry.key = key;
    entry.kind = kind;
    entries.push_back(std::move(entry));
    return entries.size() - 1;
}

void ImportDataHandler::GroupCollected()
{
    for (const InstanceValue& value : GetPending()) {
        const std::string path = value.GetXPath();
        const std::string leaf = LeafName(path);
        // This test comes first, so a path that contains both words is taken as a source.
        // "/Return/QKNMetaData/ReturnData/ImportSource[u1]/FiID" goes to the source entry "u1" and
        // sets its attribute "FiID".
        if (path.find("ImportSource") != std::string::npos) {
            std::string key;
            const size_t at = path.find(kSourceStep);
            // Values whose path lacks the step "ReturnData/ImportSource[" keep an empty key and
            // gather in one common source entry.
            if (at != std::string::npos) {
                const size_t start = at + kSourceStep.size();
                const size_t close = path.find(']');
                key = close == std::string::npos || close < start ? path.substr(start)
                                                                  : path.substr(start, close - start);
            }
            ImportEntry& entry = entries[FindOrAddImportEntry(key, 0)];
            if (!leaf.empty()) {
                entry.attributes[leaf] = value.GetValue();
                // The FiID value is kept a second time because BuildSource uses it as the source's
                // name.
                if (leaf == "FiID")
                    entry.extra = value.GetValue();
            }
        } else if (path.find("ImportData") != std::string::npos) {
            std::string name;
            std::string bracket;
            NameAndBracket(path, kMetaDataPrefix, name, bracket);
            if (name.empty() || bracket.empty())
                continue;
            // The bracket text alone is the key; the form name is not part of it.
            ImportEntry& entry = entries[FindOrAddImportEntry(bracket, 1)];
            if (!leaf.empty()) {
                entry.attributes[leaf] = value.GetValue();
                // The form name is taken over only with the SourceUUID value; a document entry
                // that never receives one ends up with an empty FormName.
                if (leaf == "SourceUUID")
                    entry.extra = name;
            }
        }
    }
}

std::unique_ptr<ImportedSource> ImportDataHandler::BuildSource(size_t index) const
{
    if (index >= entries.size() || entries[index].kind != 0)
        return nullptr;
    const ImportEntry& entry = entries[index];
    auto source = std::make_unique<ImportedSource>();
    source->SetName(entry.extra);
    std::string uniqueId;
    // Only names in this list are carried over; other collected attributes are dropped. The list's
    // order also fixes the order of the parts in the unique ID.
    for (const std::string& key : IMPORT_ATTRIBUTE_NAMES) {
        const auto found = entry.attributes.find(key);
        const std::string value = found != entry.attributes.end() ? found->second : std::string();
        if (value.empty())
            continue;
        source->SetAttribute(key, value);
        // The non-empty identifying values are joined by single spaces: "12" followed by "ab"
        // gives "12 ab". The result can hold account numbers and SSNs, so the rule against logging
        // attribute values applies to it too.
        if (ImportTextsEqualNoCase(key, "AcctNum") || ImportTextsEqualNoCase(key, "RecID") ||
            ImportTextsEqualNoCase(key, "SSN") || ImportTextsEqualNoCase(key, "UserID"))
            uniqueId += (uniqueId.empty() ? "" : " ") + value;
    }
    // Both are set after the loop, so the computed unique ID and the key from the path win over
    // anything copied from the entry. Without identifying values the unique ID is empty.
    source->SetAttribute("UniqueID", uniqueId);
    source->SetAttribute("uuid", entry.key);
    return source;
}

// Takes ownership of the source. A new one moves into the list; otherwise its values are copied to
// the existing one and it is destroyed on return, while the existing source keeps its documents.
void ImportDataHandler::MergeSource(ImportTaxDocList* list, std::unique_ptr<ImportedSource> source)
{
    if (list == nullptr || source == nullptr)
        return;
    ImportedSource* existing = list->FindSource(*source);
    if (existing == nullptr) {
        list->AddSource(std::move(source));
        return;
    }
    for (const std::string& key : IMPORT_ATTRIBUTE_NAMES) {
        const std::string value = source->GetAttribute(key);
        // An empty new value leaves the stored one alone, so a partial import cannot erase what an
        // earlier one recorded.
        if (!value.empty())
            existing->SetAttribute(key, value);
    }
}

void ImportDataHandler::AttachDocument(ImportTaxDocList* list, size_t index) const
{
    if (list == nullptr || index >= entries.size() || entries[index].kind != 1)
        return;
    const ImportEntry& entry = entries[index];
    // A missing attribute reads as empty text, so the uses below need no check for its presence.
    auto text = [&entry](const char* key) {
        const auto found = entry.attributes.find(key);
        return found != entry.attributes.end() ? found->second : std::string();
    };
    auto document = std::make_unique<ImportedRecord>();
    document->SetName(entry.key);
    document->SetAttribute("FormName", entry.extra);
    document->SetAttribute("SourceUUID", text("SourceUUID"));
    document->SetAttribute("Description", text("Description"));
    // The document's SourceUUID is compared with the source's UniqueID, not with its "uuid". When
    // no source matches, the new document is discarded without an error.
    ImportedSource* source = list->FindSourceByUniqueId(text("SourceUUID"));
    if (source == nullptr)
        return;
    // Importing the same document again adds no second record; only a non-empty description
    // replaces the old one.
    if (ImportedRecord* existing = source->FindDocument(*document)) {
        if (!text("Description").empty())
            existing->SetAttribute("Description", text("Description"));
        return;
    }
    source->AddDocument(std::move(document));
}

} // namespace qkn::data
