// zedPickList: one field's pick list (attribute 2170) as the editors see it.
//
// Whether the field has a list, how many choices, a choice's two texts, and
// the search for a typed prefix without regard to case. The choices can be
// read only between Load and Unload.
#pragma once

#include "Src/Low/CT/CoreTmpl/ctPickLs.h"

class zedForm;

class zedPickList : public zctAttFieldPickListList {
public:
    zedPickList() : zctAttFieldPickListList(nullptr) {}
    zedPickList(zpError& rError, zedForm* formModel, uint16_t field);
    ~zedPickList() override;

    // Binds to the field's list; no list (202, 200) is no error.
    zpError Init(zedForm* formModel, uint16_t field);
    bool HasPickList() const { return mHasPickList != 0; }
    uint16_t GetField() const { return mField; }

    zpError Load() override;
    zpError Unload() override;
    uint16_t GetCount() const { return mChoices.GetCount(); }
    // An index past the end gives two empty texts.
    zpError GetEntry(uint16_t index, zpString& text, zpString& second) const;
    zpError FindEntry(int32_t start, bool backward, bool matchSecond, const zpString& prefix, bool& found,
                      uint16_t& index) const;

private:
    uint16_t mField = 0;
    uint16_t mHasPickList = 0;
    zctAttPickListEntryPart mChoices;
};
