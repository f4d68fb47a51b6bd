// zCalcFormNotFinalPersist: the code sections of a form whose results are not final.
//
// A failed form test that says "not final" marks its section; the queue takes
// the mark off before the section runs again. The form counts as final while
// no section is marked. The marks are stored with the form (nothing at all is
// stored while there are none).
#pragma once

#include <cstdint>
#include <set>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccForm;

class zCalcFormNotFinalPersist : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1504;

    zCalcFormNotFinalPersist() noexcept = default;
    zCalcFormNotFinalPersist(zpError& rError, zccFormBase* form);
    ~zCalcFormNotFinalPersist() override;

    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    // Told before a load of a template that changed: the stored marks are read all the same.
    void PrepareValueModeLoad() override { mLoadDespiteVersion = 1; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;

    void Insert(zpError& rError, uint16_t section);
    void Erase(zpError& rError, uint16_t section);
    const std::set<uint16_t>& GetSections() const noexcept { return mSections; }

    // Marks (or unmarks) the section on the form; the record is made for a mark only.
    static zpError Mark(zccForm* form, uint16_t section, bool notFinal);
    static bool IsFinal(zccForm* form);
    static zCalcFormNotFinalPersist* Find(zccForm* form);

    // The registry's constructors.
    static zccPersistentBase* MakeEmpty();
    static zccPersistentBase* MakeAtForm(zpError& rError, zccFormBase* form);

private:
    std::set<uint16_t> mSections;
    uint8_t mLoadDespiteVersion = 0;
};
