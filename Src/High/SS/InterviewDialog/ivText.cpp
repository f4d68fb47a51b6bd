// Help text blocks made into text runs, and the runs written as the "TextFormatter" element.

#include "Src/High/SS/InterviewDialog/ivText.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Src/High/SS/InterviewDialog/ivForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"

namespace Interview {

// Converts the content units of a help text block to text runs and writes such runs as a
// "TextFormatter" XML element. Both halves are visitors: Convert sends each unit to a Visit
// overload, which appends one run for the kinds handled here, and WriteFormattedText sends each
// run to a method that appends one child element. The two meet only in the vector of TextRun
// pointers, whose runs belong to the caller until DeleteTextRuns frees them. The AppendTextElement
// functions also serve the dialog's own XML writer.
TextRun::~TextRun() = default;
TextRunVisitor::~TextRunVisitor() = default;

void DeleteTextRuns(std::vector<TextRun*>& runs)
{
    // Emptying the vector afterwards leaves no dangling pointers, so a second call finds nothing
    // to delete.
    for (TextRun* run : runs)
        delete run;
    runs.clear();
}

// --- from a text block ---

void FormatTextBlock(zhbTextBlock* block, Facade::zccFormSetFacade* formSet, std::vector<TextRun*>& runs)
{
    // The visitor is a temporary that ends with this statement, which is long enough: the runs
    // hold copies of their texts and nothing of the visitor.
    if (block != nullptr && formSet != nullptr)
        TextBlockToTextFormatterVisitorImpl().Convert(block, formSet, &runs);
}

void TextBlockToTextFormatterVisitorImpl::Convert(zhbTextBlock* pBlock, Facade::zccFormSetFacade* pFormSet,
                                                  std::vector<TextRun*>* pRuns)
{
    mRuns = pRuns;
    mFormSet = pFormSet;
    // An id left from an earlier conversion must not reach the new runs when this form set gives
    // none.
    mFormSetId.clear();
    if (pFormSet != nullptr) {
        if (const zpString* id = pFormSet->GetFormSetID())
            mFormSetId = id->GetText();
    }
    if (pBlock == nullptr || pRuns == nullptr)
        return;
    for (uint16_t i = 0; i < pBlock->GetContentUnitCount(); ++i) {
        zhbContentUnit* unit = pBlock->GetContentUnit(i);
        if (unit == nullptr)
            continue;
        // Set before Accept, since the Visit methods copy it into the run they make.
        mEndsParagraph = unit->GetLineEnd() != 0;
        unit->Accept(*this);
    }
}

void TextBlockToTextFormatterVisitorImpl::Visit(zhbStringContent& unit)
{
    mRuns->push_back(new TextRunImpl(unit.GetText().GetText(), mFormSetId, int32_t(unit.GetStyle()), mEndsParagraph));
}

void TextBlockToTextFormatterVisitorImpl::Visit(zhbHyperTo& unit)
{
    zpError e(0);
    zpString screen, formSet;
    unit.GetTargetName(e, screen);
    zpError e2(0);
    unit.GetTargetFormSet(e2, formSet);
    const std::string target = formSet.GetText();
    // The run carries the target's form set, not the dialog's, and the last argument compares the
    // two: with the dialog in "F1", a link into "F1" gives false and one into "F2" gives true.
    mRuns->push_back(new TextHyperStringImpl(screen.GetText(), unit.GetText().GetText(), target,
                                             int32_t(unit.GetStyle()), mEndsParagraph, target != mFormSetId));
}

void TextBlockToTextFormatterVisitorImpl::Visit(zhbHyperToHelp& unit)
{
    zpError e(0);
    zctFormID form;
    zctFormID* field = nullptr;
    unit.GetTarget(e, form, field);
    // The field id comes back as an object the caller must delete; null means the link is to the
    // form as a whole and becomes an empty field id.
    std::unique_ptr<zctFormID> owned(field);
    // The form set id stays empty: a help link is told by form and field alone.
    mRuns->push_back(new TextHyperToHelpImpl("", IdText(form), owned ? IdText(*owned) : std::string(),
                                             unit.GetText().GetText(), int32_t(unit.GetStyle()), mEndsParagraph));
}

void TextBlockToTextFormatterVisitorImpl::Visit(zhbHyperToUrl& unit)
{
    zpError e(0);
    zpString url;
    unit.GetUrl(e, url);
    mRuns->push_back(new TextHyperUrlImpl(url.GetText(), unit.GetText().GetText(), mFormSetId,
                                          int32_t(unit.GetStyle()), mEndsParagraph));
}

void TextBlockToTextFormatterVisitorImpl::Visit(zhbValueReference& unit)
{
    zpError e(0);
    // Evaluate comes first because the run copies the value text just below; a later change of the
    // value does not reach the run.
    unit.Evaluate(e, mFormSet != nullptr ? mFormSet->GetFormSet() : nullptr);
    mRuns->push_back(new TextValueReferenceImpl(unit.GetValueText().GetText(), mFormSetId, int32_t(unit.GetStyle()),
                                                mEndsParagraph));
}

void TextBlockToTextFormatterVisitorImpl::Visit(zhbTableReference& unit)
{
    // Only a two-column table, label left and amount right, is written as text.
    std::vector<uint16_t> kinds;
    unit.CollectColumnAlignments(kinds);
    // Alignments {0, 2} pass; {0, 2, 2} or {2, 0} do not. The size is tested first so that both
    // indexes exist. A table that fails still gets a run with empty text, which keeps its style
    // and paragraph end.
    const bool labelAndAmount = kinds.size() == 2 && kinds[0] == 0 && kinds[1] == 2;
    mRuns->push_back(new TextTableReferenceImpl(labelAndAmount ? unit.GetPlainText().GetText() : "", mFormSetId,
                                                int32_t(unit.GetStyle()), mEndsParagraph));
}

// --- writer support ---

std::string BoolText(bool value) { return value ? "true" : "false"; }
std::string IntText(int32_t value) { return std::to_string(value); }

xercesc::DOMElement* AppendTextElement(xercesc::DOMElement* parent, const char* name, const std::string& text)
{
    // A DOM node can only be appended within the document that created it, so the child comes from
    // the parent's own document.
    xercesc::DOMDocument* document = parent->getOwnerDocument();
    xercesc::DOMElement* child = document->createElement(zpXercesToXMLCh(name));
    child->setTextContent(zpXercesToXMLCh(text.c_str()));
    parent->appendChild(child);
    return child;
}

xercesc::DOMElement* AppendTextElement(xercesc::DOMElement* parent, const char* name, int32_t value)
{
    return AppendTextElement(parent, name, IntText(value));
}

xercesc::DOMElement* AppendBoolElement(xercesc::DOMElement* parent, const char* name, bool value)
{
    return AppendTextElement(parent, name, BoolText(value));
}

// --- the XML of formatted text ---

TextFormatterToXmlVisitorImpl::TextFormatterToXmlVisitorImpl(xercesc::DOMDocument* document)
    : mDocument(document), mFormatter(document->createElement(zpXercesToXMLCh("TextFormatter")))
{
}

xercesc::DOMElement* TextFormatterToXmlVisitorImpl::WriteFormattedText(const std::vector<TextRun*>& rRuns,
                                                                       const std::string& rComputedId)
{
    // The id is the element's first child, ahead of the runs. mFormatter is made once in the
    // constructor, so a second call would add to the same element.
    AppendTextElement(mFormatter, "ComputedId", rComputedId);
    for (TextRun* run : rRuns) {
        if (run != nullptr)
            run->Accept(*this);
    }
    return mFormatter;
}

// Attaches the element before filling it and returns it open, so that the caller can put its own
// children after FormsetId, Text and Style.
xercesc::DOMElement* TextFormatterToXmlVisitorImpl::Plain(const char* name, TextRun& run)
{
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh(name));
    mFormatter->appendChild(element);
    AppendTextElement(element, "FormsetId", run.GetFormsetId());
    AppendTextElement(element, "Text", run.GetText());
    AppendTextElement(element, "Style", run.GetStyle());
    return element;
}

void TextFormatterToXmlVisitorImpl::VisitTextRun(TextRun& run)
{
    AppendBoolElement(Plain("TextRun", run), "EndsParagraph", run.EndsParagraph());
}

void TextFormatterToXmlVisitorImpl::VisitValueReference(TextValueReference& run)
{
    AppendBoolElement(Plain("TextValueReference", run), "EndsParagraph", run.EndsParagraph());
}

void TextFormatterToXmlVisitorImpl::VisitTableReference(TextTableReference& run)
{
    AppendBoolElement(Plain("TextTableReference", run), "EndsParagraph", run.EndsParagraph());
}

void TextFormatterToXmlVisitorImpl::VisitHyperUrl(TextHyperUrl& run)
{
    xercesc::DOMElement* element = Plain("TextHyperUrl", run);
    AppendTextElement(element, "Url", run.GetUrl());
    AppendBoolElement(element, "EndsParagraph", run.EndsParagraph());
}

void TextFormatterToXmlVisitorImpl::VisitHyperString(TextHyperString& run)
{
    xercesc::DOMElement* element = Plain("TextHyperString", run);
    AppendTextElement(element, "ScreenName", run.GetScreenName());
    AppendBoolElement(element, "EndsParagraph", run.EndsParagraph());
    AppendBoolElement(element, "GotoProgHelp", run.IsGotoProgHelp());
}

void TextFormatterToXmlVisitorImpl::VisitHyperToHelp(TextHyperToHelp& run)
{
    // Built without Plain because FormId and FieldId stand between FormsetId and Text.
    xercesc::DOMElement* element = mDocument->createElement(zpXercesToXMLCh("TextHyperToHelp"));
    mFormatter->appendChild(element);
    AppendTextElement(element, "FormsetId", run.GetFormsetId());
    AppendTextElement(element, "FormId", run.GetFormId());
    AppendTextElement(element, "FieldId", run.GetFieldId());
    AppendTextElement(element, "Text", run.GetText());
    AppendTextElement(element, "Style", run.GetStyle());
    AppendBoolElement(element, "EndsParagraph", run.EndsParagraph());
}

}  // namespace Interview
