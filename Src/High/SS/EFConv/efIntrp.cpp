// The e-file interpreter: its operands, procedure calls and opcodes.
#include "Src/High/SS/EFConv/efIntrp.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efUtils.h"
#include "Src/High/SS/EFConv/EFilingCommon.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/Misc/zcconvCodeSection.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Runs compiled e-file procedures on an operand stack: an opcode pops its operands, calls the
// owning code section and pushes what comes back. ExecuteOpcode handles the e-file opcodes and
// passes the rest to the base interpreter. Three operand kinds are added to the base's: form set
// index, form step and form address, the last of which may own heap memory that ClearOperand must
// release. CallProcedure runs one procedure from another and keeps loaded sections for reuse until
// RunEnded drops them; short text procedures may take the quicker road of RunTextProcedure.
// Cancelling is polled through mCounter, where a count of 0 means ask now.
static const char kThisFile[] = "Src/High/SS/EFConv/efIntrp";

namespace {

// Builds an error that carries this source name and the caller's line, so call it with __LINE__ at
// the place that fails.
zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, true, text);
}

// Reads a 16-bit operand, low byte first: the bytes 0x2C 0x01 give 0x012C, which is 300.
// Assembling it from bytes puts no alignment demand on the offset. With no operand block the
// result is 0.
uint16_t Word(const uint8_t* operands, uint32_t offset)
{
    return operands ? uint16_t(operands[offset] | (operands[offset + 1] << 8)) : 0;
}

uint8_t Byte(const uint8_t* operands, uint32_t offset) { return operands ? operands[offset] : 0; }

// Reads an eight-character id straight from the operand bytes, which carry no terminator of their
// own. With no operand block it gives the empty id.
zctFormID IDAt(const uint8_t* operands, uint32_t offset)
{
    return operands ? efFormIDOf8(reinterpret_cast<const char*>(operands + offset)) : zctFormID("");
}

// The pointer travels as an integer in the payload. The result says nothing about ownership: look
// at mOwns before deleting or keeping it.
zefFormAddress* AddressOf(const zcpOperand& operand)
{
    return operand.mKind == kefOperandFormAddress ? reinterpret_cast<zefFormAddress*>(operand.mPayload.number)
                                                  : nullptr;
}

// A value of a value operand (the e-file kinds and booleans carry none).
zccValue* ValueOf(const zcpOperand& operand)
{
    // Relies on the e-file kinds being numbered from kefOperandFormSetIndex upward. Their payload
    // is a number, and reading it as a value pointer would be an invalid access.
    return operand.mKind >= kefOperandFormSetIndex ? nullptr : operand.GetValue();
}

// The block of the address given back last on this thread, freed with the thread.
struct SpareAddressBlock {
    void* block = nullptr;
    // Null after: an address dropped later in the thread's end is freed, not kept.
    ~SpareAddressBlock() { ::operator delete(std::exchange(block, nullptr)); }
};
thread_local SpareAddressBlock tSpareAddress;

}  // namespace

// Form addresses are made and dropped one after another while opcodes run, so the last freed block
// is handed out again. The size test keeps a larger derived object from getting a block that is
// too small, and the exchange empties the slot so that one block can't be given out twice.
void* zefFormAddress::operator new(size_t size)
{
    if (size == sizeof(zefFormAddress) && tSpareAddress.block != nullptr)
        return std::exchange(tSpareAddress.block, nullptr);
    return ::operator new(size);
}

// Needed because an operator new declared in a class hides the global forms, and opcode 167 asks
// for the nothrow one. It shares the spare block with the throwing form and turns an allocation
// failure into null.
void* zefFormAddress::operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void zefFormAddress::operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    // The destructor has already run, so this is raw memory. One block per thread is kept; a
    // second one freed while the slot is full goes back to the heap.
    if (tSpareAddress.block == nullptr) {
        tSpareAddress.block = block;
        return;
    }
    ::operator delete(block);
}


// The storage base has to be built before the interpreter base, which is handed mPointers.data().
// rError is written only on a failure, so the caller must pass it in cleared.
zefCodeInterpreter::zefCodeInterpreter(zpError& rError, zefCodeSection* owner)
    : zcpStackStorage(kStackSize), zcpCodeInterpreter(mPointers.data(), kStackSize), mOwner(owner)
{
    // The stack itself can't know that a form address holds a pointer to delete in its number.
    // With this function it can release the e-file kinds too.
    GetStack().SetOwnKindFree(&zefCodeInterpreter::ClearOperand);
    SkipAfterOpcode();
    PollEvery(&mCounter, kPollInterval);
    if (mPointers.size() != size_t(kStackSize))
        rError = Raise(3, __LINE__);
}

// Empties the stack while its storage still exists; the bases are destroyed only after this body.
zefCodeInterpreter::~zefCodeInterpreter() { ClearStack(); }

// Releases any operand and leaves the e-file kinds as an ordinary empty value, so clearing one
// twice does no harm. Code here must use this and not operand.Clear(), which would not go through
// the e-file branches.
void zefCodeInterpreter::ClearOperand(zcpOperand& operand)
{
    if (operand.mKind == kefOperandFormAddress) {
        // A borrowed address is only forgotten. PopAddress depends on this: it takes the pointer,
        // sets mOwns to 0 and then clears the operand.
        if (operand.mOwns)
            delete AddressOf(operand);
        operand.mPayload.number = 0;
        operand.mOwns = 0;
        operand.mKind = zcpOperand::kValue;
        return;
    }
    // These two carry a plain number, so there is nothing to free.
    if (operand.mKind == kefOperandFormSetIndex || operand.mKind == kefOperandFormStep) {
        operand.mPayload.number = 0;
        operand.mOwns = 0;
        operand.mKind = zcpOperand::kValue;
        return;
    }
    operand.Clear();
}

void zefCodeInterpreter::PopOperand() { DropTop(); }

// Keeps mSection as the e-file view of the base's current section; it is null when the section is
// of another type. The tests run from the cheapest to the dearest: two pointer comparisons against
// what CallProcedure recorded, then the exact type, then a dynamic_cast for anything derived.
void zefCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* parameters, uint16_t count)
{
    zcpCodeInterpreter::SetCodeSection(section, parameters, count);
    // Every procedure call sets a section: the called one and its caller are known, and the two
    // e-file kinds are told by their type alone.
    if (section == mCalled.section)
        mSection = mCalled.efile;
    else if (section == mCaller.section)
        mSection = mCaller.efile;
    else if (section && (typeid(*section) == typeid(zefAttUserProcedure) || typeid(*section) == typeid(zefAttCodeSection)))
        mSection = static_cast<zefAttCodeSection*>(section);
    else
        mSection = dynamic_cast<zefAttCodeSection*>(section);
    // With the count at 0 the first opcode of the new section asks for a cancel. Code that must
    // keep the old count has to put it back after this call, as CallProcedure does.
    mCounter = 0;
}

// The typed zero picks the overload that takes a parameter count. Only this form replaces mCancel;
// the other leaves it, so a nested procedure runs under the same callback.
void zefCodeInterpreter::SetCodeSection(zcpAttCodeSection* section, zcpLocalValue* context,
                                        zefCancelCallback callback)
{
    SetCodeSection(section, context, uint16_t(0));
    mCancel = callback;
}

// The form errors that zefIsIgnorableFormError picks out count as fatal while a procedure runs, in
// addition to those the base treats so.
bool zefCodeInterpreter::IsFatalError(const zpError& error) const
{
    return zcpCodeInterpreter::IsFatalError(error) || zefIsIgnorableFormError(error) != 0;
}

// ------------------------------------------------------------- cancelling

bool zefCodeInterpreter::AskCancel(zpError& rError, uint32_t line)
{
    // The callback is called without a null test, so mCancel must be set before coming here, as
    // RunTextProcedure checks. True means stop, with the error already in rError.
    if (mCancel() != 0) {
        rError = Raise(kefErrCancelled, line, "the conversion was cancelled");
        return true;
    }
    return false;
}

// The base runs its own opcodes without ExecuteOpcode and counts each of them in
// mCounter; before one of them, while the count stands at 0, it calls this to ask.
void zefCodeInterpreter::BeforeOpcode(zpError& rError)
{
    // The result of Cancelled is dropped because a cancel reaches the base through rError.
    rError = 0;
    Cancelled(rError, __LINE__);
}

void zefCodeInterpreter::AfterOpcode() {}

// ------------------------------------------------------------------ stack

zcpOperand zefCodeInterpreter::Pop(zpError& rError)
{
    // After an earlier error nothing is popped and an empty operand comes back. This lets the
    // opcodes pop several operands in a row, test rError once and still clear each operand without
    // harm.
    zcpOperand x;
    if (rError.IsOK())
        GetStack().Pop(rError, x);
    return x;
}

uint16_t zefCodeInterpreter::PopWholeNumber(zpError& rError)
{
    zcpOperand x = Pop(rError);
    // The number is read before the operand is cleared, since the operand may own the value. An
    // operand without a value passes null to efWholeNumber.
    uint16_t number = efWholeNumber(rError, ValueOf(x));
    ClearOperand(x);
    return number;
}

// Accepts a boolean or a number. A number is passed on as read, not reduced to 0 or 1, and an
// operand of any other kind gives 0 without an error.
uint16_t zefCodeInterpreter::PopBothFlag(zpError& rError)
{
    zcpOperand x = Pop(rError);
    uint16_t flag = 0;
    if (x.mKind == zcpOperand::kBoolean)
        flag = x.GetBooleanPayload();
    else if (ValueOf(x))
        flag = efWholeNumber(rError, ValueOf(x));
    ClearOperand(x);
    return flag;
}

// Moves ownership of the address from the stack to the caller. An operand of another kind, or an
// address the stack only borrowed, is error 5 and gives null, so test rError before using the
// result.
std::unique_ptr<zefFormAddress> zefCodeInterpreter::PopAddress(zpError& rError)
{
    zcpOperand x = Pop(rError);
    std::unique_ptr<zefFormAddress> address;
    if (x.mKind == kefOperandFormAddress && x.mOwns) {
        address.reset(AddressOf(x));
        // Ownership has moved to the unique_ptr; with mOwns still set, ClearOperand below would
        // delete the same address again.
        x.mOwns = 0;
    } else if (rError.IsOK()) {
        // Raised only when nothing failed before, so that the first error is the one reported.
        rError = Raise(5, __LINE__, "a form address was expected");
    }
    ClearOperand(x);
    return address;
}

// Returns a value that the caller owns. An owned plain value is moved out and the operand emptied;
// a borrowed one, such as a field value lent by opcode 161, is copied because its holder still
// needs it. Null without an error means the operand carried no value.
zccValue* zefCodeInterpreter::TakeValue(zpError& rError, zcpOperand& operand, uint32_t line)
{
    zccValue* value = ValueOf(operand);
    if (!value)
        return nullptr;
    if (operand.mOwns && operand.mKind == zcpOperand::kValue) {
        operand.mOwns = 0;
        operand.mPayload.value = nullptr;
        return value;
    }
    zccValue* copy = new zccValue(*value);
    if (!copy)
        rError = Raise(3, line);
    return copy;
}

// Appends the popped operand to out: the elements of a list one by one, or a single value as an
// array of one. An operand that carries no value adds a null entry, so users of out must expect
// nulls. An empty list adds nothing.
void zefCodeInterpreter::PopArray(zpError& rError, std::vector<std::unique_ptr<zccValue>>& out, uint32_t line)
{
    zcpOperand x = Pop(rError);
    if (x.mKind == zcpOperand::kList) {
        for (uint32_t i = 0; i < x.mCount; ++i)
            out.emplace_back(x.mArray[i]);
        // Only the array of pointers is freed here. The values it pointed to now belong to out, so
        // the operand must also forget them before it is cleared.
        delete[] x.mArray;
        x.mArray = nullptr;
        x.mCount = 0;
        x.mOwns = 0;
    } else if (rError.IsOK()) {
        zccValue* value = TakeValue(rError, x, line);
        if (rError.IsOK())
            out.emplace_back(value);
    }
    ClearOperand(x);
}

// The last column lies on top, so the columns are filled backwards: with n = 3 the order is
// out[2], out[1], out[0]. After an error out still has n columns, but those not reached are empty.
void zefCodeInterpreter::PopColumns(zpError& rError, uint16_t n,
                                    std::vector<std::vector<std::unique_ptr<zccValue>>>& out, uint32_t line)
{
    out.clear();
    out.resize(n);
    for (uint16_t k = n; k-- > 0 && rError.IsOK();)
        PopArray(rError, out[k], line);
}

// ------------------------------------------------------------- procedures

zpError zefCodeInterpreter::CallProcedure(uint16_t number)
{
    zpError error(0);
    CallProcedure(error, number);
    return error;
}

// Runs a procedure of the current section's form set by its number, taking its parameters from the
// stack. The number 65535 means no procedure and returns without an error. Changes to the linked
// context, the section and the overrides made on the way in are undone in reverse order at the
// end, so a new early return must undo whatever was done before it.
void zefCodeInterpreter::CallProcedure(zpError& rError, uint16_t number)
{
    rError = 0;
    if (number == 65535 || !mOwner)
        return;
    zefOFStream* stream = mOwner->GetStream();
    const bool raw = stream && stream->IsRaw();
    // A header or trailer of a record the linking form set buffers, while a called form set runs.
    std::unique_ptr<zefAttCodeSection> linkingSection;
    // Saved before the linking section replaces them. SetCodeSection overwrites the cancel
    // callback and the count as well as the section.
    zcpAttCodeSection* section = GetCodeSection();
    zcpLocalValue* context = GetExecutionContext();
    zefCancelCallback cancel = mCancel;
    uint16_t counter = mCounter;
    // The number must be looked up in the template of the linking form set, not in that of the
    // called one. A temporary section over that template becomes the running one, and
    // KeepProcedure takes its form set from there. It is set with no cancel callback, so nothing
    // is asked until the old one is restored.
    if (mOwner->HasOwnCounters() && raw) {
        zccFormSet* linking = nullptr;
        mOwner->EnterLinkedContext();
        linking = mOwner->GetFormSet();
        zctFormSet* linkingTemplate = linking ? linking->GetFormSetTemplate() : nullptr;
        linkingSection.reset(new (std::nothrow) zefAttCodeSection(linkingTemplate, 0, 0));
        if (!linkingSection) {
            // Balances EnterLinkedContext, because this return skips the restoring code at the
            // end.
            mOwner->LeaveLinkedContext();
            rError = Raise(3, __LINE__);
            return;
        }
        SetCodeSection(linkingSection.get(), nullptr, nullptr);
    }
    if (raw)
        mOwner->SuspendOverrides();
    // Read after the possible switch above, so that it is the linking section when there is one.
    zcpAttCodeSection* running = GetCodeSection();
    zctFormSet* formSetTemplate = running ? running->GetFormSet() : nullptr;
    std::unique_ptr<zefAttUserProcedure> unkept;
    // On success just one of the two holds the procedure: kept points into mProcedures, or unkept
    // owns a section for this call alone. When both are null, rError tells why and nothing runs.
    KeptProcedure* kept = KeepProcedure(rError, formSetTemplate, running, number, unkept);
    zefAttUserProcedure* procedure = kept ? kept->section.get() : unkept.get();
    if (procedure && rError.IsOK()) {
        // Not busy again however the call is left.
        struct Busy {
            KeptProcedure* kept;
            ~Busy()
            {
                if (kept)
                    kept->busy = false;
            }
        } busy{kept};
        const uint16_t isRecord = procedure->IsRecordProcedure();
        const uint16_t parameters = procedure->GetParameterCount();
        bool run = true;
        if (isRecord) {
            if (!raw && mOwner->ShouldSkipRecord(rError, number)) {
                // The caller has already pushed the arguments and the procedure that would consume
                // them won't run. They are dropped here, or later opcodes would pop them as their
                // own operands. The top is -1 for an empty stack, which ends the loop early.
                for (uint16_t i = 0; i < parameters && GetStack().GetTop() >= 0; ++i)
                    PopOperand();
                run = false;
            } else if (rError.IsOK()) {
                mOwner->BeginRecordProcedure(rError, number);
            }
            run = run && rError.IsOK();
        }
        // Reached by plain procedures and by record procedures that BeginRecordProcedure accepted.
        if (run) {
            // The procedure and the section calling it, for SetCodeSection; the outer call's again after.
            struct Known {
                zefCodeInterpreter& self;
                KnownSection called, caller;
                Known(zefCodeInterpreter& s, zefAttUserProcedure* procedure)
                    : self(s), called(s.mCalled), caller(s.mCaller)
                {
                    // Must be taken before the call changes the current section. SetCodeSection
                    // can then recognise both ways, into the procedure and back to its caller, by
                    // comparing pointers.
                    self.mCaller = KnownSection{self.GetCodeSection(), self.mSection};
                    self.mCalled = KnownSection{procedure, procedure};
                }
                ~Known()
                {
                    // A nested call overwrote the pair; the outer call needs its own back for its
                    // return.
                    self.mCalled = called;
                    self.mCaller = caller;
                }
                Known(const Known&) = delete;
                Known& operator=(const Known&) = delete;
            } known(*this, procedure);
            // The quick road serves only plain, kept procedures outside raw output. When
            // RunTextProcedure returns false it has changed nothing, and the ordinary run below
            // starts from the same stack.
            if (!isRecord && !raw && kept && kept->text && mTextWhole && RunTextProcedure(rError, *kept->text)) {
                // As the caller's section set again after a call leaves it.
                mCounter = 0;
            } else {
                rError = RunUserFunction(procedure);
                // Closes what BeginRecordProcedure opened, and only after a run without an error.
                if (rError.IsOK() && isRecord)
                    mOwner->EndRecordProcedure(rError);
            }
            if (rError.IsOK() && mCancel) {
                // Asked after each successful call whatever the count says, so a long chain of
                // short procedures can still be cancelled.
                if (mCancel() != 0)
                    rError = Raise(kefErrCancelled, __LINE__, "the conversion was cancelled");
                else
                    mCounter = 0;
            }
        }
    }
    // Matches the Pin in KeepProcedure. Kept sections are not unpinned here, since a later call
    // uses them again.
    if (unkept)
        unkept->Unpin();
    if (linkingSection) {
        // The caller's section goes back before the linked context is left. The count is set
        // afterwards because SetCodeSection has just put it to 0.
        SetCodeSection(section, context, cancel);
        mCounter = counter;
        mOwner->LeaveLinkedContext();
    }
    if (raw)
        mOwner->ResumeOverrides();
}

// Finds a loaded section for this form set and number, or loads one. It tries the recent slot,
// then the whole list, then builds and pins a new section. A busy section is never shared: a
// procedure that calls itself gets a second one, so the inner run can't disturb the caller and
// return value of the outer.
zefCodeInterpreter::KeptProcedure* zefCodeInterpreter::KeepProcedure(zpError& rError, zctFormSet* formSet,
                                                                   zcpAttCodeSection* running, uint16_t number,
                                                                   std::unique_ptr<zefAttUserProcedure>& unkept)
{
    // As a section made for this call: its caller, and no value a failed run left.
    auto reuse = [&](KeptProcedure* kept) {
        kept->section->SetCaller(running, GetExecutionContext());
        kept->section->SetReturnValue(nullptr);
        kept->busy = true;
        mRecent[number % kRecentSlots] = kept;
        return kept;
    };
    // Numbers that differ by a multiple of kRecentSlots share a slot, so the number and the form
    // set are compared as well.
    if (KeptProcedure* recent = mRecent[number % kRecentSlots];
        recent && recent->number == number && recent->formSet == formSet && !recent->busy)
        return reuse(recent);
    for (const std::unique_ptr<KeptProcedure>& kept : mProcedures) {
        if (kept->number != number || kept->formSet != formSet || kept->busy)
            continue;
        return reuse(kept.get());
    }
    std::unique_ptr<zefAttUserProcedure> procedure(
        new (std::nothrow) zefAttUserProcedure(formSet, running, GetExecutionContext(), number, 0));
    if (!procedure) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    // When pinning fails, unkept stays null and the new section is destroyed here, so the caller
    // neither runs nor unpins it.
    rError = procedure->Pin();
    if (rError.IsError())
        return nullptr;
    // Outside a run nothing would drop it: such a call loads its own.
    if (GetRunLevel() == 0 || mProcedures.size() >= kMaxKeptProcedures) {
        // Beyond the limit a call still works; it only loads its section afresh each time.
        unkept = std::move(procedure);
        return nullptr;
    }
    std::unique_ptr<KeptProcedure> kept(new (std::nothrow) KeptProcedure);
    // Failing to get the bookkeeping record is not an error, since the procedure itself is loaded
    // and can run once unkept.
    if (!kept) {
        unkept = std::move(procedure);
        return nullptr;
    }
    kept->section = std::move(procedure);
    // Record procedures never take the text road, so reading them for it would be wasted.
    if (!kept->section->IsRecordProcedure())
        kept->text = zefTextProcedure::Read(*kept->section);
    kept->formSet = formSet;
    kept->number = number;
    // RunEnded uses the level to tell which sections go when a run ends.
    kept->level = GetRunLevel();
    kept->busy = true;
    mProcedures.push_back(std::move(kept));
    // A plain pointer is enough while the entry lives: the list holds its entries through
    // unique_ptr, so growing it does not move them. Erasing one does require clearing mRecent.
    mRecent[number % kRecentSlots] = mProcedures.back().get();
    return mProcedures.back().get();
}

// Runs a procedure that only makes a short text, without going through the opcodes. False means it
// was not run and stack, output and budget are untouched. True means it is finished, either done
// or cancelled with the error in rError.
bool zefCodeInterpreter::RunTextProcedure(zpError& rError, const zefTextProcedure& procedure)
{
    // Where the operators' road would do more than make the text: a record mode write (which may
    // run a page header's procedure), a cancel check at the write, the stack, nesting or budget
    // running out on the way.
    zcpOperandStack& stack = GetStack();
    // The top is an index, so top + 1 is the number of operands. With top = 4, p = 2 and a depth
    // of 3 the ordinary run could reach index 4 - 2 + 3 = 5, which must stay below the capacity.
    const int top = stack.GetTop();
    const uint16_t p = procedure.GetParameterCount();
    const zefOFStream* stream = mOwner->GetStream();
    if ((stream && stream->IsBuffering()) || (mCancel && procedure.GetOpcodeCount() >= kPollInterval) ||
        top + 1 < p || top - p + procedure.GetDepth() >= stack.GetCapacity() ||
        !NestedCallFits(procedure.GetOpcodeCount()))
        return false;
    // Room for eight arguments, so a procedure read for this road may not have more parameters.
    // The first parameter lies deepest: with top = 4 and p = 2 the arguments are entries 3 and 4.
    // They are only looked at here and stay on the stack until the text is made.
    const zcpOperand* arguments[8] = {};
    for (uint16_t i = 0; i < p; ++i)
        arguments[i] = stack.GetEntry(int16_t(top - p + 1 + i));
    char text[256];
    uint16_t length = 0;
    bool written = false;
    // The text is made aside: a procedure this road cannot run goes to the operators' road
    // before anyone was asked, so that road asks once, as ever.
    if (!procedure.Run(arguments, text, length, written))
        return false;
    // The called section starts its count at 0: the operators' road asks at its first opcode
    // and, short of a hundred, at none of the others.
    if (mCancel && AskCancel(rError, __LINE__))
        return true;
    // Charges the opcodes that the ordinary run would have executed, so the budget does not depend
    // on the road taken.
    SpendSteps(procedure.GetOpcodeCount());
    // The arguments go as the parameters' values would take them: a borrowed one (a kept
    // literal, a held field's value) leaves nothing to free.
    for (uint16_t i = 0; i < p; ++i) {
        // The top is read again on each turn, because both ways of removing an entry lower it by
        // one.
        zcpOperand& x = *stack.GetEntry(stack.GetTop());
        if (x.mOwns) {
            DropTop();
            continue;
        }
        // Unlinks a borrowed value by hand so that the lowered entry keeps no pointer to something
        // it does not own.
        x.mAddress = 0;
        x.mPayload.value = nullptr;
        stack.SetTop(int16_t(stack.GetTop() - 1));
    }
    if (written)
        mOwner->WritePlainText(text, length);
    ++mTextTaken;
    rError = 0;
    return true;
}

void zefCodeInterpreter::RunEnded(uint16_t level)
{
    // A run at this level or one nested in it ended, so no kept section of theirs is running.
    bool dropped = false;
    // Goes backwards so that erasing an entry does not shift those still to be looked at. When
    // level 2 ends, entries kept at levels 2 and 3 go and those of level 1 stay.
    for (size_t i = mProcedures.size(); i-- > 0;)
        if (mProcedures[i]->level >= level) {
            mProcedures.erase(mProcedures.begin() + long(i));
            dropped = true;
        }
    // Any slot may point to an erased entry, so all are emptied. The next call of a surviving
    // procedure finds it in the list and fills its slot again.
    if (dropped)
        std::fill(std::begin(mRecent), std::end(mRecent), nullptr);
}

// The operand block is: byte 0 the mode, words at 1 and 3 the counts a and b, byte 5 the include
// mode, the word at 6 the name count c, byte 8 the option mode, byte 9 whether a number follows.
// Mode 0 converts the linked form set and takes nothing from the stack here. Otherwise the
// operands are popped in the order of the code below, the reverse of how they were pushed.
void zefCodeInterpreter::CallMainFormSet(zpError& rError, const uint8_t* operands)
{
    if (Byte(operands, 0) == 0) {
        mOwner->ConvertLinkedFormSet(rError);
        return;
    }
    const uint16_t a = Word(operands, 1), b = Word(operands, 3), c = Word(operands, 6);
    const uint8_t includeMode = Byte(operands, 5), optionMode = Byte(operands, 8), hasNumber = Byte(operands, 9);
    zcpOperand override1, override2;
    // The two overrides are on the stack when either count is above 0, even if a itself is 0.
    if (a > 0 || b > 0) {
        override1 = Pop(rError);
        override2 = Pop(rError);
    }
    for (uint16_t i = 0; i < b && rError.IsOK(); ++i) {
        zcpOperand replacement = Pop(rError);
        zcpOperand name = Pop(rError);
        if (rError.IsOK())
            mOwner->AddRecordIdSubstitution(rError, ValueOf(name), ValueOf(replacement));
        ClearOperand(replacement);
        ClearOperand(name);
    }
    // Starts at 2 for the two overrides already popped: with a = 5 three pairs follow. In each
    // pair the new text lies above the old.
    for (uint16_t i = 2; i < a && rError.IsOK(); ++i) {
        zcpOperand to = Pop(rError);
        zcpOperand from = Pop(rError);
        if (rError.IsOK())
            mOwner->AddTranslationFromValues(rError, ValueOf(from), ValueOf(to));
        ClearOperand(to);
        ClearOperand(from);
    }
    // Owned through plain pointers until efDeleteValueList, so nothing between may return early.
    // The last name pushed comes first in the vector.
    std::vector<zccValue*> names;
    for (uint16_t i = 0; i < c && rError.IsOK(); ++i) {
        zcpOperand name = Pop(rError);
        zccValue* value = rError.IsOK() ? TakeValue(rError, name, __LINE__) : nullptr;
        if (value)
            names.push_back(value);
        ClearOperand(name);
    }
    uint16_t number = 0;
    if (hasNumber == 1)
        number = PopWholeNumber(rError);
    // The override values are only lent to the call, so their operands are cleared after it. A
    // null number pointer tells "none given" apart from a given 0.
    if (rError.IsOK())
        mOwner->CallMainFormSet(rError, includeMode, names, ValueOf(override1), ValueOf(override2), optionMode,
                                hasNumber == 1 ? &number : nullptr);
    efDeleteValueList(names);
    ClearOperand(override1);
    ClearOperand(override2);
}

// ---------------------------------------------------------------- opcodes

void zefCodeInterpreter::ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands)
{
    // Executes one opcode. A pending cancel stops it before anything is popped. Operands are
    // popped in the reverse of their pushing order, and each case must clear or hand on what it
    // popped on the error path too, because the stack no longer owns it.
    rError = 0;
    if (Cancelled(rError, __LINE__))
        return;
    zefCodeSection* owner = mOwner;
    // Without an owner there is nothing for the e-file cases to call, so even their opcodes go to
    // the base.
    if (!owner) {
        zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
        Count();
        return;
    }
    // The owner's calls can throw. The exception becomes an error in rError below, and the opcode
    // is still counted.
    try {
        switch (opcode) {
        // Pushes a form set index, to be consumed by a later opcode 167.
        case 165: {
            zcpOperand x;
            x.mKind = kefOperandFormSetIndex;
            x.mPayload.number = Word(operands, 0);
            Push(rError, x);
            break;
        }
        case 166: {
            uint16_t copy = Byte(operands, 0) ? PopWholeNumber(rError) : 0;
            zcpOperand x;
            x.mKind = kefOperandFormStep;
            // Packs the step into one number, its word operand in the low 16 bits and the copy
            // above them. Step 5 with copy 2 is 0x00020005. The copy is 0 when byte 0 says none
            // was pushed.
            x.mPayload.number = uintptr_t(Word(operands, 1)) | (uintptr_t(copy) << 16);
            Push(rError, x);
            break;
        }
        case 167: {
            std::unique_ptr<zefFormAddress> address(new (std::nothrow) zefFormAddress());
            if (!address) {
                rError = Raise(3, __LINE__);
                break;
            }
            uint16_t n = Word(operands, 1);
            address->pairs.resize(n);
            // The last step lies on top, so the pairs are filled from the end to keep the path in
            // its pushed order. 0x00020005 is split again into {5, 2}. The form set index, if any,
            // was pushed before the steps and is popped after them.
            for (uint16_t k = n; k-- > 0 && rError.IsOK();) {
                zcpOperand step = Pop(rError);
                if (step.mKind == kefOperandFormStep)
                    address->pairs[k] = {uint16_t(step.mPayload.number & 0xFFFF),
                                         uint16_t((step.mPayload.number >> 16) & 0xFFFF)};
                ClearOperand(step);
            }
            address->hasFormSet = Byte(operands, 0) ? 1 : 0;
            if (address->hasFormSet && rError.IsOK()) {
                zcpOperand index = Pop(rError);
                if (index.mKind == kefOperandFormSetIndex)
                    address->formSetIndex = uint16_t(index.mPayload.number & 0xFFFF);
                ClearOperand(index);
            }
            if (rError.IsOK()) {
                zcpOperand x;
                x.mKind = kefOperandFormAddress;
                // From here the operand owns the address, and it is freed by ClearOperand or taken
                // over by PopAddress.
                x.mOwns = 1;
                x.mPayload.number = reinterpret_cast<uintptr_t>(address.release());
                Push(rError, x);
            }
            break;
        }
        case 109: {
            auto address = PopAddress(rError);
            if (rError.IsOK())
                owner->SetCurrentForm(rError, *address);
            break;
        }
        case 101: {
            auto address = PopAddress(rError);
            if (rError.IsOK())
                PushValue(rError, owner->CountForms(rError, *address));
            break;
        }
        case 161:
        case 162: {
            // The element number lies above the address, so it must be popped first. For opcode
            // 161 the address stays null.
            uint16_t element = Byte(operands, 0) ? PopWholeNumber(rError) : 0;
            std::unique_ptr<zefFormAddress> address;
            if (opcode == 162)
                address = PopAddress(rError);
            if (rError.IsError())
                break;
            // Set by the owner when the value remains its own. Pushing such a value as owned would
            // free it under the holder.
            bool lent = false;
            zccValue* value = owner->ReadFieldValue(rError, IDAt(operands, 1), element, address.get(), lent);
            if (!lent) {
                PushValue(rError, value);
                break;
            }
            // Pushed as a local's value is: borrowed, copied by whatever keeps it.
            zcpOperand x;
            x.SetValue(value, 0);
            Push(rError, x);
            break;
        }
        case 163:
        case 164: {
            std::unique_ptr<zefFormAddress> address;
            if (opcode == 164)
                address = PopAddress(rError);
            zcpOperand list;
            if (rError.IsOK())
                owner->GetFieldArray(rError, list, IDAt(operands, 0), address.get());
            // Gives later opcodes a list in every case, so PopArray adds no entries instead of
            // taking the operand for a single null value.
            if (list.mKind != zcpOperand::kList) {
                // No form: an empty array.
                list.mKind = zcpOperand::kList;
                list.mOwns = 1;
            }
            Push(rError, list);
            break;
        }
        case 102:
        case 103: {
            std::unique_ptr<zefFormAddress> address;
            if (Byte(operands, 0))
                address = PopAddress(rError);
            // The two opcodes differ only in the selector, 1 for 102 and 2 for 103.
            if (rError.IsOK())
                PushValue(rError, owner->GetRowCount(rError, opcode == 102 ? 1 : 2, IDAt(operands, 1), address.get()));
            break;
        }
        case 105:
        case 106: {
            // The range was pushed as from, then to, above any address.
            uint16_t to = PopWholeNumber(rError);
            uint16_t from = PopWholeNumber(rError);
            std::unique_ptr<zefFormAddress> address;
            if (opcode == 106)
                address = PopAddress(rError);
            if (rError.IsOK())
                PushValue(rError, owner->SumColumn(rError, IDAt(operands, 0), from, to, address.get()));
            break;
        }
        // Takes three operands: an id text, an element number and, on top, an address or an empty
        // operand in its place. The top one is popped either way to keep the stack even, and the
        // address stays null if it was not one.
        case 135: {
            zcpOperand top = Pop(rError);
            std::unique_ptr<zefFormAddress> address;
            if (top.mKind == kefOperandFormAddress && top.mOwns) {
                address.reset(AddressOf(top));
                top.mOwns = 0;
            }
            ClearOperand(top);
            uint16_t element = PopWholeNumber(rError);
            zcpOperand idOperand = Pop(rError);
            zpString id;
            if (zccValue* value = ValueOf(idOperand)) {
                zpError local(0);
                value->GetText(local, id, 3);
            }
            ClearOperand(idOperand);
            uint16_t on = 0;
            if (rError.IsOK()) {
                // A failed lookup answers "off" and does not stop the procedure, so its error is
                // kept out of rError.
                zpError read(0);
                on = owner->FieldHasStateFlag8(read, zctFormID(id.GetText()), element, address.get());
                if (read.IsError())
                    on = 0;
            }
            zcpOperand x;
            x.SetBoolean(on != 0);
            // Pushes with an error of its own, so that a failure from the pops above is not
            // replaced by the result of the push.
            zpError pushed(0);
            GetStack().Push(pushed, x);
            if (rError.IsOK())
                rError = pushed;
            break;
        }
        case 141: {
            zcpOperand x = Pop(rError);
            zccValue* value = ValueOf(x);
            zccValue* result = nullptr;
            if (value && rError.IsOK()) {
                zpString text;
                value->GetText(rError, text, 3);
                // The operand block holds two ids of eight characters, and the second is passed
                // first.
                if (rError.IsOK())
                    result = owner->GetPickListText(rError, IDAt(operands, 8), IDAt(operands, 0), text);
            }
            ClearOperand(x);
            PushValue(rError, result);
            break;
        }
        case 119:
        case 125:
        case 126:
        case 127: {
            zcpOperand x = Pop(rError);
            if (rError.IsOK()) {
                const zccValue* value = ValueOf(x);
                if (opcode == 119)
                    owner->WriteValueText(rError, value);
                else if (opcode == 125)
                    owner->WriteOverride1(rError, value);
                else if (opcode == 126)
                    owner->WriteOverride2(rError, value);
                else
                    owner->WriteRecordIdText(rError, value);
            }
            ClearOperand(x);
            break;
        }
        case 120: {
            zcpOperand value = Pop(rError);
            zcpOperand label = Pop(rError);
            if (rError.IsOK())
                owner->WriteTaggedField(rError, ValueOf(label), ValueOf(value), Byte(operands, 0));
            ClearOperand(value);
            ClearOperand(label);
            break;
        }
        case 123: {
            uint16_t width = PopWholeNumber(rError);
            if (rError.IsOK())
                owner->PlaceLengthField(rError, 65535, width);
            break;
        }
        case 128: {
            uint16_t width = PopWholeNumber(rError);
            uint16_t number = PopWholeNumber(rError);
            if (rError.IsOK())
                owner->PlaceLengthField(rError, number, width);
            break;
        }
        case 129:
        case 130: {
            uint16_t number = PopWholeNumber(rError);
            if (rError.IsOK())
                opcode == 129 ? owner->OpenChunk(rError, number) : owner->CloseChunk(rError, number);
            break;
        }
        case 131: {
            // The block is eight words in this fixed order, 16 bytes in all; a change here must
            // match the code that writes the operands.
            zefRecordLayout layout;
            layout.lineWidth = Word(operands, 0);
            layout.recordLength = Word(operands, 2);
            layout.maxPages = Word(operands, 4);
            layout.seqDigits = Word(operands, 6);
            layout.seqStart = Word(operands, 8);
            layout.seqStep = Word(operands, 10);
            layout.headerProcedure = Word(operands, 12);
            layout.trailerProcedure = Word(operands, 14);
            owner->BeginRecordBuffer(rError, layout);
            break;
        }
        case 132:
            owner->EndRecordBuffer(rError);
            break;
        case 133:
            PushValue(rError, owner->GetPageCount(rError));
            break;
        case 107:
            CallProcedure(rError, Word(operands, 0));
            break;
        case 110:
            CallMainFormSet(rError, operands);
            break;
        case 111:
        case 112: {
            uint16_t both = PopBothFlag(rError);
            if (rError.IsOK())
                PushValue(rError, opcode == 111 ? owner->GetStatementRecords(rError, both)
                                                : owner->GetStatementCount(rError, both));
            break;
        }
        case 113: {
            uint16_t number = PopWholeNumber(rError);
            if (rError.IsOK())
                owner->CountRecordProcedure(number);
            break;
        }
        case 114: {
            uint16_t both = PopBothFlag(rError);
            uint16_t number = PopWholeNumber(rError);
            // The number 65535 asks for the total; any other number asks for the count of that one
            // record procedure.
            if (rError.IsOK())
                PushValue(rError, number == 65535 ? owner->GetRecordTotal(rError, both)
                                                  : owner->GetRecordCount(rError, number, both));
            break;
        }
        case 108: {
            // These values are owned here and freed after the call, whether or not it ran. The
            // last one pushed is first in the vector.
            std::vector<zccValue*> names;
            for (uint16_t i = 0, n = Word(operands, 0); i < n && rError.IsOK(); ++i) {
                zcpOperand name = Pop(rError);
                zccValue* value = rError.IsOK() ? TakeValue(rError, name, __LINE__) : nullptr;
                if (value)
                    names.push_back(value);
                ClearOperand(name);
            }
            if (rError.IsOK())
                owner->WriteStatements(rError, names);
            efDeleteValueList(names);
            break;
        }
        case 121: {
            std::vector<zefValueArray> columns;
            PopColumns(rError, Word(operands, 0), columns, __LINE__);
            if (rError.IsOK())
                owner->AddOverflowColumns(rError, std::move(columns));
            break;
        }
        case 122: {
            // Pushed as labels, widths, columns, title, headings, and so popped backwards. Widths
            // and columns are moved to the owner; the labels are only lent and are freed at the
            // end of the case.
            zcpOperand headings = Pop(rError);
            zcpOperand title = Pop(rError);
            std::vector<zefValueArray> columns;
            PopColumns(rError, Word(operands, 1), columns, __LINE__);
            zefValueArray widths, labels;
            PopArray(rError, widths, __LINE__);
            PopArray(rError, labels, __LINE__);
            if (rError.IsOK())
                owner->AddOverflow(rError, Byte(operands, 0), labels, std::move(widths), std::move(columns),
                                   ValueOf(title), ValueOf(headings));
            ClearOperand(headings);
            ClearOperand(title);
            break;
        }
        case 124: {
            // Pushed as label, text, title. A single text value is accepted as well as a list,
            // since PopArray makes an array of one from it.
            zcpOperand title = Pop(rError);
            zefValueArray text;
            PopArray(rError, text, __LINE__);
            zcpOperand label = Pop(rError);
            if (rError.IsOK())
                owner->AddExplanation(rError, ValueOf(title), std::move(text), ValueOf(label));
            ClearOperand(title);
            ClearOperand(label);
            break;
        }
        case 136:
            PushValue(rError, owner->GetStatementNumber(rError));
            break;
        case 137: {
            zcpOperand x = Pop(rError);
            if (rError.IsOK())
                owner->SetStatementNumber(rError, ValueOf(x));
            ClearOperand(x);
            break;
        }
        case 115:
            PushValue(rError, owner->IsStandalone(rError));
            break;
        case 116:
            PushValue(rError, owner->GetCallerText(rError));
            break;
        case 138:
            PushValue(rError, owner->GetConversionFlagValue(rError));
            break;
        case 139: {
            zcpOperand x = Pop(rError);
            if (rError.IsOK()) {
                // A boolean sets the flag directly; a plain value sets it to 1 when its data is
                // not 0 and to 0 when it is 0 or there is no value. Any other operand leaves the
                // flag as it was.
                if (x.mKind == zcpOperand::kBoolean)
                    owner->SetConversionFlag(x.GetBooleanPayload());
                else if (x.mKind == zcpOperand::kValue && !x.IsAddress())
                    owner->SetConversionFlag(ValueOf(x) && ValueOf(x)->GetData() != 0 ? 1 : 0);
            }
            ClearOperand(x);
            break;
        }
        case 140:
            PushValue(rError, owner->GetConversionOptionValue(rError));
            break;
        case 134: {
            // Ends the procedure with kefErrFailure and the popped text as its message. An error
            // while reading the text stays local, so the failure is still raised. An earlier error
            // in rError is not replaced.
            zcpOperand x = Pop(rError);
            zpString text;
            if (zccValue* value = ValueOf(x)) {
                zpError local(0);
                value->GetText(local, text, 1);
            }
            ClearOperand(x);
            mFailureText.Assign(text);
            if (rError.IsOK())
                rError = Raise(kefErrFailure, __LINE__, text.GetText());
            break;
        }
        case 117: {
            zcpOperand x = Pop(rError);
            zccValue* result = rError.IsOK() ? zcconvNameControl(rError, ValueOf(x)) : nullptr;
            ClearOperand(x);
            PushValue(rError, result);
            break;
        }
        case 118: {
            zcpOperand parts[4];
            // The fourth part lies on top, so the array is filled backwards and parts[0] is the
            // first one pushed.
            for (int i = 3; i >= 0; --i)
                parts[i] = Pop(rError);
            zccValue* result = nullptr;
            if (rError.IsOK())
                result = zcconvNameLine(rError, ValueOf(parts[0]), ValueOf(parts[1]), ValueOf(parts[2]),
                                        ValueOf(parts[3]));
            for (zcpOperand& p : parts)
                ClearOperand(p);
            PushValue(rError, result);
            break;
        }
        case 104: {
            zcpOperand x = Pop(rError);
            ClearOperand(x);
            break;
        }
        case 168: {
            zccValue* text = zcpNewValue(rError);
            if (!text) {
                if (rError.IsOK())
                    rError = Raise(3, __LINE__);
                break;
            }
            // Nine bytes, all zero, so that the eight copied characters stay terminated.
            char id[9] = {};
            std::memcpy(id, IDAt(operands, 2).GetChars(), 8);
            zpError set(0);
            text->Set(set, 7, id, 0, zccValue::GetDefaultTableNumber());
            // Puts the operands into the order that opcode 135 pops: id text at the bottom, then
            // the element number, then the address on top. On entry the element lies above the
            // address, so popping both and pushing them again turns them round. One that byte 0 or
            // 1 marks as absent is pushed as an empty operand, keeping the count at three.
            zcpOperand first, second;
            if (Byte(operands, 1))
                first = Pop(rError);
            if (Byte(operands, 0))
                second = Pop(rError);
            zcpOperand textOperand;
            textOperand.SetValue(text, 1);
            if (rError.IsError()) {
                // These were taken off the stack and not pushed back, so they must be freed here,
                // along with the new text.
                ClearOperand(first);
                ClearOperand(second);
                ClearOperand(textOperand);
                break;
            }
            Push(rError, textOperand);
            Push(rError, first);
            Push(rError, second);
            break;
        }
        default:
            zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
            break;
        }
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
    // Runs after errors and exceptions too; only the return for a cancel and the road without an
    // owner, which counts for itself, do not get here.
    Count();
}
