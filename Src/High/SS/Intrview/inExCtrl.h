// Controls that carry something to the dialog layer and take no input:
// external content, a help summary, an offer group and a separator.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"

// Carry values from a dialog description to code that reads them back through plain getters. Each
// control's InitFromDescription pulls its own parts out of the description, evaluating them where
// they are expressions, and then passes the same description to zinControlBase. Until that call
// has succeeded the getters may give default or partly filled values. Accept routes a visitor to
// the method for the concrete control, so a visitor needs no cast to tell them apart.
class zinExternalContentControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1442;
    static constexpr uint32_t kKind = 26;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitExternalContentControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    const zpString& GetFirstText() const { return mFirst; }
    const zpString& GetSecondText() const { return mSecond; }
    // Empty without one.
    const zpString& GetThirdText() const { return mThird; }
    // By name; the first of two equal names keeps its value.
    const std::map<std::string, std::string>& GetParameters() const { return mParameters; }

private:
    zpString mFirst, mSecond, mThird;
    std::map<std::string, std::string> mParameters;
};

// Owns the help block it shows. The block is null between construction and a successful
// InitFromDescription, so a reader that may run earlier has to test GetHelpText.
class zinHelpSummaryControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1443;
    static constexpr uint32_t kKind = 27;

    zinHelpSummaryControl();
    ~zinHelpSummaryControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitHelpSummaryControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // Empty (never null after initialisation) when the help value was plain text.
    zhbTextBlock* GetHelpText() const { return mHelp.get(); }
    const zpString& GetSummaryTitle() const { return mTitle; }
    const zpString& GetStyleName() const { return mStyle; }

private:
    // Sole owner of the block; GetHelpText lends the pointer, which ends with the control or its
    // next initialisation.
    std::unique_ptr<zhbTextBlock> mHelp;
    zpString mTitle;
    zpString mStyle;
};

// Holds just an offer number, which comes from the description or is replaced later through
// SetOfferNumber.
class zinOfferGroupControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1431;
    static constexpr uint32_t kKind = 21;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitOfferGroupControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    uint16_t GetOfferNumber() const { return mOffer; }
    // Overrides the described number; a later InitFromDescription reads the description again and
    // replaces it.
    void SetOfferNumber(uint16_t number) { mOffer = number; }

private:
    uint16_t mOffer = 0;
};

// Its number and style name are set only by InitFromDescription, as there are no setters here.
class zinSeparatorControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1447;
    static constexpr uint32_t kKind = 32;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitSeparatorControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    uint16_t GetNumber() const { return mNumber; }
    const zpString& GetStyleName() const { return mStyle; }

private:
    uint16_t mNumber = 0;
    zpString mStyle;
};
