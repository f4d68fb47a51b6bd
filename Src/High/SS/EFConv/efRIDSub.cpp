// The record-id substitutions of an e-file conversion.
#include "Src/High/SS/EFConv/efRIDSub.h"

#include <new>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efUtils.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps pairs of a record name and a replacement text and looks the text up by procedure number.
// Add stores a pair, the next Find turns the names into numbers against the template, and later
// Finds only compare numbers until another Add. The lists match by position, so names, ids and
// texts must keep the same order.
static const char kThisFile[] = "efRIDSub";

zefRecordIDSubstitutions::~zefRecordIDSubstitutions() { Clear(); }

void zefRecordIDSubstitutions::Add(zpError& rError, const zccValue& name, const zccValue& replacement)
{
    zpString text;
    replacement.GetText(rError, text, 3);
    if (rError.IsError())
        return;
    zccValue* copy = nullptr;
    try {
        copy = new zccValue(name);
    } catch (const std::bad_alloc&) {
    }
    if (copy == nullptr) {
        rError = zpError(zpExceptionBase(3, kThisFile, 139, false));
        return;
    }
    try {
        mNames.push_back(copy);
        try {
            mTexts.push_back(text);
        } catch (...) {
            // A name without its text would shift the pairing of later entries, so it goes before
            // the outer handler frees the copy.
            mNames.pop_back();
            throw;
        }
    } catch (const std::bad_alloc&) {
        delete copy;
        rError = zpError(zpExceptionBase(3, kThisFile, 135, false));
        return;
    }
    mResolved = 0;
}

uint16_t zefRecordIDSubstitutions::Find(zpError& rError, uint16_t procedure, zpString& out)
{
    if (mTemplate == nullptr || mSuspended)
        return 0;
    if (!mResolved) {
        efBuildRecordIdList(rError, mTemplate, mNames, mIds);
        if (rError.IsError())
            return 0;
        mResolved = 1;
    }
    for (size_t i = 0; i < mIds.size() && i < mTexts.size(); ++i) {
        if (mIds[i] == procedure) {
            out.Share(mTexts[i]);
            return 1;
        }
    }
    return 0;
}

void zefRecordIDSubstitutions::SetTemplate(zctFormSet* formSet)
{
    // Names are resolved against one template's records, so another template drops the pairs;
    // setting the first one, from null, keeps them.
    if (mTemplate != nullptr && mTemplate != formSet)
        Clear();
    mTemplate = formSet;
}

void zefRecordIDSubstitutions::Clear()
{
    efDeleteValueList(mNames);
    mIds.clear();
    mTexts.clear();
    mResolved = 1;
}
