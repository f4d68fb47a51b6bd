// zfvForm, zfvFieldIterator and zfvImageNavigator: the editing layer's form
// model bound to the form image of a form view.
//
// The form model walks the image's fields with a field iterator and moves
// between them with the image's navigator; both ask the model how many rows
// of a table there are to visit: the used rows and one empty row for a new
// entry (none for a full table), or, for keyboard navigation, every row the
// screen shows. How its moves answer is set out in fvCaret.h.
#pragma once

#include <cstdint>

#include "Src/High/SS/Edit/edForm.h"
#include "Src/High/SS/FormView/fvCaret.h"
#include "Src/Low/AT/Image/iFrmNav.h"

class zFormImage;
class zfvForm;

// A table row limit that means no limit.
inline constexpr uint16_t kfvNoRowLimit = 65520;

class zfvFieldIterator : public zifFieldIterator {
public:
    zfvFieldIterator() : zifFieldIterator(nullptr, nullptr) {}
    void SetOwner(zfvForm* owner) noexcept { mOwner = owner; }
    // The used rows and one for a new entry (not for a full table).
    void GetRowCount(zpError& rError, uint16_t table, uint16_t& rows) override;

private:
    zfvForm* mOwner = nullptr;
};

class zfvImageNavigator : public zIFrmNav {
public:
    zfvImageNavigator() = default;
    void SetOwner(zfvForm* owner) noexcept { mOwner = owner; }
    // The last row of an entry's table to reach: every row the screen shows as well.
    zpError GetArrayRowValue(zpError& rError, uint16_t& value, uint16_t entry) override;

private:
    zfvForm* mOwner = nullptr;
};

class zfvForm : public zedForm {
public:
    zfvForm() = default;
    zfvForm(zFormImage* image, bool matchAll, uint16_t a, uint16_t b);
    ~zfvForm() override;

    uint16_t GetClassID() const override { return 501; }

    void SetImage(zFormImage* image, bool matchAll, uint16_t a, uint16_t b);
    // The rows of a table to visit; with the image switch at least those the image shows.
    zpError GetRowCount(zpError& rError, uint16_t table, uint16_t& count, bool imageSwitch);

    // The field search over the fields the match selects (flag and state masks).
    void ApplyFieldMatch(zpError& rError, uint16_t field, uint16_t index, bool backward, uint16_t& found,
                         zedFormEditorContext& context, zedTableLocation& location, uint8_t flagMask,
                         uint16_t stateMask);
    // A key's move from the caret's position; First and Last, or no position, take the
    // image's first or last field (the last for Up and Previous).
    zpError NavigateByKey(zpError& rError, const zfvCaretPosition& position, uint16_t key, bool& moved,
                          zfvCaretTarget& target);
    // A key's move (Up, Down, Previous, Next) from a given field or cell.
    zpError NavigateFromField(zpError& rError, const zfvCaretPosition& from, uint16_t key, bool& moved,
                              zfvCaretTarget& target);

    // The first field of a table (the navigator names tables by it); 0 for none.
    uint16_t GetTableField(uint16_t table);
    // The table holding a field; 0 outside tables.
    uint16_t GetTableOfField(uint16_t field);

    zFormImage* GetImage() const noexcept { return mImage; }
    zfvFieldIterator& GetFieldIterator() noexcept { return mIterator; }
    zifFieldMatch& GetFieldMatch() noexcept { return mMatch; }
    zfvImageNavigator& GetNavigator() noexcept { return mNavigator; }

private:
    // Kinds 2 and 4 move the caret; the rest leave it.
    zpError Moved(zpError& rError, uint16_t kind, uint16_t field, uint16_t tableField, bool& moved,
                  zfvCaretTarget& target);

    zFormImage* mImage = nullptr;
    zfvFieldIterator mIterator;
    zifFieldMatch mMatch{nullptr, 0, 0, 0};
    zfvImageNavigator mNavigator;
};
