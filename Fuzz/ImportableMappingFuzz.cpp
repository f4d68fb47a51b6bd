// Reads the fuzz bytes as importable mapping data: the first byte chooses the
// mapping index attribute (even) or one mapping attribute (odd), the rest is
// the data. Whatever binds is walked whole: orderings with their names and
// value references, index entries and their targets, substitutions, field
// entries and every statement, nested ones included. Seeds: the builder's
// blocks of the mapping fixture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imAtMap.h"

namespace {

// Walks importable mapping data for the fuzzer, either a mapping index or one mapping, as the
// first byte selects. Both forms share the reading of a target; only a mapping has statements,
// which the two later overloads of Walk follow by calling each other, one for a list and one for a
// single statement. The sums only gather what was read and are dropped at the end.
uint32_t Walk(const zimAttImportableMappingTarget& target)
{
    zimAttFormAddress form;
    zimAttFieldAddress field;
    uint32_t sum = target.GetTargetKind() + target.GetFieldList().GetCount();
    // Both address forms are tried whatever the target kind says, and one that does not bind adds
    // nothing.
    if (target.BindFormAddress(form))
        sum += form.GetLevels().GetCount();
    if (target.BindFieldAddress(field))
        sum += field.GetLevels().GetCount() + field.GetFieldPart().GetName().GetLength();
    return sum;
}

// Declared ahead because the list overload below calls it, while its own definition calls the list
// overload.
uint32_t Walk(const zimAttImportableMappingStatementWrapper& wrapper);

uint32_t Walk(const zctAttVarListPartBase& statements)
{
    uint32_t sum = 0;
    zimAttImportableMappingStatementWrapper each;
    for (uint16_t i = 0; i < statements.GetCount(); ++i)
        if (statements.GetAt(i, each).IsOK())
            sum += Walk(each);
    return sum;
}

uint32_t Walk(const zimAttImportableMappingStatementWrapper& wrapper)
{
    zpError e(0);
    std::unique_ptr<zimAttImportableMappingStatement> statement = wrapper.NewStatement(e);
    // A wrapper that yields no statement adds its kind number and is not followed further.
    if (!statement)
        return wrapper.GetKind();
    uint32_t sum = statement->GetSize();
    // The kind picks the cast, so each case must match the class NewStatement makes for it. Only
    // if and list statements recurse; assignments and itemizations are leaves.
    switch (statement->GetKind()) {
    case zimAttImportableMappingStatement::kAssign: {
        auto& s = static_cast<zimAttImportableMappingAssignmentStatement&>(*statement);
        sum += s.GetAddress().GetLevels().GetCount() + s.GetValue().GetKind();
        break;
    }
    case zimAttImportableMappingStatement::kItemize: {
        auto& s = static_cast<zimAttImportableMappingItemizeStatement&>(*statement);
        sum += s.GetDescriptions().GetKind() + s.GetAmounts().GetKind();
        break;
    }
    case zimAttImportableMappingStatement::kIf: {
        auto& s = static_cast<zimAttImportableMappingIfStatement&>(*statement);
        // Then, else and the value reference are each optional and are read only after their own
        // test, so an if with just an else still has that branch walked.
        if (s.HasThen())
            sum += Walk(s.GetThen());
        if (s.HasElse())
            sum += Walk(s.GetElse());
        if (s.HasValueRef())
            sum += s.GetValueRef().GetValuePart().GetName().GetLength();
        break;
    }
    case zimAttImportableMappingStatement::kList:
        sum += Walk(static_cast<zimAttImportableMappingStatementList&>(*statement).GetStatements());
        break;
    default:
        break;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // An exact copy, so that any read past the data is seen.
    std::vector<uint8_t> bytes(data + 1, data + size);
    // An input of only the selector byte leaves nothing to bind, which is passed as null with size
    // 0.
    const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
    const auto n = static_cast<uint32_t>(bytes.size());
    uint32_t sum = 0;
    zpError e(0);
    // An even first byte such as 0x02 selects the index, an odd one such as 0x03 a single mapping.
    if ((data[0] & 1) == 0) {
        zimAttImportableMappingIndex index(nullptr);
        if (index.BindData(p, n).IsOK()) {
            zimAttImportableOrdering ordering;
            zpString name;
            for (uint16_t i = 0; i < index.GetOrderings().GetCount(); ++i) {
                if (index.GetOrderings().GetAt(i, ordering).IsError())
                    continue;
                for (uint16_t k = 0; k < ordering.GetNameCount(); ++k) {
                    ordering.GetNameAt(e, k, name);
                    zimAttValueRefExpression reference;
                    if (ordering.GetExpressionAt(e, k, reference))
                        sum += reference.GetValueRef().GetPath().GetCount();
                    // The error is shared by all the look-ups, so it is cleared here; otherwise a
                    // failure on one name would carry over into the next.
                    e = 0;
                }
            }
            zimAttImportableMappingIndexImportableEntry entry;
            for (uint16_t i = 0; i < index.GetEntries().GetCount(); ++i)
                if (index.GetEntries().GetAt(i, entry).IsOK()) {
                    // The target is walked before the look-up, because FindEntry below is handed
                    // this same entry object. The next GetAt binds it again, so the loop does not
                    // depend on what the look-up leaves in it.
                    sum += Walk(entry.GetTarget());
                    entry.GetName(name);
                    uint16_t position = 0;
                    index.FindEntry(e, name, entry, position);
                    e = 0;
                }
        }
    } else {
        zimAttImportableMapping mapping(nullptr, 0);
        if (mapping.BindData(p, n).IsOK()) {
            sum += Walk(mapping.GetTarget()) + mapping.GetMode();
            zimAttVariableSubstitution substitution;
            for (uint16_t i = 0; i < mapping.GetSubstitutions().GetCount(); ++i)
                if (mapping.GetSubstitutions().GetAt(i, substitution).IsOK())
                    sum += substitution.GetFields().GetCount();
            // Path id 0 is asked for whatever the path count is, so entries without paths go
            // through GetPathID as well.
            zimAttImportableMappingFieldEntry entry;
            for (uint16_t i = 0; i < mapping.GetFieldEntries().GetCount(); ++i)
                if (mapping.GetFieldEntries().GetAt(i, entry).IsOK())
                    sum += entry.GetPathCount() + uint32_t(entry.GetPathID(0).IsBlank());
            // The outer GetStatements gives the mapping's statement list, the inner one the
            // entries in it that the list overload takes.
            sum += Walk(mapping.GetStatements().GetStatements());
        }
    }
    (void)sum;
    return 0;
}
