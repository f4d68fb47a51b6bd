// zimImportableMappingTarget: one concrete place in a form set that one
// importable instance is imported into: a whole form (kind 1), one row of a
// field array (kind 2: the field naming the array, and the row) or one row of
// a list of fields (kind 3: the fields, and the row). It hands itself to the
// general import as the matching context, so that what is written there is
// tagged per form, per row or per field list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormAddress;
class zgiGeneralImport;

class zimImportableMappingTarget : public zpBase {
public:
    enum : uint32_t { kForm = 1, kFieldRow = 2, kFieldList = 3 };

    // Takes address and ids over; a missing id is eight blanks.
    zimImportableMappingTarget(uint32_t kind, zccFormAddress* address, const zctFormID* id, uint16_t index,
                               std::vector<zctFormID>* ids);
    ~zimImportableMappingTarget() override;
    zimImportableMappingTarget(const zimImportableMappingTarget&) = delete;
    zimImportableMappingTarget& operator=(const zimImportableMappingTarget&) = delete;

    // A copy of its own (address and ids copied); null without memory.
    std::unique_ptr<zimImportableMappingTarget> Clone() const;

    uint32_t GetKind() const { return mKind; }
    zccFormAddress* GetFormAddress() const { return mAddress.get(); }
    const zctFormID& GetID() const { return mID; }
    uint16_t GetIndex() const { return mIndex; }
    void SetIndex(uint16_t index) { mIndex = index; }
    uint16_t GetIDCount() const { return mIDs ? uint16_t(mIDs->size()) : 0; }
    // Blanks past the list.
    zctFormID GetIDAt(uint16_t index) const { return index < GetIDCount() ? (*mIDs)[index] : zctFormID(); }
    const std::vector<zctFormID>* GetIDs() const { return mIDs.get(); }

    // The form's title, the row's title, or the first field's text at the row; empty when the form is missing.
    void GetText(zpError& rError, zpString& out) const;
    // Gives the general import a copy of this target as its context.
    void SetImportContext(zpError& rError, zgiGeneralImport& import) const;
    // Whether the place already holds data of some import.
    bool HasImportTags(zpError& rError) const;
    // Whether data may be placed here.
    bool CheckAddress(zpError& rError) const;
    // Rows always name one; a form target when some level names a copy.
    bool HasCopyNumber() const;

private:
    uint32_t mKind;
    std::unique_ptr<zccFormAddress> mAddress;
    zctFormID mID;
    uint16_t mIndex;
    std::unique_ptr<std::vector<zctFormID>> mIDs;
};
