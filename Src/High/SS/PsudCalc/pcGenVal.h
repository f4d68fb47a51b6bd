// zpcGenericValue: the value scripts move around.
//
// A handle on a shared, reference-counted implementation of one of six
// kinds: plain form-data values (0), help text (1), form-field addresses (2),
// a reference to a script local (3), form addresses (4), a form set (5).
// Every kind answers one interface; what a kind does not support answers
// neutrally (0, null, false, empty), so callers never test the kind first.
// Elements are numbered from 1. A change to a shared implementation first
// makes it private (unsharing); the count is 32 bits and never wraps.
//
// The stream record (Write/Read): count, kind, then per element a presence
// byte and the element, each item on its own line.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccValue;
class zccFormAddress;
class zccFormFieldAddress;
class zccFormSet;
class zccForm;
class zctForm;
class zctFormSet;
class zhbTextBlock;
class zosStream;
class zpString;
class zpcGenericValue;
class zpcLocalNode;

class zpcGenericValueImpl : public zpBase {
public:
    struct Element {
        zccValue* value = nullptr;
        uint16_t stateFlags = 0;
        uint8_t formatOption = 0;
    };

    zpcGenericValueImpl(uint16_t count, uint32_t kind) : mCount(count), mKind(kind) {}
    ~zpcGenericValueImpl() override = default;
    // Kind 0-5; null for any other.
    static zpcGenericValueImpl* Make(uint16_t count, uint32_t kind);

    virtual zpcGenericValueImpl* Clone() const { return nullptr; }
    virtual uint16_t GetCount() const { return mCount; }
    virtual uint32_t GetValueKind() const { return mKind; }
    bool IsLocalReference() const { return mKind == 3; }
    virtual bool IsFormFieldAddress() const { return mKind == 2; }
    bool IsFormAddress() const { return mKind == 4; }
    bool IsFormSet() const { return mKind == 5; }
    virtual bool IsHelpText() const { return mKind == 1; }
    virtual Element* GetValueElement(uint16_t) { return nullptr; }
    virtual zhbTextBlock* GetHelpTextElement(uint16_t) const { return nullptr; }
    virtual zccFormFieldAddress* GetFormFieldAddress(uint16_t) const { return nullptr; }
    virtual void SetBlank(uint16_t) {}
    virtual void SetAllBlank() {}
    virtual void AssignElement(const zpcGenericValue&, uint16_t) {}
    virtual void SetValue(zccValue* value, uint16_t index);
    virtual void CopyElementTo(zpcGenericValue& target, uint16_t index) const;
    virtual zccValue* CloneValue(uint16_t) const { return nullptr; }
    virtual void SetHelpText(zhbTextBlock* block, uint16_t index);
    virtual zhbTextBlock* GetHelpTextBlock(uint16_t) const { return nullptr; }
    virtual zhbTextBlock* TakeHelpTextBlock(uint16_t) { return nullptr; }
    virtual void SetText(const char*, uint16_t) {}
    virtual void GetText(zpError& rError, zpString& out, uint16_t index) const;
    virtual void SetShort(uint16_t, uint16_t) {}
    virtual uint16_t GetShort(uint16_t) const { return 0; }
    virtual bool IsTrue(uint16_t) const { return false; }
    virtual bool HasValue(uint16_t) const { return false; }
    virtual bool HasAnyValue() const { return false; }
    virtual void SetStateFlags(uint16_t, uint16_t) {}
    virtual uint16_t GetStateFlags(uint16_t) const { return 0; }
    virtual void SetFormatOption(uint8_t, uint16_t) {}
    virtual uint8_t GetFormatOption(uint16_t) const { return 0; }
    virtual void LoadFromFormField(zpError&, zccFormFieldAddress&, uint16_t) {}
    virtual void SetFormFieldAddress(zccFormFieldAddress* address, uint16_t index);
    virtual zccFormFieldAddress* GetFormFieldAddressCopy(uint16_t) const { return nullptr; }
    virtual void SetLocalReference(zpcLocalNode*, uint16_t) {}
    virtual zpcLocalNode* GetLocalNode() const { return nullptr; }
    virtual uint16_t GetLocalElementIndex() const { return 0; }
    virtual void SetFormAddress(zccFormAddress* address, uint16_t index);
    virtual zccFormAddress* GetFormAddressCopy(uint16_t) const { return nullptr; }
    virtual zccForm* FindForm(zpError&, uint16_t) const { return nullptr; }
    virtual zctForm* FindFormTemplate(zpError&, uint16_t) const { return nullptr; }
    virtual void SetFormSet(zccFormSet*) {}
    virtual zccFormSet* GetFormSet() const { return nullptr; }
    virtual zctFormSet* GetFormSetTemplate() const { return nullptr; }
    virtual void Read(zpError&, zccFormSet*, zosStream&) {}
    virtual void Write(zpError&, zosStream&) const {}
    virtual zccFormAddress* GetFormAddress(uint16_t) const { return nullptr; }

    uint32_t GetKind() const { return mKind; }
    uint32_t GetReferenceCount() const { return mReferences; }
    void AddReference() { ++mReferences; }
    // True when this was the last reference (the caller deletes).
    bool Release() { return --mReferences == 0; }

protected:
    bool InRange(uint16_t index) const { return index >= 1 && index <= mCount; }
    uint16_t mCount;
    uint32_t mKind;
    uint32_t mReferences = 1;
};

class zpcGenericValue : public zpBase {
public:
    explicit zpcGenericValue(uint16_t isReference = 0) : mIsReference(isReference) {}
    zpcGenericValue(const zpcGenericValue& other);
    zpcGenericValue& operator=(const zpcGenericValue& other);
    ~zpcGenericValue() override;

    // 6 for a count of 0 (handle unchanged).
    zpError Create(zpError& rError, uint16_t count, uint32_t kind);
    zpError CreateForLocalType(zpError& rError, uint16_t count, uint16_t type);

    uint32_t GetKind() const { return mImpl ? mImpl->GetKind() : 0; }
    uint16_t GetCount() const { return mImpl ? mImpl->GetCount() : 1; }
    uint16_t IsReference() const { return mIsReference; }
    bool IsLocalReference() const { return mImpl && mImpl->IsLocalReference(); }
    bool IsFormFieldAddress() const { return mImpl && mImpl->IsFormFieldAddress(); }
    bool IsFormAddress() const { return mImpl && mImpl->IsFormAddress(); }
    bool IsFormSet() const { return mImpl && mImpl->IsFormSet(); }
    bool IsHelpText() const { return mImpl && mImpl->IsHelpText(); }
    bool IsHelpTextOrBlank() const { return mImpl && (mImpl->IsHelpText() || !mImpl->HasAnyValue()); }
    zpcGenericValueImpl::Element* GetValueElement(uint16_t index) const
    {
        return mImpl ? mImpl->GetValueElement(index) : nullptr;
    }
    zhbTextBlock* GetHelpTextElement(uint16_t index) const { return mImpl ? mImpl->GetHelpTextElement(index) : nullptr; }
    zhbTextBlock* GetHelpTextBlock(uint16_t index) const { return mImpl ? mImpl->GetHelpTextBlock(index) : nullptr; }
    zhbTextBlock* TakeHelpTextBlock(uint16_t index);
    zccFormFieldAddress* GetFormFieldAddress(uint16_t index) const
    {
        return mImpl ? mImpl->GetFormFieldAddress(index) : nullptr;
    }
    zccFormFieldAddress* GetFormFieldAddressCopy(uint16_t index) const
    {
        return mImpl ? mImpl->GetFormFieldAddressCopy(index) : nullptr;
    }
    zccFormAddress* GetFormAddressCopy(uint16_t index) const { return mImpl ? mImpl->GetFormAddressCopy(index) : nullptr; }
    zccForm* FindForm(zpError& rError, uint16_t index) const { return mImpl ? mImpl->FindForm(rError, index) : nullptr; }
    zctForm* FindFormTemplate(zpError& rError, uint16_t index) const
    {
        return mImpl ? mImpl->FindFormTemplate(rError, index) : nullptr;
    }
    zccFormSet* GetFormSet() const { return mImpl ? mImpl->GetFormSet() : nullptr; }
    zpcLocalNode* GetLocalNode() const { return mImpl ? mImpl->GetLocalNode() : nullptr; }
    uint16_t GetLocalElementIndex() const { return mImpl ? mImpl->GetLocalElementIndex() : 0; }
    void GetText(zpError& rError, zpString& out, uint16_t index) const;
    uint16_t GetShort(uint16_t index) const { return mImpl ? mImpl->GetShort(index) : 0; }
    // 538 above 255 (the low byte still returned).
    uint8_t GetByte(zpError& rError, uint16_t index) const;
    uint16_t GetStateFlags(uint16_t index) const { return mImpl ? mImpl->GetStateFlags(index) : 0; }
    uint8_t GetFormatOption(uint16_t index) const { return mImpl ? mImpl->GetFormatOption(index) : 0; }
    zccValue* CloneValue(uint16_t index) const { return mImpl ? mImpl->CloneValue(index) : nullptr; }
    bool HasValue(uint16_t index) const { return mImpl && mImpl->HasValue(index); }
    bool HasAnyValue() const { return mImpl && mImpl->HasAnyValue(); }
    bool IsTrue(uint16_t index) const { return mImpl && mImpl->IsTrue(index); }
    bool IsEqual(const zpcGenericValue& other) const;

    void SetBlank(uint16_t index);
    void SetValue(zccValue* value, uint16_t index);
    zpError SetText(zpError& rError, const char* text, uint16_t index);
    void SetShort(zpError& rError, int32_t number, uint16_t index);
    void SetStateFlags(uint16_t flags, uint16_t index);
    void SetFormatOption(uint8_t option, uint16_t index);
    void SetHelpText(zpError& rError, zhbTextBlock* block, uint16_t index);
    void SetFormAddress(zccFormAddress* address, uint16_t index);
    void SetFormFieldAddressElement(zccFormFieldAddress* address, uint16_t index);
    void SetFormFieldAddress(zpError& rError, zccFormFieldAddress* address, uint16_t index);
    void SetFormSet(zccFormSet* formSet);
    void SetLocalReference(zpcLocalNode* local, uint16_t index);
    void SetLocal(zpcLocalNode* local, uint16_t index);
    void SetElement(uint16_t index, const zpcGenericValue& source, zpError& rError);
    void CopyElementTo(uint16_t index, zpcGenericValue& target) const;
    zhbTextBlock* GetHelpText(zpError& rError, uint16_t index) const;
    static zhbTextBlock* MakeHelpTextBlock(zpError& rError, const char* text);

    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream);
    void Write(zpError& rError, zosStream& stream) const;

    zpcGenericValueImpl* GetImpl() const { return mImpl; }
    // Lets go of the value; unlike assigning a blank, a reference writes nothing through.
    void Forget();

private:
    void Release();
    void Unshare();
    // Makes this an unshared implementation of kind; false when none can be made.
    bool MakeKind(uint32_t kind);

    zpcGenericValueImpl* mImpl = nullptr;
    uint16_t mIsReference;
};

// The presence byte, type byte and friends: one raw byte and a line feed.
void zpcWriteByteItem(zosStream& stream, uint8_t byte);
// A raw byte and the rest of its line; false (error set) at a stream error.
bool zpcReadByteItem(zpError& rError, zosStream& stream, uint8_t& byte);
// A number as its binary bytes and a line feed; read back with the rest of its line.
void zpcWriteU16Item(zosStream& stream, uint16_t number);
bool zpcReadU16Item(zpError& rError, zosStream& stream, uint16_t& number);
void zpcWriteU32Item(zosStream& stream, uint32_t number);
bool zpcReadU32Item(zpError& rError, zosStream& stream, uint32_t& number);
