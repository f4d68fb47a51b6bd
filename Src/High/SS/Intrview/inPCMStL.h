// zinPCMStateList: the saved state of each process control, kept with the
// form set so that an unfinished interview is taken up again after the data
// file was stored and reopened.
//
// A state attached to a live process control saves it whenever the form set's
// persistent objects are stored. A state stored for another version of the
// template comes back empty.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/Intrview/inIIMSt.h"
#include "Src/High/SS/Outline/ouMemFil.h"

class zccFormSet;
class zccFormSetBase;
class zinProcessControl;

// A state's format word is wrong: 1108 (kinErrBadStateTag); the list's: 523 (kinErrBadStateListTag).

class zinPCMState : public zpBase {
public:
    static constexpr uint16_t kFormat = 22;
    static constexpr uint16_t kVersion = 16;

    zinPCMState(zpError& rError, uint16_t key);
    ~zinPCMState() override;

    void Attach(zinProcessControl* pcm) noexcept { mPCM = pcm; }
    void Detach() noexcept { mPCM = nullptr; }
    zinProcessControl* GetAttached() const noexcept { return mPCM; }
    uint16_t GetKey() const noexcept { return mKey; }
    void SetKey(uint16_t key) noexcept { mKey = key; }
    bool HasMainData() const noexcept { return mHasMain != 0; }
    bool HasStageData() const noexcept { return mHasStages != 0; }
    void Reset();

    // Writes the attached process control into the memory files; a state that cannot be written is dropped.
    void Save(zpError& rError);
    // Reads the memory files into the attached process control; it is reset when there is nothing to read.
    bool Restore(zpError& rError);
    void Write(zpError& rError, zosStream& out, zccFormSet* formSet);
    void Read(zpError& rError, zosStream& in, zccFormSet* formSet);

private:
    zouMemFile mMain;
    zouMemFile mStages;
    uint16_t mHasMain = 0;
    uint16_t mHasStages = 0;
    uint16_t mKey;
    zinProcessControl* mPCM = nullptr;
};

class zinPCMStateList : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1407;
    static constexpr uint16_t kFormat = 11;
    static constexpr uint16_t kVersion = 2;

    zinPCMStateList() = default;
    zinPCMStateList(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet) {}
    ~zinPCMStateList() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream&) override { return 0; }
    zpError LoadAlt(zosStream&) override { return 0; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // The key's state, appended when missing (error 3).
    zinPCMState* GetOrCreateState(zpError& rError, uint16_t key);
    zinPCMState* FindState(uint16_t key) const;
    bool HasSavedState(uint16_t key) const;
    bool RemoveState(zpError& rError, uint16_t key);
    void RemoveAll() { mStates.clear(); }
    uint16_t GetCount() const noexcept { return static_cast<uint16_t>(mStates.size()); }

    // The form set's list; null when it has none.
    static zinPCMStateList* Find(zccFormSet* formSet);
    // The form set's list, attached when it has none yet.
    static zinPCMStateList* FindOrAttach(zpError& rError, zccFormSet* formSet);

private:
    zccFormSet* OwningFormSet() const;

    std::vector<std::unique_ptr<zinPCMState>> mStates;
};

void zinRegisterPCMStateListClass();
