// zccEntityBase: what every kind of entity shares, whatever subsystem derives it.
//
// The form sets it owns, the stream it was attached to for loading, the
// modified and closing flags, the header word carried between file and
// memory, and the names of form sets deleted since the last store (hidden
// when the stored directory is read, dropped by the next store).
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zccFormSetBase;

// Error codes of the entity's stream bookkeeping.
inline constexpr Error_t_t kccErrNoOpenStream = 543;
inline constexpr Error_t_t kccErrStreamAttached = 544;

class zccEntityBase : public zpBase {
public:
    zccEntityBase();
    // Deletes every form set (they see the closing flag), the owned copy
    // stream and the deleted-form-set list.
    ~zccEntityBase() override;
    zccEntityBase(const zccEntityBase&) = delete;
    zccEntityBase& operator=(const zccEntityBase&) = delete;

    // A new empty form set of the entity's own kind.
    virtual zccFormSetBase* CreateFormSet(zpError& rError) = 0;
    virtual uint32_t GetTemplateListChecksum() const;
    virtual uint32_t GetTemplateChecksum(const zpString& formSetID) const;

    // --- form sets (added and removed by the form-set constructor and destructor) ---
    uint16_t GetFormSetCount() const noexcept { return mFormSets.GetCount(); }
    const zpMoveableArrayList& GetFormSetList() const noexcept { return mFormSets; }
    zpError AddFormSet(zccFormSetBase* formSet);
    void RemoveFormSet(zccFormSetBase* formSet);

    // --- state ---
    void SetModified() noexcept { mModified = 1; }
    void ClearModified() noexcept { mModified = 0; }
    bool IsModified() const noexcept { return mModified != 0; }
    bool IsClosing() const noexcept { return mClosing != 0; }
    uint16_t GetHeaderWord() const noexcept { return mHeaderWord; }
    void SetHeaderWord(uint16_t word) noexcept { mHeaderWord = word; }

    // --- the open data stream (not owned unless it is the copy stream) ---
    zosStream* GetStream() const noexcept { return mStream; }
    // Makes the stream the open data stream: error 544 when one is attached
    // already. A compressed container is expanded into a memory copy that the
    // entity owns and reads instead; the caller's stream is then no longer
    // read. On failure nothing is attached.
    void AttachStream(zpError& rError, zosStream* stream);
    // The stream given back to the caller (null for the owned copy, which is deleted).
    zosStream* DetachStream();
    // The same, and the deleted-form-set list emptied; 543 without an open stream.
    zosStream* DetachStream(zpError& rError);
    // Position 0 of the given stream, or of the open one (543 without).
    void RewindStream(zpError& rError, zosStream* stream);

    // --- deleted form sets ---
    void AddDeletedFormSet(zpError& rError, const zccFormSetInfo& info);
    const zccFormSetInfoList& GetDeletedFormSets() const noexcept { return mDeletedFormSets; }
    void ClearDeletedFormSets() { mDeletedFormSets.DeleteAll(); }

protected:
    void SetClosing() noexcept { mClosing = 1; }
    void SetOwnedCopyStream(zosStream* stream);

private:
    uint16_t mClosing = 0;
    uint16_t mHeaderWord = 0;
    zpMoveableArrayList mFormSets;
    zosStream* mStream = nullptr;
    uint16_t mModified = 0;
    zccFormSetInfoList mDeletedFormSets;
    zosStream* mOwnedCopyStream = nullptr;
};
