// zhhFormSetInformation: the help of one form set behind one interface.
//
// It binds the form set's own content server (primary) and, when the form
// set refers to another one, that form set's server (secondary), both taken
// from the registry with a reference count, and answers every request from
// the primary first, then falls back: to the anchor field of a continuation
// field, to the form's general help when a field's part is missing, and to
// the corresponding form and field of the referenced form set (through the
// form's field alias map, only for forms that map into it).
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/Hlx_Help/hhMenu.h"

class zccForm;
class zccFormSet;
class zctForm;
class zctFormSet;
class zhbFormFieldFAQList;
class zhhContentServer;
class zhhFormSetCache;

class zhhFormSetInformation : public zhhInformation {
public:
    // 530 for a null form set or template.
    zhhFormSetInformation(zpError& rError, zccFormSet* formSet, zhhFormSetCache* registry);
    zhhFormSetInformation(zpError& rError, zctFormSet* formSet, zhhFormSetCache* registry);
    ~zhhFormSetInformation() override;
    zhhFormSetInformation(const zhhFormSetInformation&) = delete;
    zhhFormSetInformation& operator=(const zhhFormSetInformation&) = delete;

    void GetMenu(zpError& rError, zhhMenu& menu) override;
    void GetTopicList(zpError& rError, zhhTopicList& topics) override;
    void GetTopicContent(zpError& rError, const zpString& name, zhbTextBlock& block, uint16_t& startLine) override;
    zhbFAQList* GetFAQByName(zpError& rError, const zpString& name) override;
    zhbFAQList* GetFormFAQs(zpError& rError, const char* formId, const char* fieldId) override;

    // --- virtual operations of its own ---
    // Only the primary set; a field its form help lacks falls back to the whole form's.
    virtual void GetContentByFormID(zpError& rError, uint16_t kind, const zpString& name, const char* formId,
                                    const char* fieldId, zhbTextBlock& block, uint16_t& startLine);
    virtual void GetContentByForm(zpError& rError, uint16_t kind, const zpString& name, zccForm* form,
                                  const char* fieldId, zhbTextBlock& block, uint16_t& startLine);
    virtual zhbFAQList* GetFAQsForForms(zpError& rError, const std::vector<const char*>& formIds,
                                        const std::vector<const char*>& fieldIds);
    virtual zhbFormFieldFAQList* GetFieldFAQs(zpError& rError, const char* formId, const char* fieldId,
                                              uint16_t* firstFAQ, uint16_t fieldGiven);

    // Level 0 asks at form level, 1 at field level; never an error.
    uint16_t HasContent(uint16_t kind, const zpString& name, zccForm* form, const char* fieldId, uint16_t level);
    zccFormSet* GetContext() const noexcept { return mPrimary.context; }
    void GetFormSetID(zpString& out) const;
    void ReleaseCompression(zpError& rError);

    zhhContentServer* GetPrimaryServer() const noexcept { return mPrimary.server; }
    zhhContentServer* GetSecondaryServer() const noexcept { return mSecondary.server; }

    // The nearest earlier field of kind 1 or 2 of a kind-3 field; 0 when none.
    static uint16_t FindAnchorField(zctForm* form, const char* fieldId, char anchorId[8]);
    // The form and field of the referenced set a form of flag bit 12 maps to.
    static void MapToReferencedFormSet(zpError& rError, zctFormSet* secondary, zctForm* form, const char* fieldId,
                                       zctForm*& targetForm, char targetFieldId[8]);

private:
    struct Binding {
        zccFormSet* context = nullptr;
        zctFormSet* formSet = nullptr;
        zhhContentServer* server = nullptr;
    };
    void Bind(zpError& rError, zccFormSet* context, zctFormSet* formSet, zccFormSet* referencedContext);
    void SetBindings(zpError& rError, zccFormSet* contextA, zccFormSet* contextB, zctFormSet* formSetA,
                     zctFormSet* formSetB);
    zctForm* FindForm(zctFormSet* formSet, const char* formId) const;

    zhhFormSetCache* mRegistry;
    Binding mPrimary;
    Binding mSecondary;
};
