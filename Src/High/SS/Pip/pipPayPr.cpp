// The payroll data parser.
#include "Src/High/SS/Pip/pipPayPr.h"

#include <exception>
#include <new>
#include <string>
#include <unordered_map>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Src/High/SS/Pip/pipMapEn.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns the host's payroll XML into importable instances, one record at a time. The Parse
// overloads end in ParseRecords, which throws its failures; Parse catches them and stores them in
// rError. ParseRecords selects the mapping list, opens the text, checks the root tag and the
// record count, and then runs a new engine on each record. A count of living parsers, shared by
// all of them, opens the import string tables with the first parser and closes them with the last.
static const char kThisFile[] = "Src/High/SS/Pip/pipPayPr";

namespace {
// Guards the import string tables; the parsers run on one thread.
uint16_t sLiveParsers = 0;
}  // namespace

uint16_t zpipPayrollParser::GetLiveCount() { return sLiveParsers; }

zpipPayrollParser::zpipPayrollParser(zpError& rError, zimImportableFactory* factory)
    : zimFormatParser(kFormatKind, factory)
{
    // This runs even when rError already holds an error, because the object still comes into being
    // and its destructor will lower the count.
    if (sLiveParsers == 0) {
        zpError begun(0);
        zimStringTableUtil::GetInstance().BeginImport(begun);
        if (begun.IsError() && rError.IsOK())
            rError = begun;
    }
    // Counted before the first early return: a constructor that returns with an error in rError is
    // still followed by the destructor, and the two must balance.
    ++sLiveParsers;
    if (rError.IsError())
        return;
    SetFormatName(kFormatName);
    // No error comes back from SetFormatName here, so an empty name afterwards is taken as the
    // sign that storing it failed.
    if (GetFormatName().GetLength() == 0) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the format name");
        return;
    }
    mIndex.reset(new (std::nothrow) zpipPayrollMappingIndex(rError, factory != nullptr ? factory->GetFormSetTemplateList()
                                                                                        : nullptr));
    if (mIndex == nullptr && rError.IsOK())
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the payroll mapping index");
}

zpipPayrollParser::~zpipPayrollParser()
{
    // The index is freed by hand while the string tables are still open; left to the member's own
    // destruction, it would go after EndImport.
    mIndex.reset();
    // With two parsers alive, the first destruction takes the count from 2 to 1 and leaves the
    // tables open, and the second reaches 0 and closes them. The test for more than 0 keeps the
    // unsigned count from wrapping.
    if (sLiveParsers > 0 && --sLiveParsers == 0)
        zimStringTableUtil::GetInstance().EndImport();
}

void zpipPayrollParser::GetSupportedVersions(zpError& rError, std::vector<zpString>& out) const
{
    GetSupportedVersions(rError, zpString(), out);
}

void zpipPayrollParser::GetSupportedVersions(zpError& rError, const zpString& rootTag, std::vector<zpString>& out) const
{
    // Emptied before the error test, so a caller with an error pending gets an empty list and not
    // old entries.
    out.clear();
    if (rError.IsError())
        return;
    if (mIndex != nullptr)
        mIndex->ListVersions(rError, rootTag, out);
}

void zpipPayrollParser::Parse(zpError& rError, const char* xml, const zpString& version, const char* formSet,
                              std::vector<zimImportableInstance*>& out, zimParseStatusCallback* callback)
{
    Parse(rError, xml, zpString(), version, formSet, out, callback);
}

void zpipPayrollParser::Parse(zpError& rError, const char* xml, const zpString& rootTag, const zpString& version,
                              const char* formSet, std::vector<zimImportableInstance*>& out,
                              zimParseStatusCallback* callback)
{
    (void)formSet;
    if (rError.IsError())
        return;
    if (mIndex == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "the payroll parser has no mapping index");
        return;
    }
    try {
        ParseRecords(rError, xml, rootTag, version, out, callback);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::exception&) {
        // Running out of memory in the standard library arrives here too and gives 4, since there
        // is no separate handler for it as in the OFX parser.
        rError = zpCodedError(4, kThisFile, __LINE__, "a library exception ended the payroll parse");
    } catch (...) {
        rError = zpCodedError(22, kThisFile, __LINE__, "an unknown exception ended the payroll parse");
    }
}

void zpipPayrollParser::ParseRecords(zpError& rError, const char* xml, const zpString& rootTag,
                                     const zpString& version, std::vector<zimImportableInstance*>& out,
                                     zimParseStatusCallback* callback)
{
    // Done before the text is opened, so a version without a mapping list fails without any XML
    // being read.
    zpError selected = mIndex->SelectMapping(version, rootTag);
    if (selected.IsError())
        selected.Throw();
    zpError parsed(0);
    // Read a record at a time: the records' own trees come and go with their mappings.
    zpipXMLParser parser(parsed, xml, true, true);  // throws on failure
    const zpString root = parser.GetNodeName(parsed, parser.GetRootElement());
    if (parsed.IsError())
        parsed.Throw();
    // An empty rootTag accepts whatever root the document has.
    if (rootTag.GetLength() > 0 && !(root == rootTag)) {
        zpError wrong = zpError(kpipErrRootTag);
        wrong.AddContext(zpCStringContext(kThisFile, __LINE__, "Expected root tag <%s> but got <%s> in XML File",
                                          rootTag.GetText(), root.GetText()));
        wrong.Throw();
    }
    const uint16_t count = parser.CountChildElements(parser.GetRootElement());
    // Records past what a record position counts would be passed over without a word: the file
    // is refused instead (a form set holds no more forms than that either).
    if (count == 0xFFFF && parser.CountAllChildElements(parser.GetRootElement()) > 0xFFFF) {
        // A file of exactly 65,535 records passes; one of 65,536 ends here, before its first
        // record is mapped.
        zpError full = zpError(kpipErrTooManyRecords);
        full.AddContext(zpCStringContext(kThisFile, __LINE__,
                                         "The payroll file holds more than 65,535 records; an import takes at most that many"));
        full.Throw();
    }
    // The instances by name, counted once here and kept by the engines as they add to out.
    std::unordered_map<std::string, uint32_t> made;
    // Instances already in out count as well, so a name that occurs twice there starts at 2. Null
    // entries are passed over.
    for (const zimImportableInstance* instance : out)
        if (instance != nullptr)
            ++made[instance->GetName().GetText()];
    // The selected list stays loaded and unchanged until the parse ends, and the decoded
    // statements go with the parse.
    zpipDecodedStatements decoded;
    zpipDecodedStatements* kept = mDecodeEveryRecord ? nullptr : &decoded;
    for (uint16_t i = 0; i < count; ++i) {
        parser.SelectRecord(i);
        zpError run(0);
        {
            // The inner block destroys the evaluator and the engine before ReleaseRecord gives up
            // the record they worked on.
            zpipExpressionEvaluator evaluator(zpipExpressionEvaluator::kModeXML, mFactory, 0);
            evaluator.SetDecodedStatements(kept);
            zpipPayrollMappingEngine engine(mIndex.get(), mFactory, &evaluator);
            engine.SetDecodedStatements(kept);
            engine.SetPosition(i, count);
            engine.SetInstanceCounts(&made);
            engine.Run(run, parser, out, callback);
        }
        // The mapping error is held in run and thrown only after this call, so the record is
        // released on that path too.
        parser.ReleaseRecord(parser.GetCurrentRecord());
        if (run.IsError())
            run.Throw();
    }
    if (callback != nullptr)
        callback->ReportParseProgress(100);
    rError = 0;
}
