// One named getter and setter of a record's field, thin over the record's
// access by slot, which the fills and the wrapper manager use: the named
// pairs are the class's own operations, the slot access their storage.
#pragma once

#define ZEF_FIELD_PAIR(Name, getBySlot, setBySlot, slot)                       \
    virtual const zpString& Get##Name() const { return getBySlot(slot); }     \
    virtual void Set##Name(const zpString& value) { setBySlot(slot, value); }
