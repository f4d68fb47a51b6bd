// The whole of zpcGenericValue and its kinds, and the stream items scripts are stored in.

#include "Src/High/SS/PsudCalc/pcGenVal.h"

#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcStrmLn.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Implements the script value as a counted handle, zpcGenericValue, on a zpcGenericValueImpl whose
// kind, 0 to 5, decides what the elements hold. Copying a handle shares the implementation, and
// the handle's setters go through MakeKind or Unshare, which clone a shared one before it changes.
// Elements count from 1; index 0 means the whole value in SetElement and CopyElementTo. Kinds 2
// and 3 refer to a form field or a local: a handle marked as a reference keeps the link, an
// unmarked one receives the value behind it. Write stores count, kind and elements, and Read takes
// them back in that order.
static const char kThisFile[] = "pcGenVal";

// ---- stream items ----

void zpcWriteByteItem(zosStream& stream, uint8_t byte) { stream << byte << static_cast<unsigned char>('\n'); }

// Counterpart of zpcWriteByteItem: takes one raw byte, then skips to the next line so that the
// following item starts cleanly. An error already in rError stops it before the stream is touched.
bool zpcReadByteItem(zpError& rError, zosStream& stream, uint8_t& byte)
{
    if (rError.IsError())
        return false;
    unsigned char c = 0;
    if (!zpcReadByte(stream, c)) {
        // A stream that gives no byte yet reports no error of its own is turned into error 146, so
        // a false result comes with an error set.
        rError = stream.GetStatus().IsError() ? stream.GetStatus() : zpError(146);
        return false;
    }
    byte = c;
    stream.SkipLine();
    // Code 146, the one used above when no byte is left, is accepted here: the byte has been read,
    // and only its line end is lacking after the last item.
    if (stream.GetStatus().IsError() && stream.GetStatus().GetCode() != 146) {
        rError = stream.GetStatus();
        return false;
    }
    return true;
}

namespace {

// Shared by the 16-bit and 32-bit readers. The number goes through a local variable, so a failed
// extraction leaves the caller's variable as it was. As with byte items, code 146 while skipping
// the line end is no failure.
template <class Number>
bool ReadNumberItem(zpError& rError, zosStream& stream, Number& number)
{
    if (rError.IsError())
        return false;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return false;
    }
    Number n = 0;
    stream >> n;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return false;
    }
    number = n;
    stream.SkipLine();
    if (stream.GetStatus().IsError() && stream.GetStatus().GetCode() != 146) {
        rError = stream.GetStatus();
        return false;
    }
    return true;
}

} // namespace

void zpcWriteU16Item(zosStream& stream, uint16_t number) { stream << number << static_cast<unsigned char>('\n'); }

bool zpcReadU16Item(zpError& rError, zosStream& stream, uint16_t& number)
{
    return ReadNumberItem(rError, stream, number);
}

void zpcWriteU32Item(zosStream& stream, uint32_t number) { stream << number << static_cast<unsigned char>('\n'); }

bool zpcReadU32Item(zpError& rError, zosStream& stream, uint32_t& number)
{
    return ReadNumberItem(rError, stream, number);
}

namespace {

// Decides whether a value is stored as a line of text or as a number. Write and Read of kind 0
// both ask here, so a change to the set changes the stored format and makes existing records
// unreadable.
bool IsStringStoredType(uint8_t type) { return (type >= 4 && type <= 9) || type == 21 || type == 24; }

// Null and type 0 are false. Type 7, which SetText creates, is true whatever the text is, so the
// text "0" is true as well. Other types are true when they convert to a number other than 0; a
// failed conversion counts as false and is not reported.
bool ValueIsTrue(const zccValue* v)
{
    if (!v || v->GetType() == 0)
        return false;
    if (v->GetType() == 7)
        return true;
    zpError e(0);
    const int32_t n = zcpEvaluator::GetShort(e, v);
    return e.IsOK() && n != 0;
}

// ---- kind 0 ----

class zpcValueImpl : public zpcGenericValueImpl {
public:
    explicit zpcValueImpl(uint16_t count) : zpcGenericValueImpl(count, 0), mElements(count) {}
    // The elements hold raw pointers that the vector would not free by itself.
    ~zpcValueImpl() override { SetAllBlank(); }

    zpcGenericValueImpl* Clone() const override
    {
        auto* c = new (std::nothrow) zpcValueImpl(mCount);
        if (!c)
            return nullptr;
        for (uint16_t i = 0; i < mCount; ++i) {
            // Copies flags and format option together with the source's pointer; the next line
            // must replace that pointer, or both implementations would delete the same value.
            c->mElements[i] = mElements[i];
            c->mElements[i].value = zcpEvaluator::CloneValue(mElements[i].value);
        }
        return c;
    }
    // Turns the 1-based script index into the vector position, so element 1 is slot 0. An index
    // outside the range gives null, which the callers take as nothing to do.
    Element* GetValueElement(uint16_t index) override { return InRange(index) ? &mElements[index - 1] : nullptr; }
    const Element* At(uint16_t index) const { return InRange(index) ? &mElements[index - 1] : nullptr; }
    // Frees the value and also resets the state flags and the format option, so nothing of the old
    // value stays behind.
    void SetBlank(uint16_t index) override
    {
        if (Element* e = GetValueElement(index)) {
            delete e->value;
            *e = Element{};
        }
    }
    void SetAllBlank() override
    {
        for (uint16_t i = 1; i <= mCount; ++i)
            SetBlank(i);
    }
    // Takes ownership of value in every case: with an index out of range it is deleted here, so
    // the caller must not use the pointer for cleanup afterwards.
    void SetValue(zccValue* value, uint16_t index) override
    {
        Element* e = GetValueElement(index);
        if (!e) {
            delete value;
            return;
        }
        // This also clears flags and format option, so a caller that wants to set those must do it
        // after SetValue.
        SetBlank(index);
        e->value = value;
    }
    // The index picks the element to fill; what fills it is element 1 of the source. A source
    // without a value there leaves the element blank.
    void AssignElement(const zpcGenericValue& source, uint16_t index) override
    {
        if (!InRange(index))
            return;
        SetBlank(index);
        const Element* s = source.GetValueElement(1);
        if (s && s->value) {
            Element& e = mElements[index - 1];
            e.value = zcpEvaluator::CloneValue(s->value);
            e.stateFlags = s->stateFlags;
            e.formatOption = s->formatOption;
        }
    }
    void CopyElementTo(zpcGenericValue& target, uint16_t index) const override
    {
        // The target must already offer a value element. zpcGenericValue::CopyElementTo sees to
        // that by calling Create first; otherwise the target stays untouched.
        if (!target.GetValueElement(1))
            return;
        target.SetBlank(1);
        const Element* e = At(index);
        if (e && e->value) {
            // The value goes in before flags and option, since storing a value resets both.
            target.SetValue(zcpEvaluator::CloneValue(e->value), 1);
            target.SetStateFlags(e->stateFlags, 1);
            target.SetFormatOption(e->formatOption, 1);
        }
    }
    zccValue* CloneValue(uint16_t index) const override
    {
        const Element* e = At(index);
        return e && e->value ? zcpEvaluator::CloneValue(e->value) : nullptr;
    }
    void SetText(const char* text, uint16_t index) override
    {
        if (!InRange(index))
            return;
        zpError e(0);
        auto* v = new zccValue(e, 7, text ? text : "", 0);
        // A value whose construction failed is dropped and null is stored instead, so the element
        // ends up blank and the caller sees no error.
        if (v && e.IsError()) {
            delete v;
            v = nullptr;
        }
        SetValue(v, index);
    }
    void GetText(zpError& rError, zpString& out, uint16_t index) const override
    {
        const Element* e = At(index);
        if (!e)
            return;
        // An index out of range leaves out as it was, while a blank element clears it.
        if (!e->value) {
            out.Clear();
            return;
        }
        e->value->Format(rError, out, 3, e->formatOption);
    }
    void SetShort(uint16_t number, uint16_t index) override
    {
        if (!InRange(index))
            return;
        zpError e(0);
        SetValue(zcpEvaluator::NewNumberValue(e, int32_t(number), 10), index);
    }
    uint16_t GetShort(uint16_t index) const override
    {
        const Element* e = At(index);
        if (!e || !e->value)
            return 0;
        zpError err(0);
        return uint16_t(zcpEvaluator::GetShort(err, e->value));
    }
    bool IsTrue(uint16_t index) const override
    {
        const Element* e = At(index);
        return e && ValueIsTrue(e->value);
    }
    bool HasValue(uint16_t index) const override
    {
        const Element* e = At(index);
        return e && e->value;
    }
    bool HasAnyValue() const override
    {
        for (const Element& e : mElements)
            if (e.value)
                return true;
        return false;
    }
    void SetStateFlags(uint16_t flags, uint16_t index) override
    {
        if (Element* e = GetValueElement(index))
            e->stateFlags = flags;
    }
    uint16_t GetStateFlags(uint16_t index) const override
    {
        const Element* e = At(index);
        return e ? e->stateFlags : 0;
    }
    void SetFormatOption(uint8_t option, uint16_t index) override
    {
        if (Element* e = GetValueElement(index))
            e->formatOption = option;
    }
    uint8_t GetFormatOption(uint16_t index) const override
    {
        const Element* e = At(index);
        return e ? e->formatOption : 0;
    }
    // Copies the addressed field's present value into the element, with its state flags and format
    // option. Later changes in the form do not reach the copy.
    void LoadFromFormField(zpError& rError, zccFormFieldAddress& address, uint16_t index) override
    {
        // Blanked before the checks, so that each early return below leaves a blank element rather
        // than the old value.
        SetBlank(index);
        if (rError.IsError() || !InRange(index))
            return;
        // The search for the form uses its own error, because a form that cannot be found is an
        // ordinary case here; errors from locking and reading do go to the caller.
        zpError e(0);
        zccForm* form = address.FindForm(e);
        if (e.IsError() || !form)
            return;  // no form: blank, no error
        form->LockValues(rError);
        if (rError.IsError())
            return;
        // Copied while the form is locked: the record lives in the form's value storage.
        zccFormValue* field = address.GetFieldValue(rError, false);
        if (rError.IsOK() && field) {
            Element& el = mElements[index - 1];
            el.value = zcpEvaluator::CloneValue(field);
            el.stateFlags = field->GetStateFlags();
            el.formatOption = field->GetFlags();
        }
        // Reached whether or not the field gave a value. Once LockValues has succeeded no path may
        // return before this call, or the form stays locked.
        form->UnlockValues();
    }
    // Layout of an element: a presence byte, then type, format option, value flags, state flags
    // and last the data, as a text line or a number. Read must follow the same order.
    void Write(zpError& rError, zosStream& stream) const override
    {
        zpcStreamReadLine lines(rError, stream, 2000);
        for (const Element& e : mElements) {
            if (rError.IsError())
                return;
            // A blank element takes just the byte 0. Its flags and option are not stored, so after
            // Read it has the defaults.
            if (!e.value) {
                zpcWriteByteItem(stream, 0);
                continue;
            }
            zpcWriteByteItem(stream, 1);
            zpcWriteByteItem(stream, e.value->GetType());
            zpcWriteByteItem(stream, e.formatOption);
            zpcWriteByteItem(stream, e.value->GetFlags());
            zpcWriteU16Item(stream, e.stateFlags);
            if (IsStringStoredType(e.value->GetType())) {
                zpString text;
                e.value->Format(rError, text, 3, e.formatOption);
                lines.WriteLine(rError, text.GetText());
            } else
                stream << int32_t(e.value->GetData()) << static_cast<unsigned char>('\n');
            if (rError.IsOK() && stream.GetStatus().IsError())
                rError = stream.GetStatus();
        }
    }
    // Fills the elements in the order Write stored them and stops at the first error, since from
    // there on the position in the stream is no longer known.
    void Read(zpError& rError, zccFormSet*, zosStream& stream) override
    {
        zpcStreamReadLine lines(rError, stream, 2000);
        for (Element& e : mElements) {
            uint8_t present = 0, type = 0, option = 0, flags = 0;
            uint16_t state = 0;
            if (!zpcReadByteItem(rError, stream, present))
                break;
            if (!present)
                continue;
            // The conditions run from left to right, which makes their order the order of the
            // items in the stream.
            if (!zpcReadByteItem(rError, stream, type) || !zpcReadByteItem(rError, stream, option) ||
                !zpcReadByteItem(rError, stream, flags) || !zpcReadU16Item(rError, stream, state))
                break;
            zccValue* v = nullptr;
            if (IsStringStoredType(type)) {
                const zpString text = lines.ReadLine(rError);
                if (rError.IsError())
                    break;
                v = new zccValue(rError, type, text.GetText(), flags);
            } else {
                int data = 0;
                stream >> data;
                if (stream.GetStatus().IsError()) {
                    rError = stream.GetStatus();
                    break;
                }
                stream.SkipLine();
                v = new zccValue(rError, type, uint32_t(data), flags);
            }
            // A value built with an error is freed here, because it is not yet in an element and
            // SetAllBlank below would not find it.
            if (rError.IsError()) {
                delete v;
                break;
            }
            if (!v) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a script value");
                break;
            }
            // Overwrites the pointer without freeing an old value. That works because the elements
            // are still blank: zpcGenericValue::Read makes a new implementation right before it
            // calls this.
            e.value = v;
            e.stateFlags = state;
            e.formatOption = option;
        }
        // A failure part of the way blanks the elements already read too, so no half-filled value
        // is left.
        if (rError.IsError())
            SetAllBlank();
    }

private:
    std::vector<Element> mElements;
};

// ---- array kinds holding owned pointers ----

template <typename T>
class zpcPointerArrayImpl : public zpcGenericValueImpl {
public:
    // Slots start as null, which means blank. The derived kinds pass their kind number on to the
    // base.
    zpcPointerArrayImpl(uint16_t count, uint32_t kind) : zpcGenericValueImpl(count, kind), mItems(count, nullptr) {}
    ~zpcPointerArrayImpl() override { SetAllBlank(); }
    void SetBlank(uint16_t index) override
    {
        if (InRange(index)) {
            delete mItems[index - 1];
            // Null marks the slot as blank and keeps a later Store or the destructor from deleting
            // the item a second time.
            mItems[index - 1] = nullptr;
        }
    }
    void SetAllBlank() override
    {
        for (uint16_t i = 1; i <= mCount; ++i)
            SetBlank(i);
    }

protected:
    T* Item(uint16_t index) const { return InRange(index) ? mItems[index - 1] : nullptr; }
    // Takes ownership of item: an index out of range deletes it, otherwise it replaces and frees
    // what the slot held. A null item leaves the slot blank.
    void Store(T* item, uint16_t index)
    {
        if (!InRange(index)) {
            delete item;
            return;
        }
        SetBlank(index);
        mItems[index - 1] = item;
    }
    std::vector<T*> mItems;
};

// Elements are owned help text blocks. Clone and the copying methods duplicate the blocks, so two
// implementations do not hold the same one.
class zpcHelpTextValueImpl : public zpcPointerArrayImpl<zhbTextBlock> {
public:
    explicit zpcHelpTextValueImpl(uint16_t count) : zpcPointerArrayImpl(count, 1) {}
    zpcGenericValueImpl* Clone() const override
    {
        auto* c = new (std::nothrow) zpcHelpTextValueImpl(mCount);
        if (c)
            for (uint16_t i = 0; i < mCount; ++i)
                c->mItems[i] = mItems[i] ? mItems[i]->Clone() : nullptr;
        return c;
    }
    // The block still belongs to this value, and the pointer is good only until the element is
    // changed or freed. TakeHelpTextBlock is the way to gain ownership.
    zhbTextBlock* GetHelpTextElement(uint16_t index) const override { return Item(index); }
    zhbTextBlock* GetHelpTextBlock(uint16_t index) const override { return Item(index); }
    zhbTextBlock* TakeHelpTextBlock(uint16_t index) override
    {
        zhbTextBlock* b = Item(index);
        // The slot is emptied without a delete, since the block now belongs to the caller.
        if (b)
            mItems[index - 1] = nullptr;
        return b;
    }
    void SetHelpText(zhbTextBlock* block, uint16_t index) override { Store(block, index); }
    void GetText(zpError& rError, zpString& out, uint16_t index) const override
    {
        zhbTextBlock* b = Item(index);
        // A blank element or an earlier error leaves out unchanged.
        if (!b || rError.IsError())
            return;
        b->GetPlainText(rError, out);
        // Cuts the last position off the plain text: for length 6 both arguments are 5. An empty
        // text is left alone, as its length minus 1 names no position.
        if (rError.IsOK() && out.GetLength() > 0)
            out.Delete(out.GetLength() - 1, out.GetLength() - 1);
    }
    bool HasValue(uint16_t index) const override { return Item(index) != nullptr; }
    // Being there is enough: a block without text also counts as true.
    bool IsTrue(uint16_t index) const override { return Item(index) != nullptr; }
    bool HasAnyValue() const override
    {
        for (auto* b : mItems)
            if (b)
                return true;
        return false;
    }
    // Only help text is taken over. A source whose element 1 holds none leaves the element blank;
    // its text is not converted here.
    void AssignElement(const zpcGenericValue& source, uint16_t index) override
    {
        if (!InRange(index))
            return;
        SetBlank(index);
        if (zhbTextBlock* b = source.GetHelpTextElement(1))
            mItems[index - 1] = b->Clone();
    }
    void CopyElementTo(zpcGenericValue& target, uint16_t index) const override
    {
        target.SetBlank(1);
        if (zhbTextBlock* b = Item(index)) {
            zpError e(0);
            // The clone belongs to the target from here on; SetHelpText deletes it itself if it
            // cannot store it.
            target.SetHelpText(e, b->Clone(), 1);
        }
    }
    void Write(zpError& rError, zosStream& stream) const override
    {
        for (auto* b : mItems) {
            if (rError.IsError())
                return;
            zpcWriteByteItem(stream, b ? 1 : 0);
            if (b)
                b->Store(rError, stream);
        }
    }
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override
    {
        for (uint16_t i = 0; i < mCount && rError.IsOK(); ++i) {
            uint8_t present = 0;
            if (!zpcReadByteItem(rError, stream, present) || !present)
                continue;
            auto* b = new (std::nothrow) zhbTextBlock();
            if (!b) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a help text block");
                break;
            }
            b->Load(rError, stream, formSet);
            // Stored even when Load failed, so that SetAllBlank below finds the block and frees
            // it.
            mItems[i] = b;
        }
        if (rError.IsError())
            SetAllBlank();
    }
};

// Elements are owned addresses, not values. Reading goes to the form at the time of the call, so a
// change of the field shows at once, and AssignElement can write into the form.
class zpcFormFieldAddressImpl : public zpcPointerArrayImpl<zccFormFieldAddress> {
public:
    explicit zpcFormFieldAddressImpl(uint16_t count) : zpcPointerArrayImpl(count, 2) {}
    zpcGenericValueImpl* Clone() const override
    {
        auto* c = new (std::nothrow) zpcFormFieldAddressImpl(mCount);
        if (c)
            for (uint16_t i = 0; i < mCount; ++i)
                c->mItems[i] = mItems[i] ? new (std::nothrow) zccFormFieldAddress(*mItems[i]) : nullptr;
        return c;
    }
    // The kind of what the address leads to, as opposed to its own kind 2.
    // zpcGenericValue::CopyElementTo uses it to make a target that can hold the field's value.
    uint32_t GetValueKind() const override { return 0; }
    zccFormFieldAddress* GetFormFieldAddress(uint16_t index) const override { return Item(index); }
    zccFormFieldAddress* GetFormFieldAddressCopy(uint16_t index) const override
    {
        zccFormFieldAddress* a = Item(index);
        return a ? new (std::nothrow) zccFormFieldAddress(*a) : nullptr;
    }
    void SetFormFieldAddress(zccFormFieldAddress* address, uint16_t index) override { Store(address, index); }
    // The addressed field's value record with a value, or null.
    zccFormValue* Field(uint16_t index) const
    {
        zccFormFieldAddress* a = Item(index);
        if (!a)
            return nullptr;
        zpError e(0);
        zccFormValue* v = a->GetFieldValueLocked(e, false);
        // A record with state flags 0 counts as having no value, and so does a failed lookup,
        // whose error stays here. The readers below all rest on this test.
        return e.IsOK() && v && v->GetStateFlags() != 0 ? v : nullptr;
    }
    bool HasValue(uint16_t index) const override { return Field(index) != nullptr; }
    bool HasAnyValue() const override
    {
        for (uint16_t i = 1; i <= mCount; ++i)
            if (HasValue(i))
                return true;
        return false;
    }
    uint16_t GetStateFlags(uint16_t index) const override
    {
        zccFormValue* v = Field(index);
        return v ? v->GetStateFlags() : 0;
    }
    uint8_t GetFormatOption(uint16_t index) const override
    {
        zccFormValue* v = Field(index);
        return v ? static_cast<const zccValue&>(*v).GetFlags() : 0;
    }
    zccValue* CloneValue(uint16_t index) const override
    {
        zccFormValue* v = Field(index);
        return v ? zcpEvaluator::CloneValue(v) : nullptr;
    }
    void GetText(zpError&, zpString& out, uint16_t index) const override
    {
        // Without a field value out is left as it was.
        if (zccFormValue* v = Field(index)) {
            zpError ignored(0);
            static_cast<const zccValue&>(*v).GetText(ignored, out, 3);
        }
    }
    uint16_t GetShort(uint16_t index) const override
    {
        zccFormValue* v = Field(index);
        zpError e(0);
        return v ? uint16_t(zcpEvaluator::GetShort(e, v)) : 0;
    }
    bool IsTrue(uint16_t index) const override { return ValueIsTrue(Field(index)); }
    // Does one of two things: a source that holds a field address points the element at that
    // field, and no form changes. Another source is written into the field the element already
    // points at.
    void AssignElement(const zpcGenericValue& source, uint16_t index) override
    {
        if (!InRange(index))
            return;
        if (zccFormFieldAddress* a = source.GetFormFieldAddress(1)) {
            Store(new (std::nothrow) zccFormFieldAddress(*a), index);
            return;
        }
        // Any other value goes into the addressed field, converted to its type;
        // a failure on the way leaves the form as it is and is not reported.
        zccFormFieldAddress* address = Item(index);
        if (!address)
            return;
        zpError e(0);
        // May create the form when it does not exist yet, so an assignment can add a form to the
        // set.
        zccForm* form = address->FindOrCreateForm(e, true);
        // Field number 0 means that no field was found, or that the lookup failed before it.
        const uint16_t field = form && e.IsOK() ? address->GetFieldNumber(e) : 0;
        if (!form || field == 0 || e.IsError())
            return;
        const uint8_t type = form->GetFieldType(e, field);
        std::unique_ptr<zccValue> copy(source.CloneValue(1));
        // Stays null when the source has no value; the field is then set to blank below rather
        // than skipped.
        zccValue* converted = copy && e.IsOK() ? zcpEvaluator::ConvertValue(e, type, copy.get()) : nullptr;
        if (e.IsError()) {
            delete converted;
            return;
        }
        const uint16_t state = converted ? source.GetStateFlags(1) : 0;
        // Bit 1 is added so that a stored value has a state other than 0, which Field needs to see
        // it: source flags 0 become 1 and 4 become 5. A blank is passed with state 0.
        form->SetValue(e, field, address->GetIndex(), converted, converted ? uint16_t(state | 1) : 0, nullptr,
                       source.GetFormatOption(1), 0xFFFF, 0xFF);
    }
    void CopyElementTo(zpcGenericValue& target, uint16_t index) const override
    {
        target.SetBlank(1);
        // An ordinary target gets a copy of the field's present value; a target marked as a
        // reference gets its own copy of the address and so stays tied to the field.
        if (!target.IsReference())
            target.SetValue(CloneValue(index), 1);
        else if (zccFormFieldAddress* copy = GetFormFieldAddressCopy(index))
            target.SetFormFieldAddressElement(copy, 1);
    }
    void Write(zpError& rError, zosStream& stream) const override
    {
        for (auto* a : mItems) {
            if (rError.IsError())
                return;
            zpcWriteByteItem(stream, a ? 1 : 0);
            if (a)
                a->Write(rError, stream);
        }
    }
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override
    {
        for (uint16_t i = 0; i < mCount && rError.IsOK(); ++i) {
            uint8_t present = 0;
            if (!zpcReadByteItem(rError, stream, present) || !present)
                continue;
            // The form set comes from the caller and is given to the address before its data is
            // read.
            auto* a = new (std::nothrow) zccFormFieldAddress(formSet);
            if (!a) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an address");
                break;
            }
            a->Read(rError, stream);
            // The address goes into its slot before the error check, which leaves the freeing
            // after a failed read to SetAllBlank.
            mItems[i] = a;
        }
        if (rError.IsError())
            SetAllBlank();
    }
};

// Elements are owned addresses of whole forms. Unlike kind 2 there is no value behind them; they
// serve to find a form or its template.
class zpcFormAddressImpl : public zpcPointerArrayImpl<zccFormAddress> {
public:
    explicit zpcFormAddressImpl(uint16_t count) : zpcPointerArrayImpl(count, 4) {}
    zpcGenericValueImpl* Clone() const override
    {
        auto* c = new (std::nothrow) zpcFormAddressImpl(mCount);
        if (c)
            for (uint16_t i = 0; i < mCount; ++i)
                c->mItems[i] = mItems[i] ? new (std::nothrow) zccFormAddress(*mItems[i]) : nullptr;
        return c;
    }
    void SetFormAddress(zccFormAddress* address, uint16_t index) override { Store(address, index); }
    zccFormAddress* GetFormAddress(uint16_t index) const override { return Item(index); }
    zccFormAddress* GetFormAddressCopy(uint16_t index) const override
    {
        zccFormAddress* a = Item(index);
        return a ? new (std::nothrow) zccFormAddress(*a) : nullptr;
    }
    zccForm* FindForm(zpError& rError, uint16_t index) const override
    {
        zccFormAddress* a = Item(index);
        // A blank element gives null without setting an error, so the caller must test the pointer
        // as well as rError.
        return a ? a->FindForm(rError) : nullptr;
    }
    zctForm* FindFormTemplate(zpError& rError, uint16_t index) const override
    {
        zccFormAddress* a = Item(index);
        return a ? a->FindFormTemplate(rError) : nullptr;
    }
    void Write(zpError& rError, zosStream& stream) const override
    {
        for (auto* a : mItems) {
            if (rError.IsError())
                return;
            zpcWriteByteItem(stream, a ? 1 : 0);
            if (a)
                a->Write(rError, stream);
        }
    }
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override
    {
        for (uint16_t i = 0; i < mCount && rError.IsOK(); ++i) {
            uint8_t present = 0;
            if (!zpcReadByteItem(rError, stream, present) || !present)
                continue;
            auto* a = new (std::nothrow) zccFormAddress();
            if (!a) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an address");
                break;
            }
            a->SetFormSet(formSet);
            a->Read(rError, stream);
            mItems[i] = a;
        }
        if (rError.IsError())
            SetAllBlank();
    }
};

// Stands for a local: questions and assignments are passed on to the local's own value. A link
// made by SetLocalReference does not keep the local alive, so the local must outlast it; only a
// local read from a stream is kept alive by the reference itself.
class zpcLocalReferenceImpl : public zpcGenericValueImpl {
public:
    explicit zpcLocalReferenceImpl(uint16_t count) : zpcGenericValueImpl(count, 3) {}
    ~zpcLocalReferenceImpl() override = default;
    zpcGenericValueImpl* Clone() const override
    {
        auto* c = new (std::nothrow) zpcLocalReferenceImpl(mCount);
        if (c) {
            c->mLocal = mLocal;
            // Shares ownership of a local read from a stream, so it lives until the last clone is
            // gone. For other locals this is null, and the clone simply points at the same node.
            c->mOwnedLocal = mOwnedLocal;
            c->mIndex = mIndex;
        }
        return c;
    }
    // Translates an index on the reference into one on the local. With mIndex 0 the reference
    // covers the whole local and the index passes unchanged. With mIndex 3, indexes 0 and 1 give
    // 3, and 2 gives 1.
    uint16_t Map(uint16_t index) const { return mIndex == 0 ? index : (index <= 1 ? mIndex : 1); }
    const zpcGenericValue* Target() const { return mLocal ? &mLocal->value : nullptr; }
    // A reference to a whole local has as many elements as that local has now; one to a single
    // element, or with no local, reports its own count.
    uint16_t GetCount() const override { return mLocal && mIndex == 0 ? mLocal->value.GetCount() : mCount; }
    // Tells the kind of the value inside the local, so that a target made from it fits; without a
    // local it gives its own kind, 3.
    uint32_t GetValueKind() const override { return mLocal ? mLocal->value.GetKind() : 3; }
    bool IsFormFieldAddress() const override { return mLocal && mLocal->value.IsFormFieldAddress(); }
    bool IsHelpText() const override { return mLocal && mLocal->value.IsHelpText(); }
    bool HasValue(uint16_t index) const override { return mLocal && mLocal->value.HasValue(Map(index)); }
    bool IsTrue(uint16_t index) const override { return HasValue(index); }
    bool HasAnyValue() const override { return mLocal && mLocal->value.HasAnyValue(); }
    uint16_t GetStateFlags(uint16_t index) const override
    {
        return mLocal ? mLocal->value.GetStateFlags(Map(index)) : 0;
    }
    uint8_t GetFormatOption(uint16_t index) const override
    {
        return mLocal ? mLocal->value.GetFormatOption(Map(index)) : 0;
    }
    zccValue* CloneValue(uint16_t index) const override { return mLocal ? mLocal->value.CloneValue(Map(index)) : nullptr; }
    zccFormFieldAddress* GetFormFieldAddressCopy(uint16_t index) const override
    {
        return mLocal ? mLocal->value.GetFormFieldAddressCopy(Map(index)) : nullptr;
    }
    void GetText(zpError&, zpString& out, uint16_t index) const override
    {
        // CloneValue hands over a new value, so the smart pointer frees it. With no value out is
        // left as it was.
        std::unique_ptr<zccValue> v(CloneValue(index));
        if (v) {
            zpError ignored(0);
            v->GetText(ignored, out, 3);
        }
    }
    zhbTextBlock* TakeHelpTextBlock(uint16_t index) override
    {
        // Despite the taking, the local keeps its block and the caller receives a clone, because
        // the reference does not own what the local holds.
        zhbTextBlock* b = mLocal ? mLocal->value.GetHelpTextBlock(Map(index)) : nullptr;
        return b ? b->Clone() : nullptr;
    }
    void AssignElement(const zpcGenericValue& source, uint16_t index) override
    {
        // Once linked, an assignment changes the local itself, and every other reference to that
        // local sees the new value. Errors on the way are dropped.
        if (mLocal) {
            zpError ignored(0);
            mLocal->value.SetElement(Map(index), source, ignored);
            return;
        }
        SetBlank(0);
        // An unlinked reference takes over the local of a source that is itself a reference; any
        // other source leaves it unlinked.
        if (source.IsLocalReference())
            mLocal = source.GetLocalNode();
    }
    void CopyElementTo(zpcGenericValue& target, uint16_t index) const override
    {
        target.SetBlank(1);
        if (!mLocal)
            return;
        // A target marked as a reference is linked to the same local; any other one receives the
        // value the local holds now.
        if (!target.IsReference())
            mLocal->value.CopyElementTo(Map(index), target);
        else
            target.SetLocalReference(mLocal, index);
    }
    void SetLocalReference(zpcLocalNode* local, uint16_t index) override
    {
        SetBlank(0);
        // A local that itself holds a reference is looked through: this reference takes the inner
        // local and its element index, and the index passed in is not used. This avoids stepping
        // through the middle local on each access.
        if (local && local->value.IsLocalReference()) {
            mLocal = local->value.GetLocalNode();
            mIndex = local->value.GetLocalElementIndex();
        } else {
            mLocal = local;
            mIndex = index;
        }
    }
    zpcLocalNode* GetLocalNode() const override { return mLocal; }
    uint16_t GetLocalElementIndex() const override { return mIndex; }
    // Cuts the link whatever the index is; the local and its value stay as they are. To blank the
    // element behind it, a blank value has to be assigned instead.
    void SetBlank(uint16_t) override { mLocal = nullptr; }
    void SetAllBlank() override { mLocal = nullptr; }
    // Stores the local with the reference, not just a mark for it. The leading 255 tells this
    // layout from the older one, which starts with a presence byte.
    void Write(zpError& rError, zosStream& stream) const override
    {
        zpcWriteByteItem(stream, 255);
        zpcWriteByteItem(stream, mLocal ? 1 : 0);
        if (mLocal) {
            zpcWriteU16Item(stream, mIndex);
            mLocal->Write(rError, stream);
        }
    }
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override
    {
        uint8_t first = 0;
        if (!zpcReadByteItem(rError, stream, first))
            return;
        if (first == 255) {
            uint8_t present = 0;
            if (!zpcReadByteItem(rError, stream, present) || !present)
                return;
            uint16_t index = 0;
            if (!zpcReadU16Item(rError, stream, index))
                return;
            // Does not touch mIndex, which takes the stored index right after.
            ReadLocal(rError, formSet, stream);
            mIndex = index;
            return;
        }
        // An older record: a presence byte per element, no element index.
        for (uint16_t i = 1; i <= mCount && rError.IsOK(); ++i) {
            // The byte read at the top already is the presence byte of element 1, so the loop
            // reads a new one only from element 2 on.
            uint8_t present = first;
            if (i > 1 && !zpcReadByteItem(rError, stream, present))
                return;
            // If several elements are present the last one read stays, since ReadLocal replaces
            // the node each time; mIndex keeps its default of 1.
            if (present)
                ReadLocal(rError, formSet, stream);
        }
    }

private:
    // The reference keeps (and frees) the local it reads back; the frame
    // that reads values re-links references between frames.
    void ReadLocal(zpError& rError, zccFormSet* formSet, zosStream& stream)
    {
        std::shared_ptr<zpcLocalNode> node(new (std::nothrow) zpcLocalNode());
        if (!node) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a local");
            return;
        }
        node->Read(rError, formSet, stream);
        // Set along with mLocal: this pointer frees the node, mLocal is what the other methods
        // look at.
        mOwnedLocal = node;
        mLocal = node.get();
    }

    // Not owned. Null means unlinked, and the methods then answer with blank, 0 or null.
    zpcLocalNode* mLocal = nullptr;
    // Set just by ReadLocal and by cloning; SetBlank leaves it alone, so the node may outlive the
    // link.
    std::shared_ptr<zpcLocalNode> mOwnedLocal;
    // Element of the local this stands for, counted from 1; 0 means the whole local.
    uint16_t mIndex = 1;
};

// Holds one form set without owning it: clones point at the same set, and destroying the value
// does not free it.
class zpcFormSetImpl : public zpcGenericValueImpl {
public:
    zpcFormSetImpl() : zpcGenericValueImpl(1, 5) {}
    zpcGenericValueImpl* Clone() const override
    {
        auto* c = new (std::nothrow) zpcFormSetImpl();
        if (c)
            c->mFormSet = mFormSet;
        return c;
    }
    void SetFormSet(zccFormSet* formSet) override { mFormSet = formSet; }
    zccFormSet* GetFormSet() const override { return mFormSet; }
    zctFormSet* GetFormSetTemplate() const override { return mFormSet ? mFormSet->GetFormSetTemplate() : nullptr; }
    void SetBlank(uint16_t) override { mFormSet = nullptr; }
    void SetAllBlank() override { mFormSet = nullptr; }
    void Write(zpError& rError, zosStream& stream) const override
    {
        // What gets stored is the ID string of the template. A form set without a template is
        // written as absent and therefore reads back as null.
        zctFormSet* t = GetFormSetTemplate();
        zpcWriteByteItem(stream, t ? 1 : 0);
        if (t) {
            zpString id;
            t->GetIDString(id);
            zpcStreamReadLine(rError, stream, 2000).WriteLine(rError, id.GetText());
        }
    }
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream) override
    {
        uint8_t present = 0;
        if (!zpcReadByteItem(rError, stream, present) || !present || !formSet)
            return;
        zpString id;
        id = zpcStreamReadLine(rError, stream, 2000).ReadLine(rError);
        if (rError.IsError())
            return;
        zccEntity* entity = formSet->GetEntity();
        // The ID is looked up through the entity of the form set passed in. No entity, an unknown
        // ID or a found object of another class leaves null, without an error.
        mFormSet = entity ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id)) : nullptr;
    }

private:
    zccFormSet* mFormSet = nullptr;
};

}  // namespace

// ---- base defaults ----

zpcGenericValueImpl* zpcGenericValueImpl::Make(uint16_t count, uint32_t kind)
{
    // These kind numbers are also written to streams, so they must keep their meaning. Null stands
    // for an unknown kind as well as for lack of memory; callers report the two alike.
    switch (kind) {
    case 0:
        return new (std::nothrow) zpcValueImpl(count);
    case 1:
        return new (std::nothrow) zpcHelpTextValueImpl(count);
    case 2:
        return new (std::nothrow) zpcFormFieldAddressImpl(count);
    case 3:
        return new (std::nothrow) zpcLocalReferenceImpl(count);
    case 4:
        return new (std::nothrow) zpcFormAddressImpl(count);
    case 5:
        // The count asked for is not used: this kind has exactly one element.
        return new (std::nothrow) zpcFormSetImpl();
    default:
        return nullptr;
    }
}

// These defaults serve kinds that cannot hold such an item. They delete it, because callers hand
// over ownership and do not check whether it was stored.
void zpcGenericValueImpl::SetValue(zccValue* value, uint16_t) { delete value; }
void zpcGenericValueImpl::SetHelpText(zhbTextBlock* block, uint16_t) { delete block; }
void zpcGenericValueImpl::SetFormFieldAddress(zccFormFieldAddress* address, uint16_t) { delete address; }
void zpcGenericValueImpl::SetFormAddress(zccFormAddress* address, uint16_t) { delete address; }
void zpcGenericValueImpl::CopyElementTo(zpcGenericValue& target, uint16_t) const { target = zpcGenericValue(); }
void zpcGenericValueImpl::GetText(zpError&, zpString& out, uint16_t) const { out.Clear(); }

// ---- the handle ----

zpcGenericValue::zpcGenericValue(const zpcGenericValue& other) : zpBase(other), mImpl(other.mImpl), mIsReference(other.mIsReference)
{
    // Only the count goes up; the elements are copied later, and only if one of the handles is
    // changed.
    if (mImpl)
        mImpl->AddReference();
}

zpcGenericValue::~zpcGenericValue() { Release(); }

// Gives up this handle's share and deletes the implementation when no other handle uses it. The
// reference mark stays, unlike in Forget.
void zpcGenericValue::Release()
{
    if (mImpl && mImpl->Release())
        delete mImpl;
    mImpl = nullptr;
}

void zpcGenericValue::Forget()
{
    Release();
    // Without the mark a later setter stores a plain value again instead of a link.
    mIsReference = 0;
}

// Copy on write: with two or more handles on the implementation, this one moves to its own clone
// so that the others do not see the change.
void zpcGenericValue::Unshare()
{
    if (!mImpl || mImpl->GetReferenceCount() < 2)
        return;
    zpcGenericValueImpl* copy = mImpl->Clone();
    // At least one other handle remains, so this does not delete the implementation. If Clone
    // returned null, mImpl is null afterwards, which is why callers test it again.
    Release();
    mImpl = copy;
}

// Gets the handle ready for writing a given kind. The same kind keeps its elements and is only
// unshared; any other kind is replaced by a new value with one element. Several elements therefore
// need Create first: SetShort with index 2 on an empty handle makes one element and stores
// nothing.
bool zpcGenericValue::MakeKind(uint32_t kind)
{
    if (mImpl && mImpl->GetKind() == kind) {
        Unshare();
        return mImpl != nullptr;
    }
    Release();
    mImpl = zpcGenericValueImpl::Make(1, kind);
    return mImpl != nullptr;
}

zpcGenericValue& zpcGenericValue::operator=(const zpcGenericValue& other)
{
    // Assigning to a local reference, or to a marked handle that holds something, writes into what
    // it refers to and leaves the handle itself alone. An empty marked handle has no target yet
    // and is replaced like a plain one.
    if (mImpl && (mImpl->IsLocalReference() || mIsReference)) {
        // An empty or single source goes to element 1; one with several elements uses 0, which a
        // reference to a whole local takes as the whole value.
        const uint16_t index = !other.mImpl || other.GetCount() == 1 ? 1 : 0;
        Unshare();
        if (mImpl)
            mImpl->AssignElement(other, index);
        return *this;
    }
    if (this != &other) {
        zpcGenericValueImpl* keep = other.mImpl;
        if (keep)
            keep->AddReference();
        Release();
        mImpl = keep;
        mIsReference = other.mIsReference;
    }
    return *this;
}

zpError zpcGenericValue::Create(zpError& rError, uint16_t count, uint32_t kind)
{
    // A value of the right shape is kept with its contents, so Create does not blank an existing
    // value, nor does it unshare it. Here rError is reset even if it held an error.
    if (mImpl && mImpl->GetCount() == count && mImpl->GetKind() == kind) {
        rError = zpError(0);
        return rError;
    }
    if (count == 0) {
        rError = zpCodedError(6, kThisFile, __LINE__, "a script value needs at least one element");
        return rError;
    }
    // Made before the old value is released, so a failure leaves the handle as it was.
    zpcGenericValueImpl* made = zpcGenericValueImpl::Make(count, kind);
    if (!made) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no script value of that kind");
        return rError;
    }
    Release();
    mImpl = made;
    return rError;
}

zpError zpcGenericValue::CreateForLocalType(zpError& rError, uint16_t count, uint16_t type)
{
    // Local type 4 gets help text elements, every other type plain values.
    return Create(rError, count, type == 4 ? 1 : 0);
}

zhbTextBlock* zpcGenericValue::TakeHelpTextBlock(uint16_t index)
{
    // Needed before taking: the block would otherwise vanish from all the handles sharing this
    // implementation.
    Unshare();
    return mImpl ? mImpl->TakeHelpTextBlock(index) : nullptr;
}

void zpcGenericValue::GetText(zpError& rError, zpString& out, uint16_t index) const
{
    if (rError.IsError())
        return;
    if (!mImpl) {
        out.Clear();
        return;
    }
    mImpl->GetText(rError, out, index);
}

uint8_t zpcGenericValue::GetByte(zpError& rError, uint16_t index) const
{
    const uint16_t n = GetShort(index);
    // The error is set, yet the low 8 bits are still returned: 300 gives 44. Callers must look at
    // rError.
    if (n > 255)
        rError = zpError(538);
    return uint8_t(n);
}

// Two empty handles are equal; otherwise the element counts must match. Help text is compared as
// plain text, so differences outside the text do not count, and ordinary values go through the
// calculation's own comparison.
bool zpcGenericValue::IsEqual(const zpcGenericValue& other) const
{
    if (!mImpl)
        return !other.mImpl;
    const zpcGenericValueImpl* a = mImpl;
    const zpcGenericValueImpl* b = other.mImpl;
    if (!b || a->GetCount() != b->GetCount() || a->GetCount() == 0)
        return false;
    const uint16_t n = a->GetCount();
    // Help text may be compared with help text or with a value that is blank throughout; help text
    // against a filled value of another kind is unequal, as decided after this block.
    if ((a->IsHelpText() && (b->IsHelpText() || !b->HasAnyValue())) ||
        (b->IsHelpText() && (a->IsHelpText() || !a->HasAnyValue()))) {
        for (uint16_t i = 1; i <= n; ++i) {
            zhbTextBlock* x = a->GetHelpTextElement(i);
            zhbTextBlock* y = b->GetHelpTextElement(i);
            if (!x && !y)
                continue;
            if (!x || !y)
                return false;
            zpError e(0);
            zpString tx, ty;
            x->GetPlainText(e, tx);
            y->GetPlainText(e, ty);
            if (std::string(tx.GetText()) != ty.GetText())
                return false;
        }
        return true;
    }
    if (a->IsHelpText() || b->IsHelpText())
        return false;
    // GetValueElement is not const on the implementation; the elements are only read here, which
    // matters because other handles may share them.
    auto* ma = const_cast<zpcGenericValueImpl*>(a);
    auto* mb = const_cast<zpcGenericValueImpl*>(b);
    for (uint16_t i = 1; i <= n; ++i) {
        const auto* x = ma->GetValueElement(i);
        const auto* y = mb->GetValueElement(i);
        if (!x && !y)
            continue;
        if (!x || !y)
            return false;
        // Two blanks are equal and a blank differs from any value, so the comparison below gets
        // two real values.
        if (!x->value && !y->value)
            continue;
        if (!x->value || !y->value)
            return false;
        zpError e(0);
        if (!zcpEvaluator::OperatorCompare(e, 5, x->value, y->value))
            return false;
    }
    return true;
}

void zpcGenericValue::SetBlank(uint16_t index)
{
    if (!mImpl)
        return;
    // Kind and element count stay; other handles that share the value keep their contents.
    Unshare();
    if (mImpl)
        mImpl->SetBlank(index);
}

void zpcGenericValue::SetValue(zccValue* value, uint16_t index)
{
    // Fails when no implementation could be made or cloned. The value is still freed, as the
    // caller has given it away.
    if (!MakeKind(0)) {
        delete value;
        return;
    }
    mImpl->SetValue(value, index);
}

zpError zpcGenericValue::SetText(zpError& rError, const char* text, uint16_t index)
{
    // Help text stays help text: the new text is wrapped in a block. Any other kind turns into a
    // plain value.
    if (IsHelpText()) {
        zhbTextBlock* block = MakeHelpTextBlock(rError, text);
        if (block && MakeKind(1))
            mImpl->SetHelpText(block, index);
        else
            delete block;
        return rError;
    }
    if (MakeKind(0))
        mImpl->SetText(text, index);
    return rError;
}

void zpcGenericValue::SetShort(zpError&, int32_t number, uint16_t index)
{
    // Only the low 16 bits are kept: -1 is stored as 65535 and 70000 as 4464.
    if (MakeKind(0))
        mImpl->SetShort(uint16_t(number), index);
}

void zpcGenericValue::SetStateFlags(uint16_t flags, uint16_t index)
{
    // On a value of another kind MakeKind first puts a blank plain element in its place, so flags
    // and format option belong after the value has been set.
    if (MakeKind(0))
        mImpl->SetStateFlags(flags, index);
}

void zpcGenericValue::SetFormatOption(uint8_t option, uint16_t index)
{
    if (MakeKind(0))
        mImpl->SetFormatOption(option, index);
}

void zpcGenericValue::SetHelpText(zpError&, zhbTextBlock* block, uint16_t index)
{
    if (MakeKind(1))
        mImpl->SetHelpText(block, index);
    else
        delete block;
}

void zpcGenericValue::SetFormAddress(zccFormAddress* address, uint16_t index)
{
    if (MakeKind(4))
        mImpl->SetFormAddress(address, index);
    else
        delete address;
}

void zpcGenericValue::SetFormFieldAddressElement(zccFormFieldAddress* address, uint16_t index)
{
    if (MakeKind(2))
        mImpl->SetFormFieldAddress(address, index);
    else
        delete address;
}

// Takes ownership of address. A marked handle keeps it and stays tied to the field; an unmarked
// one loads the field's present value, for which the address is needed just once, and deletes it.
void zpcGenericValue::SetFormFieldAddress(zpError& rError, zccFormFieldAddress* address, uint16_t index)
{
    if (mIsReference) {
        SetFormFieldAddressElement(address, index);
        return;
    }
    if (MakeKind(0) && address)
        mImpl->LoadFromFormField(rError, *address, index);
    delete address;
}

void zpcGenericValue::SetFormSet(zccFormSet* formSet)
{
    if (MakeKind(5))
        mImpl->SetFormSet(formSet);
}

void zpcGenericValue::SetLocalReference(zpcLocalNode* local, uint16_t index)
{
    if (MakeKind(3))
        mImpl->SetLocalReference(local, index);
}

// A marked handle is linked to the local, any other receives its value. A null local changes
// nothing.
void zpcGenericValue::SetLocal(zpcLocalNode* local, uint16_t index)
{
    if (!local)
        return;
    if (mIsReference) {
        SetLocalReference(local, index);
        return;
    }
    // A whole local can simply be shared by assignment. If the local holds a reference,
    // CopyElementTo is used instead, as it brings over the value behind the reference.
    if (index == 0 && !local->value.IsLocalReference())
        *this = local->value;
    else
        local->value.CopyElementTo(index, *this);
}

void zpcGenericValue::SetElement(uint16_t index, const zpcGenericValue& source, zpError& rError)
{
    const uint16_t mine = mImpl ? mImpl->GetCount() : 0;
    const uint16_t theirs = source.mImpl ? source.mImpl->GetCount() : 0;
    // Index 0, or a single element on both sides, replaces the value as a whole. This runs through
    // operator=, so a reference still writes into its target.
    if (index == 0 || (index == 1 && mine <= 1 && theirs <= 1)) {
        *this = source;
        return;
    }
    // An empty source keeps the present kind and blanks the element; a local reference stays one,
    // so the write passes through it; otherwise the source's kind decides.
    uint32_t kind = 0;
    if (!source.mImpl && mImpl)
        kind = mImpl->GetKind();
    else if (IsLocalReference())
        kind = 3;
    else
        kind = source.GetKind();
    if (!MakeKind(kind)) {
        rError = zpCodedError(1114, kThisFile, __LINE__,
                              ("Encountered unexpected null pointer, value type is = " + std::to_string(kind)).c_str());
        return;
    }
    mImpl->AssignElement(source, index);
}

void zpcGenericValue::CopyElementTo(uint16_t index, zpcGenericValue& target) const
{
    // A plain target must not end up with a link, so it is first made in the shape of the value
    // behind the reference and then filled: all elements for index 0, one for any other index.
    if ((IsLocalReference() || IsFormFieldAddress()) && !target.IsReference()) {
        zpError ignored(0);
        target.Create(ignored, index == 0 ? GetCount() : 1, mImpl->GetValueKind());
        mImpl->CopyElementTo(target, index);
        return;
    }
    // Picks one element out of several. Element 1 of a single-element value is the whole value and
    // takes the cheaper way at the end.
    if (mImpl && index != 0 && !(index == 1 && mImpl->GetCount() == 1)) {
        zpError ignored(0);
        // Without this, Create could keep an implementation of the same shape, and the copy would
        // then write into a value other handles share.
        target.Release();
        target.Create(ignored, 1, mImpl->GetKind());
        mImpl->CopyElementTo(target, index);
        return;
    }
    target = *this;
}

// Builds a new block from the element's plain text, whatever kind the value is; the caller owns
// it.
zhbTextBlock* zpcGenericValue::GetHelpText(zpError& rError, uint16_t index) const
{
    if (rError.IsError())
        return nullptr;
    zpString text;
    GetText(rError, text, index);
    return rError.IsOK() ? MakeHelpTextBlock(rError, text.GetText()) : nullptr;
}

// Makes a block with a single run of text; null text is taken as empty. Returns null with rError
// set on failure, and otherwise a block the caller owns.
zhbTextBlock* zpcGenericValue::MakeHelpTextBlock(zpError& rError, const char* text)
{
    if (rError.IsError())
        return nullptr;
    auto* block = new (std::nothrow) zhbTextBlock();
    zpString s;
    if (block)
        rError = s.Assign(text ? text : "");
    auto* run = block && rError.IsOK() ? new (std::nothrow) zhbTextRun(s, 0, 0) : nullptr;
    if (!block || !run) {
        delete block;
        // An error from assigning the string is kept; lack of memory is reported only when there
        // is none yet.
        if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a help text block");
        return nullptr;
    }
    block->AddContentUnit(rError, run);
    if (rError.IsError()) {
        delete block;
        return nullptr;
    }
    return block;
}

void zpcGenericValue::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    if (!mImpl) {
        // An empty handle is stored as count 0 alone, with no kind after it; Read stops at that
        // count and leaves the handle empty.
        zpcWriteU16Item(stream, 0);
    } else {
        zpcWriteU16Item(stream, mImpl->GetCount());
        zpcWriteByteItem(stream, uint8_t(mImpl->GetKind()));
        mImpl->Write(rError, stream);
    }
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

void zpcGenericValue::Read(zpError& rError, zccFormSet* formSet, zosStream& stream)
{
    if (rError.IsError())
        return;
    // Dropped first, so an early return below leaves the handle empty and does not keep the former
    // value.
    Release();
    uint16_t count = 0;
    if (!zpcReadU16Item(rError, stream, count) || count == 0)
        return;
    uint8_t kind = 0;
    if (!zpcReadByteItem(rError, stream, kind))
        return;
    // Kinds end at 5. A higher number gets its own error here, so that a null from Make can be
    // reported as lack of memory.
    if (kind > 5) {
        rError = zpCodedError(120, kThisFile, __LINE__, "a stored script value has an unknown kind");
        return;
    }
    mImpl = zpcGenericValueImpl::Make(count, kind);
    if (!mImpl) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a script value");
        return;
    }
    // The mark is not stored but follows from the kind: field addresses and local references come
    // back as references.
    if (kind == 2 || kind == 3)
        mIsReference = 1;
    mImpl->Read(rError, formSet, stream);
}
