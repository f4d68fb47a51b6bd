// zctAliasedFieldMap: the reverse alias index of one target form.
//
// Value propagation asks: given a field f of form X, which fields of other
// forms alias it? The alias attributes answer the other way round, so the
// alias cache builds one map per target form from the alias attributes of all
// source forms, writes it, and later loads it back into this moveable buffer.
//
// Stored form (little-endian): u16 F, F source forms of 11 bytes; u16 N (the
// target's field count), N words where word f is the index of the first
// aliased field whose target is f or more (the record count when none is);
// u16 M, M aliased fields of 9 bytes in the aliased-field order. For target
// field f the records GetFirstEntry(f) .. + GetEntryCount(f) - 1 alias it.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CTAlias/ctAdFldL.h"
#include "Src/Low/P/OSFS/osMovBuf.h"

class zctForm;
class zctFieldAliasMap;
class zosStream;

class zctAliasedFieldMap : public zosMoveableBuffer {
public:
    // For building the map of target (not owned); 3 when the lists cannot be had.
    zctAliasedFieldMap(zpError& rError, zctForm* target);
    // For loading: fill the buffer with the stored form, then Load.
    zctAliasedFieldMap();
    ~zctAliasedFieldMap() override;

    // Compared by target form id (maps for building).
    int Compare(const zpBase& other) const override;

    // --- building ---
    // Adds the field aliases of source that point at the target form; 226 when
    // source names no form alias for it. The entries added before an error stay.
    zpError Build(zctForm& source, zctFieldAliasMap& aliases);
    // The index of the source form of that id, appended when new.
    zpError AddSourceForm(const zctFormID& id, uint16_t& formIndex, uint16_t aliasIndex, uint8_t flags);
    // Writes the stored form (the target's fields are locked for the count).
    zpError Write(zosStream& stream);
    // The bytes Write produces: 2 + 11 F + 2 (N + 1) + 2 + 9 M.
    uint32_t GetWriteSize();
    zctForm* GetTargetForm() const { return mTarget; }
    const zctAliasedFieldList& GetFieldList() const { return mFields; }

    // --- reading a loaded map ---
    // 118 when the buffer is empty or cannot be locked; 120 when its counts
    // reach past its size. Loads nest with the buffer's locks.
    zpError Load();
    zpError Unload();
    bool IsLoaded() const { return mData != nullptr; }
    // Record n and the source form its form index names; 5 out of range.
    zpError GetEntry(uint16_t n, zctAliasedField& field, zctAliasedForm& form) const;
    zpError GetSourceForm(uint16_t n, zctAliasedForm& form) const;
    uint16_t GetSourceFormCount() const;
    uint16_t GetFieldCount() const;
    // Word f of the index table (f = 1 .. N); 0 outside.
    uint16_t GetFirstEntry(uint16_t f) const;
    uint16_t GetEntryCount(uint16_t f) const;
    uint16_t GetCount() const { return mFields.GetCount(); }

private:
    uint16_t Word(const uint8_t* p) const { return uint16_t(p[0] | (p[1] << 8)); }

    zctAliasedFieldList mFields;
    const uint8_t* mData = nullptr;
    const uint8_t* mIndexTable = nullptr;
    zctForm* mTarget = nullptr;
    zpArrayList* mSourceForms = nullptr;  // owned, building only
};
