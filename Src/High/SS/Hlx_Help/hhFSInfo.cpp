// The whole of zhhFormSetInformation: one form set's help, bound and asked.

#include "Src/High/SS/Hlx_Help/hhFSInfo.h"

#include <cstring>
#include <memory>

#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhFSCache.h"
#include "Src/High/SS/Hlx_Help/hhNameMp.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

// Answers help requests for one form set from up to two content servers. The constructors go
// through Bind to SetBindings, which fixes the primary and secondary bindings for the object's
// life and takes one registry reference for each server; the destructor gives them back, so the
// registry must outlive this object. Content requests move to the next source only on khhErrNoHelp
// and clear rError before each new try, while FAQ requests move on when no list comes back.
// FindAnchorField and MapToReferencedFormSet supply the substitute fields and forms for these
// later tries.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhFSInfo";
const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Eight blanks count as no field.
const char* FieldOrNull(const char* fieldId)
{
    // Compares exactly eight bytes, so a field id must have eight readable characters, padded with
    // blanks; a terminator is not needed.
    return fieldId != nullptr && std::memcmp(fieldId, kBlanks, 8) != 0 ? fieldId : nullptr;
}

bool NoHelp(const zpError& e) { return e.GetCode() == khhErrNoHelp; }

// Passes null through, so a server's result can be wrapped without a test first.
template <class List>
List* WithContext(List* list, zccFormSet* context)
{
    if (list != nullptr)
        list->SetContext(context);
    return list;
}

}  // namespace

zhhFormSetInformation::zhhFormSetInformation(zpError& rError, zccFormSet* formSet, zhhFormSetCache* registry)
    : mRegistry(registry)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr) {
        rError = zhhError(530, kThisFile, __LINE__);
        return;
    }
    // Only an alias form set supplies a context for the referenced form set; for others that
    // context is null, though the referenced template may still be bound.
    auto* alias = dynamic_cast<zccFormSetAlias*>(formSet);
    Bind(rError, formSet, formSet->GetFormSetTemplate(), alias != nullptr ? static_cast<zccFormSet*>(alias->GetTarget()) : nullptr);
}

zhhFormSetInformation::zhhFormSetInformation(zpError& rError, zctFormSet* formSet, zhhFormSetCache* registry)
    : mRegistry(registry)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr) {
        rError = zhhError(530, kThisFile, __LINE__);
        return;
    }
    // Without a form set copy both contexts are null, which also turns off the anchor tries in
    // GetFieldFAQs.
    Bind(rError, nullptr, formSet, nullptr);
}

zhhFormSetInformation::~zhhFormSetInformation()
{
    // Servers that were never bound are null here, which ReleaseServer ignores; this covers a
    // constructor that stopped on an error.
    if (mRegistry == nullptr)
        return;
    mRegistry->ReleaseServer(mPrimary.server);
    mRegistry->ReleaseServer(mSecondary.server);
}

// With a reference, the referenced form set goes in as A and the form set itself as B; without
// one, the form set is A and B is null. If the referenced form set cannot be fetched, nothing is
// bound.
void zhhFormSetInformation::Bind(zpError& rError, zccFormSet* context, zctFormSet* formSet,
                                 zccFormSet* referencedContext)
{
    if (formSet->HasReferencedFormSet()) {
        zctFormSet* referenced = nullptr;
        formSet->GetReferencedFormSet(rError, referenced);
        if (rError.IsError())
            return;
        zpError ignored(0);
        SetBindings(ignored, referencedContext, context, referenced, formSet);
        return;
    }
    zpError ignored(0);
    SetBindings(ignored, context, nullptr, formSet, nullptr);
}

// Binds B as primary and A as secondary, or A alone as primary when B is null. A form set that is
// already bound keeps its server, so its count does not change; other servers are released before
// new ones are fetched.
void zhhFormSetInformation::SetBindings(zpError& rError, zccFormSet* contextA, zccFormSet* contextB,
                                        zctFormSet* formSetA, zctFormSet* formSetB)
{
    Binding keptA, keptB;
    for (Binding* b : {&mPrimary, &mSecondary}) {
        if (b->formSet != nullptr && b->formSet == formSetA) {
            keptA = *b;
            keptA.context = contextA;
        } else if (b->formSet != nullptr && b->formSet == formSetB) {
            keptB = *b;
        } else if (mRegistry != nullptr) {
            mRegistry->ReleaseServer(b->server);
        }
        *b = Binding();
    }
    auto fetch = [&](Binding kept, zccFormSet* context, zctFormSet* formSet) {
        if (kept.formSet != nullptr)
            return kept;
        Binding fresh{context, formSet, nullptr};
        if (mRegistry != nullptr) {
            zpError error(0);
            // The load error is dropped. The binding then has a form set but a null server, and
            // later content requests treat that as no help.
            fresh.server = mRegistry->GetServer(error, formSet);
        }
        return fresh;
    };
    if (formSetB != nullptr) {
        mPrimary = fetch(keptB, contextB, formSetB);
        mSecondary = fetch(keptA, contextA, formSetA);
    } else {
        mPrimary = fetch(keptA, contextA, formSetA);
    }
    (void)rError;
}

zctForm* zhhFormSetInformation::FindForm(zctFormSet* formSet, const char* formId) const
{
    if (formSet == nullptr || formId == nullptr)
        return nullptr;
    zctFormID id;
    id.SetRaw(formId);
    return formSet->FindForm(id);
}

// Leaves the text empty when no form set is bound.
void zhhFormSetInformation::GetFormSetID(zpString& out) const
{
    out.Clear();
    if (mPrimary.formSet != nullptr)
        mPrimary.formSet->GetIDString(out);
}

void zhhFormSetInformation::ReleaseCompression(zpError& rError)
{
    for (Binding* b : {&mPrimary, &mSecondary})
        if (b->server != nullptr)
            b->server->ReleaseCompression(rError);
}

// --- the five of every help information ---

void zhhFormSetInformation::GetMenu(zpError& rError, zhhMenu& menu)
{
    if (rError.IsError())
        return;
    // Needs the registry and the form set but not a loaded server, as the menu is read straight
    // from the cache file.
    if (mRegistry == nullptr || mPrimary.formSet == nullptr) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return;
    }
    mRegistry->ReadMenu(rError, menu, mPrimary.formSet);
    menu.SetOwner(this);
}

void zhhFormSetInformation::GetTopicList(zpError& rError, zhhTopicList& topics)
{
    if (rError.IsError())
        return;
    if (mRegistry == nullptr || mPrimary.formSet == nullptr) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return;
    }
    mRegistry->ReadTopicList(rError, topics, mPrimary.formSet);
    topics.SetOwner(this);
    // The referenced form set's topics are merged into the primary's only when the primary list
    // was read without error. A failure to read the referenced list fails the whole request.
    if (rError.IsOK() && mSecondary.formSet != nullptr) {
        zhhTopicList referenced;
        mRegistry->ReadTopicList(rError, referenced, mSecondary.formSet);
        referenced.SetOwner(this);
        topics.Merge(rError, referenced);
    }
}

void zhhFormSetInformation::GetTopicContent(zpError& rError, const zpString& name, zhbTextBlock& block,
                                            uint16_t& startLine)
{
    if (rError.IsError())
        return;
    if (mPrimary.server == nullptr) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
    } else {
        mPrimary.server->GetTopicContent(rError, name, mPrimary.context, block, startLine, 1);
    }
    // A missing primary server has just set the same code as a missing topic, so both cases reach
    // the secondary here. Other errors end the request.
    if (NoHelp(rError) && mSecondary.server != nullptr) {
        rError = 0;
        mSecondary.server->GetTopicContent(rError, name, mSecondary.context, block, startLine, 0);
    }
}

zhbFAQList* zhhFormSetInformation::GetFAQByName(zpError& rError, const zpString& name)
{
    if (rError.IsError())
        return nullptr;
    zhbFAQList* list = mPrimary.server != nullptr ? mPrimary.server->GetFAQByName(rError, name) : nullptr;
    if (list != nullptr)
        return WithContext(list, mPrimary.context);
    if (mSecondary.server == nullptr)
        return nullptr;
    // The fallback hangs on the null list, not on the code, so whatever error the primary set is
    // dropped. Without a secondary server that error stays with the caller.
    rError = 0;
    return WithContext(mSecondary.server->GetFAQByName(rError, name), mSecondary.context);
}

// Asks both servers for the same form and field ids, with no anchor or alias mapping. The caller
// owns the returned list, as GetFieldFAQs shows by holding it in a unique_ptr.
zhbFAQList* zhhFormSetInformation::GetFormFAQs(zpError& rError, const char* formId, const char* fieldId)
{
    if (rError.IsError())
        return nullptr;
    fieldId = FieldOrNull(fieldId);
    zhbFAQList* list = mPrimary.server != nullptr ? mPrimary.server->GetFormFAQs(rError, formId, fieldId) : nullptr;
    if (list != nullptr)
        return WithContext(list, mPrimary.context);
    if (mSecondary.server == nullptr)
        return nullptr;
    rError = 0;
    return WithContext(mSecondary.server->GetFormFAQs(rError, formId, fieldId), mSecondary.context);
}

// --- its own ---

void zhhFormSetInformation::GetContentByFormID(zpError& rError, uint16_t kind, const zpString& name,
                                               const char* formId, const char* fieldId, zhbTextBlock& block,
                                               uint16_t& startLine)
{
    if (rError.IsError())
        return;
    fieldId = FieldOrNull(fieldId);
    if (mPrimary.server == nullptr) {
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
        return;
    }
    mPrimary.server->GetContentByFormID(rError, kind, name, formId, fieldId, block, startLine);
    // Only form help is retried for the whole form. For other kinds a field without content keeps
    // its khhErrNoHelp.
    if (NoHelp(rError) && kind == khhKindForm && fieldId != nullptr) {
        rError = 0;
        mPrimary.server->GetContentByFormID(rError, kind, name, formId, nullptr, block, startLine);
    }
}

// Returns 1 and copies eight characters, without a terminator, only for a field of kind 3 with an
// anchor. If field 5 is of kind 3 and the form reports anchor 4, the id of field 4 is copied. On a
// return of 0 the buffer is left as it was and must not be read.
uint16_t zhhFormSetInformation::FindAnchorField(zctForm* form, const char* fieldId, char anchorId[8])
{
    if (form == nullptr || fieldId == nullptr || form->LockFields().IsError())
        return 0;
    uint16_t found = 0;
    zctFormID id;
    id.SetRaw(fieldId);
    const uint16_t index = form->FindField(id);
    const zctFieldRecord* record = index != 0 ? form->GetField(index) : nullptr;
    if (record != nullptr && record->GetKind() == 3) {
        zpError error(0);
        uint16_t anchor = 0;
        uint8_t kind = 0;
        form->FindAnchorField(error, index, anchor, kind);
        const zctFieldRecord* anchorRecord = error.IsOK() && anchor != 0 ? form->GetField(anchor) : nullptr;
        if (anchorRecord != nullptr) {
            std::memcpy(anchorId, anchorRecord->GetFieldID().GetChars(), 8);
            found = 1;
        }
    }
    // Unlocked only after the id is copied, since the records are read under the lock. Each path
    // that got the lock passes here.
    form->UnlockFields();
    return found;
}

// The outputs are reset first, so a null target form means no mapping and eight blanks mean no
// mapped field. Both can come back without an error: a form may lack flag 12, a field may be
// unknown, or an alias may be absent.
void zhhFormSetInformation::MapToReferencedFormSet(zpError& rError, zctFormSet* secondary, zctForm* form,
                                                   const char* fieldId, zctForm*& targetForm, char targetFieldId[8])
{
    targetForm = nullptr;
    std::memcpy(targetFieldId, kBlanks, 8);
    if (rError.IsError() || secondary == nullptr || form == nullptr || !form->TestFlag12())
        return;
    // Aliases are looked up by field index, starting at 1. Without a field the first alias is used
    // just to find the target form, and the target field stays blank.
    uint16_t index = 1;
    if (fieldId != nullptr) {
        rError = form->LockFields();
        if (rError.IsError())
            return;
        zctFormID id;
        id.SetRaw(fieldId);
        index = form->FindField(id);
        form->UnlockFields();
        if (index == 0)
            return;
    }
    zctFieldAliasMap map(form);
    rError = map.Load();
    // A field at index 7 in a map of 5 aliases has no target. A form index of 65535 likewise
    // leaves the target form null.
    if (rError.IsOK() && index <= map.GetFieldAliasCount()) {
        zctFieldAlias fieldAlias;
        zctFormAlias formAlias;
        rError = map.GetAlias(index, fieldAlias, formAlias);
        if (rError.IsOK() && fieldAlias.GetFormIndex() != 65535) {
            zctFormID target;
            target.SetRaw(formAlias.GetFormID());
            targetForm = secondary->FindForm(target);
            const uint16_t field = fieldAlias.GetAliasedField();
            // An aliased field of 0 or 65535, or a target whose fields cannot be locked, still
            // maps the form and leaves the field blank, so callers go on at form level.
            if (targetForm != nullptr && fieldId != nullptr && field != 0 && field != 65535 &&
                targetForm->LockFields().IsOK()) {
                if (const zctFieldRecord* record = targetForm->GetField(field))
                    std::memcpy(targetFieldId, record->GetFieldID().GetChars(), 8);
                targetForm->UnlockFields();
            }
        }
    }
    // Unloaded whether or not the load or lookup succeeded; its error is returned only when no
    // earlier one would be lost.
    zpError unloaded = map.Unload();
    if (rError.IsOK())
        rError = unloaded;
}

// Tries the primary with the field, then its anchor, then for form help the whole form, and
// repeats the three steps on the mapped form of the secondary. The first answer or any error other
// than khhErrNoHelp ends the search. A null form returns with rError unchanged.
void zhhFormSetInformation::GetContentByForm(zpError& rError, uint16_t kind, const zpString& name, zccForm* form,
                                             const char* fieldId, zhbTextBlock& block, uint16_t& startLine)
{
    if (rError.IsError() || form == nullptr)
        return;
    fieldId = FieldOrNull(fieldId);
    zctForm* formTemplate = form->GetFormTemplate();
    if (mPrimary.server == nullptr)
        rError = zhhError(khhErrNoHelp, kThisFile, __LINE__);
    else
        mPrimary.server->GetContentByForm(rError, kind, name, form, fieldId, block, startLine);
    char anchor[8];
    // FindAnchorField comes last in the condition: it runs only when the field itself had no help,
    // and the anchor buffer is read only after it returned nonzero.
    if (NoHelp(rError) && fieldId != nullptr && mPrimary.server != nullptr &&
        FindAnchorField(formTemplate, fieldId, anchor) != 0) {
        rError = 0;
        mPrimary.server->GetContentByForm(rError, kind, name, form, anchor, block, startLine);
    }
    if (NoHelp(rError) && kind == khhKindForm && fieldId != nullptr && mPrimary.server != nullptr) {
        rError = 0;
        mPrimary.server->GetContentByForm(rError, khhKindForm, name, form, nullptr, block, startLine);
    }
    if (!NoHelp(rError) || mSecondary.server == nullptr)
        return;
    zctForm* target = nullptr;
    char targetField[8];
    // Kept apart from rError, so the primary's khhErrNoHelp survives when the mapping finds
    // nothing; a real mapping error replaces it.
    zpError mapped(0);
    MapToReferencedFormSet(mapped, mSecondary.formSet, formTemplate, fieldId, target, targetField);
    if (mapped.IsError()) {
        rError = mapped;
        return;
    }
    // Without a target form the primary's 11312 stands.
    if (target == nullptr)
        return;
    const char* field = FieldOrNull(targetField);
    rError = 0;
    // The mapping yields a form template, not a form copy, hence GetContentByTemplate here instead
    // of GetContentByForm.
    mSecondary.server->GetContentByTemplate(rError, kind, name, target, field, block, startLine);
    if (NoHelp(rError) && field != nullptr && FindAnchorField(target, field, anchor) != 0) {
        rError = 0;
        mSecondary.server->GetContentByTemplate(rError, kind, name, target, anchor, block, startLine);
    }
    if (NoHelp(rError) && kind == khhKindForm && field != nullptr) {
        rError = 0;
        mSecondary.server->GetContentByTemplate(rError, khhKindForm, name, target, nullptr, block, startLine);
    }
}

zhbFAQList* zhhFormSetInformation::GetFAQsForForms(zpError& rError, const std::vector<const char*>& formIds,
                                                   const std::vector<const char*>& fieldIds)
{
    if (rError.IsError())
        return nullptr;
    zhbFAQList* list = mPrimary.server != nullptr
                           ? mPrimary.server->GetFAQsForForms(rError, mPrimary.context, formIds, fieldIds)
                           : nullptr;
    // The fallback covers the request as a whole: if the primary returns a list for some of the
    // forms, the secondary is not asked about the rest.
    if (list != nullptr || mSecondary.server == nullptr)
        return list;
    rError = 0;
    return mSecondary.server->GetFAQsForForms(rError, mSecondary.context, formIds, fieldIds);
}

zhbFormFieldFAQList* zhhFormSetInformation::GetFieldFAQs(zpError& rError, const char* formId, const char* fieldId,
                                                         uint16_t* firstFAQ, uint16_t fieldGiven)
{
    if (rError.IsError())
        return nullptr;
    fieldId = FieldOrNull(fieldId);
    char anchor[8];
    if (fieldId != nullptr) {
        // Only a probe: the list is freed at the end of this block. It looks in both servers, so
        // the primary's anchor is tried first only when neither has FAQs for the field itself.
        std::unique_ptr<zhbFAQList> own(GetFormFAQs(rError, formId, fieldId));
        if (!own) {
            rError = 0;
            if (mPrimary.context != nullptr && mPrimary.server != nullptr &&
                FindAnchorField(FindForm(mPrimary.formSet, formId), fieldId, anchor) != 0) {
                if (zhbFormFieldFAQList* list =
                        mPrimary.server->GetFieldFAQs(rError, formId, anchor, firstFAQ, fieldGiven))
                    return WithContext(list, mPrimary.context);
            }
        }
    }
    if (mPrimary.server != nullptr)
        if (zhbFormFieldFAQList* list = mPrimary.server->GetFieldFAQs(rError, formId, fieldId, firstFAQ, fieldGiven))
            return WithContext(list, mPrimary.context);
    if (mSecondary.server == nullptr)
        return nullptr;
    rError = 0;
    std::unique_ptr<zhbFormFieldFAQList> list(
        mSecondary.server->GetFieldFAQs(rError, formId, fieldId, firstFAQ, fieldGiven));
    // A list that comes with an error is not returned; it is freed by the reset below or on
    // leaving the method.
    if (list && rError.IsOK())
        return WithContext(list.release(), mSecondary.context);
    // With a field given, any error from the secondary leads on to its anchor; without one only
    // khhErrNoHelp is cleared, and FindAnchorField then returns 0 for the null field.
    if (NoHelp(rError) || fieldId != nullptr) {
        rError = 0;
        list.reset();
        if (mSecondary.context != nullptr && FindAnchorField(FindForm(mSecondary.formSet, formId), fieldId, anchor) != 0)
            if (zhbFormFieldFAQList* found =
                    mSecondary.server->GetFieldFAQs(rError, formId, anchor, firstFAQ, fieldGiven))
                return WithContext(found, mSecondary.context);
    }
    // Last try, with eight blanks in place of the field. It is reached only when a secondary
    // server is bound, because the method has otherwise returned by now.
    if (mPrimary.server != nullptr)
        if (zhbFormFieldFAQList* found = mPrimary.server->GetFieldFAQs(rError, formId, kBlanks, firstFAQ, fieldGiven))
            return WithContext(found, mSecondary.context);
    return nullptr;
}

// Follows the fallbacks of the content requests but only asks whether content exists. A null form
// answers 0.
uint16_t zhhFormSetInformation::HasContent(uint16_t kind, const zpString& name, zccForm* form, const char* fieldId,
                                           uint16_t level)
{
    if (form == nullptr)
        return 0;
    fieldId = FieldOrNull(fieldId);
    zctForm* formTemplate = form->GetFormTemplate();
    uint16_t answer = 0;
    zhhContentServer* primary = mPrimary.server;
    // Form help, and form FAQs at levels other than 1, are asked directly, and level 0 drops the
    // field even if one was given. All other requests need a field and may use its anchor: form
    // FAQs at level 1 for a kind-3 field ask for the field, then for its anchor.
    if (kind == khhKindForm || (kind == khhKindFormFAQ && level != 1)) {
        answer = primary != nullptr ? primary->HasContent(kind, name, formTemplate, level != 0 ? fieldId : nullptr) : 0;
        if (answer != 0)
            return answer;
    } else if (fieldId != nullptr && primary != nullptr) {
        answer = primary->HasContent(kind, name, formTemplate, fieldId);
        char anchor[8];
        if (answer == 0 && FindAnchorField(formTemplate, fieldId, anchor) != 0)
            answer = primary->HasContent(kind, name, formTemplate, anchor);
        if (answer != 0)
            return answer;
    }
    if (mSecondary.server == nullptr)
        return answer;
    zctForm* target = nullptr;
    char targetField[8];
    // A mapping error is dropped, as this method has no way to report one; the target form alone
    // decides whether to go on.
    zpError dropped(0);
    MapToReferencedFormSet(dropped, mSecondary.formSet, formTemplate, fieldId, target, targetField);
    if (target == nullptr)
        return 0;
    const char* field = FieldOrNull(targetField);
    if (kind == khhKindForm)
        return mSecondary.server->HasContent(kind, name, target, level != 0 ? field : nullptr);
    // Past this point the secondary is asked by field, so a form that maps without a field answers
    // 0 for kinds other than khhKindForm.
    if (field == nullptr)
        return 0;
    answer = mSecondary.server->HasContent(kind, name, target, field);
    char anchor[8];
    if (answer == 0 && FindAnchorField(target, field, anchor) != 0)
        answer = mSecondary.server->HasContent(kind, name, target, anchor);
    return answer;
}
