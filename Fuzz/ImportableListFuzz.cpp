// Reads the fuzz bytes as import declarations: the first byte chooses an
// importable-list attribute (even) or one expression wrapper (odd), the rest
// is the data. Whatever binds is walked whole: every index entry, importable,
// value, description and expression node. Seeds: the builder's importable
// list of the import fixture and a few built expressions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/AT/Import/imAtImp.h"
#include "Src/Low/AT/Import/imExpr.h"

namespace {

// Walks import declarations for the fuzzer through overloads of Walk that call each other: an
// importable leads to its descriptions and children, a description to its condition and parts, and
// an expression to its operands. The entry point takes the first byte as a selector and hands the
// rest to a list attribute or to a single expression wrapper. Each overload adds what it reads to
// a sum that the entry point throws away, so the reading itself is the point and the total carries
// no verdict.
uint32_t Walk(const zimAttExpressionWrapper& wrapper);

// An entry that GetAt cannot read is skipped and the loop goes on, so one bad entry does not hide
// those after it.
uint32_t Walk(zctAttVarListPartBase& wrappers)
{
    uint32_t sum = 0;
    zimAttExpressionWrapper each;
    for (uint16_t i = 0; i < wrappers.GetCount(); ++i)
        if (wrappers.GetAt(i, each).IsOK())
            sum += Walk(each);
    return sum;
}

uint32_t Walk(const zimAttExpressionWrapper& wrapper)
{
    zpError e(0);
    std::unique_ptr<zimAttExpression> node = wrapper.NewExpression(e);
    // When no node can be made from the wrapper, only its kind number is added and this branch of
    // the recursion ends.
    if (!node)
        return wrapper.GetKind();
    uint32_t sum = node->GetSize() + node->GetFlags();
    // The kind decides which class the node is cast to, with no check at run time, so each case
    // must name the class that NewExpression makes for that kind.
    switch (node->GetKind()) {
    case kimExprLiteral:
        sum += static_cast<zimAttLiteralExpression*>(node.get())->IsTrue();
        break;
    case kimExprUnary:
        sum += Walk(static_cast<zimAttUnaryExpression*>(node.get())->GetOperand());
        break;
    case kimExprBinary: {
        auto* b = static_cast<zimAttBinaryExpression*>(node.get());
        sum += Walk(b->GetLeft()) + Walk(b->GetRight());
        break;
    }
    case kimExprConcat:
        sum += Walk(static_cast<zimAttConcatFunctionExpression*>(node.get())->GetList());
        break;
    // A reference has its value part apart from its path, so the path loop does not reach it and
    // its name is added afterwards.
    case kimExprValueRef: {
        const zimAttImportableValueRef& ref = static_cast<zimAttValueRefExpression*>(node.get())->GetValueRef();
        zimAttRefPart part;
        for (uint16_t i = 0; i < ref.GetPath().GetCount(); ++i)
            if (ref.GetPath().GetAt(i, part).IsOK())
                sum += part.GetName().GetLength();
        sum += ref.GetValuePart().GetName().GetLength();
        break;
    }
    case kimExprHasValue: {
        zimOFXTagLimits limits;
        static_cast<zimAttHasValueFunctionExpression*>(node.get())->GetTagExpression().GetTagRef().GetLimits(limits);
        sum += limits.maxChars;
        break;
    }
    case kimExprDateInRange:
        sum += static_cast<zimAttDateInRangeFunctionExpression*>(node.get())->GetEnd().GetString().GetLength();
        break;
    default:
        break;
    }
    return sum;
}

uint32_t Walk(zimAttImportable& importable);

uint32_t Walk(zimAttImportableDescription& description)
{
    // The condition is optional, so HasCondition is asked first; the parts are expression wrappers
    // too and go through the list overload.
    uint32_t sum = description.HasCondition() ? Walk(description.GetConditionWrapper()) : 0;
    return sum + Walk(description.GetParts());
}

uint32_t Walk(zimAttImportable& importable)
{
    uint32_t sum = importable.GetName().GetLength() + importable.GetParentName().GetLength();
    zimAttImportableDescription description;
    for (uint16_t i = 0; i < importable.GetDescriptions().GetCount(); ++i)
        if (importable.GetDescriptions().GetAt(i, description).IsOK())
            sum += Walk(description);
    zimAttImportableOrValueWrapper child;
    for (uint16_t i = 0; i < importable.GetChildren().GetCount(); ++i) {
        if (importable.GetChildren().GetAt(i, child).IsError())
            continue;
        // Both are declared inside the loop, so each child starts with fresh objects and a deeper
        // Walk never shares them. A child is tried as an importable first, then as a value, and
        // adds nothing if it binds as neither.
        zimAttImportable nested;
        zimAttImportableValue value;
        if (child.BindImportable(nested))
            sum += Walk(nested);
        else if (child.BindValue(value))
            sum += value.GetFlags() + Walk(value.GetDescription());
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read; an input of one byte passes and gives
    // an empty block.
    if (size < 1)
        return 0;
    // An exact copy, so that any read past the data is seen.
    std::vector<uint8_t> bytes(data + 1, data + size);
    // An empty block is passed as a null pointer with size 0.
    const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
    uint32_t sum = 0;
    // Only the lowest bit counts: 0x04 selects the list, 0x05 the expression wrapper.
    if ((data[0] & 1) == 0) {
        zimAttImportableList list(nullptr, 0);
        if (list.BindData(p, static_cast<uint32_t>(bytes.size())).IsOK()) {
            zimAttImportableIndexEntry entry;
            for (uint16_t i = 0; i < list.GetIndexList().GetCount(); ++i) {
                if (list.GetIndexList().GetAt(i, entry).IsError())
                    continue;
                zpString name;
                entry.GetTopLevelName(name);
                // A new error for each entry keeps a failed look-up from affecting the next one.
                zpError e(0);
                zimAttImportable found, child;
                uint16_t position = 0;
                // Looks the entry up by the names it gives itself: first its top-level name in the
                // list, then, with the same string refilled, its own name among the children of
                // what was found.
                if (list.FindImportable(e, name.GetText(), found)) {
                    entry.GetName(name);
                    found.FindChildImportable(e, name.GetText(), child, position, true);
                }
            }
            zimAttImportable importable;
            for (uint16_t i = 0; i < list.GetImportableList().GetCount(); ++i)
                if (list.GetImportableList().GetAt(i, importable).IsOK())
                    sum += Walk(importable);
        }
    } else {
        zimAttExpressionWrapper wrapper;
        wrapper.SetData(p, static_cast<uint32_t>(bytes.size()));
        sum += Walk(wrapper);
    }
    (void)sum;
    return 0;
}
