// Reads the fuzz bytes as an XML-import mapping list (attribute 4480) and
// walks whatever binds: every mapping's tag, importable, limits and
// statements, nested ones included. Seeds: the builder's blocks of the
// payroll mapping fixture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imAtOFX.h"

namespace {

// Binds the bytes as a mapping list, then for each mapping reads its names, runs the limit and
// mapping look-ups and walks its statements. The two Walk overloads call each other, one for a
// list and one for a single statement, and pass a depth along to bound the nesting. The sum is
// discarded.
uint32_t Walk(const zctAttVarListPartBase& statements, int depth);

uint32_t Walk(const zimAttOFXMappingStatementWrapper& wrapper, int depth)
{
    zpError e(0);
    std::unique_ptr<zimAttOFXMappingStatement> statement = wrapper.NewStatement(e);
    // Statements at depth 0 to 80 are opened up; one at depth 81 adds only its kind, which bounds
    // the call stack on deeply nested input.
    if (!statement || depth > 80)
        return wrapper.GetKind();
    uint32_t sum = statement->GetSize();
    switch (statement->GetKind()) {
    case zimAttOFXMappingStatement::kAssign: {
        const auto& s = static_cast<const zimAttOFXMappingAssignmentStatement&>(*statement);
        sum += s.GetFirstOccurrence() + s.GetTarget().GetPath().GetCount() + s.GetExpression().GetKind();
        zimAttRefPart part;
        if (s.GetTarget().BindValuePart(part))
            sum += part.GetName().GetLength();
        break;
    }
    case zimAttOFXMappingStatement::kIf: {
        const auto& s = static_cast<const zimAttOFXMappingIfStatement&>(*statement);
        sum += s.GetCondition().GetKind();
        // Each branch is optional and counts as one level deeper than the if itself.
        if (s.HasThen())
            sum += Walk(s.GetThen(), depth + 1);
        if (s.HasElse())
            sum += Walk(s.GetElse(), depth + 1);
        break;
    }
    case zimAttOFXMappingStatement::kList:
        sum += Walk(static_cast<const zimAttOFXMappingStatementList&>(*statement).GetStatements(), depth + 1);
        break;
    default: break;
    }
    return sum;
}

// Depth is passed on unchanged, since the caller has already added the level for this list.
uint32_t Walk(const zctAttVarListPartBase& statements, int depth)
{
    uint32_t sum = 0;
    zimAttOFXMappingStatementWrapper each;
    for (uint16_t i = 0; i < statements.GetCount(); ++i)
        if (statements.GetAt(i, each).IsOK())
            sum += Walk(each, depth);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that any read past the data is seen.
    std::vector<uint8_t> bytes(data, data + size);
    zimAttOFXMappingList list(nullptr, 0);
    if (list.BindData(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size())).IsError())
        return 0;
    uint32_t sum = 0;
    zpError e(0);
    zpString name;
    list.GetRootNode(name);
    zimAttOFXMapping mapping;
    for (uint16_t i = 0; i < list.GetMappingCount(); ++i) {
        // A mapping that cannot be read is skipped, and the rest are still walked.
        if (list.GetMappingAt(i, mapping).IsError())
            continue;
        mapping.GetTagName(name);
        mapping.GetImportableName(name);
        uint16_t maximum = 0;
        mapping.FindLimit(e, "B12", maximum);
        sum += maximum + list.CountMappings(e, name.GetText());
        zimAttOFXMapping found;
        list.FindMapping(e, 1, name.GetText(), found);
        sum += Walk(mapping.GetStatements().GetStatements(), 0);
        // Clears any look-up failure so that the next mapping starts without an error.
        e = 0;
    }
    (void)sum;
    return 0;
}
