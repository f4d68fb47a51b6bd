// The OFX file parser.
#include "Src/High/SS/Pip/pipOfxPr.h"

#include <exception>
#include <new>
#include <string>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/High/SS/Pip/pipOfxEn.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads an institution's OFX response and appends the instances made from it to the caller's
// vector. Parse clears the status of the previous response, turns exceptions into errors and
// leaves the work to ParseDocument. There the root, the version, the sign-on and its status are
// settled before a record is mapped. Message sets, transactions, responses and records are then
// walked in nested loops, with a new evaluator and engine for each record. Ordering and the detail
// limits come last, so a failure there still leaves the mapped instances in the vector. The
// mapping index and the last failing status live in the parser object between calls.
static const char kThisFile[] = "Src/High/SS/Pip/pipOfxPr";

namespace {

bool IsElement(const xercesc::DOMNode* node)
{
    return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE;
}

xercesc::DOMNode* FirstElementChild(xercesc::DOMNode* node)
{
    // Text and comment nodes between tags are siblings too, so they are stepped over. A null node
    // gives null, which lets callers pass a missing element on.
    for (xercesc::DOMNode* child = node != nullptr ? node->getFirstChild() : nullptr; child != nullptr;
         child = child->getNextSibling())
        if (IsElement(child))
            return child;
    return nullptr;
}

xercesc::DOMNode* NextElement(xercesc::DOMNode* node)
{
    // Unlike FirstElementChild, this needs a node that is not null; the loops here call it with
    // the element they are standing on.
    for (xercesc::DOMNode* next = node->getNextSibling(); next != nullptr; next = next->getNextSibling())
        if (IsElement(next))
            return next;
    return nullptr;
}

}  // namespace

zpipOfxParser::zpipOfxParser(zpError& rError, zimImportableFactory* factory, uint8_t strict)
    : zimFormatParser(kFormatKind, factory), mStrict(strict)
{
    if (rError.IsError())
        return;
    SetFormatName(kFormatName);
    mIndex.reset(new (std::nothrow)
                     zpipOfxMappingIndex(rError, factory != nullptr ? factory->GetFormSetTemplateList() : nullptr));
    // The index constructor can report its own error through rError, and that one is kept; the
    // memory error is written only when nothing was reported before.
    if (mIndex == nullptr && rError.IsOK())
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the OFX mapping index");
}

zpipOfxParser::~zpipOfxParser() { mIndex.reset(); }

void zpipOfxParser::Register(zpError& rError, zimFormatParserDatabase& parsers, zimImportableFactory* factory)
{
    if (rError.IsError())
        return;
    auto* parser = new (std::nothrow) zpipOfxParser(rError, factory, 1);
    if (parser == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the OFX parser");
        return;
    }
    // Deleted there when its construction failed.
    parsers.Add(rError, parser);
}

zpipOfxParser* zpipOfxParser::FindIn(const zimFormatParserDatabase& parsers, const char* formatName)
{
    // The name alone does not settle the type: the payroll parser carries the format name "OFX" as
    // well. The cast gives null for such a parser instead of a wrongly typed pointer.
    return formatName != nullptr ? dynamic_cast<zpipOfxParser*>(parsers.Find(formatName)) : nullptr;
}

uint8_t zpipOfxParser::SetStrict(uint8_t strict)
{
    const uint8_t previous = mStrict;
    mStrict = strict;
    // The old setting is handed back so that a caller can change the strictness for one parse and
    // restore it afterwards.
    return previous;
}

bool zpipOfxParser::GetStatusMessage(zpString& out) const
{
    // An empty message is what stands for "no status" here, and GetStatusCode makes the same test.
    if (mStatusMessage.IsEmpty())
        return false;
    return out.Assign(mStatusMessage).IsOK();
}

void zpipOfxParser::CheckStatus(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node)
{
    uint16_t code = 0;
    zpString message;
    zpipOFXUtils::ReadStatus(rError, parser, node, code, message);
    if (rError.IsError() || code == 0)
        return;
    // The code and message are stored before the error is raised, so they can still be read from
    // the parser after Parse has returned.
    mStatusCode = code;
    mStatusMessage.Assign(message);
    const std::string context =
        "Status Code = " + std::to_string(code) + " Status Message = " + std::string(message.GetText());
    rError = zpCodedError(kpipErrOfxStatus, kThisFile, __LINE__, context.c_str());
}

void zpipOfxParser::Parse(zpError& rError, const char* text, zccFormSet* formSet, const std::vector<zpString>* filter,
                          std::vector<zimImportableInstance*>& out, uint16_t limit, const zpString* expectedId,
                          zimParseStatusCallback* callback, zimSource* source)
{
    if (rError.IsError())
        return;
    // Cleared before the work starts, so that a status read after this parse cannot come from an
    // earlier response.
    mStatusMessage.Clear();
    mStatusCode = 0;
    if (mIndex == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "the OFX parser has no mapping index");
        return;
    }
    try {
        // The parser object owns the document, so the nodes ParseDocument walks are valid until
        // this block ends. A null text is read as an empty one.
        std::unique_ptr<zpipXMLParser> parser = zpipOFXUtils::ParseResponse(rError, text != nullptr ? text : "");
        if (parser != nullptr)
            ParseDocument(rError, *parser, formSet, filter, out, limit, expectedId, callback, source);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must stand before the general
        // one; otherwise memory failures would be reported as 4 instead of 3.
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the OFX parse");
    } catch (const std::exception&) {
        rError = zpCodedError(4, kThisFile, __LINE__, "a library exception ended the OFX parse");
    } catch (...) {
        rError = zpCodedError(22, kThisFile, __LINE__, "an unknown exception ended the OFX parse");
    }
}

void zpipOfxParser::ParseDocument(zpError& rError, zpipXMLParser& parser, zccFormSet* formSet,
                                  const std::vector<zpString>* filter, std::vector<zimImportableInstance*>& out,
                                  uint16_t limit, const zpString* expectedId, zimParseStatusCallback* callback,
                                  zimSource* source)
{
    xercesc::DOMNode* root = parser.GetDocumentElement();
    if (!(zpipOFXUtils::GetRootElementName(rError, parser) == "OFX")) {
        // An error raised while the root's name was read is kept, and the "not an OFX file" error
        // is used only when there is none.
        if (rError.IsOK())
            rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__, "File is not an OFX file (missing the <OFX> tag).");
        return;
    }
    const zpString version = zpipOFXUtils::GetOFXVersion(rError, parser);  // raises 10517
    rError = mIndex->SelectVersion(version);
    if (rError.IsError())
        return;
    xercesc::DOMNode* signon = zpipOFXUtils::GetSignonResponse(parser);
    if (signon == nullptr) {
        rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__, "SignOn Message Element is missing.");
        return;
    }
    // The cookie is taken before the sign-on status is checked, so a refused sign-on can still
    // hand one to the source. An empty cookie leaves the source's present one alone.
    if (source != nullptr) {
        const zpString cookie = zpipOFXUtils::GetSessionCookie(rError, parser);
        if (rError.IsError())
            return;
        if (!cookie.IsEmpty() && source->IsInDatabase())
            source->SetSessionCookie(cookie.GetText());
    }
    // A failing sign-on ends the parse here, before any instance has been made.
    CheckStatus(rError, parser, signon);
    if (rError.IsError())
        return;

    // Progress is a share of the whole, so the records of all sets are counted in a pass of their
    // own before the first one is mapped.
    uint32_t total = 0;
    for (xercesc::DOMNode* set = FirstElementChild(root); set != nullptr && rError.IsOK(); set = NextElement(set))
        total += zpipOFXUtils::CountMessageSetRecords(rError, parser, set);
    const bool checkId = expectedId != nullptr;
    if (checkId)
        mExpectedId.Assign(*expectedId);
    uint32_t before = 0;
    for (xercesc::DOMNode* set = FirstElementChild(root); set != nullptr && rError.IsOK(); set = NextElement(set)) {
        // The sign-on set is recognised by its node, not by name; its status has been checked
        // above and it holds nothing to map.
        if (set == signon)
            continue;
        for (xercesc::DOMNode* wrapper = FirstElementChild(set); wrapper != nullptr && rError.IsOK();
             wrapper = NextElement(wrapper)) {
            // Each transaction is checked when it is reached. When the third one fails, the
            // instances of the first two are already in out and stay there.
            CheckStatus(rError, parser, wrapper);
            if (rError.IsError())
                return;
            if (checkId && !(zpipOFXUtils::GetTransactionUID(rError, parser, wrapper) == mExpectedId)) {
                if (rError.IsOK()) {
                    // Just the message is set. The status code is still 0 at this point, so
                    // GetStatusMessage gives this text while GetStatusCode gives 0.
                    mStatusMessage.Assign("Invalid Transaction ID");
                    rError = zpCodedError(kpipErrOfxTransaction, kThisFile, __LINE__, "Invalid Transaction ID");
                }
                return;
            }
            for (xercesc::DOMNode* response = FirstElementChild(wrapper); response != nullptr && rError.IsOK();
                 response = NextElement(response)) {
                uint32_t position = 0;
                for (xercesc::DOMNode* record = FirstElementChild(response); record != nullptr;
                     record = NextElement(record), ++position) {
                    parser.SetCurrentRecord(record);
                    // The evaluator is new for each record, so the problem asked about after the
                    // mapping belongs to this record and not to an earlier one.
                    zpipExpressionEvaluator evaluator(zpipExpressionEvaluator::kModeOFX, mFactory, mStrict);
                    zpipOfxMappingEngine engine(mIndex.get(), mFactory, &evaluator);
                    // With 3 records in the earlier transactions and 10 in all, the second record
                    // of this response has position 1 and is passed as 4 of 10.
                    engine.SetProgressTotals(before + position, total);
                    engine.MapAggregate(rError, parser, record, filter, out, callback);
                    if (rError.IsError())
                        return;
                    // The evaluator can note a problem without the engine returning an error. A
                    // strict parser ends the import for it; otherwise the next record follows.
                    if (mStrict && evaluator.HasReportedProblem()) {
                        rError = zpCodedError(kpipErrXml, kThisFile, __LINE__,
                                              "A value of the OFX response could not be imported.");
                        return;
                    }
                }
            }
            before += zpipOFXUtils::CountTransactionRecords(rError, parser, wrapper);
        }
    }
    if (rError.IsError())
        return;
    // This comes before the ordering and the limit checks, so a report of 100 does not yet mean
    // that the parse succeeded.
    if (callback != nullptr)
        callback->ReportParseProgress(100);

    mDetailCount = 0;
    for (xercesc::DOMNode* set = FirstElementChild(root); set != nullptr; set = NextElement(set)) {
        // FirstElementChild returns nothing but elements, which is what makes the cast to
        // DOMElement below valid. The tag is then looked for at any depth under that element.
        xercesc::DOMNode* first = FirstElementChild(set);
        if (first != nullptr)
            mDetailCount +=
                uint32_t(static_cast<xercesc::DOMElement*>(first)->getElementsByTagName(u"PROCDET_V100")->getLength());
    }
    // The whole vector is handed over, including instances the caller had put there before the
    // parse.
    OrderInstances(rError, formSet, out);
    if (rError.IsError())
        return;
    const uint32_t formSetLimit = GetImportLimit(rError, formSet);
    if (rError.IsError())
        return;
    // The form set's limit is tested first and wins when both are passed. With limits of 100 for
    // the form set and 50 for the caller, 120 details give 10506 and 80 give 10341. A caller limit
    // of 0 switches the second test off.
    if (mDetailCount > formSetLimit)
        rError = zpCodedError(kpipErrOfxFormSetLimit, kThisFile, __LINE__,
                              "The OFX response holds more detail records than the form set takes.");
    else if (limit != 0 && mDetailCount > limit)
        rError = zpCodedError(kpipErrOfxCallerLimit, kThisFile, __LINE__,
                              "The OFX response holds more detail records than allowed.");
}
