// The controls that show something and edit nothing: a picture, a movie, a
// help topic or empty room. What they show is evaluated once, when the dialog
// is built.
#pragma once

#include <memory>

#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"

class zinGraphicControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1428;
    static constexpr uint32_t kKind = 7;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitGraphicControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // A built-in graphic by number: the name goes.
    void SetGraphicId(uint16_t number);
    // 0 while the graphic is named.
    uint16_t GetGraphicId() const { return mByName ? 0 : mNumber; }
    // Empty when the graphic is chosen by number.
    void GetGraphicName(zpString& out) const;
    uint32_t GetByNameFlag() const { return mByName; }

private:
    uint16_t mNumber = 0;
    uint32_t mByName = 1;
    zpString mName;
};

// A control whose whole content is one text of its description.
class zinNamedContentControl : public zinControlBase {
public:
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

protected:
    const zpString& Content() const { return mContent; }

private:
    zpString mContent;
};

class zinMovieControl : public zinNamedContentControl {
public:
    static constexpr uint16_t kClassID = 1412;
    static constexpr uint32_t kKind = 4;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitMovieControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    const zpString& GetMovieName() const { return Content(); }
};

class zinHelpControl : public zinNamedContentControl {
public:
    static constexpr uint16_t kClassID = 1437;
    static constexpr uint32_t kKind = 5;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitHelpControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    const zpString& GetHelpTopic() const { return Content(); }
};

class zinSpacerControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1429;
    static constexpr uint32_t kKind = 8;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitSpacerControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
};

class zpcAttValue;

// The value evaluated as a formatted text bound to the evaluator's form set; a
// plain result becomes a one-run block when plainToBlock, else an empty block.
// No memory for the block is code 3 with the given source (the control's).
zhbTextBlock* zinEvaluateTextBlock(zpError& rError, const zpcAttValue& value, zpcExpnEvaluator& evaluator,
                                   bool plainToBlock, const char* source = nullptr, uint32_t line = 0);

// Formatted text; a plain value becomes a one-run block.
class zinTextControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1413;
    static constexpr uint32_t kKind = 3;

    zinTextControl();
    ~zinTextControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitTextControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    zhbTextBlock* GetTextBlock() const { return mBlock.get(); }
    // Takes the block over.
    void SetTextBlock(zhbTextBlock* block) { mBlock.reset(block); }
    // A new block of copies of block's units restyled for a bullet list; block is deleted. Null on error.
    static zhbTextBlock* MakeBulletText(zpError& rError, zhbTextBlock* block);

private:
    std::unique_ptr<zhbTextBlock> mBlock;
};
