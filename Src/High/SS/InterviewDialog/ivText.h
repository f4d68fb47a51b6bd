// Formatted text of the interview object model: the runs a help text block
// turns into, and their "TextFormatter" XML element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbContnt.h"

#include <xercesc/dom/DOM.hpp>

// Declares the runs that formatted text is made of, the visitor interface that tells their kinds
// apart, and the two converters around them: help text block to runs, and runs to XML. Each run
// kind except plain text is an interface over TextRun, with an Impl class that adds the data and,
// in Accept, calls the visitor method for its kind. Runs travel as plain pointers in vectors, so
// whoever holds the vector must free them, for example with DeleteTextRuns.
class zhbTextBlock;

namespace Facade {
class zccFormSetFacade;
}

namespace Interview {

class TextRunVisitor;

// Runs are deleted through this base, hence the virtual destructor. The getters return strings by
// value, so a result stays valid after the run is gone.
class TextRun {
public:
    virtual ~TextRun();
    virtual std::string GetText() const = 0;
    virtual std::string GetFormsetId() const = 0;
    virtual int32_t GetStyle() const = 0;
    virtual bool EndsParagraph() const = 0;
    virtual void Accept(TextRunVisitor& visitor) = 0;
};

// The kinds inherit TextRun virtually so that an Impl class, which derives from a kind and from
// TextRunFields, holds a single TextRun. The getters of TextRunFields then implement those the
// kind declares; with two separate bases the kind's would stay pure and the class could not be
// created. This kind adds no members and only picks the visitor method.
class TextTableReference : public virtual TextRun {};
class TextValueReference : public virtual TextRun {};

class TextHyperUrl : public virtual TextRun {
public:
    virtual std::string GetUrl() const = 0;
};

class TextHyperString : public virtual TextRun {
public:
    virtual std::string GetScreenName() const = 0;
    // The screen lies in another form set than the dialog's.
    virtual bool IsGotoProgHelp() const = 0;
};

// An empty field id stands for help on the form as a whole.
class TextHyperToHelp : public virtual TextRun {
public:
    virtual std::string GetFormId() const = 0;
    virtual std::string GetFieldId() const = 0;
};

// All visit methods are pure, so a new one makes the compiler point at each visitor that does not
// handle it yet, such as TargetOfRun and TextFormatterToXmlVisitorImpl.
class TextRunVisitor {
public:
    virtual ~TextRunVisitor();
    virtual void VisitTableReference(TextTableReference& run) = 0;
    virtual void VisitValueReference(TextValueReference& run) = 0;
    virtual void VisitHyperToHelp(TextHyperToHelp& run) = 0;
    virtual void VisitHyperString(TextHyperString& run) = 0;
    virtual void VisitHyperUrl(TextHyperUrl& run) = 0;
    // Gets the runs of plain text only; the other kinds, though TextRuns too, go to their own
    // methods.
    virtual void VisitTextRun(TextRun& run) = 0;
};

// The fields every run kind has.
class TextRunFields : public virtual TextRun {
public:
    TextRunFields(std::string text, std::string formSetId, int32_t style, bool endsParagraph)
        : mText(std::move(text)), mFormSetId(std::move(formSetId)), mStyle(style), mEndsParagraph(endsParagraph)
    {
    }
    std::string GetText() const override { return mText; }
    std::string GetFormsetId() const override { return mFormSetId; }
    int32_t GetStyle() const override { return mStyle; }
    bool EndsParagraph() const override { return mEndsParagraph; }

private:
    // Fixed at construction, so a run can be read several times with the same result; const
    // members also rule out assigning one run to another.
    const std::string mText, mFormSetId;
    const int32_t mStyle;
    const bool mEndsParagraph;
};

// Plain text. Accept is left to the Impl classes, not given in TextRunFields, because each must
// pass itself as its own kind.
class TextRunImpl : public TextRunFields {
public:
    using TextRunFields::TextRunFields;
    void Accept(TextRunVisitor& visitor) override { visitor.VisitTextRun(*this); }
};

class TextTableReferenceImpl : public TextTableReference, public TextRunFields {
public:
    using TextRunFields::TextRunFields;
    void Accept(TextRunVisitor& visitor) override { visitor.VisitTableReference(*this); }
};

class TextValueReferenceImpl : public TextValueReference, public TextRunFields {
public:
    using TextRunFields::TextRunFields;
    void Accept(TextRunVisitor& visitor) override { visitor.VisitValueReference(*this); }
};

class TextHyperUrlImpl : public TextHyperUrl, public TextRunFields {
public:
    TextHyperUrlImpl(std::string url, std::string text, std::string formSetId, int32_t style, bool endsParagraph)
        : TextRunFields(std::move(text), std::move(formSetId), style, endsParagraph), mUrl(std::move(url))
    {
    }
    std::string GetUrl() const override { return mUrl; }
    void Accept(TextRunVisitor& visitor) override { visitor.VisitHyperUrl(*this); }

private:
    const std::string mUrl;
};

class TextHyperStringImpl : public TextHyperString, public TextRunFields {
public:
    TextHyperStringImpl(std::string screenName, std::string text, std::string formSetId, int32_t style,
                        bool endsParagraph, bool gotoProgHelp)
        : TextRunFields(std::move(text), std::move(formSetId), style, endsParagraph),
          mScreen(std::move(screenName)), mGoto(gotoProgHelp)
    {
    }
    std::string GetScreenName() const override { return mScreen; }
    bool IsGotoProgHelp() const override { return mGoto; }
    void Accept(TextRunVisitor& visitor) override { visitor.VisitHyperString(*this); }

private:
    const std::string mScreen;
    const bool mGoto;
};

class TextHyperToHelpImpl : public TextHyperToHelp, public TextRunFields {
public:
    // Four strings follow one another, and the order differs between the classes: here the form
    // set id leads, in TextHyperUrlImpl the address does. The compiler does not notice swapped
    // arguments.
    TextHyperToHelpImpl(std::string formSetId, std::string formId, std::string fieldId, std::string text,
                        int32_t style, bool endsParagraph)
        : TextRunFields(std::move(text), std::move(formSetId), style, endsParagraph), mForm(std::move(formId)),
          mField(std::move(fieldId))
    {
    }
    std::string GetFormId() const override { return mForm; }
    std::string GetFieldId() const override { return mField; }
    void Accept(TextRunVisitor& visitor) override { visitor.VisitHyperToHelp(*this); }

private:
    const std::string mForm, mField;
};

// Deletes the runs and empties the vector.
void DeleteTextRuns(std::vector<TextRun*>& runs);
// Appends the block's runs; nothing without a block or a form set.
void FormatTextBlock(zhbTextBlock* block, Facade::zccFormSetFacade* formSet, std::vector<TextRun*>& runs);

class TextBlockToTextFormatterVisitor : public zhbContentUnitVisitor {
public:
    // Appends the block's runs (none for a null block); formSet is the dialog's and must not be null.
    virtual void Convert(zhbTextBlock* pBlock, Facade::zccFormSetFacade* pFormSet, std::vector<TextRun*>* pRuns) = 0;
};

// Made on the caller's stack for one conversion; errors of the help units are dropped.
class TextBlockToTextFormatterVisitorImpl : public TextBlockToTextFormatterVisitor {
public:
    // Must run before any Visit that makes a run: it sets mRuns, through which they append without
    // a null test.
    void Convert(zhbTextBlock* pBlock, Facade::zccFormSetFacade* pFormSet, std::vector<TextRun*>* pRuns) override;

    // Units with an empty body here leave no run behind.
    void Visit(zhbQuestionContent&) override {}
    void Visit(zhbDataSourceRef&) override {}
    void Visit(zhbGotoLine&) override {}
    void Visit(zhbAddressContent&) override {}
    void Visit(zhbTableReference& unit) override;
    void Visit(zhbValueReference& unit) override;
    void Visit(zhbHyperToHelp& unit) override;
    void Visit(zhbHyperTo& unit) override;
    void Visit(zhbStringContent& unit) override;
    void Visit(zhbHyperToUrl& unit) override;

private:
    // Borrowed from the caller of Convert, like mFormSet; neither is freed here.
    std::vector<TextRun*>* mRuns = nullptr;
    std::string mFormSetId;
    Facade::zccFormSetFacade* mFormSet = nullptr;
    // Paragraph end of the unit being visited, set anew for each unit.
    bool mEndsParagraph = false;
};

class TextFormatterToXmlVisitor : public TextRunVisitor {
public:
    // The filled "TextFormatter" element, not yet attached.
    virtual xercesc::DOMElement* WriteFormattedText(const std::vector<TextRun*>& rRuns,
                                                    const std::string& rComputedId) = 0;
};

class TextFormatterToXmlVisitorImpl : public TextFormatterToXmlVisitor {
public:
    // Creates the unattached "TextFormatter" element in document.
    explicit TextFormatterToXmlVisitorImpl(xercesc::DOMDocument* document);
    xercesc::DOMElement* WriteFormattedText(const std::vector<TextRun*>& rRuns,
                                            const std::string& rComputedId) override;
    void VisitTableReference(TextTableReference& run) override;
    void VisitValueReference(TextValueReference& run) override;
    void VisitHyperToHelp(TextHyperToHelp& run) override;
    void VisitHyperString(TextHyperString& run) override;
    void VisitHyperUrl(TextHyperUrl& run) override;
    void VisitTextRun(TextRun& run) override;

private:
    xercesc::DOMElement* Plain(const char* name, TextRun& run);

    xercesc::DOMDocument* mDocument;
    // Belongs to mDocument. Whoever gets it from WriteFormattedText must append it, or it stays
    // unattached until the document is released.
    xercesc::DOMElement* mFormatter;
};

// --- writer support ---
std::string BoolText(bool value);
std::string IntText(int32_t value);
// Appends <name>text</name> to parent and answers it.
xercesc::DOMElement* AppendTextElement(xercesc::DOMElement* parent, const char* name, const std::string& text);
xercesc::DOMElement* AppendTextElement(xercesc::DOMElement* parent, const char* name, int32_t value);
// Has its own name because a bool passed to AppendTextElement would pick the int32_t overload and
// be written as 1 or 0.
xercesc::DOMElement* AppendBoolElement(xercesc::DOMElement* parent, const char* name, bool value);

}  // namespace Interview
