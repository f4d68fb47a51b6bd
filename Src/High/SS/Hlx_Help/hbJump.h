// hbJump: the jump phrases of laid-out help text, the clickable runs of
// consecutive text elements that one hyperlink, web link, help link, FAQ
// question or goto-line row became, with what a click on them reaches. The
// layout makes and owns them; the help view acts on them by class id.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pString.h"

class zhbViewerBase;

enum : uint16_t {
    khbJumpPhraseID = 1265,
    khbGotoPhraseID = 1266,
    khbHyperPhraseID = 1267,
    khbFAQPhraseID = 1268,
    khbHyperToHelpPhraseID = 1269,
    khbHyperToUrlPhraseID = 1270,
};

class zhbJumpPhrase : public zpBase {
public:
    static constexpr uint16_t kNoElement = 65535;

    explicit zhbJumpPhrase(zhbViewerBase* owner) : mOwner(owner) {}
    uint16_t GetClassID() const override { return khbJumpPhraseID; }

    zhbViewerBase* GetOwner() const noexcept { return mOwner; }
    uint16_t GetFirstElement() const noexcept { return mFirst; }
    uint16_t GetElementCount() const noexcept { return mCount; }
    void SetFirstElement(uint16_t index) noexcept { mFirst = index; }
    // The phrase now covers up to index (nothing while no first element is set).
    void ExtendTo(uint16_t index) noexcept;
    // (first, first, count): a visible-element cursor over the phrase.
    void GetElementRange(uint16_t range[3]) const noexcept;

private:
    zhbViewerBase* mOwner;
    uint16_t mFirst = kNoElement;
    uint16_t mCount = 1;
};

// One row of a goto line: the field it leads to.
class zhbGotoPhrase : public zhbJumpPhrase {
public:
    zhbGotoPhrase(zhbViewerBase* owner, const zccFormFieldAddress& target) : zhbJumpPhrase(owner), mTarget(target) {}
    uint16_t GetClassID() const override { return khbGotoPhraseID; }
    void GetTarget(zccFormFieldAddress& out) const { out = mTarget; }

private:
    zccFormFieldAddress mTarget;
};

// Named help content of a form set.
class zhbHyperPhrase : public zhbJumpPhrase {
public:
    zhbHyperPhrase(zhbViewerBase* owner, const zpString& targetName, const zpString& targetFormSetName)
        : zhbJumpPhrase(owner), mName(targetName), mContext(targetFormSetName)
    {
    }
    uint16_t GetClassID() const override { return khbHyperPhraseID; }
    void GetName(zpString& out) const { out = mName; }
    // The target form-set name.
    void GetContext(zpString& out) const { out = mContext; }

private:
    zpString mName;
    zpString mContext;
};

// A question of the FAQ list shown.
class zhbFAQPhrase : public zhbJumpPhrase {
public:
    zhbFAQPhrase(zhbViewerBase* owner, uint16_t questionNumber) : zhbJumpPhrase(owner), mQuestion(questionNumber) {}
    uint16_t GetClassID() const override { return khbFAQPhraseID; }
    uint16_t GetQuestionNumber() const noexcept { return mQuestion; }

private:
    uint16_t mQuestion;
};

// The help of a form and, when the field id is not blank, a field of it.
class zhbHyperToHelpPhrase : public zhbJumpPhrase {
public:
    // Each id is its eight characters; null is eight blanks.
    zhbHyperToHelpPhrase(zhbViewerBase* owner, const char* formId, const char* fieldId);
    uint16_t GetClassID() const override { return khbHyperToHelpPhraseID; }
    // Copies eight characters into each (no terminator).
    void GetTarget(char formId[8], char fieldId[8]) const;

private:
    char mForm[8];
    char mField[8];
};

// A web address.
class zhbHyperToUrlPhrase : public zhbJumpPhrase {
public:
    zhbHyperToUrlPhrase(zhbViewerBase* owner, const zpString& address) : zhbJumpPhrase(owner), mUrl(address) {}
    uint16_t GetClassID() const override { return khbHyperToUrlPhraseID; }
    void GetUrl(zpString& out) const { out = mUrl; }

private:
    zpString mUrl;
};
