// The check box and the FI list box: value controls that are not text fields.
// A check box turns a field, a local or an interview item's state on and off;
// the FI list box carries two text lists and writes a chosen text.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inEdCtBs.h"

class zccFormFieldAddress;
class zedCheckBox;
class zedCheckBoxGroup;
class zedFieldCheckBox;
class zedForm;

class zouOutlineItem;

// The form editor's models of a field shown as a box: the form model over the field's form, the check-box
// group and the field box bound to the group, field and index. Boxes over one field act on one value.
struct zinFieldBoxModels {
    zinFieldBoxModels();
    ~zinFieldBoxModels();
    // Out of memory: code 3 under source at the model's line (408, 418, 428).
    void Build(zpError& rError, const zinEditControlBase& control, const char* source);
    // Bound again over the field as it stands: the form may have come or gone since the last look.
    // checked, when given, takes the box's state (0 on error). Out of memory names Build's source.
    void Rebind(zpError& rError, const zinEditControlBase& control, uint16_t* checked = nullptr);
    void Reset();

    // The control's name in out-of-memory errors (a text that lives as long as the program).
    const char* errorSource = "inCBCtrl";

    std::unique_ptr<zccFormFieldAddress> address;
    std::unique_ptr<zedForm> form;
    std::unique_ptr<zedCheckBoxGroup> group;
    std::unique_ptr<zedFieldCheckBox> box;
};

class zinCheckBoxControl : public zinEditControlBase {
public:
    static constexpr uint16_t kClassID = 1416;
    static constexpr uint32_t kKind = 14;

    zinCheckBoxControl();
    // About an item's state (not owned): checked while its state flag is clear. Takes the block over;
    // the box model is built at once.
    zinCheckBoxControl(zpError& rError, zouOutlineItem* item, zhbTextBlock* titleBlock, uint32_t placement = 0,
                       uint32_t vAlign = 0, uint32_t hAlign = 0, uint16_t width = 0, uint16_t span = 0,
                       uint16_t leading = 0, uint16_t extra = 0);
    // The edit control base's value constructor (no title block yet), then the models of the binding.
    zinCheckBoxControl(zpError& rError, uint16_t tied, uint16_t localNumber, zccFormFieldAddress* field,
                       uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                       uint16_t leading, uint16_t extra, const zpString& reader);
    ~zinCheckBoxControl() override;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitCheckBoxControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    bool HasTitle() const override { return mHasTitle != 0; }
    void GetTitle(zpError& rError, zpString& out) const override;
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // Virtual: the dialog window loads and stores every kind of box through the check box.
    virtual void LoadValue(zpError& rError, uint16_t& checked);
    virtual void StoreValue(zpError& rError, uint16_t checked);
    zhbTextBlock* GetTitleBlock() const { return mTitleBlock.get(); }
    // Takes the block over.
    void SetTitleBlock(zhbTextBlock* block) { mTitleBlock.reset(block); }
    zouOutlineItem* GetInterviewItem() const { return mItem; }

    // Builds the value models over the binding: the form, group and field box models for a field, the
    // box model for an item or a local. From value reads the local's value into the box model.
    virtual void CreateControl(zpError& rError, bool fromValue);
    zedCheckBox* GetBoxModel() const { return mBox.get(); }
    zedFieldCheckBox* GetFieldBoxModel() const { return mField.box.get(); }
    zedCheckBoxGroup* GetGroupModel() const { return mField.group.get(); }
    zedForm* GetFormModel() const { return mField.form.get(); }

protected:
    // The title block from one part, the title text from another. A plain text becomes one run when
    // plainToBlock, else the block is empty. No memory for the block is code 3 of source.
    void InitFromParts(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                       uint8_t blockPart, uint8_t titlePart, bool plainToBlock = true,
                       const char* source = "inCBCtrl");

private:
    zinFieldBoxModels mField;
    std::unique_ptr<zedCheckBox> mBox;
    std::unique_ptr<zhbTextBlock> mTitleBlock;
    zpString mTitle;
    uint16_t mHasTitle = 0;
    zouOutlineItem* mItem = nullptr;
};

class zinFIListControl : public zinEditControlBase {
public:
    static constexpr uint16_t kClassID = 1435;
    static constexpr uint32_t kKind = 22;

    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitFIListControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // Appends both lists to the caller's and gives the flag.
    void GetLists(zpError& rError, std::vector<zpString>& first, std::vector<zpString>& second, uint8_t& flag) const;
    uint16_t GetSetting() const { return mSetting; }
    // Stores text into the binding; an empty text on a missing form creates nothing.
    void SetString(zpError& rError, const zpString& text);

private:
    uint16_t mSetting = 0;
    uint8_t mFlag = 0;
    std::vector<zpString> mFirst, mSecond;
};

// A check box showing one title collapsed and another expanded; it stores as the check box does.
class zinToggleButtonControl : public zinCheckBoxControl {
public:
    static constexpr uint16_t kClassID = 1449;
    static constexpr uint32_t kKind = 30;

    zinToggleButtonControl();
    ~zinToggleButtonControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    zhbTextBlock* GetCollapsedTitle() const { return GetTitleBlock(); }
    zhbTextBlock* GetExpandedTitle() const { return mExpanded.get(); }
    uint16_t GetInitialState() const { return mInitialState; }
    uint16_t GetSelectedState(zpError& rError)
    {
        uint16_t state = 0;
        LoadValue(rError, state);
        return state;
    }

private:
    std::unique_ptr<zhbTextBlock> mExpanded;
    uint16_t mInitialState = 0;
};

// One radio button of a group named by its group id; the buttons of one group act on one value through
// the form editor's check-box models.
class zinSingleRadioButtonControl : public zinEditControlBase {
public:
    static constexpr uint16_t kClassID = 1444;
    static constexpr uint32_t kKind = 28;

    zinSingleRadioButtonControl();
    ~zinSingleRadioButtonControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitSingleRadioButtonControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    bool HasTitle() const override { return mHasTitle != 0; }
    void GetTitle(zpError& rError, zpString& out) const override;
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    // A field loads through its check-box group, which decides whether this button is the one selected;
    // a local is selected while it holds a value.
    void LoadValue(zpError& rError, uint16_t& selected);
    void StoreValue(zpError& rError, uint16_t selected);
    // The models over the binding; from value reads the local's value into the box model.
    void CreateControl(zpError& rError, bool fromValue);

    // The formatted label (a plain text becomes one run).
    zhbTextBlock* GetLabelBlock() const { return mLabel.get(); }
    // The label's units copied into target, which is emptied first and takes the label's form set.
    void CopyLabelBlock(zpError& rError, zhbTextBlock& target) const;
    void GetGroupID(zpString& out) const { out.Assign(mGroup); }
    zedCheckBox* GetBoxModel() const { return mBox.get(); }
    zedFieldCheckBox* GetFieldBoxModel() const { return mField.box.get(); }
    zedCheckBoxGroup* GetGroupModel() const { return mField.group.get(); }
    zedForm* GetFormModel() const { return mField.form.get(); }

private:
    std::unique_ptr<zhbTextBlock> mLabel;
    zpString mGroup;
    zpString mTitle;
    uint16_t mHasTitle = 0;
    std::unique_ptr<zedCheckBox> mBox;
    zinFieldBoxModels mField;
};
