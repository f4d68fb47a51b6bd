// The id-section reader.
#include "Src/Low/CT/CoreTmpl/ctIDSect.h"

#include "Src/Low/P/Primary/pExcept.h"

// Locks a section's buffer, chooses one of two list readers by section id and serves count and
// strings from it until the destructor unlocks.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctIDSect";

zctIDSection::zctIDSection(zpError& rError, zosMoveableBuffer& buffer, uint16_t sectionID) : mBuffer(buffer)
{
    rError = 0;
    // 18500 to 18999 read through mFormSets; 18499 or 19000 would go to mForms.
    mFormSection = (sectionID >= 18500 && sectionID <= 18999) ? 0 : 1;
    auto* data = static_cast<const uint8_t*>(buffer.Lock());
    if (!data) {
        rError = zpError(zpExceptionBase(118, kThisFile, 67, true));
        return;
    }
    // Set before the size check, so the destructor also unlocks after error 207.
    mLocked = true;
    uint32_t size = buffer.GetSize();
    uint32_t skip = (sectionID >= 11000 && sectionID <= 11999) ? 4 : 0;
    // Section 11500 needs at least 6 bytes: 4 skipped and 2 of list. This also keeps size - skip
    // from wrapping below zero.
    if (size <= 2 || size < skip + 2) {
        rError = zpError(zpExceptionBase(207, kThisFile, 77, true));
        return;
    }
    if (mFormSection)
        mForms.SetData(data + skip, size - skip);
    else
        mFormSets.SetData(data + skip, size - skip);
}

zctIDSection::~zctIDSection()
{
    if (mLocked)
        mBuffer.Unlock();
}

uint16_t zctIDSection::GetCount() const { return mFormSection ? mForms.GetCount() : mFormSets.GetCount(); }

zpError zctIDSection::GetString(uint16_t index, zpString& out) const
{
    zctAttString element;
    zpError error = mFormSection ? mForms.GetAt(index, element) : mFormSets.GetAt(index, element);
    if (error.IsError())
        return error;
    return out.Assign(element.GetText(), element.GetLength());
}
