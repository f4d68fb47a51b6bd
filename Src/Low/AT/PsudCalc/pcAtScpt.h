// Compiled script routines read in place from template attributes.
//
// The interview and the diagnostics run routines that the template builder
// compiles into attribute data: a list of routines, an index of their names,
// and per routine its declarations, an optional field table and a list of
// statements whose operands are tagged values (expressions, literals,
// constants, temporaries, locals, addresses). Every class here is a view over
// those bytes: it copies nothing and finds a part by measuring the parts in
// front of it. Every binding carries the bytes left in the block; an element
// whose parts would reach past them measures as kAttElemUnreadable and its
// accessors answer error 4 without reading.
//
// Numbers are little-endian. A short text is a length byte below 255 and the
// bytes, or 255, a 16-bit length and the bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pError.h"

class zpString;

// An element reaching past its block.
inline constexpr Error_t_t kpcPastBlock = 4;

// Measures the element of a value kind that other subsystems define (9 help
// content, 51 topic address): its size at data, or kAttElemUnreadable.
using zpcAttSizeHook = uint32_t (*)(const uint8_t* data, uint32_t avail);
void zpcSetValueSizeHook(uint8_t kind, zpcAttSizeHook hook);
// Measures a statement of a kind that a derived engine adds (52-76, 100-103):
// the whole statement from its kind byte.
void zpcSetStatementSizeHook(uint8_t kind, zpcAttSizeHook hook);
// Size of the statement at data (kind byte first), through the table of kinds;
// kAttElemUnreadable for an unknown kind or one reaching past avail.
uint32_t zpcStatementSize(const uint8_t* data, uint32_t avail);
// The size of a statement laid out as a call (kind byte first), whatever its kind byte.
uint32_t zpcCallStatementSize(const uint8_t* data, uint32_t avail);
// Whether the kind has a size (0-7, 51 and every hooked kind).
bool zpcIsKnownStatementKind(uint8_t kind);

// Shared binding of every element here.
class zpcAttElem : public zctAttVarElemBase {
public:
    void SetData(const uint8_t* data, uint32_t avail) override
    {
        mData = data;
        mAvail = data ? avail : 0;
    }
    bool IsBound() const { return mData != nullptr; }
    // Bound and wholly inside its block.
    bool IsReadable() const { return mData && GetSize() != kAttElemUnreadable && GetSize() <= mAvail; }
    const uint8_t* GetData() const { return mData; }
    uint32_t GetAvail() const { return mAvail; }
    // The reading step of every list: binds element at position of the block and moves position
    // past it. An element that passes the block is unbound, position stays and the answer is false.
    static bool ReadAt(zctAttVarElemBase& element, const uint8_t* data, uint32_t avail, uint32_t& position);

protected:
    uint8_t Byte(uint32_t at) const { return at < mAvail ? mData[at] : 0; }
    uint16_t Word(uint32_t at) const;
    uint32_t Long(uint32_t at) const;
    // Binds part to the bytes at offset (when inside) and answers its size, or unreadable.
    uint32_t BindPart(zctAttVarElemBase& part, uint32_t offset) const;

    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
};

// Size of a short text at data; kAttElemUnreadable when it passes avail.
uint32_t zpcShortTextSize(const uint8_t* data, uint32_t avail);
// The text (error 4 when it passes avail).
zpError zpcShortText(const uint8_t* data, uint32_t avail, zpString& out);

// A kind byte and the element of that kind.
class zpcAttValue : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint8_t GetKind() const { return mData && mAvail ? mData[0] : 0; }
    // Binds element to the bytes after the kind byte; 4 when the value passes its block.
    zpError GetElement(zctAttVarElemBase& element) const;
};

// The value of an attribute part where a value is optional.
class zpcAttValuePart : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    void GetValue(zpcAttValue& value) const;
};

// 32-bit operation code (class << 16 | number) over a plain list of values.
class zpcAttExpression : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint32_t GetOpCode() const { return Long(0); }
    uint16_t GetOperandCount() const { return Word(4); }
    void RewindOperands();
    // Binds the next operand; false after the last or at one that passes the block.
    bool GetNextOperand(zpcAttValue& value);

private:
    uint32_t mNext = 6;
    uint16_t mIndex = 0;
};

class zpcAttLiteral : public zpcAttElem {
public:
    uint16_t GetClassID() const override { return 1201; }
    uint32_t GetSize() const override;
    uint8_t GetType() const { return Byte(0); }
    zpError GetText(zpString& out) const;
};

// An unread word, then the number (65534 is _INDEX_).
class zpcAttConstant : public zpcAttElem {
public:
    uint16_t GetClassID() const override { return 1200; }
    uint32_t GetSize() const override { return mData ? (mAvail >= 4 ? 4 : kAttElemUnreadable) : 4; }
    uint16_t GetNumber() const { return Word(2); }
};

class zpcAttTemporary : public zpcAttElem {
public:
    uint32_t GetSize() const override { return mData ? (mAvail >= 2 ? 2 : kAttElemUnreadable) : 2; }
    uint16_t GetNumber() const { return Word(0); }
};

class zpcAttFormAddress;
class zpcAttFormSetAddress;

// A declaration of a parameter or local, or a reference to one (number and element index).
class zpcAttLocal : public zpcAttElem {
public:
    zpcAttLocal();
    ~zpcAttLocal() override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    int Compare(const zpBase& other) const override;
    uint8_t GetNumber() const { return Byte(0); }
    uint16_t GetCountOrIndex() const { return Word(1); }
    uint16_t GetType() const { return Word(3); }
    uint8_t GetByReference() const { return Byte(5); }
    zpError GetName(zpString& out) const;
    // The optional addresses of a declaration; null when absent.
    const zpcAttFormAddress* GetFormAddress() const { return mFormAddress.get(); }
    const zpcAttFormSetAddress* GetFormSetAddress() const { return mFormSetAddress.get(); }

private:
    std::unique_ptr<zpcAttFormAddress> mFormAddress;
    std::unique_ptr<zpcAttFormSetAddress> mFormSetAddress;
};

// A plain list: a 16-bit count, then the elements one after another.
class zpcAttPlainList {
public:
    void SetData(const uint8_t* data, uint32_t avail);
    uint16_t GetCount() const;
    // Count word and every element measured with element; unreadable when one passes the block.
    uint32_t GetTotalSize(zctAttVarElemBase& element) const;
    void Rewind();
    // Binds the next element; false after the last or when it passes the block.
    bool GetNext(zctAttVarElemBase& element);

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint32_t mNext = 2;
    uint16_t mIndex = 0;
};

// The declarations of a routine's parameters or locals: a list without an offset
// table, kept in local-number order.
class zpcAttLocalList : public zctAttVarListPartBase {
public:
    zpcAttLocalList() : zctAttVarListPartBase(0, 1, 0) {}
    // The stored size measured with a local; unreadable when a local passes the block.
    virtual uint32_t GetTotalSize() const;
};

// One level of a form address: how the form is given (K), copy value (S), inherit flag (G).
class zpcAttFormSpec : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint8_t GetFormKind() const { return Byte(0); }
    bool IsValueKind() const { return Byte(0) == 1; }
    bool IsAddressKind() const { return Byte(0) == 2; }
    // The 8-byte id when K = 0; id left untouched otherwise.
    void GetFormID(char id[8]) const;
    bool GetIdValue(zpcAttValue& value) const;
    bool GetAddressValue(zpcAttValue& value) const;
    bool GetCopyValue(zpcAttValue& value) const;
    uint8_t GetInheritFlag() const { return Byte(2); }

private:
    uint32_t FirstPartSize() const;
};

class zpcAttFormSetAddress : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    zpError GetName(zpString& out) const;
};

class zpcAttFormAddress : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint16_t GetSpecCount() const;
    void RewindSpecs();
    bool GetNextSpec(zpcAttFormSpec& spec);
    uint8_t HasFormSet() const;
    bool GetFormSetAddress(zpcAttFormSetAddress& address) const;
    uint16_t CountInheritingLevels();

private:
    uint32_t SpecsSize() const;
    zpcAttPlainList mSpecs;
};

class zpcAttFieldAddress : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint8_t IsComputed() const { return Byte(0); }
    uint8_t GetCompiledTableFlag() const { return Byte(1); }
    void GetFieldID(char id[8]) const;
    bool GetFieldValue(zpcAttValue& value) const;
    bool GetIndexValue(zpcAttValue& value) const;
    uint16_t GetTableFlag() const;
    void SetTableFlag(uint16_t flag) { mRunTableFlag = flag; }

private:
    uint32_t FirstPartSize() const;
    uint16_t mRunTableFlag = 0xFFFF;  // not set
};

class zpcAttFormFieldAddress : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint8_t GetComputedFlag() const { return Byte(0); }
    uint8_t GetFieldFlag() const { return Byte(1); }
    uint8_t GetFormSetNameFlag() const { return Byte(2); }
    bool GetFormAddress(zpcAttFormAddress& address) const;
    bool GetFieldAddress(zpcAttFieldAddress& address) const;
    bool GetFormSetNameValue(zpcAttValue& value) const;
};

class zpcAttTableAddress : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint8_t GetTableFlag() const { return Byte(0); }
    uint8_t GetRowFlag() const { return Byte(1); }
    // The table id, blank-padded to 8, when T is set; returns T.
    uint8_t GetTableID(char id[8]) const;
    zpError GetTableName(zpString& out) const;
    bool GetRowValue(zpcAttValue& value) const;
    bool GetFormAddress(zpcAttFormAddress& address) const;
    uint16_t CountInheritingLevels() const;
};

// ---- statements ----

class zpcAttStatementBase : public zpcAttElem {
public:
    explicit zpcAttStatementBase(uint8_t kind = 0) : mKind(kind) {}
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Through the table of kinds (1 for kinds 0 and 3).
    uint32_t GetSize() const override;
    uint8_t GetKind() const { return mKind; }
    void SetKind(uint8_t kind) { mKind = kind; }

protected:
    // The bytes after the kind byte.
    const uint8_t* Body() const { return mData ? mData + 1 : nullptr; }
    uint32_t BodyAvail() const { return mAvail ? mAvail - 1 : 0; }
    uint8_t mKind;
};

class zpcAttAssignmentStatement : public zpcAttStatementBase {
public:
    zpcAttAssignmentStatement() : zpcAttStatementBase(1) {}
    uint8_t GetTargetKind() const { return Byte(1); }
    // target must fit the target kind (0 form-field address, 1 local, 2 expression; none for others).
    zpError GetTargetAndSource(zctAttVarElemBase* target, zpcAttValue& source) const;
};

class zpcAttBranchStatement : public zpcAttStatementBase {
public:
    zpcAttBranchStatement() : zpcAttStatementBase(2) {}
    uint8_t GetMode() const { return Byte(1); }
    int32_t GetTarget() const { return int32_t(Long(2)); }
    zpError GetCondition(zpcAttValue& condition) const;
};

class zpcAttDynLinkAssignmentStatement : public zpcAttStatementBase {
public:
    zpcAttDynLinkAssignmentStatement() : zpcAttStatementBase(4) {}
    zpError GetAddresses(zpcAttFormFieldAddress& field, zpcAttFormAddress& form) const;
};

class zpcAttCallStatement : public zpcAttStatementBase {
public:
    explicit zpcAttCallStatement(uint8_t kind = 5) : zpcAttStatementBase(kind) {}
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetCallKind() const { return Byte(1); }
    uint8_t GetCallFlag() const { return Byte(2); }
    zpError GetNames(zpString& first, zpString& second) const;
    zpError GetSecondName(zpString& second) const;
    uint16_t GetArgumentCount() const;
    void RewindArguments();
    bool GetNextArgument(zpcAttValue& value);

private:
    uint32_t ArgumentsOffset() const;
    zpcAttPlainList mArguments;
};

class zpcAttBuiltInProcStatement : public zpcAttStatementBase {
public:
    zpcAttBuiltInProcStatement() : zpcAttStatementBase(6) {}
    zpError GetValue(zpcAttValue& value) const;
};

class zpcAttTempAssignmentStatement : public zpcAttStatementBase {
public:
    zpcAttTempAssignmentStatement() : zpcAttStatementBase(7) {}
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t destination = 0;
    uint16_t expectedCount = 0;
    uint16_t flags = 0;  // bit 15: the element count is checked
};

// Short form: 16-bit length L (not 65535), a plain list of L bytes. Long form:
// 65535, a 32-bit length, an auto-indexed list. Positions are byte offsets from
// the first statement.
class zpcAttStatementList {
public:
    // 4 when the stored length passes the block (the list then reads as empty).
    zpError SetData(const uint8_t* data, uint32_t avail);
    uint32_t GetTotalSize() const;  // L + 2 or L + 6
    bool IsLongForm() const { return mLong; }
    uint16_t GetCount() const { return mCount; }
    void Rewind();
    // Binds the statement at the cursor and moves past it; false at the end.
    // A statement that passes the list is error 4 into rError.
    bool GetNext(zpError& rError, zpcAttStatementBase& statement);
    bool PeekKind(uint8_t& kind) const;
    uint32_t GetOffset() const { return mPosition - mFirst; }
    void SeekTo(uint32_t offset);
    // 1116 on a short-form list; 5 for a number not below the count; 4 past the list.
    zpError GetAt(uint16_t number, zpcAttStatementBase& statement) const;
    zpError GetKindAt(uint16_t number, uint8_t& kind) const;

private:
    zpError Locate(uint16_t number, uint32_t& at) const;

    const uint8_t* mBlock = nullptr;  // the count word
    uint32_t mLength = 0;             // L
    bool mLong = false;
    uint16_t mCount = 0;
    uint32_t mFirst = 0;     // offset of the first statement from the count word
    uint32_t mPosition = 0;  // from the count word
    uint16_t mIndex = 0;
};

// One routine: header offsets, return descriptor, info word, temporaries,
// optional name, optional field table, then its parts.
class zpcAttRoutine : public zpcAttElem {
public:
    zpcAttRoutine() = default;
    explicit zpcAttRoutine(const char* key) : mKey(key) {}
    uint16_t GetClassID() const override { return 1202; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    int Compare(const zpBase& other) const override;
    // The bound routine passes no check of its parts: 4.
    zpError Check() const;
    const char* GetName() const;
    zpError GetParameterList(zpcAttLocalList& list) const;
    zpError GetLocalList(zpcAttLocalList& list) const;
    zpError GetStatementList(zpcAttStatementList& list) const;
    uint16_t GetReturnDescriptor() const { return Word(12); }
    uint16_t GetInfoWord() const { return Word(14); }
    uint16_t GetTemporaryCount() const { return Word(16); }
    bool HasName() const { return Byte(18) != 0; }
    bool HasFieldTable() const { return mFieldTable != 0; }
    uint16_t GetFieldAddressCount() const;
    // 5 when number is not below the count; 4 past the block.
    zpError GetFieldAddress(uint16_t number, zpcAttFormFieldAddress& address) const;

private:
    zpError Part(uint32_t offsetWord, const uint8_t*& at, uint32_t& avail) const;
    const char* mKey = nullptr;
    uint32_t mNameEnd = 19;    // offset of the field-table flag
    uint32_t mFieldTable = 0;  // offset of the field table; 0 = none
    bool mNameOk = false;
};

class zpcAttRoutineIndexEntry : public zpcAttElem {
public:
    zpcAttRoutineIndexEntry() = default;
    explicit zpcAttRoutineIndexEntry(const char* key) : mKey(key) {}
    uint32_t GetSize() const override;
    int Compare(const zpBase& other) const override;
    uint16_t GetRoutineNumber() const { return Word(0); }
    zpError GetName(zpString& out) const;

private:
    // The name bytes and their length (the key when unbound).
    bool NameBytes(const uint8_t*& p, uint32_t& n) const;
    const char* mKey = nullptr;
};

// A 16-bit-indexed list: count, one 16-bit offset per entry, the entries; sorted by name.
class zpcAttIndexedList {
public:
    explicit zpcAttIndexedList(uint8_t width, bool sorted = false) : mWidth(width), mSorted(sorted) {}
    zpError SetData(const uint8_t* data, uint32_t avail);
    uint16_t GetCount() const { return mCount; }
    zpError GetAt(uint16_t index, zctAttVarElemBase& element) const;
    void Rewind() { mCursor = 0; }
    // Binds element to the entry at the cursor and moves past it; false after the last.
    bool GetNext(zctAttVarElemBase& element);
    bool Find(const zctAttVarElemBase& key, zctAttVarElemBase& work) const
    {
        uint16_t index = 0;
        return FindFrom(key, work, index);
    }
    // A sorted list is searched by halves, comparing work against key; another one entry by
    // entry from the first. work is bound to the entry found.
    bool FindFrom(const zctAttVarElemBase& key, zctAttVarElemBase& work, uint16_t& index) const;
    // Count, table and the end of the last element; unreadable when one passes the block.
    uint32_t GetTotalSize(zpcAttElem& element) const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint16_t mCount = 0;
    uint16_t mCursor = 0;
    uint8_t mWidth;
    bool mSorted;
};

class zpcAttRoutineIndex {
public:
    zpError SetData(const uint8_t* data, uint32_t avail) { return mList.SetData(data, avail); }
    uint16_t GetCount() const { return mList.GetCount(); }
    void Rewind() { mList.Rewind(); }
    bool GetNext(zpcAttRoutineIndexEntry& entry) { return mList.GetNext(entry); }
    bool Find(const zpcAttRoutineIndexEntry& key, zpcAttRoutineIndexEntry& work) const { return mList.Find(key, work); }
    bool FindFrom(const zpcAttRoutineIndexEntry& key, zpcAttRoutineIndexEntry& work, uint16_t& index) const
    {
        return mList.FindFrom(key, work, index);
    }
    bool FindRoutineNumber(const char* name, uint16_t& number) const;
    zpError GetRoutineName(uint16_t number, zpString& out) const;
    uint32_t GetTotalSize() const;
    zpError GetAt(uint16_t index, zpcAttRoutineIndexEntry& entry) const { return mList.GetAt(index, entry); }

private:
    zpcAttIndexedList mList{2, true};
};

// The routines of a code attribute: a 16-bit-indexed list of routines that the
// deriving attribute binds after its own header.
class zpcAttCode {
public:
    explicit zpcAttCode(uint16_t attributeId) : mId(attributeId) {}
    virtual ~zpcAttCode() = default;
    uint16_t GetAttributeID() const { return mId; }
    zpError BindRoutines(const uint8_t* data, uint32_t avail) { return mRoutines.SetData(data, avail); }
    uint16_t GetRoutineCount() const { return mRoutines.GetCount(); }
    // 5 past the count; 4 when the routine or one of its parts passes the block.
    zpError GetRoutine(uint16_t number, zpcAttRoutine& routine) const;
    uint32_t GetRoutinesSize() const;

private:
    uint16_t mId;
    zpcAttIndexedList mRoutines{2};
};

// The generic script attribute the template builder writes: the routine list,
// then the routine index.
class zpcAttScript : public zpcAttCode {
public:
    explicit zpcAttScript(uint16_t attributeId) : zpcAttCode(attributeId) {}
    zpError Bind(const uint8_t* data, uint32_t size);
    const zpcAttRoutineIndex& GetIndex() const { return mIndex; }

private:
    zpcAttRoutineIndex mIndex;
};
