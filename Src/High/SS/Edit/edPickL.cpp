// The pick-list model.
#include "Src/High/SS/Edit/edPickL.h"

#include "Src/High/SS/Edit/edForm.h"

// Tells whether a form field has a pick list and serves its choices to the editors. Init only
// probes: it loads the attribute, looks for the field's record and unloads again, keeping just a
// flag. Reading choices needs a Load, which fills mChoices; GetEntry and FindEntry work on that
// until Unload empties it.
zedPickList::zedPickList(zpError& rError, zedForm* formModel, uint16_t field) : zctAttFieldPickListList(nullptr)
{
    if (rError.IsOK())
        rError = Init(formModel, field);
}

zedPickList::~zedPickList()
{
    if (IsLoaded())
        Unload();
}

zpError zedPickList::Init(zedForm* formModel, uint16_t field)
{
    if (IsLoaded())
        Unload();
    zpError lookup(0);
    zctForm* tmpl = formModel != nullptr ? formModel->GetFormTemplate(lookup) : nullptr;
    mField = field;
    // Cleared before the lookup is checked, so a failed Init leaves the model without a list.
    mHasPickList = 0;
    if (lookup.IsError())
        return lookup;
    SetForm(tmpl);
    // Names the base class's Load because the override would also fill mChoices, which a probe
    // does not need.
    zpError error = zctAttFieldPickListList::Load();
    if (error.GetCode() == 202)
        return zpError(0);
    if (error.IsOK()) {
        zctAttFieldPickListData data;
        error = GetFieldData(field, data);
        if (error.IsOK())
            mHasPickList = 1;
        else if (error.GetCode() == 200)
            error = zpError(0);
    }
    zpError unloaded = zctAttFieldPickListList::Unload();
    return error.IsError() ? error : unloaded;
}

zpError zedPickList::Load()
{
    zpError error = zctAttFieldPickListList::Load();
    if (error.IsError())
        return error;
    // Emptied first, so a field without a record (200) ends with a count of 0, not with the
    // choices of an earlier Load.
    mChoices = zctAttPickListEntryPart();
    zctAttFieldPickListData data;
    error = GetFieldData(mField, data);
    if (error.GetCode() == 200)
        return zpError(0);
    if (error.IsOK())
        error = data.GetEntries(mChoices);
    return error;
}

zpError zedPickList::Unload()
{
    mChoices = zctAttPickListEntryPart();
    return zctAttFieldPickListList::Unload();
}

zpError zedPickList::GetEntry(uint16_t index, zpString& text, zpString& second) const
{
    zctAttPickListEntry entry;
    zpError error = mChoices.GetAt(index, entry);
    if (error.IsError())
        return error;
    entry.GetText(text);
    entry.GetSecondText(second);
    return zpError(0);
}

zpError zedPickList::FindEntry(int32_t start, bool backward, bool matchSecond, const zpString& prefix, bool& found,
                               uint16_t& index) const
{
    found = false;
    const int32_t step = backward ? -1 : 1;
    // The signed index lets a backward search step from 0 to -1 and stop, where a uint16_t would
    // wrap to 65535. The start entry is tested too, so a repeated search must pass the neighbour
    // of the last hit.
    for (int32_t i = start; i >= 0 && i < int32_t(GetCount()); i += step) {
        zpString text, second;
        zpError error = GetEntry(uint16_t(i), text, second);
        if (error.IsError())
            return error;
        zpString& candidate = matchSecond ? second : text;
        // Cutting turns the prefix test into an equality test: for "ca", "Cable" becomes "Ca" and
        // matches, while "C" stays too short.
        if (candidate.GetLength() > prefix.GetLength()) {
            zpString cut;
            error = cut.Assign(candidate.GetText(), prefix.GetLength());
            if (error.IsError())
                return error;
            candidate = cut;
        }
        if (candidate.EqualsNoCase(prefix)) {
            found = true;
            index = uint16_t(i);
            return zpError(0);
        }
    }
    return zpError(0);
}
