// Explanation tables: the fragments a table writes ("Table", "Row", "Header",
// "Data", "CellType") and the templates that build them: rows in ascending
// index, row groups that repeat a row once per copy of multi-copy inputs, and
// the columns with their header, cell, tool tip and cell types.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/CopyTemplates.h"

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace qkn::explanation {

class TableFragment : public ExplanationFragment {
public:
    TableFragment(const std::string& id, FragmentList rows) : ExplanationFragment(id), mRows(std::move(rows)) {}
    const char* GetElementName() const override { return "Table"; }
    void WriteContent(pugi::xml_node& element) const override { WriteFragmentsXML(mRows, element); }
    const FragmentList& GetRows() const noexcept { return mRows; }

private:
    FragmentList mRows;
};

class TableRowFragment : public ExplanationFragment {
public:
    TableRowFragment(const std::string& id, FragmentList cells) : ExplanationFragment(id), mCells(std::move(cells)) {}
    const char* GetElementName() const override { return "Row"; }
    void WriteContent(pugi::xml_node& element) const override { WriteFragmentsXML(mCells, element); }
    bool IsBlank() const override { return mCells.empty(); }

private:
    FragmentList mCells;
};

class TableRowHeaderFragment : public ExplanationFragment {
public:
    TableRowHeaderFragment(const std::string& id, FragmentList fragments)
        : ExplanationFragment(id), mFragments(std::move(fragments))
    {
    }
    const char* GetElementName() const override { return "Header"; }
    void WriteContent(pugi::xml_node& element) const override { WriteFragmentsXML(mFragments, element); }

private:
    FragmentList mFragments;
};

// Cell types first, then the content, then the tool tip; each only when it has fragments.
class TableRowDataFragment : public ExplanationFragment {
public:
    TableRowDataFragment(const std::string& id, FragmentList content, FragmentList toolTip, FragmentList cellTypes)
        : ExplanationFragment(id), mContent(std::move(content)), mToolTip(std::move(toolTip)),
          mCellTypes(std::move(cellTypes))
    {
    }
    const char* GetElementName() const override { return "Data"; }
    void WriteContent(pugi::xml_node& element) const override;

private:
    FragmentList mContent;
    FragmentList mToolTip;
    FragmentList mCellTypes;
};

class TableCellFragment : public ExplanationFragment {
public:
    TableCellFragment(const std::string& id, const std::string& text) : ExplanationFragment(id), mText(text) {}
    const char* GetElementName() const override { return "CellType"; }
    void WriteContent(pugi::xml_node& element) const override;

private:
    std::string mText;
};

// Each template's fragment without the copy key, in order; no gap for a template that yields none.
void GenerateFragments(const FragmentTemplateList& templates, const NodeExplanation& explanation,
                       ExplanationGenerationContext& context, FragmentList& out);

// "index" read as strtol reads it with base 0 would, but octal never chosen:
// blanks, a sign, "0x" for hexadecimal, digits up to the first stranger. A
// missing or negative index is allowed only directly inside a "RowGroup" (-1).
int32_t ReadIndexAttribute(const pugi::xml_node& element);
ListSource ReadListSource(const pugi::xml_node& element);

// A cell's style or category text: constant, or looked up in a table by a
// constant key, an input's value or a pertinent-data input's value.
class TableCellTypeTemplate {
public:
    enum Kind : int32_t { Constant = 0, LookUpString = 1 };
    enum ValueKind : int32_t { None = 0, ConstantValue = 1, Role = 2, PertinentDataNodeID = 3 };

    explicit TableCellTypeTemplate(const pugi::xml_node& element);
    // Null when the text comes out empty.
    FragmentPtr GenerateCellType(const NodeExplanation& explanation, ExplanationGenerationContext& context) const;

private:
    Kind mKind = Constant;
    ValueKind mValueKind = None;
    std::string mName;
    std::string mValue;
};

class TableColumnTemplate {
public:
    explicit TableColumnTemplate(const pugi::xml_node& element);
    // An empty column, filling a gap or padding a short row.
    explicit TableColumnTemplate(int32_t index) : mIndex(index) {}
    TableColumnTemplate(const TableColumnTemplate&) = delete;
    TableColumnTemplate& operator=(const TableColumnTemplate&) = delete;
    ~TableColumnTemplate();

    int32_t GetIndex() const noexcept { return mIndex; }
    bool HasHeader() const noexcept { return !mHeaderTemplates.empty(); }
    FragmentPtr GenerateHeaderCell(const NodeExplanation& explanation, ExplanationGenerationContext& context) const;
    FragmentPtr GenerateDataCell(const NodeExplanation& explanation, ExplanationGenerationContext& context) const;

private:
    FragmentTemplateList mHeaderTemplates;
    FragmentTemplateList mCellTemplates;
    FragmentTemplateList mToolTipTemplates;
    std::vector<std::unique_ptr<TableCellTypeTemplate>> mCellTypes;
    int32_t mIndex = 0;
};

class TableRowBaseTemplate {
public:
    TableRowBaseTemplate() = default;
    TableRowBaseTemplate(const TableRowBaseTemplate&) = delete;
    TableRowBaseTemplate& operator=(const TableRowBaseTemplate&) = delete;
    virtual ~TableRowBaseTemplate();

    virtual int32_t GetColumnCount() const = 0;
    virtual bool HasHeader() const = 0;
    virtual void AddEmptyColumns(int32_t count) = 0;
    virtual FragmentPtr GenerateHeaderRow(const NodeExplanation& explanation,
                                          ExplanationGenerationContext& context) const = 0;
    virtual void GenerateRows(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                              FragmentList& rows) const = 0;
    virtual void ParseChildren(const pugi::xml_node& element) = 0;
    virtual int32_t ParseIndex(const pugi::xml_node& element);

    int32_t GetIndex() const noexcept { return mIndex; }

private:
    int32_t mIndex = -1;
};

// A "RowTemplate" or "RowGroup" element as a row template; anything else is refused.
std::unique_ptr<TableRowBaseTemplate> CreateTableRowTemplate(const pugi::xml_node& element);

class TableRowTemplate : public TableRowBaseTemplate {
public:
    int32_t GetColumnCount() const override { return static_cast<int32_t>(mColumns.size()); }
    bool HasHeader() const override;
    void AddEmptyColumns(int32_t count) override;
    FragmentPtr GenerateHeaderRow(const NodeExplanation& explanation,
                                  ExplanationGenerationContext& context) const override;
    // Exactly one data row.
    void GenerateRows(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      FragmentList& rows) const override;
    void ParseChildren(const pugi::xml_node& element) override;

private:
    std::map<int32_t, std::unique_ptr<TableColumnTemplate>> mColumns;
};

// Its row once per copy of the iterated inputs, each through that copy's view.
class TableRowGroupTemplate : public TableRowBaseTemplate {
public:
    int32_t GetColumnCount() const override { return mRow ? mRow->GetColumnCount() : 0; }
    bool HasHeader() const override { return mRow && mRow->HasHeader(); }
    void AddEmptyColumns(int32_t count) override;
    FragmentPtr GenerateHeaderRow(const NodeExplanation& explanation,
                                  ExplanationGenerationContext& context) const override;
    void GenerateRows(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                      FragmentList& rows) const override;
    void ParseChildren(const pugi::xml_node& element) override;

private:
    std::unique_ptr<TableRowBaseTemplate> mRow;
    std::vector<ListSource> mIteratedInputs;
};

class TableFragmentTemplate : public ExplanationFragmentTemplate {
public:
    // Every row padded to the widest row's column count.
    explicit TableFragmentTemplate(const pugi::xml_node& element);
    ~TableFragmentTemplate() override;
    // Each row template's header row (when it has one) before its data rows.
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::map<int32_t, std::unique_ptr<TableRowBaseTemplate>> mRows;
};

} // namespace qkn::explanation
