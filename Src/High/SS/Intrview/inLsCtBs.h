// zinListControlBase: the controls that offer a list of choices (popup, list
// box, radio buttons). It keeps the items shown, the values a choice stores
// when they differ, and finds the selection again from the stored data on
// every query. Items come from expressions (as texts or formatted blocks), the
// copies of a form, or the bound field's pick list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inEdCtBs.h"

class zinTopicAddress;
class zouOutlineItem;

class zinListControlBase : public zinEditControlBase {
public:
    static constexpr uint16_t kClassID = 1417;
    static constexpr uint16_t kNoSelection = 65535;
    enum : uint32_t { kExpressionItems = 1, kFormCopies = 2, kTableRows = 3, kPickList = 4, kTopics = 5,
                      kBlockItems = 6 };

    zinListControlBase();
    // Items "Yes" and "No" about an item's state flag (not owned): "No" sets it.
    zinListControlBase(zpError& rError, zouOutlineItem* item);
    // Bound to field (none: unbound) with its list kind; a pick list (kind 4) is loaded at once,
    // then the selection is worked out.
    zinListControlBase(zpError& rError, const zccFormFieldAddress* field, uint32_t kind);
    ~zinListControlBase() override;

    uint16_t GetClassID() const override { return kClassID; }
    bool GetFieldNumberAndIndex(zpError& rError, uint16_t& fieldNumber, uint16_t& index) const override;
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // Chooses item index; the selected item again, or one past the count, stores nothing.
    void SelectString(zpError& rError, uint16_t index);
    uint16_t GetCurrentSelection(zpError& rError);
    // Appends a copy of every item, owned by the caller: a clone of its text block for kind 6,
    // a zpString otherwise (error 3 when a copy cannot be made); answers the selection.
    uint16_t GetItems(zpError& rError, std::vector<std::unique_ptr<zpBase>>& out);
    // The items' texts only (kind 6 the blocks' plain texts); answers the selection.
    uint16_t GetItems(zpError& rError, std::vector<zpString>& out);
    // The text an item of kind 6 shows as plain text: the block's, without its closing line feed.
    static zpString GetBlockText(zpError& rError, zhbTextBlock& block);
    // Kind 6 only: the item's block, or null.
    const zhbTextBlock* GetItemBlock(uint16_t index) const
    {
        return index < mBlocks.size() ? mBlocks[index].get() : nullptr;
    }
    zhbTextBlock* GetItemBlock(uint16_t index) { return index < mBlocks.size() ? mBlocks[index].get() : nullptr; }
    bool HasSelectedValue(zpError& rError);
    // Null when every item is its own value.
    const std::vector<zpString>* GetValueList() const { return mValues.get(); }
    uint32_t GetListKind() const { return mKind; }
    void SetListKind(uint32_t kind) { mKind = kind; }
    // The caller keeps its lists; values null: each item is its value.
    void SetItems(zpError& rError, const std::vector<zpString>& texts, const std::vector<zpString>* values);
    // Takes the blocks over (kind 6).
    void SetTextBlockItems(zpError& rError, std::vector<std::unique_ptr<zhbTextBlock>>& blocks,
                           std::vector<std::unique_ptr<zhbTextBlock>>* values);
    void LoadPickList(zpError& rError);
    void UpdateCurrentSelection(zpError& rError);
    // An index into the entries for value (or none), or 65535.
    uint16_t FindSelection(zpError& rError, const zccValue* value);
    // The run of type-3 choice fields after the bound group field.
    uint16_t CountChoiceFields(zpError& rError) const;
    // Kind 5: the topic of each item, parallel to the items.
    uint16_t GetTopicCount() const { return uint16_t(mTopics.size()); }
    const zinTopicAddress* GetTopicAt(uint16_t index) const
    {
        return index < mTopics.size() ? mTopics[index].get() : nullptr;
    }

private:
    const std::vector<zpString>& Entries() const { return mValues ? *mValues : mItems; }
    // The bound field's template kind byte (0 when unknown).
    uint8_t BoundFieldKind(zpError& rError) const;
    void StoreText(zpError& rError, uint16_t index, const zpString& text);
    void StoreNumber(zpError& rError, uint16_t index);
    void ReadItems(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator);
    // Kind 5: the items below parent whose relative depth lies in (min, min + range].
    void ListTopics(zpError& rError, const zouOutlineItem& parent, uint16_t depth);

    uint32_t mKind = 0;
    std::vector<zpString> mItems;
    std::unique_ptr<std::vector<zpString>> mValues;
    std::vector<std::unique_ptr<zhbTextBlock>> mBlocks;
    zouOutlineItem* mItem = nullptr;
    std::vector<std::unique_ptr<zinTopicAddress>> mTopics;
    uint8_t mDepthMinimum = 0, mDepthRange = 0;
    uint32_t mFilterMode = 0;
    uint16_t mSelection = kNoSelection;
};

// A list control with an optional title.
class zinTitledListControl : public zinListControlBase {
public:
    using zinListControlBase::zinListControlBase;
    bool HasTitle() const override { return mHasTitle != 0; }
    void GetTitle(zpError& rError, zpString& out) const override;

protected:
    void ReadTitle(zpError& rError, const zinAttDialogControlBase& description, uint8_t part);

private:
    zpString mTitle;
    uint16_t mHasTitle = 0;
};

class zinPopupControl : public zinTitledListControl {
public:
    static constexpr uint16_t kClassID = 1418;
    static constexpr uint32_t kKind = 16;

    using zinTitledListControl::zinTitledListControl;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitPopupControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
};

class zinListControl : public zinTitledListControl {
public:
    static constexpr uint16_t kClassID = 1419;
    static constexpr uint32_t kKind = 15;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitListControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    uint16_t GetVisibleLines() const { return mLines; }

private:
    uint16_t mLines = 0;
};

class zinRadioButtonControl : public zinTitledListControl {
public:
    static constexpr uint16_t kClassID = 1420;
    static constexpr uint32_t kKind = 17;

    using zinTitledListControl::zinTitledListControl;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitRadioButtonControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    uint16_t GetVerticalLayout() const { return mVertical; }
    void SetVerticalLayout(uint16_t flag) { mVertical = flag; }

private:
    uint16_t mVertical = 0;
};
