// zfdFormUIView: one entry of a form set's form-selection tree, flattened.
//
// The tree of hierarchy nodes is walked once in pre-order; each node becomes
// a view with its depth and running number. A view may stand for several
// forms (merged duplicate labels): the locator offers exactly those together.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/FormDisp/fdFInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zfdByteWriter;
class zfdByteReader;

class zfdFormUIView : public zosMoveablePoolObject {
public:
    zfdFormUIView() = default;

    void AddFormInfo(zpError& rError, zfdFormInfo* info);
    // Copies of the form ids of the entry's form infos, in order.
    void CollectFormIDs(zpError& rError, std::vector<zctFormID>& out) const;
    // 0 nothing, 1 data but not all marked, 2 all marked with estimates, 3 all marked and clean.
    uint16_t GetState() const;

    // The record of the display cache; Read resolves form-info indexes in infos.
    void Write(zpError& rError, zfdByteWriter& out) const;
    void Read(zpError& rError, zfdByteReader& in, const std::vector<zfdFormInfo*>& infos);

    static int CompareByIndex(const zfdFormUIView* a, const zfdFormUIView* b)
    {
        return int(a->mViewIndex) - int(b->mViewIndex);
    }
    static int CompareByExtraNumber(const zfdFormUIView* a, const zfdFormUIView* b)
    {
        return int(a->mExtraNumber) - int(b->mExtraNumber);
    }

    const zpString& GetTitle() const { return mTitle; }
    void SetTitle(const zpString& text) { mTitle.Assign(text); }
    const zpString& GetLabel() const { return mLabel; }
    void SetLabel(const zpString& text) { mLabel.Assign(text); }
    uint8_t GetDepth() const { return mDepth; }
    void SetDepth(uint8_t depth) { mDepth = depth; }
    uint16_t GetViewIndex() const { return mViewIndex; }
    void SetViewIndex(uint16_t index) { mViewIndex = index; }
    const zpString& GetFirstExtraText() const { return mFirstExtra; }
    void SetFirstExtraText(const zpString& text) { mFirstExtra.Assign(text); }
    uint16_t GetExtraNumber() const { return mExtraNumber; }
    void SetExtraNumber(uint16_t n) { mExtraNumber = n; }
    const zpString& GetSecondExtraText() const { return mSecondExtra; }
    void SetSecondExtraText(const zpString& text) { mSecondExtra.Assign(text); }
    const std::vector<zfdFormInfo*>& GetFormInfos() const { return mFormInfos; }
    uint16_t GetFlagged() const { return mFlagged; }
    void SetFlagged(uint16_t on) { mFlagged = on ? 1 : 0; }

private:
    zpString mTitle;
    zpString mLabel;
    uint8_t mDepth = 0;
    uint16_t mViewIndex = 0;
    zpString mFirstExtra;
    uint16_t mExtraNumber = 0;
    zpString mSecondExtra;
    std::vector<zfdFormInfo*> mFormInfos;  // not owned
    uint16_t mFlagged = 0;
};
