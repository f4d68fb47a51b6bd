// zccClassRecord: the registry record of a persistent class, with the makers that build it empty or at its level.
//
// The makers build the class with new (std::nothrow): the empty one with its
// default constructor, the level's one with (rError, the holder and its
// numbers), as the registry hands them over. A class that reports a failed
// allocation names a zccNoMemoryNote: code 3 with its file and text when new
// gives null and rError was clear. zccFindOrAttachPersistent finds a holder's
// object or attaches a new one.
#pragma once

#include <cstdint>
#include <new>

#include "Src/High/CC/CoreCopy/ccPersFind.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/Low/P/Primary/pErrMake.h"

struct zccNoMemoryNote {
    const char* file;
    const char* text;
};

namespace zccPersistentMakers {

template <const zccNoMemoryNote* Note>
zccPersistentBase* Checked(zpError& rError, zccPersistentBase* made)
{
    if constexpr (Note != nullptr) {
        if (made == nullptr && rError.IsOK())
            rError = zpCodedError(3, Note->file, __LINE__, Note->text);
    }
    return made;
}

template <class T>
zccPersistentBase* Empty()
{
    return new (std::nothrow) T();
}

template <class T, const zccNoMemoryNote* Note>
zccPersistentBase* AtEntity(zpError& rError, zccEntity* entity)
{
    return Checked<Note>(rError, new (std::nothrow) T(rError, entity));
}

template <class T, const zccNoMemoryNote* Note>
zccPersistentBase* AtFormSet(zpError& rError, zccFormSetBase* formSet)
{
    return Checked<Note>(rError, new (std::nothrow) T(rError, formSet));
}

template <class T, const zccNoMemoryNote* Note>
zccPersistentBase* AtForm(zpError& rError, zccFormBase* form)
{
    return Checked<Note>(rError, new (std::nothrow) T(rError, form));
}

template <class T, const zccNoMemoryNote* Note>
zccPersistentBase* AtRecord(zpError& rError, zccFormBase* form, uint16_t table, uint16_t row)
{
    return Checked<Note>(rError, new (std::nothrow) T(rError, form, table, row));
}

template <class T, const zccNoMemoryNote* Note>
zccPersistentBase* AtField(zpError& rError, zccFormBase* form, uint16_t field, uint16_t index)
{
    return Checked<Note>(rError, new (std::nothrow) T(rError, form, field, index));
}

} // namespace zccPersistentMakers

// The record of T at Level (a zccPersistentClassRecord level), registered
// under name; classId defaults to T's.
template <class T, uint32_t Level, const zccNoMemoryNote* Note = nullptr>
constexpr zccPersistentClassRecord zccClassRecord(const char* name, uint16_t classId = T::kClassID)
{
    using R = zccPersistentClassRecord;
    namespace M = zccPersistentMakers;
    R record{name, classId, Level, M::Empty<T>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if constexpr (Level == R::kEntity)
        record.createAtEntity = M::AtEntity<T, Note>;
    else if constexpr (Level == R::kFormSet)
        record.createAtFormSet = M::AtFormSet<T, Note>;
    else if constexpr (Level == R::kForm)
        record.createAtForm = M::AtForm<T, Note>;
    else if constexpr (Level == R::kRecord)
        record.createAtRecord = M::AtRecord<T, Note>;
    else if constexpr (Level == R::kField)
        record.createAtField = M::AtField<T, Note>;
    return record;
}

// The T that holder keeps, attached as a new T(rError, holder) when it keeps
// none; null at an error or a null holder, code 3 with the note when no memory.
template <class T, class Holder>
T* zccFindOrAttachPersistent(zpError& rError, Holder* holder, const zccNoMemoryNote& note)
{
    if (rError.IsError() || holder == nullptr)
        return nullptr;
    if (T* found = zccFindPersistent<T>(holder))
        return found;
    T* made = new (std::nothrow) T(rError, holder);
    if (made == nullptr) {
        rError = zpCodedError(3, note.file, __LINE__, note.text);
        return nullptr;
    }
    if (rError.IsError()) {
        delete made;
        return nullptr;
    }
    return made;
}
