// The buttons that carry more than an answer: the generic button, whose text
// of key=value pairs the dialog layer reads to decide what it does; the
// product-download button, a generic button of its own kind; and the
// call-topic button, which on a topic stage makes the stage call its topic.
#pragma once

#include <cstdint>

#include "Src/High/SS/Intrview/inBtCtrl.h"

class zinInterviewItem;

class zinGenericButtonControl : public zinButtonControl {
public:
    static constexpr uint16_t kClassID = 1441;
    static constexpr uint32_t kKind = 25;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitGenericButtonControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // The first pair whose key matches, ignoring case; out is emptied first.
    bool GetParameter(const char* key, zpString& out) const;
    // Code 4 without a process control.
    void SetStatusMessage(zpError& rError, const zpString& text);

protected:
    const zpString& GetParameterText() const { return mParameters; }

private:
    zpString mParameters;
};

class zinProductDownloadControl : public zinGenericButtonControl {
public:
    static constexpr uint16_t kClassID = 1436;
    static constexpr uint32_t kKind = 11;

    uint16_t GetClassID() const override { return kClassID; }
    uint32_t GetControlKind() const override { return kKind; }
    // The whole parameter text; nothing is downloaded here.
    void GetParameters(zpString& out) const { out.Assign(GetParameterText()); }
};

class zinCallTopicButtonControl : public zinButtonControl {
public:
    static constexpr uint16_t kClassID = 1456;
    static constexpr uint32_t kKind = 38;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitCallTopicButtonControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // Answers first; then, on a topic stage, the stage calls the target from the current item.
    zpError Pushed() override;
    // Not owned; null when the topic could not be resolved.
    zinInterviewItem* GetTargetTopic() const { return mTarget; }

private:
    zinInterviewItem* mTarget = nullptr;
};
