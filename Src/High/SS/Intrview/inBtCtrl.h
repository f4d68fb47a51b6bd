// The buttons of an interview dialog: pushing one answers the dialog with its
// answer text or, without one, its title. A key written in angle brackets in
// the title names well-known buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inCtrlBs.h"

class zinButtonControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1421;
    static constexpr uint32_t kKind = 9;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitButtonControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    uint16_t GetButtonType() const override { return mType; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // Hands the answer to the process control.
    virtual zpError Pushed();

    // Not owned; values may be null (the name's index answers then).
    void SetKeyTables(const std::vector<zpString>* names, const std::vector<uint32_t>* values)
    {
        mNames = names;
        mValues = values;
    }
    // The value of the first name equal to the key, ignoring case; 0 without a match.
    uint32_t LookUpKey() const;
    using zinControlBase::GetTitle;
    const zpString& GetTitle() const { return mTitle; }
    const zpString& GetAnswerText() const { return mAnswer; }
    const zpString& GetKey() const { return mKey; }
    void SetTitle(const zpString& title) { mTitle.Assign(title); }
    void SetButtonType(uint16_t type) { mType = type; }
    // The key between angle brackets of the title.
    void ExtractKey(zpError& rError);

private:

    zpString mTitle;
    zpString mAnswer;
    uint16_t mType = 0;
    zpString mKey;
    const std::vector<zpString>* mNames = nullptr;
    const std::vector<uint32_t>* mValues = nullptr;
};

class zinGraphicButtonControl : public zinButtonControl {
public:
    static constexpr uint16_t kClassID = 1423;
    static constexpr uint32_t kKind = 12;

    uint16_t GetClassID() const override { return kClassID; }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    const zpString& GetFirstGraphic() const { return mFirst; }
    // Lower-case letters and digits only.
    const zpString& GetGraphicName() const { return mGraphic; }

private:
    zpString mFirst;
    zpString mGraphic;
};

class zccForm;
class zccFormAddress;

// Prints the forms a print button lists; the forms are not owned.
class zinPrintHandler {
public:
    virtual ~zinPrintHandler() = default;
    virtual zpError Print(zpError& rError, const std::vector<zccForm*>& forms) = 0;
};

class zinPrintButtonControl : public zinButtonControl {
public:
    static constexpr uint16_t kClassID = 1422;
    static constexpr uint32_t kKind = 10;

    zinPrintButtonControl();
    ~zinPrintButtonControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // Answers first, then prints: 103 without a handler, 1114 for a temporary form that went away.
    zpError Pushed() override;

    // Not owned.
    void SetPrintHandler(zinPrintHandler* handler) { mHandler = handler; }
    const std::vector<std::unique_ptr<zccFormAddress>>& GetFormsToPrint() const { return mForms; }
    // Set when a listed form does not exist yet and is a temporary form of type 1.
    uint16_t GetTemporaryFormFlag() const { return mTemporary; }

private:
    std::vector<std::unique_ptr<zccFormAddress>> mForms;
    zinPrintHandler* mHandler = nullptr;
    uint16_t mTemporary = 0;
};
