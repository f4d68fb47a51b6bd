// Walks random bytes as a compiled script routine: header, declarations,
// field table, then statement by statement and value by value. Any block must
// end in a coded error or a normal end, never a crash or a read outside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Declared ahead because values and form addresses contain each other: WalkValue opens a value by
// its kind, and WalkFormAddress hands the values inside an address back to it. The target sets a
// routine over the block, reads its parameters and field table, then passes the values of each
// statement kind it knows to WalkValue. The readers are given pointers into that one block, which
// therefore has to outlive them all.
void WalkValue(const zpcAttValue& value, int depth);

// The depth grows only when a value is entered, which is enough to bound the recursion, as every
// cycle passes through WalkValue. A form address at depth 0 has its own values walked at depth 1.
void WalkFormAddress(zpcAttFormAddress& address, int depth)
{
    zpcAttFormSpec spec;
    while (address.GetNextSpec(spec)) {
        zpcAttValue v;
        // The address value is asked for only when there is no id value, so at most one of the two
        // is walked. The same variable is then free to take the copy value.
        if (spec.GetIdValue(v) || spec.GetAddressValue(v))
            WalkValue(v, depth + 1);
        if (spec.GetCopyValue(v))
            WalkValue(v, depth + 1);
    }
    zpcAttFormSetAddress set;
    zpString name;
    if (address.GetFormSetAddress(set))
        set.GetName(name);
}

// The bytes decide how deeply values nest, so without the cap a crafted block could exhaust the
// stack. Depths 0 to 16 are opened and 17 returns at once. Kinds without a case below are left
// unopened.
void WalkValue(const zpcAttValue& value, int depth)
{
    if (depth > 16 || !value.IsReadable())
        return;
    switch (value.GetKind()) {
    case 1: {
        zpcAttExpression e;
        if (value.GetElement(e).IsOK()) {
            zpcAttValue operand;
            while (e.GetNextOperand(operand))
                WalkValue(operand, depth + 1);
        }
        break;
    }
    case 3: {
        zpcAttLiteral l;
        zpString text;
        if (value.GetElement(l).IsOK())
            l.GetText(text);
        break;
    }
    case 4: {
        zpcAttLocal l;
        zpString name;
        if (value.GetElement(l).IsOK())
            l.GetName(name);
        break;
    }
    case 6: {
        zpcAttFormAddress a;
        if (value.GetElement(a).IsOK())
            WalkFormAddress(a, depth);
        break;
    }
    case 7: {
        zpcAttFormFieldAddress a;
        zpcAttFormAddress form;
        zpcAttFieldAddress field;
        zpcAttValue v;
        if (value.GetElement(a).IsOK()) {
            if (a.GetFormAddress(form))
                WalkFormAddress(form, depth);
            // The index value is asked for only once the field address has been read, since it is
            // taken from that address.
            if (a.GetFieldAddress(field) && field.GetIndexValue(v))
                WalkValue(v, depth + 1);
            if (a.GetFormSetNameValue(v))
                WalkValue(v, depth + 1);
        }
        break;
    }
    case 8: {
        zpcAttTableAddress a;
        zpcAttValue v;
        zpcAttFormAddress form;
        if (value.GetElement(a).IsOK()) {
            if (a.GetRowValue(v))
                WalkValue(v, depth + 1);
            if (a.GetFormAddress(form))
                WalkFormAddress(form, depth);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The block in a buffer of its own size, so that any read past it is caught.
    std::vector<uint8_t> block(data, data + size);
    zpcAttRoutine routine;
    // An empty block is passed as a null pointer with length 0. The result of Check is dropped
    // below, so the walk goes on over blocks it refuses and the later readers must cope with them
    // on their own.
    routine.SetData(block.empty() ? nullptr : block.data(), uint32_t(block.size()));
    (void)routine.Check();
    zpcAttLocalList locals;
    zpcAttLocal local;
    // The body is empty because GetNext does the reading that is being tried.
    if (routine.GetParameterList(locals).IsOK())
        while (locals.GetNext(local)) {
        }
    for (uint16_t i = 0; i < routine.GetFieldAddressCount(); ++i) {
        zpcAttFormFieldAddress a;
        (void)routine.GetFieldAddress(i, a);
    }
    zpcAttStatementList list;
    if (routine.GetStatementList(list).IsError())
        return 0;
    zpError error(0);
    zpcAttStatementBase statement;
    while (list.GetNext(error, statement)) {
        zpcAttValue v;
        switch (statement.GetKind()) {
        case 1: {
            zpcAttAssignmentStatement s;
            // The base statement tells only the kind; the typed one is then set over the same
            // bytes, with the length that GetAvail gives as its bound. The other cases do the
            // same.
            s.SetData(statement.GetData(), statement.GetAvail());
            zpcAttLocal target;
            // The target is filled in but not walked; only the source value can nest.
            if (s.GetTargetAndSource(&target, v).IsOK())
                WalkValue(v, 0);
            break;
        }
        case 2: {
            zpcAttBranchStatement s;
            s.SetData(statement.GetData(), statement.GetAvail());
            if (s.GetCondition(v).IsOK())
                WalkValue(v, 0);
            break;
        }
        case 5: {
            zpcAttCallStatement s;
            s.SetData(statement.GetData(), statement.GetAvail());
            zpString a, b;
            (void)s.GetNames(a, b);
            // Each call moves on to the next argument, so the loop ends when the statement yields
            // no more.
            while (s.GetNextArgument(v))
                WalkValue(v, 0);
            break;
        }
        case 6: {
            zpcAttBuiltInProcStatement s;
            s.SetData(statement.GetData(), statement.GetAvail());
            if (s.GetValue(v).IsOK())
                WalkValue(v, 0);
            break;
        }
        default:
            break;
        }
    }
    return 0;
}
