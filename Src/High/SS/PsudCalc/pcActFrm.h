// The run-time state of one running script routine, and the arguments of a call.
//
// A frame holds the routine's parameters and locals by number (parameters
// first), its temporaries (0 receives a called routine's result), the copy
// numbers of the form instance it runs for, and the return bookkeeping. The
// interview stores frames with its saved state: Write/Read give the record,
// one item a line.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/P/Primary/pString.h"

class zccCopyPath;
class zccFormFieldAddress;
class zhhExternalAddress;
class zpcAttRoutine;

class zpcLocalNode : public zpBase {
public:
    uint8_t number = 0;
    zpcGenericValue value;
    uint16_t type = 0;
    zpString name;
    uint16_t level = 0;

    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream);
    void Write(zpError& rError, zosStream& stream) const;
};

// One argument of a parameter list: its value.
class zpcParamListNode : public zpBase {
public:
    zpcGenericValue value;
};

class zpcParamList : public zpBase {
public:
    zpcParamList() = default;
    zpcParamList(const zpcParamList& other);
    zpcParamList& operator=(const zpcParamList& other);
    ~zpcParamList() override { SetCount(0); }

    void SetCount(uint16_t count);
    uint16_t GetCount() const { return uint16_t(mNodes.size()); }
    void GetAt(uint16_t index, zpcGenericValue& out) const { out = mNodes.at(index)->value; }
    void SetAt(uint16_t index, const zpcGenericValue& value) { mNodes.at(index)->value = value; }
    uint16_t GetElementCount(uint16_t index) const { return mNodes.at(index)->value.GetCount(); }
    zpcParamListNode* GetNode(uint16_t index) const { return mNodes.at(index).get(); }
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream);
    void Write(zpError& rError, zosStream& stream) const;

private:
    std::vector<std::unique_ptr<zpcParamListNode>> mNodes;
};

class zpcActivationFrame : public zpBase {
public:
    // Local references read back that point at a local of another frame:
    // (the referencing node, the element index), re-linked by the caller.
    using FixupList = std::vector<std::pair<zpcLocalNode*, uint16_t>>;

    zpcActivationFrame();
    ~zpcActivationFrame() override;
    zpcActivationFrame(const zpcActivationFrame&) = delete;
    zpcActivationFrame& operator=(const zpcActivationFrame&) = delete;
    uint16_t GetClassID() const override { return 2500; }

    // 1102: a parameter without argument or an argument with fewer elements;
    // 1103: more arguments or an argument with more elements.
    virtual void Initialize(zpError& rError, const zpcAttRoutine& routine, const zpcParamList& arguments,
                            uint16_t level, zccCopyPath* path);
    virtual void InitializeAtTopLevel(zpError& rError, const zpcAttRoutine& routine, const zpcParamList& arguments,
                                      zccCopyPath* path)
    {
        Initialize(rError, routine, arguments, 0, path);
    }
    // Entry number of the routine's field table as a form-data address (the
    // caller owns it); the derived frames build it with address building.
    virtual zccFormFieldAddress* GetFieldAddress(zpError& rError, uint16_t number) = 0;
    virtual void GetDescription(zpError& rError, zpString& out) const
    {
        (void)rError;
        out.Clear();
    }

    void Clear();
    zpcLocalNode* AddLocal(zpError& rError, const char* name, uint8_t number, uint16_t count, uint16_t type);
    zpcLocalNode* FindLocal(uint8_t number) const;
    bool HasLocal(uint8_t number) const { return FindLocal(number) != nullptr; }
    zpcLocalNode* GetLocalValue(uint8_t number, zpcGenericValue& out, uint16_t& type, uint16_t index) const;
    void SetLocalValue(uint8_t number, const zpcGenericValue& value, uint16_t index);
    uint16_t GetLocalElementCount(uint8_t number) const;
    void ClearLocals(uint8_t first, uint8_t last);
    uint16_t GetLocalCount() const { return uint16_t(mLocals.size()); }
    zpcLocalNode* GetLocalAt(uint16_t i) const { return i < mLocals.size() ? mLocals[i].get() : nullptr; }

    void AllocateTemporaries(zpError& rError, uint16_t count);
    bool IsValidTemporary(uint16_t number) const { return number < mTemporaries.size(); }
    void GetTemporary(uint16_t number, zpcGenericValue& out) const;
    void SetTemporary(uint16_t number, const zpcGenericValue& value);
    uint16_t GetTemporaryCount() const { return uint16_t(mTemporaries.size()); }
    uint16_t GetResultElementCount() const;
    void MoveResultToTemporary(uint16_t number);

    zccCopyPath* GetCopyPath() const { return mPath.get(); }
    void SetCopyPath(zccCopyPath* path);

    // Errors of the stream; 120 for a record that cannot be one.
    void Read(zpError& rError, zccFormSet* formSet, zosStream& stream, FixupList* fixups);
    void Write(zpError& rError, zosStream& stream) const;
    // The field's current value (a copy, or an empty value) and its state flags
    // under the reference number; null with error 3 when it cannot be made.
    zhhExternalAddress* MakeExternalAddress(zpError& rError, uint16_t reference, zccFormFieldAddress& address) const;
    // Equal state: the fields, the temporaries and the locals (values by IsEqual).
    bool IsSameState(const zpcActivationFrame& other) const;

    uint16_t returnDescriptor = 0;
    uint16_t pendingResult = 0;
    uint16_t infoWord = 0;
    uint16_t level = 0;

private:
    std::unique_ptr<zccCopyPath> mPath;
    std::vector<std::unique_ptr<zpcLocalNode>> mLocals;
    std::vector<std::unique_ptr<zpcGenericValue>> mTemporaries;
};
