// zhhContentServer: the index over one form-set template's help.
//
// The server knows which help subfile holds the help of a form, a field, a
// named topic, the FAQs of a form and a named FAQ list (the name and form-id
// maps); on request it loads that one attribute, expands and parses the
// stored text and appends it to the caller's text block, or hands out a new
// FAQ list the caller deletes. The maps are built once from the subfiles (or
// read back from the help cache file) and then only read; the compression
// comes and goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hhFormMp.h"
#include "Src/High/SS/Hlx_Help/hhNameMp.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;
class zctForm;
class zctFormSet;
class zosStream;
class zhbTextBlock;
class zhbFAQList;
class zhbFormFieldFAQList;
class zhhAttCompression;
class zhhAttContent;

class zhhContentServer : public zpBase {
public:
    zhhContentServer(zpError& rError, zctFormSet* formSet);
    ~zhhContentServer() override;
    zhhContentServer(const zhhContentServer&) = delete;
    zhhContentServer& operator=(const zhhContentServer&) = delete;

    // --- virtual operations, after those of zpBase ---
    // Form ids and field ids are 8 blank-padded characters; a field id may be
    // null. startLine gets the block's line where the asked part begins.
    virtual void GetContentByFormID(zpError& rError, uint16_t kind, const zpString& name, const char* formId,
                                    const char* fieldId, zhbTextBlock& block, uint16_t& startLine);
    virtual void GetContentByTemplate(zpError& rError, uint16_t kind, const zpString& name, zctForm* form,
                                      const char* fieldId, zhbTextBlock& block, uint16_t& startLine);
    // References stay live and the block is bound to the form.
    virtual void GetContentByForm(zpError& rError, uint16_t kind, const zpString& name, zccForm* form,
                                  const char* fieldId, zhbTextBlock& block, uint16_t& startLine);
    // A named topic, or a named FAQ list as text; bind binds the block to formSet.
    virtual void GetTopicContent(zpError& rError, const zpString& name, zccFormSet* formSet, zhbTextBlock& block,
                                 uint16_t& startLine, uint16_t bind);

    // Whether help of the kind exists, without building it; never an error.
    uint16_t HasContent(uint16_t kind, const zpString& name, zctForm* form, const char* fieldId);
    uint16_t HasContent(uint16_t kind, const zpString& name, zccForm* form, const char* fieldId);

    zhbFAQList* GetFAQByName(zpError& rError, const zpString& name);
    zhbFAQList* GetFormFAQs(zpError& rError, const char* formId, const char* fieldId);
    // Pairs of form id and field id (or null); merged without repeats.
    zhbFAQList* GetFAQsForForms(zpError& rError, zccFormSet* context, const std::vector<const char*>& formIds,
                                const std::vector<const char*>& fieldIds);
    zhbFormFieldFAQList* GetFieldFAQs(zpError& rError, const char* formId, const char* fieldId, uint16_t* firstFAQ,
                                      uint16_t fieldGiven);

    // --- building and the cache ---
    void LoadSubfile(zpError& rError, zctFormSet* formSet, uint16_t subfile);
    void Finish(zpError& rError);
    void WriteToCache(zpError& rError, zosStream& out) const;
    void ReadFromCache(zpError& rError, zosStream& in, zctFormSet* formSet);
    void EnsureCompression(zpError& rError);
    void ReleaseCompression(zpError& rError);

    zctFormSet* GetFormSet() const noexcept { return mFormSet; }
    zhhAttCompression* GetCompression() const noexcept { return mCompression.get(); }
    void SetFormSet(zctFormSet* formSet) noexcept { mFormSet = formSet; }
    void SetFormSet(zpError& rError, zctFormSet* formSet);
    const zhhNameContentMap& GetNameMap() const noexcept { return mNames; }
    const zhhFormIDContentMap& GetFormMap() const noexcept { return mForms; }

    // Leave the compression to first use when a server is read from its cache.
    static uint16_t SetDeferCompression(uint16_t on) noexcept;

private:
    std::unique_ptr<zhhAttContent> FindContent(zpError& rError, uint16_t& startLine, uint16_t kind,
                                                     const zpString& name, const char* formId, const char* fieldId);
    // The topic's element, found by name again; 11312 when the name is not a topic.
    std::unique_ptr<zhhAttContent> GetTopicByName(zpError& rError, const zpString& name);
    std::unique_ptr<zhhAttContent> ReadTopic(zpError& rError, uint16_t subfile, uint16_t listId,
                                                   uint16_t element);
    void SetBlockId(zhbTextBlock& block) const;

    zctFormSet* mFormSet;
    std::unique_ptr<zhhAttCompression> mCompression;
    zhhNameContentMap mNames;
    zhhFormIDContentMap mForms;
    uint16_t mNoCompression = 0;
};
