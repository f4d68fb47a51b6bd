// zfvTable: the editing layer's table model bound to the form image.
//
// Taking a table over makes it the table the image shows expanded (its
// scrolling table); giving it back leaves the image as it was before.
#pragma once

#include <cstdint>

#include "Src/High/SS/Edit/edTable.h"

class zFormImage;

class zfvTable : public zedTable {
public:
    zfvTable() = default;
    zfvTable(zpError& rError, zedForm* formModel, uint16_t table);
    ~zfvTable() override;

    uint16_t GetClassID() const override { return 500; }

    void Init(zpError& rError, zedForm* formModel, uint16_t table);
    void Activate(bool on);
    bool IsActivated() const noexcept { return mActivated != 0; }
    // 10250 without an image.
    bool IsScrollable(zpError& rError);
    // 1-based.
    zpError GetFirstShownRow(zpError& rError, uint16_t& row);
    zpError ScrollToRow(zpError& rError, uint16_t row);
    zpError HasMoreRows(zpError& rError, bool& more);

    zFormImage* GetImage() const;

private:
    uint16_t mPreviousActive = 0;
    uint16_t mActivated = 0;
};
