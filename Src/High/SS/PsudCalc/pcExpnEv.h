// zpcExpnEvaluator: computes the script value of every stored value kind.
//
// The engine binds the evaluator to a form set, an owner's context object and
// the running routine's activation frame before each evaluation. Literals,
// constants, locals and temporaries come from the script and the frame;
// addresses are built against the form data; expressions evaluate their
// operands in order and hand dates, arithmetic, comparisons and texts to the
// value operations every calculation language shares, and class 5 to the
// built-in functions here. Classes 6 and 7 belong to the diagnostics and
// interview evaluators (blank in the base).
//
// Besides values the evaluator lists the form instances and table records a
// compiled address stands for, and resolves help content whose text refers
// to locals and fields.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/PsudCalc/lpExpWlk.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Help/hhAtTagS.h"

class zccCopyPath;
class zccEntity;
class zccFormSet;
class zhbTextBlock;
class zhhExtAddrList;
class zhhAttFAQList;
class zhhExtRefList;
struct zhhExternalKey;
class zpcActivationFrame;
class zpcAttTableAddress;
class zpcFormRecordContext;

// The fields of one form an evaluation touched: unique (field, index) pairs.
class zpcFormAndFields : public zpBase {
public:
    explicit zpcFormAndFields(const zccFormAddress& address) : mAddress(address) {}
    // Equal address texts match.
    int Compare(const zpBase& other) const override;
    void AddField(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex);
    bool Find(uint16_t fieldNumber, uint16_t elementIndex, uint16_t& position) const;
    void GetAt(uint16_t position, uint16_t& fieldNumber, uint16_t& elementIndex) const;
    uint16_t GetCount() const { return uint16_t(mFields.size()); }
    const zccFormAddress& GetFormAddress() const { return mAddress; }

private:
    zccFormAddress mAddress;
    std::vector<uint16_t> mFields;
    std::vector<uint16_t> mIndexes;
};
using zpcFormAndFieldsList = std::vector<std::unique_ptr<zpcFormAndFields>>;

// What the owner of an engine answers for built-in function 3.
class zpcEvaluatorContext {
public:
    virtual ~zpcEvaluatorContext() = default;
    // Makes formSet current and returns the previous one.
    virtual zccFormSet* MakeCurrent(zccFormSet* formSet) = 0;
    virtual bool Ask() = 0;
};

// Help content whose text refers to script locals and form fields: the help
// subsystem's content element behind one interface.
class zpcHelpContent {
public:
    struct LocalReference {
        uint8_t local = 0;
        uint16_t index = 0;
        bool indexInLocal = false;  // the index is the value of indexLocal
        uint8_t indexLocal = 0;
        // The content's key as it stands, which the help text looks the reference up by.
        zhhExternalKey key;
    };
    virtual ~zpcHelpContent() = default;
    // The help attribute's keys as local references, appended in order.
    static void AppendLocalReferences(const std::vector<zhhExternalKey>& keys, std::vector<LocalReference>& out);
    // Loads and parses the content when that has not happened yet.
    virtual void Prepare(zpError& rError) = 0;
    virtual void GetLocalReferences(zpError& rError, std::vector<LocalReference>& out) const = 0;
    // Field reference numbers, from 1.
    virtual void GetFieldReferences(zpError& rError, std::vector<uint16_t>& out) const = 0;
    virtual void BuildTextBlock(zpError& rError, zhbTextBlock& block, zhhExtRefList& refs, zhhExtAddrList& addrs) = 0;
    // A new FAQ list owned by the caller; null when the content is no FAQ list.
    virtual zpBase* BuildFAQList(zpError&, zhhExtRefList&, zhhExtAddrList&, zccFormSet*) { return nullptr; }
};

class zpcExpnEvaluator : public zlpcExpressionWalker {
public:
    static constexpr uint16_t kEvaluatorKind = 2501;

    zpcExpnEvaluator() = default;
    ~zpcExpnEvaluator() override = default;
    zpcExpnEvaluator(const zpcExpnEvaluator&) = delete;
    zpcExpnEvaluator& operator=(const zpcExpnEvaluator&) = delete;

    // ---- visits ----
    void VisitLiteral(zpError& rError, const zpcAttLiteral& literal, zpcGenericValue& result) override;
    void VisitFormFieldAddress(zpError& rError, const zpcAttFormFieldAddress& element, zpcGenericValue& result) override;
    void VisitLocal(zpError& rError, const zpcAttLocal& local, zpcGenericValue& result) override;
    void VisitExpression(zpError& rError, zpcAttExpression& expression, zpcGenericValue& result) override;
    void VisitFormSetAddress(zpError& rError, const zpcAttFormSetAddress& element, zpcGenericValue& result) override;
    void VisitFormAddress(zpError& rError, const zpcAttFormAddress& element, zpcGenericValue& result) override;
    void VisitConstant(zpError& rError, const zpcAttConstant& constant, zpcGenericValue& result) override;
    void VisitTemporary(zpError& rError, const zpcAttTemporary& temporary, zpcGenericValue& result) override;
    void VisitHelpContent(zpError& rError, zhhAttContent& content, zpcGenericValue& result) override;

    // ---- the evaluator's own operations ----
    virtual uint16_t GetEvaluatorKind() const { return kEvaluatorKind; }
    virtual void SetFrame(zccFormSet* formSet, zpcEvaluatorContext* context, zpcActivationFrame* frame, void* unused);
    // The result's element 1 is made blank, then the value is walked into it.
    virtual void Evaluate(zpError& rError, const zpcAttValue& value, zpcGenericValue& result);
    virtual void GetErrorContextText(zpString& out) const { out.Clear(); }
    virtual void EvaluateOperands(zpError& rError, uint16_t count, const zpcAttValue* values, zpcGenericValue* results);
    virtual void EvaluateDateOperation(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                       zpcGenericValue& result);
    virtual void EvaluateMathOperation(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                       zpcGenericValue& result);
    virtual void EvaluateStringOperation(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                         zpcGenericValue& result);
    virtual void EvaluateComparison(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                    zpcGenericValue& result);
    virtual void EvaluateBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                 zpcGenericValue& result);
    virtual void EvaluateDiagnosticsBuiltIn(zpError&, uint16_t, uint16_t, const zpcAttValue*, zpcGenericValue&) {}
    virtual void EvaluateInterviewBuiltIn(zpError&, uint16_t, uint16_t, const zpcAttValue*, zpcGenericValue&) {}
    virtual void JoinTexts(zpError& rError, zpcAttExpression& expression, zpcGenericValue& result);
    virtual void JoinHelpTexts(zpError& rError, zpcAttExpression& expression, zpcGenericValue& result, bool join);
    virtual void IsFieldLinkedToForm(zpError& rError, const zpcAttFormFieldAddress& field, const zpcAttFormAddress& form,
                                     zpcGenericValue& result);
    virtual void GetFormCopyCount(zpError& rError, const zpcAttFormAddress& form, zpcGenericValue& result);
    virtual void GetTableRowCount(zpError& rError, const zpcAttTableAddress& table, zpcGenericValue& result);
    virtual void GetFirstFreeTableRow(zpError& rError, const zpcAttTableAddress& table, zpcGenericValue& result);
    virtual void GetLastUsedTableRow(zpError& rError, const zpcAttTableAddress& table, zpcGenericValue& result);
    // Mode 0 "__POR__", 1 "__TPFM__", 2 "__SPFM__".
    virtual void HasSpecialFormValue(zpError& rError, const zpcAttFormAddress& form, uint16_t mode,
                                     zpcGenericValue& result);

    // ---- services ----
    void CollectRelatedForms(zpError& rError, zccForm* current, const zctFormID& formID, zpcFormAddressList& out);
    void CollectFormAddresses(zpError& rError, const zccFormAddress* current, const zpcAttFormAddress& element,
                              zpcFormAddressList& out, uint16_t defaultCopy);
    void CollectRecordContexts(zpError& rError, const zccFormAddress* current, const zpcAttTableAddress& table,
                               std::vector<std::unique_ptr<zpcFormRecordContext>>& out, uint16_t defaultCopy,
                               uint16_t filter, const std::vector<zctFormID>* moreIDs, bool includeEmpty, bool pad);
    // The same contexts in the same order, held side by side rather than a block each.
    void CollectRecordContexts(zpError& rError, const zccFormAddress* current, const zpcAttTableAddress& table,
                               std::vector<zpcFormRecordContext>& out, uint16_t defaultCopy, uint16_t filter,
                               const std::vector<zctFormID>* moreIDs, bool includeEmpty, bool pad);
    void ResolveHelpContent(zpError& rError, zpcHelpContent& content, zhbTextBlock& block, uint16_t* flag = nullptr);
    zpBase* ResolveFAQList(zpError& rError, zpcHelpContent& content, uint16_t* flag = nullptr);

    // ---- accessors ----
    zccFormSet* GetFormSet() const { return mFormSet; }
    void SetFormSet(zccFormSet* formSet) { mFormSet = formSet; }
    zpcActivationFrame* GetFrame() const { return mFrame; }
    zpcEvaluatorContext* GetContext() const { return mContext; }
    zpBase* GetImportSources() const { return mImportSources; }
    void SetReferencedFields(zpcFormAndFieldsList* list) { mReferencedFields = list; }
    zccCopyPath* GetCopyPath() const;

protected:
    // Value functions and address functions of class 5.
    void EvaluateGeneralBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                zpcGenericValue& result);
    void EvaluateAddressBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                zpcGenericValue& result);

private:
    void BinaryOperation(zpError& rError, uint16_t cls, uint16_t number, uint16_t count, const zpcAttValue* operands,
                         zpcGenericValue& result);
    void RecordField(zpError& rError, const zccFormFieldAddress& address);
    void CollectReferences(zpError& rError, zpcHelpContent& content, zhhExtRefList& refs, zhhExtAddrList& addrs);
    void TableRowFunction(zpError& rError, uint16_t number, const zpcAttTableAddress& table, zpcGenericValue& result);
    template <class Contexts>
    void CollectRecordContextsInto(zpError& rError, const zccFormAddress* current, const zpcAttTableAddress& table,
                                   Contexts& out, uint16_t defaultCopy, uint16_t filter,
                                   const std::vector<zctFormID>* moreIDs, bool includeEmpty, bool pad);

    zccFormSet* mFormSet = nullptr;
    zpcEvaluatorContext* mContext = nullptr;
    zpcActivationFrame* mFrame = nullptr;
    zpcFormAndFieldsList* mReferencedFields = nullptr;
    zpBase* mImportSources = nullptr;
};

// The help subsystem's content element behind the evaluator's interface.
// A reference whose flag is set holds, in its index, the number of the local
// that holds the index.
class zpcAttHelpContent : public zpcHelpContent {
public:
    explicit zpcAttHelpContent(zhhAttContent& content) : mContent(content) {}
    void Prepare(zpError& rError) override;
    void GetLocalReferences(zpError& rError, std::vector<LocalReference>& out) const override;
    void GetFieldReferences(zpError& rError, std::vector<uint16_t>& out) const override;
    void BuildTextBlock(zpError& rError, zhbTextBlock& block, zhhExtRefList& refs, zhhExtAddrList& addrs) override;

private:
    zhhAttContent& mContent;
};

// A stored FAQ list (a dialog's or a diagnostic routine's help reference) behind
// the evaluator's interface. Scripts store its texts uncoded, so what they refer
// to reads straight off them.
class zpcFAQListContent : public zpcHelpContent {
public:
    explicit zpcFAQListContent(const zhhAttFAQList& list) : mList(list) {}
    void Prepare(zpError&) override {}
    void GetLocalReferences(zpError& rError, std::vector<LocalReference>& out) const override;
    // Sorted, each once.
    void GetFieldReferences(zpError& rError, std::vector<uint16_t>& out) const override;
    void BuildTextBlock(zpError&, zhbTextBlock&, zhhExtRefList&, zhhExtAddrList&) override {}
    // A zhbFAQList with formSet as its context.
    zpBase* BuildFAQList(zpError& rError, zhhExtRefList& refs, zhhExtAddrList& addrs, zccFormSet* formSet) override;

private:
    const zhhAttFAQList& mList;
};
