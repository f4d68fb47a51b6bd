// Walks random bytes as a compiled diagnostics attribute: the first byte picks
// the code block index (0), the code (1) or the review list (2); the rest is
// the block, version header first. Every routine, declaration, statement and
// review entry is read; any block must end in a coded error or a normal end,
// never a crash or a read outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/Diagnstc/dgAtCBIx.h"
#include "Src/Low/AT/Diagnstc/dgAtCode.h"
#include "Src/Low/AT/Diagnstc/dgAtRvCd.h"
#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/AT/Diagnstc/dlAtMult.h"
#include "Src/Low/AT/Diagnstc/dlAtRevw.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Shared by procedures and diagnostics. A routine whose statement list can't be had is passed
// over, and the caller goes on with its next one.
void WalkStatements(const zpcAttRoutine& routine)
{
    zpcAttStatementList list;
    if (routine.GetStatementList(list).IsError())
        return;
    zpcAttStatementBase statement;
    zpError e(0);
    // The walk ends when GetNext returns false, whether at the end of the list or at a statement
    // it can't read; the error itself isn't looked at. The guard stops it after 4096 statements
    // whatever the list says, so one routine can't hold up the run.
    for (int guard = 0; guard < 4096 && list.GetNext(e, statement); ++guard) {
        if (statement.GetKind() == kdlMultiActionStatement) {
            // The general statement is viewed again as its own kind over the same bytes; the
            // available length goes along with the pointer so that the typed reader has a bound.
            zdlAttMultiActionStatement multi;
            multi.SetData(statement.GetData(), statement.GetAvail());
            zpcAttFormAddress address;
            for (uint16_t i = 0; i < multi.GetAddressCount(); ++i)
                multi.GetAddress(i, address);
        } else if (statement.GetKind() == kdlCategoryBeginStatement) {
            zdlAttCategoryBeginStatement begin;
            begin.SetData(statement.GetData(), statement.GetAvail());
            zpcAttLiteral title;
            zpcAttValue number;
            zpString text;
            if (begin.GetTitleLiteral(title))
                title.GetText(text);
            begin.GetNumberValue(number);
        }
    }
}

// Each released declaration belongs to this function and is deleted here, or every input would
// leak.
void WalkDiagnostic(zdlAttDiagnosticRoutine& routine)
{
    uint16_t flag = 0;
    // Deleting null does nothing, so a routine without this declaration needs no test.
    delete routine.ReleaseFieldDeclaration(flag);
    if (zdlAttHelpDeclaration* help = routine.ReleaseHelpTextDeclaration()) {
        zpcAttValue v;
        // The body is empty because reading the values is the whole test.
        while (help->GetNextValue(v)) {
        }
        delete help;
    }
    if (zpcAttCallStatement* call = routine.ReleaseCallDeclaration()) {
        zpString a, b;
        call->GetNames(a, b);
        zpcAttValue v;
        while (call->GetNextArgument(v)) {
        }
        delete call;
    }
    if (zdlAttDiagnosticUIDeclaration* message = routine.ReleaseMessageDeclaration()) {
        zpcAttValue v;
        for (uint16_t i = 0; i < message->GetCount(); ++i)
            message->GetAt(i, v);
        delete message;
    }
    delete routine.ReleaseHelpReferenceDeclaration();
    WalkStatements(routine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    zdlRegisterStatementSizes();
    // A separate copy, sized to the block, lets a memory checker notice reads beyond its end. For
    // example, 5 bytes starting with 7 give 7 % 3 = 1, the code case, with a block of 4 bytes.
    const std::vector<uint8_t> block(data + 1, data + size);
    const uint32_t n = uint32_t(block.size());
    switch (data[0] % 3) {
    case 0: {
        zdgAttCodeBlockIndex index;
        if (index.Bind(block.data(), n).IsError())
            return 0;
        zpString name;
        index.GetGroupName(name);
        uint16_t number = 0;
        index.FindProcedure("P", number);
        index.FindDiagnostic("D", number);
        // Indexes 0 to 7 are asked for without looking at a count, so a smaller table also gets
        // indexes past its end.
        for (uint16_t i = 0; i < 8; ++i) {
            index.GetProcedureName(i, name);
            index.GetDiagnosticName(i, name);
        }
        break;
    }
    case 1: {
        zdgAttCode code;
        if (code.Bind(block.data(), n).IsError())
            return 0;
        // The count comes from the block, so it is capped: a count of 1000 reads only 0 to 63.
        for (uint16_t i = 0; i < code.GetProcedureCount() && i < 64; ++i) {
            zpcAttRoutine routine;
            if (code.ReadProcedure(i, routine))
                WalkStatements(routine);
        }
        for (uint16_t i = 0; i < code.GetDiagnosticCount() && i < 64; ++i) {
            zdlAttDiagnosticRoutine routine;
            if (code.ReadDiagnostic(i, routine))
                WalkDiagnostic(routine);
        }
        break;
    }
    default: {
        zdgAttReviewCode reviews(nullptr);
        if (reviews.Bind(block.data(), n).IsError())
            return 0;
        for (uint16_t i = 0; i < reviews.GetReviewCount() && i < 64; ++i) {
            // A fresh error for each entry keeps one failure from carrying over to the next.
            zpError e(0);
            zdlAttReviewInfo* info = reviews.CreateReviewInfo(e, i);
            if (!info)
                continue;
            zpString title, description;
            info->GetTitle(title);
            info->GetDescription(description);
            (void)info->GetFilingCheckLevel();
            (void)info->GetReviewFlag();
            delete info;
        }
        break;
    }
    }
    return 0;
}
