// hbHyper: help units the reader can follow: a link to named help content,
// to a web address, to the help of a form or field, and a question link of a
// FAQ list. They hold the target only; the help views act on a click.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

// A link to help content known by name, in the help of a named form set.
class zhbHyperTo : public zhbStringContent {
public:
    zhbHyperTo() = default;
    zhbHyperTo(const zhbHyperTo& other) = default;

    uint16_t GetClassID() const override { return khbHyperToID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    void GetTargetName(zpError& rError, zpString& name) const;
    void SetTargetName(zpError& rError, const zpString& name);
    void GetTargetFormSet(zpError& rError, zpString& name) const;
    void SetTargetFormSet(zpError& rError, const zpString& name);
    const zpString& GetTargetFormSet() const noexcept { return mTargetFormSet; }

private:
    zpString mTargetName;
    zpString mTargetFormSet;
};

// A link to a web address, handed to a browser unchanged.
class zhbHyperToUrl : public zhbStringContent {
public:
    zhbHyperToUrl() = default;
    zhbHyperToUrl(const zhbHyperToUrl& other) = default;

    uint16_t GetClassID() const override { return khbHyperToUrlID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    void GetUrl(zpError& rError, zpString& url) const;
    void SetUrl(zpError& rError, const zpString& url);

private:
    zpString mUrl;
};

// A link to the help of a form of the current form set and, optionally, a field of it.
class zhbHyperToHelp : public zhbTextRun {
public:
    zhbHyperToHelp() = default;
    zhbHyperToHelp(const zhbHyperToHelp& other);

    uint16_t GetClassID() const override { return khbHyperToHelpID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    // The form id, and a new copy of the field id owned by the caller (null
    // when the link names none; error 3 when it cannot be made).
    void GetTarget(zpError& rError, zctFormID& form, zctFormID*& field) const;
    // A null field keeps the field id held.
    void SetTarget(zpError& rError, const zctFormID& form, const zctFormID* field);

private:
    zctFormID mForm;
    std::unique_ptr<zctFormID> mField;
};

// A question of the FAQ list shown, by its position.
class zhbQuestionContent : public zhbTextRun {
public:
    zhbQuestionContent() = default;
    explicit zhbQuestionContent(uint16_t question) : mQuestion(question) {}
    zhbQuestionContent(const zhbTextRun& run, uint16_t question) : zhbTextRun(run), mQuestion(question) {}
    zhbQuestionContent(const zhbQuestionContent& other) = default;

    uint16_t GetClassID() const override { return khbQuestionContentID; }
    void Accept(zhbContentUnitVisitor& visitor) override;
    zhbContentUnit* Clone() const override;
    zpError Store(zpError& rError, zosStream& out) const override;
    zpError Load(zpError& rError, zosStream& in) override;

    uint16_t GetQuestion() const noexcept { return mQuestion; }
    void SetQuestion(uint16_t question) noexcept { mQuestion = question; }

private:
    uint16_t mQuestion = 0;
};
