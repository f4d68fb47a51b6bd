// The whole of zefStatementList: numbering, limits and the statements added.

#include "Src/High/SS/EFConv/efStmtLs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Collects the statements of an e-file conversion, numbers them and writes them to the stream. The
// constructor reads the nine-character id number from the form set. Explanations are built and
// added in one call, while overflow columns may gather in a pending statement until AddOverflow
// completes it. Both ways end in Add, which enforces the limits and takes ownership, and Write
// later sends out the entries in the order they were added.
static const char kThisFile[] = "efStmtLs";

namespace {

void Fail(zpError& rError, Error_t_t code, uint32_t line)
{
    // The first error is kept, so a later failure does not hide its cause.
    if (rError.IsOK())
        rError = zpError(zpExceptionBase(code, kThisFile, line, false));
}

} // namespace

zefStatementList::zefStatementList(zpError& rError, zccFormSetBase* formSet, const zefStatementInfo& info,
                                   const zefOutputOption& option)
    : mInfo(info), mNumber(info.GetFirstNumber()), mReferenceStyle(info.GetReferenceStyle()), mOption(option)
{
    if (rError.IsError())
        return;
    auto* form = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindForm(info.GetIDForm().GetChars(), 0)) : nullptr;
    if (form == nullptr) {
        Fail(rError, 11654, 87);
        return;
    }
    zpError read(0);
    std::unique_ptr<zccValue> value(form->CreateValueCopyByID(read, info.GetIDField(), 0, false));
    if (read.IsError() || value == nullptr) {
        Fail(rError, 11654, 81);
        return;
    }
    zpString text;
    value->GetText(read, text, 0);
    std::string kept;
    // Punctuation and blanks are dropped before the length test: "12-3456789" becomes "123456789"
    // and passes, while "12-345" leaves five characters and fails with 11655.
    for (const char* c = text.GetText(); *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            kept += *c;
    if (kept.size() != 9) {
        Fail(rError, 11655, 74);
        return;
    }
    std::memcpy(mIdNumber, kept.data(), 9);
    mIdNumber[9] = '\0';
}

zefStatementList::~zefStatementList() = default;

uint16_t zefStatementList::NextNumber()
{
    // A fresh number is handed out as it stands, and later calls count up: after SetNumber(5) the
    // calls give 5, 6, 7.
    if (mNumberFresh != 0) {
        mNumberFresh = 0;
        return mNumber;
    }
    return ++mNumber;
}

void zefStatementList::SetNumber(uint16_t number)
{
    mNumber = number;
    mNumberFresh = 1;
}

void zefStatementList::Add(zpError& rError, std::unique_ptr<zefStatementRecord>& statement, uint16_t record)
{
    if (mStatements.size() >= mInfo.GetMaxStatements()) {
        Fail(rError, 11657, 153);
        return;
    }
    // The limit itself is allowed: with a maximum of 100 and 95 lines so far, 5 more fit and 6
    // fail with 11656.
    if (uint32_t(mTotalLines) + statement->GetLines() > mInfo.GetMaxTotalLines()) {
        Fail(rError, 11656, 148);
        return;
    }
    // The line count is read now because the move below leaves the caller's pointer null.
    const uint16_t lines = statement->GetLines();
    try {
        // Room first, so that a failed growth leaves the statement with the caller.
        if (mStatements.size() == mStatements.capacity())
            mStatements.reserve(std::max<size_t>(8, 2 * mStatements.size()));
    } catch (const std::bad_alloc&) {
        Fail(rError, 3, 143);
        return;
    }
    // Room is already there, so this step does not reallocate, and ownership passes to the list
    // together with the record used by the filter in Write.
    mStatements.push_back(Entry{std::move(statement), record});
    mTotalLines = static_cast<uint16_t>(mTotalLines + lines);
}

void zefStatementList::AddExplanation(zpError& rError, zefOFStream& stream, const zccValue* label,
                                      zefValueArray values, const zccValue* title, uint16_t record)
{
    std::unique_ptr<zefStatementRecord> statement(new (std::nothrow) zefExplanationStatement(this));
    if (statement == nullptr) {
        Fail(rError, 3, 120);
        return;
    }
    uint16_t made = 0;
    static_cast<zefExplanationStatement*>(statement.get())->Build(rError, made, stream, label, std::move(values), title);
    // A statement that was not made, or was made with an error, is not added and is freed on
    // return.
    if (made != 0 && rError.IsOK())
        Add(rError, statement, record);
}

void zefStatementList::AddOverflowColumns(zpError& rError, std::vector<zefValueArray> columns)
{
    // The pending statement is created on first use and shared with AddOverflow, so columns from
    // several calls end up in one statement.
    if (!mPendingOverflow)
        mPendingOverflow.reset(new (std::nothrow) zefOverflowStatement(this));
    if (!mPendingOverflow) {
        Fail(rError, 3, 170);
        return;
    }
    mPendingOverflow->AddColumns(rError, std::move(columns));
}

void zefStatementList::AddOverflow(zpError& rError, uint16_t force, zefOFStream& stream, const zefValueArray& labels,
                                   zefValueArray widths, std::vector<zefValueArray> columns, const zccValue* title,
                                   const zccValue* headings, uint16_t record)
{
    if (!mPendingOverflow)
        mPendingOverflow.reset(new (std::nothrow) zefOverflowStatement(this));
    if (!mPendingOverflow) {
        Fail(rError, 3, 190);
        return;
    }
    uint16_t made = 0;
    mPendingOverflow->Build(rError, made, force, stream, labels, std::move(widths), std::move(columns), title,
                            headings);
    // The pending slot is emptied whatever the outcome, so the next overflow starts with a new
    // statement and a failed one is freed here.
    std::unique_ptr<zefStatementRecord> statement(mPendingOverflow.release());
    if (made != 0 && rError.IsOK())
        Add(rError, statement, record);
}

void zefStatementList::Write(zpError& rError, uint32_t& written, zefOFStream& stream,
                             const std::vector<uint16_t>& filter)
{
    written = 0;
    if (!mOption.WantsStatements())
        return;
    const uint32_t start = stream.GetPosition();
    for (Entry& entry : mStatements) {
        // An empty filter lets every statement through; a filter of 3 and 5 writes only those
        // added with record 3 or 5.
        if (!filter.empty() && std::find(filter.begin(), filter.end(), entry.record) == filter.end())
            continue;
        entry.statement->Write(rError, stream);
        if (rError.IsError())
            break;
    }
    // This is the distance the stream position moved, so after an error it still includes what was
    // written before the stop.
    written = stream.GetPosition() - start;
}
