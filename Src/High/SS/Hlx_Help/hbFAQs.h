// hbFAQs: FAQ lists, the frequently asked questions help hands out.
//
// A list holds FAQs in order, each a question and an answer as text blocks
// with an optional heading, a title and the form set whose values the texts
// show (the context, not owned, passed down to every text before it is
// used). Lists are built from the stored FAQ lists of a template, merged
// (optionally dropping FAQs whose question and answer read the same), turned
// into one text block with the line where a chosen FAQ begins, copied
// without headings, and stored as line-oriented records.
//
// The pseudo-calc evaluator builds its lists through the same constructor,
// handing in the external references and addresses it worked out; the help
// content server hands in none and the form set's compression.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zosStream;
class zhhAttCompression;
class zhhAttContentList;
class zhhAttFAQ;
class zhhAttFAQList;
class zhhAttQuestion;
class zhhExtRefList;
class zhhExtAddrList;

inline constexpr uint16_t khbFAQListID = 1257;
inline constexpr uint16_t khbFormFieldFAQListID = 1258;

// Flags of the text operations.
inline constexpr uint16_t khbFAQQuestions = 1;
inline constexpr uint16_t khbFAQAnswers = 2;
inline constexpr uint16_t khbFAQBoth = 3;

// A question or an answer: one text block and the form set it shows.
class zhbFAQText : public zpBase {
public:
    zhbFAQText() = default;
    // One run per line, style 0.
    explicit zhbFAQText(const zpString& text);
    // Takes the block over.
    explicit zhbFAQText(zhbTextBlock* block) : mBlock(block) {}
    // From a stored element; list, when given, is the content list the
    // caller loaded for it. A text that cannot be built leaves no text.
    zhbFAQText(zpError& rError, zhhAttQuestion& element, const zhhAttContentList* list, zhhExtRefList* refs,
               zhhExtAddrList* addrs, const zhhAttCompression* compression);
    ~zhbFAQText() override;

    void SetContext(zccFormSet* context) noexcept { mContext = context; }
    zccFormSet* GetContext() const noexcept { return mContext; }
    // The block with the context as its form set; null without text.
    zhbTextBlock* GetBlock();
    // A copy of GetBlock(); null without text or memory.
    zhbTextBlock* GetTextBlockCopy();
    // False when the copy failed.
    bool CopyFrom(const zhbFAQText& other);

    void Save(zpError& rError, zosStream& out) const;
    void Load(zpError& rError, zosStream& in, zccFormSet* formSet);

protected:
    std::unique_ptr<zhbTextBlock> mBlock;
    zccFormSet* mContext = nullptr;
};

class zhbQuestion : public zhbFAQText {
public:
    using zhbFAQText::zhbFAQText;
    zhbQuestion* Clone() const;
};

class zhbAnswer : public zhbFAQText {
public:
    using zhbFAQText::zhbFAQText;
    zhbAnswer* Clone() const;
};

class zhbFAQ : public zpBase {
public:
    zhbFAQ() = default;
    zhbFAQ(const zpString& question, const zpString& answer);
    // Takes both blocks over (null allowed).
    zhbFAQ(zhbTextBlock* question, zhbTextBlock* answer);
    // From a stored FAQ; list as for the texts.
    zhbFAQ(zpError& rError, zhhAttFAQ& stored, const zhhAttContentList* list, zhhExtRefList* refs,
           zhhExtAddrList* addrs, const zhhAttCompression* compression);
    ~zhbFAQ() override;

    // Context, question and answer copied; no heading. Null without memory.
    zhbFAQ* Clone() const;
    void SetContext(zccFormSet* context);
    zccFormSet* GetContext() const noexcept { return mContext; }
    const zpString& GetHeading() const noexcept { return mHeading; }
    void SetHeading(const zpString& heading) { mHeading = heading; }
    zhbQuestion* GetQuestion() const noexcept { return mQuestion.get(); }
    zhbAnswer* GetAnswer() const noexcept { return mAnswer.get(); }

    void Save(zpError& rError, zosStream& out) const;
    void Load(zpError& rError, zosStream& in, zccFormSet* formSet);

private:
    std::unique_ptr<zhbQuestion> mQuestion;
    std::unique_ptr<zhbAnswer> mAnswer;
    zccFormSet* mContext = nullptr;
    zpString mHeading;
};

class zhbFAQList : public zpBase {
public:
    zhbFAQList() = default;
    zhbFAQList(zpError& rError, const zhhAttFAQList& stored, zhhExtRefList* refs, zhhExtAddrList* addrs,
               const zhhAttCompression* compression);
    ~zhbFAQList() override;
    zhbFAQList(const zhbFAQList&) = delete;
    zhbFAQList& operator=(const zhbFAQList&) = delete;

    uint16_t GetClassID() const override { return khbFAQListID; }

    // --- virtual operations, after those of zpBase ---
    // A new block the caller owns, null on any failure; startLine is the line
    // where FAQ selected begins.
    virtual zhbTextBlock* GetTextBlock(uint16_t flags, uint16_t selected, uint16_t& startLine);
    virtual zhbTextBlock* GetTextBlock(uint16_t flags);
    // Copies of other's FAQs; the first takes heading. With skipDuplicates a
    // FAQ this list already holds (CompareFAQs) is left out.
    virtual void AddFAQs(zpError& rError, zhbFAQList& other, const zpString& heading, uint16_t skipDuplicates);
    virtual void AddFAQs(zpError& rError, zhbFAQList& other, uint16_t skipDuplicates);
    // Empties the list first; the list and its texts take formSet as their context.
    virtual void Load(zpError& rError, zosStream& in, zccFormSet* formSet);
    virtual void Save(zpError& rError, zosStream& out) const;

    // A copy without headings; null on a failure (rError 3).
    zhbFAQList* Clone(zpError& rError) const;
    void SetContext(zccFormSet* context) noexcept { mContext = context; }
    zccFormSet* GetContext() const noexcept { return mContext; }
    // FAQ n with the context passed down; null beyond the count.
    zhbFAQ* GetFAQ(uint16_t n);
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mFAQs.size()); }
    void AddFAQ(zpError& rError, const zpString& question, const zpString& answer);
    void AddFAQ(zpError& rError, zhbTextBlock* question, zhbTextBlock* answer);
    const zpString& GetTitle() const noexcept { return mTitle; }
    void SetTitle(const zpString& title) { mTitle = title; }

    // Question texts, then answers, without regard to case; a's context for both.
    static int CompareFAQs(zhbFAQ& a, zhbFAQ& b);

protected:
    void CopyInto(zpError& rError, zhbFAQList& copy) const;
    void Append(zpError& rError, std::unique_ptr<zhbFAQ> faq);

private:
    zhbTextBlock* BuildFAQBlock(zpError& rError, zhbFAQ& faq, uint16_t index, uint16_t flags);
    zhbTextBlock* BuildQuestionBlock(zpError& rError, zhbQuestion* question, uint16_t index);

    std::vector<std::unique_ptr<zhbFAQ>> mFAQs;
    zpString mTitle;
    zccFormSet* mContext = nullptr;
};

// The FAQs of a form and its fields, with the address they were asked for.
class zhbFormFieldFAQList : public zhbFAQList {
public:
    zhbFormFieldFAQList();
    zhbFormFieldFAQList(zpError& rError, const zhhAttFAQList& stored, zhhExtRefList* refs, zhhExtAddrList* addrs);

    uint16_t GetClassID() const override { return khbFormFieldFAQListID; }
    void Load(zpError& rError, zosStream& in, zccFormSet* formSet) override;
    void Save(zpError& rError, zosStream& out) const override;
    zhbFormFieldFAQList* Clone(zpError& rError) const;

    // fieldId null: no field.
    void SetAddress(const char formId[8], const char* fieldId8);
    const char* GetFormId() const noexcept { return mFormId; }
    // Null without a field.
    const char* GetFieldId() const noexcept { return mHasField ? mFieldId : nullptr; }
    // Both ids as SetAddress stored them; fieldId8 is null without a field.
    void GetAddress(const char*& formId, const char*& fieldId8) const noexcept
    {
        formId = GetFormId();
        fieldId8 = GetFieldId();
    }

private:
    char mFormId[8];
    char mFieldId[8];
    bool mHasField = false;
};

// "first - second"; the first alone when the second is empty; empty when the first is.
zpString JoinTitle(const zpString& first, const zpString& second);
