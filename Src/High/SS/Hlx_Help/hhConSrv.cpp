// zhhContentServer: the index over a template's help, its compression and subfiles.

#include "Src/High/SS/Hlx_Help/hhConSrv.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/Help/hhAtFAQM.h"
#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Help/hhAtName.h"
#include "Src/Low/AT/Help/hhCmprss.h"
#include "Src/Low/AT/Help/hhFmSpec.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Answers help requests for one form-set template in two stages: a map look-up gives the subfile,
// then the attribute in that subfile is loaded, read and unloaded. LoadSubfile and Finish, or
// ReadFromCache, fill the two maps that the look-ups depend on. The routines that fetch help call
// EnsureCompression before they read stored text, so the shared compression object is made on
// demand and may be null. Text goes to the end of the caller's block, while FAQ lists go back as
// raw pointers the caller owns. Errors travel in rError, where code 202 often counts as "nothing
// there" rather than as a failure.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhConSrv";
uint16_t gDeferCompression = 0;

// Takes exactly 8 characters, trailing blanks included, and needs no terminator. The pointer must
// not be null, so callers test optional field ids first.
std::string Id(const char* id8) { return std::string(id8, 8); }

// An attribute loaded for the length of one scope.
template <class Attribute>
struct Loaded {
    template <class... Args>
    explicit Loaded(Args&&... args) : attribute(std::forward<Args>(args)...)
    {
        error = attribute.Load();
    }
    ~Loaded()
    {
        // Load and Unload stay paired: a failed Load is not undone. The test uses this object's
        // own copy of the error, so later changes to a caller's rError do not affect it.
        if (error.IsOK())
            attribute.Unload();
    }
    Attribute attribute;
    zpError error{0};
};

// Turns one expected code back into success and leaves every other error standing. Mostly used
// with 202, so that a missing attribute reads as an empty one.
void ClearIf(zpError& rError, Error_t_t code)
{
    if (rError.GetCode() == code)
        rError = 0;
}

// "name - description" of a form, or of one field: the heading of a FAQ list without one.
zpString FormHeading(zctForm* form)
{
    zpString name, description;
    form->GetLongName(name);
    form->GetDescription(description);
    return JoinTitle(name, description);
}

// Builds one line per field, in list order. On an error the heading so far is returned, so the
// caller has to test rError before using it.
zpString FieldsHeading(zpError& rError, zctForm* form, const zhhIDList& fields)
{
    zpString heading;
    for (const std::string& id : fields) {
        if (rError.IsError())
            break;
        zctFormID fieldId;
        fieldId.SetRaw(id.data());
        zpString name, description;
        form->GetFieldNameOfID(fieldId, name);
        form->GetFieldDescriptionOfID(rError, fieldId, description);
        // A field without a description still contributes its name.
        ClearIf(rError, 202);
        const zpString part = JoinTitle(name, description);
        // An empty title adds no line break either: titles A, empty and C give two lines, not
        // three.
        if (part.IsEmpty())
            continue;
        if (!heading.IsEmpty())
            heading.Append("\n");
        heading.Append(part);
    }
    return heading;
}

}  // namespace

zhhContentServer::zhhContentServer(zpError& rError, zctFormSet* formSet)
    : mFormSet(formSet), mNames(rError), mForms(rError)
{
}

// Defined here because the header only forward-declares zhhAttCompression, and unique_ptr needs
// the complete type to delete it. The form set is a plain pointer and is not deleted.
zhhContentServer::~zhhContentServer() = default;

// The switch is one variable for all servers, not one per server. The old value is returned so
// that a caller can restore it. It affects ReadFromCache alone; a look-up makes the compression
// whatever the setting.
uint16_t zhhContentServer::SetDeferCompression(uint16_t on) noexcept
{
    const uint16_t previous = gDeferCompression;
    gDeferCompression = on;
    return previous;
}

void zhhContentServer::SetFormSet(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsOK())
        mFormSet = formSet;
}

// Safe to repeat: it returns at once when the compression exists or an earlier attempt failed.
// Success therefore does not promise a compression object, and mCompression may still be null
// afterwards.
void zhhContentServer::EnsureCompression(zpError& rError)
{
    if (rError.IsError() || mCompression || mNoCompression != 0)
        return;
    // A separate error keeps code 202 from the constructor out of the caller's rError.
    zpError made(0);
    std::unique_ptr<zhhAttCompression> compression(new (std::nothrow) zhhAttCompression(made, mFormSet));
    if (!compression) {
        // mNoCompression stays 0 here, so a later call tries again after a memory shortage.
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    if (made.IsError()) {
        // Texts are then taken as stored; no further attempt.
        mNoCompression = 1;
        // Any other code is reported by this call alone. Later calls see mNoCompression set and
        // return without an error.
        if (made.GetCode() != 202)
            rError = made;
        return;
    }
    mCompression = std::move(compression);
}

// The next look-up makes the compression anew through EnsureCompression. Pointers obtained from
// GetCompression are invalid after this.
void zhhContentServer::ReleaseCompression(zpError& rError)
{
    if (rError.IsOK())
        mCompression.reset();
}

void zhhContentServer::SetBlockId(zhbTextBlock& block) const
{
    if (mFormSet == nullptr)
        return;
    zpString id;
    mFormSet->GetIDString(id);
    block.SetFormSetId(id);
}

// --- building ---

void zhhContentServer::LoadSubfile(zpError& rError, zctFormSet* formSet, uint16_t subfile)
{
    // Files one subfile's five help attributes in the maps. Each is loaded in its own scope, so it
    // is unloaded before the next is loaded. Code 202 skips just that attribute, while another
    // error ends the remaining steps.
    if (rError.IsError())
        return;
    {
        Loaded<zhhAttSubfileNameMap> names(formSet, subfile);
        rError = names.error;
        for (uint16_t i = 0; rError.IsOK() && i < names.attribute.GetCount(); ++i) {
            std::string name;
            uint16_t list = 0, element = 0, fourth = 0;
            names.attribute.GetEntry(rError, i, name, list, element, fourth);
            // The three numbers are the topic's address. An entry with list 2 and element 7 in
            // subfile 3 is filed as 3, 2, 7, which GetTopicByName later passes to ReadTopic.
            mNames.Add(rError, zpString(name), khhKindTopic, subfile, list, element);
        }
        ClearIf(rError, 202);
    }
    if (rError.IsOK()) {
        Loaded<zhhAttSubfileFAQMap> faqs(formSet, subfile);
        rError = faqs.error;
        for (uint16_t i = 0; rError.IsOK() && i < faqs.attribute.GetCount(); ++i)
            mNames.Add(rError, zpString(faqs.attribute.GetName(i)), khhKindNamedFAQ, subfile, 0, 0);
        ClearIf(rError, 202);
    }
    // Shared by form and field help, whose attributes offer the same calls. The attribute's title
    // becomes the name under which each form is filed, so a look-up must give kind, form id and
    // that title.
    auto forms = [&](auto& help, uint16_t kind) {
        rError = help.error;
        std::string title;
        zhhIDList ids;
        help.attribute.GetTitle(rError, title);
        if (rError.IsOK())
            rError = help.attribute.ListForms(ids);
        // Add receives a bare pointer without a length, so an id that is not 8 characters long is
        // passed over.
        for (const std::string& id : ids)
            if (id.size() == 8)
                mForms.Add(rError, kind, zpString(title), id.data(), subfile);
        ClearIf(rError, 202);
    };
    if (rError.IsOK()) {
        Loaded<zhhAttFormSpecific> help(formSet, subfile);
        forms(help, khhKindForm);
    }
    if (rError.IsOK()) {
        Loaded<zhhAttFieldSpecific> help(formSet, subfile);
        forms(help, khhKindField);
    }
    if (rError.IsOK()) {
        Loaded<zhhAttFormFAQs> faqs(formSet, subfile);
        rError = faqs.error;
        zhhIDList ids;
        if (rError.IsOK())
            rError = faqs.attribute.ListForms(ids);
        // FAQs are filed under an empty name. The FAQ routines below must look them up with an
        // empty zpString as well.
        for (const std::string& id : ids)
            if (id.size() == 8)
                mForms.Add(rError, khhKindFormFAQ, zpString(), id.data(), subfile);
        ClearIf(rError, 202);
    }
}

// Belongs after the last LoadSubfile, since names added later would miss the sort.
void zhhContentServer::Finish(zpError& rError)
{
    mNames.Sort(rError);
    mForms.Finish(rError);
}

void zhhContentServer::WriteToCache(zpError& rError, zosStream& out) const
{
    // Names first, then forms: ReadFromCache reads in the same order, so both must change
    // together. The form set and the compression are not written.
    mNames.Write(rError, out);
    mForms.Write(rError, out);
}

void zhhContentServer::ReadFromCache(zpError& rError, zosStream& in, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    // The old compression was made for the previous form set. Clearing mNoCompression as well
    // gives the new form set its own attempt.
    mCompression.reset();
    mNoCompression = 0;
    mNames.Clear();
    mForms.Clear();
    // Must precede EnsureCompression, which makes the compression from mFormSet.
    mFormSet = formSet;
    if (gDeferCompression == 0)
        EnsureCompression(rError);
    mNames.Read(rError, in);
    mForms.Read(rError, in);
}

// --- content ---

std::unique_ptr<zhhAttContent> zhhContentServer::FindContent(zpError& rError, uint16_t& startLine, uint16_t kind,
                                                             const zpString& name, const char* formId,
                                                             const char* fieldId)
{
    // Finds, loads and reads form or field help. A null result without an error means there is no
    // such help, and the callers turn that into khhErrNoHelp.
    EnsureCompression(rError);
    if (rError.IsError() || formId == nullptr)
        return nullptr;
    uint16_t subfile = 0;
    if (mForms.Find(kind, formId, name, subfile) == 0)
        return nullptr;
    const std::string form = Id(formId);
    const std::string field = fieldId != nullptr ? Id(fieldId) : std::string();
    std::unique_ptr<zhhAttContent> content;
    if (kind == khhKindForm || kind == khhKindField) {
        std::unique_ptr<zhhAttFieldHelp> help;
        // Both attribute types are handled through their common base from here on. The nothrow
        // form of new gives null on a shortage, which is reported through rError instead of an
        // exception.
        if (kind == khhKindForm)
            help.reset(new (std::nothrow) zhhAttFormSpecific(mFormSet, subfile));
        else
            help.reset(new (std::nothrow) zhhAttFieldSpecific(mFormSet, subfile));
        if (!help) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return nullptr;
        }
        rError = help->Load();
        if (rError.IsError())
            return nullptr;
        // A null field pointer, not an empty string, tells GetContent that no field was asked for.
        content = help->GetContent(rError, mCompression.get(), form, fieldId != nullptr ? &field : nullptr, startLine);
        // Comes before the error test so that the attribute is unloaded on both paths.
        help->Unload();
        if (rError.IsError())
            content.reset();
        return content;
    }
    // Reached when the map has an entry of another kind. For example, khhKindFormFAQ with an empty
    // name passes the look-up but has no content to read here.
    rError = zhhError(khhErrUnknownContentKind, kThisFile, __LINE__);
    return nullptr;
}

void zhhContentServer::GetContentByFormID(zpError& rError, uint16_t kind, const zpString& name, const char* formId,
                                          const char* fieldId, zhbTextBlock& block, uint16_t& startLine)
{
    if (rError.IsError())
        return;
    uint16_t line = 0;
    std::unique_ptr<zhhAttContent> content = FindContent(rError, line, kind, name, formId, fieldId);
    if (rError.IsError())
        return;
    if (!content) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return;
    }
    SetBlockId(block);
    startLine = static_cast<uint16_t>(line + block.CountLineEnds());
    block.AddAttributeContent(rError, *content, nullptr, 0);
}

void zhhContentServer::GetContentByTemplate(zpError& rError, uint16_t kind, const zpString& name, zctForm* form,
                                            const char* fieldId, zhbTextBlock& block, uint16_t& startLine)
{
    // A null form is no error: block and startLine are left as they were. GetContentByForm does
    // the same.
    if (rError.IsError() || form == nullptr)
        return;
    GetContentByFormID(rError, kind, name, form->GetFormID().GetChars(), fieldId, block, startLine);
}

void zhhContentServer::GetContentByForm(zpError& rError, uint16_t kind, const zpString& name, zccForm* form,
                                        const char* fieldId, zhbTextBlock& block, uint16_t& startLine)
{
    if (rError.IsError() || form == nullptr)
        return;
    // Room for the 8 characters without a terminator, so this must not be used as a C string.
    char formId[8];
    std::memcpy(formId, form->GetFormID().GetChars(), 8);
    uint16_t line = 0;
    std::unique_ptr<zhhAttContent> content = FindContent(rError, line, kind, name, formId, fieldId);
    if (rError.IsError())
        return;
    if (!content) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return;
    }
    // The block is bound only after the help has been found, so a failed look-up leaves it
    // untouched. The binding precedes the append, which passes 1 where GetContentByFormID passes
    // 0.
    block.SetFormSet(form->GetFormSet());
    block.SetForm(form);
    SetBlockId(block);
    startLine = static_cast<uint16_t>(line + block.CountLineEnds());
    block.AddAttributeContent(rError, *content, nullptr, 1);
}

// Expects EnsureCompression to have run already, as GetTopicContent sees to. A null result comes
// with rError set.
std::unique_ptr<zhhAttContent> zhhContentServer::ReadTopic(zpError& rError, uint16_t subfile, uint16_t listId,
                                                           uint16_t element)
{
    zhhAttContentList list(mFormSet, listId, subfile);
    rError = list.Load();
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhhAttContent> content(new (std::nothrow) zhhAttContent);
    if (!content) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    } else {
        list.GetAt(rError, element, *content);
        // Parsing works on the expanded text, so this order matters.
        content->Expand(rError, mCompression.get());
        content->Parse(rError);
    }
    // Runs after a failed allocation too, since the list is loaded by then.
    list.Unload();
    if (rError.IsError())
        content.reset();
    return content;
}

std::unique_ptr<zhhAttContent> zhhContentServer::GetTopicByName(zpError& rError, const zpString& name)
{
    uint32_t kind = 0;
    uint16_t subfile = 0, listId = 0, element = 0;
    if (mNames.Find(name, kind, subfile, listId, element) == 0 || kind != khhKindTopic) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return nullptr;
    }
    return ReadTopic(rError, subfile, listId, element);
}

void zhhContentServer::GetTopicContent(zpError& rError, const zpString& name, zccFormSet* formSet,
                                       zhbTextBlock& block, uint16_t& startLine, uint16_t bind)
{
    if (rError.IsError())
        return;
    if (name.IsEmpty()) {
        rError = zhhError(6, kThisFile, __LINE__);
        return;
    }
    // The kind stored with the name decides the route: a topic is appended directly, a FAQ list is
    // first turned into text.
    uint32_t kind = 0;
    uint16_t subfile = 0, listId = 0, element = 0;
    if (mNames.Find(name, kind, subfile, listId, element) == 0) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return;
    }
    if (kind == khhKindTopic) {
        EnsureCompression(rError);
        if (rError.IsError())
            return;
        std::unique_ptr<zhhAttContent> content = GetTopicByName(rError, name);
        if (rError.IsError())
            return;
        if (!content) {
            rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
            return;
        }
        if (bind != 0)
            block.SetFormSet(formSet);
        SetBlockId(block);
        // A topic is shown from its beginning, so no offset is added as for form help. A block
        // with 4 line ends gives 4, an empty one 0.
        startLine = block.CountLineEnds();
        block.AddAttributeContent(rError, *content, nullptr, bind);
        return;
    }
    if (kind == khhKindNamedFAQ) {
        // GetFAQByName hands over a raw pointer, and the unique_ptr deletes the list on every
        // path. Its null without an error becomes khhErrNoHelp here.
        std::unique_ptr<zhbFAQList> list(GetFAQByName(rError, name));
        if (rError.IsError())
            return;
        if (!list) {
            rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
            return;
        }
        std::unique_ptr<zhbTextBlock> text(list->GetTextBlock(khbFAQBoth));
        if (!text) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
        if (bind != 0)
            block.SetFormSet(formSet);
        SetBlockId(block);
        startLine = block.CountLineEnds();
        block.AppendTextBlock(rError, *text, 0);
        return;
    }
    rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
}

uint16_t zhhContentServer::HasContent(uint16_t kind, const zpString& name, zctForm* form, const char* fieldId)
{
    if (form == nullptr)
        return 0;
    const char* formId = form->GetFormID().GetChars();
    uint16_t subfile = 0;
    if (mForms.Find(kind, formId, name, subfile) == 0)
        return 0;
    const std::string id = Id(formId);
    const std::string field = fieldId != nullptr ? Id(fieldId) : std::string();
    switch (kind) {
    case khhKindForm:
        // The map entry is proof enough for form help, so nothing is loaded.
        return 1;
    case khhKindField: {
        // The map knows forms, not fields. Field help therefore needs a field id and a look into
        // the attribute itself.
        if (fieldId == nullptr)
            return 0;
        Loaded<zhhAttFieldSpecific> help(mFormSet, subfile);
        return help.error.IsOK() ? help.attribute.HasHelp(id, &field) : 0;
    }
    case khhKindFormFAQ: {
        // A failed load counts as no FAQs, as there is no rError to report it in. A null field
        // pointer asks about the form without a field.
        Loaded<zhhAttFormFAQs> faqs(mFormSet, subfile);
        return faqs.error.IsOK() ? faqs.attribute.HasFAQs(id, fieldId != nullptr ? &field : nullptr) : 0;
    }
    default:
        return 0;
    }
}

uint16_t zhhContentServer::HasContent(uint16_t kind, const zpString& name, zccForm* form, const char* fieldId)
{
    return form != nullptr ? HasContent(kind, name, form->GetFormTemplate(), fieldId) : 0;
}

// --- FAQs ---

zhbFAQList* zhhContentServer::GetFAQByName(zpError& rError, const zpString& name)
{
    // An unknown name gives null without an error, but a name that belongs to a topic gives
    // khhErrNoHelp.
    EnsureCompression(rError);
    if (rError.IsError())
        return nullptr;
    uint32_t kind = 0;
    uint16_t subfile = 0, v1 = 0, v2 = 0;
    if (mNames.Find(name, kind, subfile, v1, v2) == 0)
        return nullptr;
    if (kind != khhKindNamedFAQ) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return nullptr;
    }
    Loaded<zhhAttSubfileFAQMap> map(mFormSet, subfile);
    if (map.error.IsError()) {
        if (map.error.GetCode() != 202)
            rError = map.error;
        return nullptr;
    }
    std::unique_ptr<zhhAttFAQList> stored = map.attribute.GetFAQList(rError, name.GetText());
    std::unique_ptr<zhbFAQList> list;
    if (rError.IsOK() && stored) {
        // Subfile and form set are set on the stored list before the zhbFAQList is built from it.
        // The other FAQ routines keep the same order.
        stored->SetSubfileIndex(subfile);
        stored->SetFormSet(mFormSet);
        list.reset(new (std::nothrow) zhbFAQList(rError, *stored, nullptr, nullptr, mCompression.get()));
        if (!list)
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
    // A missing attribute means no such list: no error, and nothing half-built.
    if (rError.IsError())
        list.reset();
    ClearIf(rError, 202);
    return list.release();
}

// A form without an entry gives null without an error. Unlike GetFAQByName, a load failure is
// reported whatever its code, 202 included.
zhbFAQList* zhhContentServer::GetFormFAQs(zpError& rError, const char* formId, const char* fieldId)
{
    EnsureCompression(rError);
    if (rError.IsError() || formId == nullptr)
        return nullptr;
    uint16_t subfile = 0;
    if (mForms.Find(khhKindFormFAQ, formId, zpString(), subfile) == 0)
        return nullptr;
    Loaded<zhhAttFormFAQs> faqs(mFormSet, subfile);
    rError = faqs.error;
    if (rError.IsError())
        return nullptr;
    const std::string field = fieldId != nullptr ? Id(fieldId) : std::string();
    std::unique_ptr<zhhAttFAQList> stored =
        faqs.attribute.GetFAQList(rError, Id(formId), fieldId != nullptr ? &field : nullptr);
    if (rError.IsError() || !stored)
        return nullptr;
    stored->SetSubfileIndex(subfile);
    stored->SetFormSet(mFormSet);
    std::unique_ptr<zhbFAQList> list(new (std::nothrow) zhbFAQList(rError, *stored, nullptr, nullptr, mCompression.get()));
    if (!list)
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    // The constructor reports through rError too, so a list it could not complete is deleted here
    // and not handed out.
    return rError.IsOK() ? list.release() : nullptr;
}

// The two vectors run in parallel, and fieldIds may be shorter: a form without a counterpart is
// asked for with a null field id.
zhbFAQList* zhhContentServer::GetFAQsForForms(zpError& rError, zccFormSet* context,
                                              const std::vector<const char*>& formIds,
                                              const std::vector<const char*>& fieldIds)
{
    EnsureCompression(rError);
    if (rError.IsError() || formIds.empty())
        return nullptr;
    std::unique_ptr<zhbFAQList> result;
    std::unique_ptr<zhhAttFormFAQs> faqs;
    uint16_t loaded = zhhFormIDContentMap::kNone;
    auto unload = [&] {
        if (faqs)
            faqs->Unload();
        faqs.reset();
    };
    for (size_t i = 0; i < formIds.size() && rError.IsOK(); ++i) {
        uint16_t subfile = 0;
        if (formIds[i] == nullptr || mForms.Find(khhKindFormFAQ, formIds[i], zpString(), subfile) == 0)
            continue;
        // The attribute stays loaded while successive forms share a subfile. Subfiles 2, 2, 5, 2
        // cause three loads, so grouping the forms by subfile saves work.
        if (!faqs || subfile != loaded) {
            unload();
            faqs.reset(new (std::nothrow) zhhAttFormFAQs(mFormSet, subfile));
            if (!faqs) {
                rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
                break;
            }
            rError = faqs->Load();
            if (rError.IsError()) {
                // Reset directly, because the unload lambda would also call Unload on an attribute
                // that never loaded.
                faqs.reset();
                break;
            }
            loaded = subfile;
        }
        const char* fieldId = i < fieldIds.size() ? fieldIds[i] : nullptr;
        const std::string field = fieldId != nullptr ? Id(fieldId) : std::string();
        std::unique_ptr<zhhAttFAQList> stored =
            faqs->GetFAQList(rError, Id(formIds[i]), fieldId != nullptr ? &field : nullptr);
        // For a missing list this goes on to the next form; after an error the loop condition ends
        // the loop.
        if (rError.IsError() || !stored)
            continue;
        stored->SetSubfileIndex(subfile);
        stored->SetFormSet(mFormSet);
        std::unique_ptr<zhbFAQList> list(
            new (std::nothrow) zhbFAQList(rError, *stored, nullptr, nullptr, mCompression.get()));
        if (!list) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            break;
        }
        if (rError.IsError())
            break;
        list->SetContext(context);
        // The first list found becomes the result, and later ones are merged into it.
        if (!result)
            result = std::move(list);
        else
            result->AddFAQs(rError, *list, 1);
    }
    unload();
    return result.release();
}

zhbFormFieldFAQList* zhhContentServer::GetFieldFAQs(zpError& rError, const char* formId, const char* fieldId,
                                                    uint16_t* firstFAQ, uint16_t fieldGiven)
{
    EnsureCompression(rError);
    if (rError.IsError() || formId == nullptr)
        return nullptr;
    std::unique_ptr<zhbFormFieldFAQList> result;
    uint16_t subfile = 0;
    if (mForms.Find(khhKindFormFAQ, formId, zpString(), subfile) != 0) {
        Loaded<zhhAttFormFAQs> faqs(mFormSet, subfile);
        rError = faqs.error;
        zhhFAQLists lists;
        std::vector<zhhIDList> fieldIds;
        uint16_t first = 0;
        const std::string field = fieldId != nullptr ? Id(fieldId) : std::string();
        if (rError.IsOK())
            faqs.attribute.CollectFAQLists(rError, Id(formId), fieldId != nullptr ? &field : nullptr, fieldGiven,
                                           lists, fieldIds, first);
        // Written once the form is found in the map, even if no list follows. For a form without
        // an entry the caller's variable keeps its value.
        if (firstFAQ != nullptr)
            *firstFAQ = first;
        if (rError.IsOK() && !lists.empty()) {
            result.reset(new (std::nothrow) zhbFormFieldFAQList());
            if (!result) {
                rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
                return nullptr;
            }
            result->SetAddress(formId, fieldId);
            zctFormID id;
            id.SetRaw(formId);
            zctForm* form = mFormSet != nullptr ? mFormSet->FindForm(id) : nullptr;
            size_t next = 0;
            // Without a given field, lists[0] holds the form's own FAQs and the field groups start
            // at 1. With a given field, the loop below starts at 0.
            if (fieldGiven == 0) {
                zhhAttFAQList& own = *lists[0];
                own.SetFormSet(mFormSet);
                own.SetSubfileIndex(subfile);
                zhbFAQList list(rError, own, nullptr, nullptr, mCompression.get());
                zpString heading(own.GetHeading());
                if (heading.IsEmpty() && form != nullptr)
                    heading = FormHeading(form);
                if (rError.IsError())
                    return nullptr;
                // A failure to add the form's own list stays in this local error, so the field
                // groups are still added.
                zpError ignored(0);
                result->AddFAQs(ignored, list, heading, 0);
                next = 1;
            }
            for (size_t k = next; k < lists.size() && rError.IsOK(); ++k) {
                zhhAttFAQList& stored = *lists[k];
                stored.SetFormSet(mFormSet);
                stored.SetSubfileIndex(subfile);
                zhbFAQList list(rError, stored, nullptr, nullptr, mCompression.get());
                zpString heading(stored.GetHeading());
                if (heading.IsEmpty()) {
                    // The k-th group list goes with the k-th field list; the one
                    // list of a given field with the last.
                    const size_t group = fieldGiven != 0 ? fieldIds.size() - 1 : k - 1;
                    if (form == nullptr)
                        break;
                    // With three lists and no given field, lists[1] takes fieldIds[0] and lists[2]
                    // takes fieldIds[1]. If fieldIds is empty, size() - 1 wraps to the largest
                    // size_t; this test rejects it and the heading stays empty.
                    if (group < fieldIds.size())
                        heading = FieldsHeading(rError, form, fieldIds[group]);
                }
                if (rError.IsError())
                    return nullptr;
                result->AddFAQs(rError, list, heading, 0);
            }
        }
    }
    ClearIf(rError, khhErrNoHelp);
    return result.release();
}
