// FAQs of a help subfile: attribute 8010 ties a FAQ list to a group of forms
// and one to each group of their fields; the list, FAQ, question and answer
// elements read the stored lists in place. A question or answer holds its
// text inline or names an element of a content list of the same subfile.
//
// Binding walks the whole element against the bytes left in the block: an
// element that does not fit reports kAttElemUnreadable as its size and
// offers nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/Help/hhFmSpec.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"

inline constexpr uint16_t khhFormFAQsAttribute = 8010;

class zhhAttQuestion : public zctAttVarElemBase {
public:
    zhhAttQuestion();
    ~zhhAttQuestion() override;
    uint16_t GetClassID() const override { return 1296; }
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool Fits() const { return mSize != kAttElemUnreadable; }

    // The text, expanded with compression (null: as stored) and parsed; null
    // without one (also for a list id below 8100). The element keeps it.
    zhhAttContent* GetContent(zpError& rError, const zhhAttCompression* compression);
    // The same from a list the caller loaded (null or unloaded: nothing read).
    zhhAttContent* GetContentFrom(zpError& rError, const zhhAttContentList* list,
                                  const zhhAttCompression* compression);
    zpError ReleaseContentList();

    uint16_t IsInline() const { return mInline; }
    uint16_t GetContentListId() const { return mListId; }
    uint16_t GetElementIndex() const { return mElement; }
    void SetFormSet(zctFormSet* formSet) { mFormSet = formSet; }
    void SetSubfileIndex(uint16_t subfile) { mSubfile = subfile; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    uint16_t GetSubfileIndex() const { return mSubfile; }

private:
    void Prepare(zpError& rError, const zhhAttCompression* compression);

    std::unique_ptr<zhhAttContent> mContent;
    std::unique_ptr<zhhAttContentList> mList;
    zctFormSet* mFormSet = nullptr;
    uint16_t mInline = 0;
    uint16_t mListId = 0;
    uint16_t mElement = 0;
    uint16_t mSubfile = 0;
    uint32_t mSize = kAttElemUnreadable;
};

class zhhAttAnswer : public zhhAttQuestion {
public:
    uint16_t GetClassID() const override { return 1297; }
};

class zhhAttFAQ : public zctAttVarElemBase {
public:
    uint16_t GetClassID() const override { return 1298; }
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool Fits() const { return mSize != kAttElemUnreadable; }
    // Null when the FAQ has none.
    zhhAttQuestion* GetQuestion() const { return mQuestion.get(); }
    zhhAttAnswer* GetAnswer() const { return mAnswer.get(); }
    void SetFormSet(zctFormSet* formSet);
    void SetSubfileIndex(uint16_t subfile);

private:
    std::unique_ptr<zhhAttQuestion> mQuestion;
    std::unique_ptr<zhhAttAnswer> mAnswer;
    zctFormSet* mFormSet = nullptr;
    uint16_t mSubfile = 0;
    uint32_t mSize = kAttElemUnreadable;
};

class zhhAttFAQList : public zctAttVarElemBase {
public:
    uint16_t GetClassID() const override { return 1299; }
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool Fits() const { return mSize != kAttElemUnreadable; }

    uint16_t GetCount() const { return static_cast<uint16_t>(mFAQs.size()); }
    // Binds faq to FAQ n; 5 beyond the count.
    void GetFAQ(zpError& rError, uint16_t n, zhhAttFAQ& faq) const;
    const std::string& GetHeading() const { return mHeading; }
    void SetHeading(const std::string& heading) { mHeading = heading; }
    const std::string& GetTitle() const { return mTitle; }
    void SetTitle(const std::string& title) { mTitle = title; }
    zctFormSet* GetFormSet() const { return mFormSet; }
    void SetFormSet(zctFormSet* formSet) { mFormSet = formSet; }
    void SetSubfileIndex(uint16_t subfile) { mSubfile = subfile; }
    uint16_t GetSubfileIndex() const { return mSubfile; }

    // What the questions and answers (as stored) refer to, in FAQ order.
    void CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const;
    void CollectExternalReferences(zpError& rError, std::vector<zhhExternalKey>& keys) const;

private:
    template <class Collect>
    void CollectFromTexts(zpError& rError, Collect collect) const;

    const uint8_t* mData = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> mFAQs;  // offset, bytes left
    std::string mHeading;
    std::string mTitle;
    zctFormSet* mFormSet = nullptr;
    uint16_t mSubfile = 0;
    uint32_t mSize = kAttElemUnreadable;
};

using zhhFAQLists = std::vector<std::unique_ptr<zhhAttFAQList>>;

class zhhAttFormFAQs : public zctAttBase {
public:
    zhhAttFormFAQs(zctFormSet* formSet, uint16_t subfile);
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand instead of the template's.
    void Bind(const uint8_t* data, uint32_t size);

    // The form's list, then every field group's in stored order, with start
    // the number of FAQs before the asked field's group; with fieldGiven only
    // that group's list. 11312 when there is no such help, 11315 for a damaged block.
    void CollectFAQLists(zpError& rError, const std::string& formId, const std::string* fieldId,
                         uint16_t fieldGiven, zhhFAQLists& lists, std::vector<zhhIDList>& fieldIds,
                         uint16_t& start) const;
    // The form's list (no field) or the field's group list; null without one.
    std::unique_ptr<zhhAttFAQList> GetFAQList(zpError& rError, const std::string& formId,
                                              const std::string* fieldId) const;
    uint16_t HasFAQs(const std::string& formId, const std::string* fieldId) const;
    zpError ListForms(zhhIDList& forms) const;

private:
    std::unique_ptr<zhhAttFAQList> ReadList(zpError& rError, zhhCursor& c) const;

    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
};
