// The explanation table fragments and the templates that build their rows and cells.

#include "Src/QKN/CalcEngine/src/Explanation/TableTemplates.h"

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationExceptions.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTemplate.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationTextXML.h"
#include "Src/QKN/CalcEngine/src/Explanation/MultiCopyNodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qkn::explanation {

namespace {

// Builds explanation tables in two stages: templates are parsed from XML configuration, then run
// against a node explanation to give fragments that write the table. Parsing goes from
// TableFragmentTemplate through CreateTableRowTemplate to columns and cell types, and throws on
// invalid configuration, so generation can rely on rows without column gaps and of equal width.
// Generation takes each row template in turn and adds its header and data rows to one shared list.
// A row group runs its inner row once per iteration key, each time with an explanation narrowed to
// that copy.
void WriteList(pugi::xml_node& element, const char* name, const FragmentList& fragments)
{
    if (fragments.empty()) {
        return;
    }
    pugi::xml_node list = element.append_child(name);
    WriteFragmentsXML(fragments, list);
}

// Inclusive, so parsing gives a row at most 1024 columns, 0 to 1023.
const int32_t kMaxColumnIndex = 1023;

bool Is(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

} // namespace

// Appends to out without clearing it. A template that returns null has nothing to show and is
// skipped, so out may grow by fewer entries than there are templates.
void GenerateFragments(const FragmentTemplateList& templates, const NodeExplanation& explanation,
                       ExplanationGenerationContext& context, FragmentList& out)
{
    for (const auto* fragmentTemplate : templates) {
        if (FragmentPtr fragment = fragmentTemplate->GenerateFragment(explanation, context)) {
            out.push_back(std::move(fragment));
        }
    }
}

// The order of these calls is the order of the child elements. A list that is empty gets no
// element at all, so a plain cell may hold only Content.
void TableRowDataFragment::WriteContent(pugi::xml_node& element) const
{
    WriteList(element, "CellTypes", mCellTypes);
    WriteList(element, "Content", mContent);
    WriteList(element, "ToolTip", mToolTip);
}

void TableCellFragment::WriteContent(pugi::xml_node& element) const
{
    SetElementText(element, mText);
}

// Position of a row or column. A direct child of a RowGroup may have a negative index or none,
// which counts as -1; anywhere else both cases throw. The parent decides this, so the element must
// still be attached to its document.
int32_t ReadIndexAttribute(const pugi::xml_node& element)
{
    const pugi::xml_attribute attribute = element.attribute("index");
    const bool inGroup = Is(element.parent(), "RowGroup");
    if (!attribute && !inGroup) {
        throw ExplanationInvalidConfigurationException(std::string("Missing index attribute on node: '") +
                                                       element.name() + "'.");
    }
    long index = -1;
    if (attribute) {
        const char* text = attribute.value();
        const char* digits = text;
        // Skips blanks and a minus sign only to look for a hex prefix; strtol below gets the whole
        // text and handles both itself.
        while (std::isspace(static_cast<unsigned char>(*digits))) {
            ++digits;
        }
        if (*digits == '-') {
            ++digits;
        }
        const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
        // The base is chosen here rather than left to strtol with base 0, which would read a
        // leading zero as octal. So "010" gives 10, "0x1F" gives 31 and "-0x10" gives -16.
        index = std::strtol(text, nullptr, hex ? 16 : 10);
    }
    if (index >= 0) {
        // Large values are clamped, not wrapped: "3000000000" becomes 2147483647 whether long has
        // 32 or 64 bits, as strtol itself stops at LONG_MAX. For a column, the kMaxColumnIndex
        // check then rejects it.
        return index > INT32_MAX ? INT32_MAX : static_cast<int32_t>(index);
    }
    if (inGroup) {
        return index < INT32_MIN ? INT32_MIN : static_cast<int32_t>(index);
    }
    // Only a negative attribute outside a group gets here. A missing one has already thrown above,
    // so attribute.value() is the configured text.
    throw ExplanationInvalidConfigurationException(std::string(element.name()) +
                                                   " index should be a nonnegative number, but was: " +
                                                   attribute.value() + ".");
}

// Role wins when both children are present. The kind is stored with the text because the same
// string means a role in one case and a pertinent-data key in the other.
ListSource ReadListSource(const pugi::xml_node& element)
{
    if (const pugi::xml_node role = element.child("Role")) {
        return ListSource{ElementText(role), ListSourceKind::Role};
    }
    if (const pugi::xml_node key = element.child("PertinentDataNodeID")) {
        return ListSource{ElementText(key), ListSourceKind::PertinentDataNodeID};
    }
    throw ExplanationInvalidConfigurationException(std::string("Missing Role or PertinentDataNodeID for ") +
                                                   element.name() + ".");
}

// Accepts two forms. Constant gives the cell type's text directly and needs no Value. LookUpString
// names a table, and its Value says where the lookup key comes from: a constant, or an input found
// at generation time by role or by pertinent data. If both are present, LookUpString is taken.
TableCellTypeTemplate::TableCellTypeTemplate(const pugi::xml_node& element)
{
    if (const pugi::xml_node table = element.child("LookUpString")) {
        mKind = LookUpString;
        mName = ElementText(table);
    } else if (const pugi::xml_node constant = element.child("Constant")) {
        // mName has two uses: the finished text here, the table's name in the LookUpString branch.
        mName = ElementText(constant);
        return;
    } else {
        throw ExplanationInvalidConfigurationException(
            "Invalid child element in CellType. Expected 'LookUpString' or 'Constant'.");
    }
    const pugi::xml_node value = element.child("Value");
    if (!value) {
        throw ExplanationInvalidConfigurationException("Value node cannot be empty.");
    }
    // Only the first child counts. If Value is empty this is a null node, whose name pugixml
    // reports as an empty string, so neither test matches and the last branch throws.
    const pugi::xml_node source = value.first_child();
    if (Is(source, "Constant")) {
        mValueKind = ConstantValue;
        mValue = ElementText(source);
    } else if (Is(source, "Calculated")) {
        const pugi::xml_node input = source.first_child();
        if (Is(input, "Role")) {
            mValueKind = Role;
        } else if (Is(input, "PertinentDataNodeID")) {
            mValueKind = PertinentDataNodeID;
        } else {
            throw ExplanationInvalidConfigurationException(
                "Invalid child element in Calculated. Expected 'Role' or 'PertinentDataNodeID'.");
        }
        mValue = ElementText(input);
    } else {
        throw ExplanationInvalidConfigurationException(
            "Invalid child element in Value. Expected 'Constant' or 'Calculated'.");
    }
}

// The lookup key is worked out anew on each call, so inside a row group it follows the copy the
// explanation is narrowed to. An empty text gives null, which GenerateDataCell leaves out of the
// cell's list.
FragmentPtr TableCellTypeTemplate::GenerateCellType(const NodeExplanation& explanation,
                                                    ExplanationGenerationContext& context) const
{
    std::string text = mName;
    if (mKind == LookUpString) {
        std::string key;
        switch (mValueKind) {
        case ConstantValue:
            key = mValue;
            break;
        case Role:
            key = explanation.GetInputByRole(mValue)->GetValue()->ToString();
            break;
        case PertinentDataNodeID:
            key = GetInputByPertinentData(explanation, mValue)->GetValue()->ToString();
            break;
        case None:
            break;
        }
        text = context.LookupString(mName, key);
    }
    if (text.empty()) {
        return nullptr;
    }
    return std::make_shared<TableCellFragment>(std::string(), text);
}

// Header, ToolTip and CellTypes are optional, while CellTemplate and a valid index are required.
TableColumnTemplate::TableColumnTemplate(const pugi::xml_node& element)
{
    const auto& factory = ExplanationFragmentTemplateFactory::Instance();
    // The template lists hold raw pointers, and a destructor doesn't run for an object whose
    // constructor throws. Any failure after the first list is filled, such as a bad index, must
    // therefore free the lists in the catch block.
    try {
        if (const pugi::xml_node header = element.child("Header")) {
            const pugi::xml_node text = header.child("Text");
            if (!text) {
                throw ExplanationInvalidConfigurationException("Expected a Text element inside table column header.");
            }
            mHeaderTemplates.push_back(new TextFragmentTemplate(text));
        }
        const pugi::xml_node cell = element.child("CellTemplate");
        if (!cell) {
            throw ExplanationInvalidConfigurationException("Missing CellTemplate element for table column.");
        }
        mCellTemplates = factory.CreateTemplates(cell);
        if (const pugi::xml_node toolTip = element.child("ToolTip")) {
            mToolTipTemplates = factory.CreateTemplates(toolTip);
        }
        mIndex = ReadIndexAttribute(element);
        // Gaps are filled with empty columns: a huge index would fill memory.
        if (mIndex > kMaxColumnIndex) {
            throw ExplanationInvalidConfigurationException("Column index " + std::to_string(mIndex) +
                                                           " is above the largest allowed, " +
                                                           std::to_string(kMaxColumnIndex) + ".");
        }
        if (const pugi::xml_node types = element.child("CellTypes")) {
            for (pugi::xml_node type = types.first_child(); type; type = type.next_sibling()) {
                if (!Is(type, "CellType")) {
                    throw ExplanationInvalidConfigurationException(
                        std::string("Expected a CellType element inside CellTypes, but found ") + type.name() + ".");
                }
                mCellTypes.push_back(std::make_unique<TableCellTypeTemplate>(type));
            }
        }
    } catch (...) {
        DeleteTemplates(mHeaderTemplates);
        DeleteTemplates(mCellTemplates);
        DeleteTemplates(mToolTipTemplates);
        throw;
    }
}

// Frees the raw pointers this column owns. mCellTypes holds unique_ptr and needs no help.
TableColumnTemplate::~TableColumnTemplate()
{
    DeleteTemplates(mHeaderTemplates);
    DeleteTemplates(mCellTemplates);
    DeleteTemplates(mToolTipTemplates);
}

// Returns a cell even when the column has no header templates, so that later headers stay above
// their own columns.
FragmentPtr TableColumnTemplate::GenerateHeaderCell(const NodeExplanation& explanation,
                                                    ExplanationGenerationContext& context) const
{
    FragmentList fragments;
    GenerateFragments(mHeaderTemplates, explanation, context, fragments);
    return std::make_shared<TableRowHeaderFragment>(std::string(), std::move(fragments));
}

// Content, tooltip and cell types are all generated from the same explanation, so in a row group
// they describe the same copy. A column without templates still gives a cell, with empty lists,
// which keeps the row's width.
FragmentPtr TableColumnTemplate::GenerateDataCell(const NodeExplanation& explanation,
                                                  ExplanationGenerationContext& context) const
{
    FragmentList content;
    GenerateFragments(mCellTemplates, explanation, context, content);
    FragmentList toolTip;
    GenerateFragments(mToolTipTemplates, explanation, context, toolTip);
    FragmentList cellTypes;
    for (const auto& type : mCellTypes) {
        if (FragmentPtr fragment = type->GenerateCellType(explanation, context)) {
            cellTypes.push_back(std::move(fragment));
        }
    }
    return std::make_shared<TableRowDataFragment>(std::string(), std::move(content), std::move(toolTip),
                                                  std::move(cellTypes));
}

TableRowBaseTemplate::~TableRowBaseTemplate() = default;

int32_t TableRowBaseTemplate::ParseIndex(const pugi::xml_node& element)
{
    mIndex = ReadIndexAttribute(element);
    return mIndex;
}

// Makes the row by element name, then parses it in two steps. TableRowGroupTemplate::ParseChildren
// calls back here for its inner row, so groups can nest to any depth. If parsing throws, the
// unique_ptr frees the half-built row.
std::unique_ptr<TableRowBaseTemplate> CreateTableRowTemplate(const pugi::xml_node& element)
{
    std::unique_ptr<TableRowBaseTemplate> row;
    if (Is(element, "RowGroup")) {
        row = std::make_unique<TableRowGroupTemplate>();
    } else if (Is(element, "RowTemplate")) {
        row = std::make_unique<TableRowTemplate>();
    } else {
        throw ExplanationInvalidConfigurationException(std::string("Node with name of: '") + element.name() +
                                                       "' is not supported.");
    }
    row->ParseIndex(element);
    row->ParseChildren(element);
    return row;
}

// One column with a header is enough to call for a header row; the others then get empty header
// cells.
bool TableRowTemplate::HasHeader() const
{
    for (const auto& column : mColumns) {
        if (column.second->HasHeader()) {
            return true;
        }
    }
    return false;
}

// Uses the current count as the next index, which is free only because ParseChildren has closed
// all gaps. A row with columns 0 to 2 and a count of 2 gains 3 and 4. A count of zero or less adds
// nothing.
void TableRowTemplate::AddEmptyColumns(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = GetColumnCount();
        mColumns.emplace(index, std::make_unique<TableColumnTemplate>(index));
    }
}

FragmentPtr TableRowTemplate::GenerateHeaderRow(const NodeExplanation& explanation,
                                                ExplanationGenerationContext& context) const
{
    FragmentList cells;
    for (const auto& column : mColumns) {
        cells.push_back(column.second->GenerateHeaderCell(explanation, context));
    }
    return std::make_shared<TableRowFragment>(std::string(), std::move(cells));
}

// Adds exactly one row per call. Repetition comes from an enclosing group, which calls this once
// per key with the same rows list.
void TableRowTemplate::GenerateRows(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                    FragmentList& rows) const
{
    FragmentList cells;
    for (const auto& column : mColumns) {
        cells.push_back(column.second->GenerateDataCell(explanation, context));
    }
    rows.push_back(std::make_shared<TableRowFragment>(std::string(), std::move(cells)));
}

void TableRowTemplate::ParseChildren(const pugi::xml_node& element)
{
    const pugi::xml_node columns = element.child("Columns");
    if (!columns) {
        throw ExplanationInvalidConfigurationException(std::string("Columns node does not exist in ") +
                                                       element.name() + ".");
    }
    for (pugi::xml_node column = columns.child("Column"); column; column = column.next_sibling("Column")) {
        auto made = std::make_unique<TableColumnTemplate>(column);
        // Read before the emplace call, since made no longer owns the column once it has been
        // moved.
        const int32_t index = made->GetIndex();
        // A repeated index keeps the earlier column.
        mColumns.emplace(index, std::move(made));
    }
    if (mColumns.empty()) {
        throw ExplanationInvalidConfigurationException("No columns exist in the Columns node.");
    }
    // rbegin is valid because an empty map has thrown above. Columns configured at 3 and 1 give a
    // highest index of 3, so 0 and 2 are filled with empty columns and the row ends up four wide.
    const int32_t highest = mColumns.rbegin()->first;
    for (int32_t index = 0; index < highest; ++index) {
        if (mColumns.count(index) == 0) {
            mColumns.emplace(index, std::make_unique<TableColumnTemplate>(index));
        }
    }
}

void TableRowGroupTemplate::AddEmptyColumns(int32_t count)
{
    if (mRow) {
        mRow->AddEmptyColumns(count);
    }
}

// Header cells get the explanation as passed in, not one narrowed to a copy by this group, and
// there is one header row however many copies follow.
FragmentPtr TableRowGroupTemplate::GenerateHeaderRow(const NodeExplanation& explanation,
                                                     ExplanationGenerationContext& context) const
{
    return mRow ? mRow->GenerateHeaderRow(explanation, context) : nullptr;
}

void TableRowGroupTemplate::GenerateRows(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                         FragmentList& rows) const
{
    if (!mRow) {
        return;
    }
    std::vector<std::string> inputIds;
    // The call runs once, before the first pass, so inputIds is settled by the time the views
    // below use it.
    for (const auto& key : CollectIterationKeys(explanation, mIteratedInputs, inputIds)) {
        // Lives for one pass only, so nothing put into rows may keep a reference to it. With two
        // keys the inner row runs twice. If the inner row is itself a group, it wraps this view in
        // another and narrows its own inputs further.
        const MultiCopyNodeExplanationImpl copy(key, inputIds, explanation);
        mRow->GenerateRows(copy, context, rows);
    }
}

void TableRowGroupTemplate::ParseChildren(const pugi::xml_node& element)
{
    // RowTemplate is preferred when both are present. Just one inner row is used, and since its
    // parent is a RowGroup it may leave out its index.
    pugi::xml_node row = element.child("RowTemplate");
    if (!row) {
        row = element.child("RowGroup");
    }
    if (!row) {
        throw ExplanationInvalidConfigurationException("Missing RowTemplate element in RowGroup.");
    }
    mRow = CreateTableRowTemplate(row);
    const pugi::xml_node inputs = element.child("IteratedInputs");
    if (!inputs) {
        throw ExplanationInvalidConfigurationException("Missing IteratedInputs element in RowGroup.");
    }
    // Each child must contain a Role or PertinentDataNodeID, or ReadListSource throws. The element
    // itself is required but may be empty.
    for (pugi::xml_node input = inputs.first_child(); input; input = input.next_sibling()) {
        mIteratedInputs.push_back(ReadListSource(input));
    }
}

// Parses each child as a row, then brings all rows to the same width. A row index used twice is an
// error here, whereas a repeated column index keeps the first column.
TableFragmentTemplate::TableFragmentTemplate(const pugi::xml_node& element) : ExplanationFragmentTemplate(element)
{
    int32_t maxColumns = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        auto row = CreateTableRowTemplate(child);
        maxColumns = std::max(maxColumns, row->GetColumnCount());
        const int32_t index = row->GetIndex();
        if (!mRows.emplace(index, std::move(row)).second) {
            throw ExplanationInvalidConfigurationException("Duplicate entries for " + std::to_string(index) +
                                                           " from node name=" + element.name());
        }
    }
    // Needs its own pass, as the widest row is known only after all children are parsed. With rows
    // of 2 and 5 columns, the first gains 3 and the second none.
    for (auto& row : mRows) {
        row.second->AddEmptyColumns(maxColumns - row.second->GetColumnCount());
    }
}

TableFragmentTemplate::~TableFragmentTemplate() = default;

FragmentPtr TableFragmentTemplate::GenerateFragment(const NodeExplanation& explanation,
                                                    ExplanationGenerationContext& context) const
{
    FragmentList rows;
    for (const auto& row : mRows) {
        // The header goes directly before the rows of its own template, so one table can hold
        // several header rows. A group with a header shows it even when there are no keys and no
        // data rows follow.
        if (row.second->HasHeader()) {
            rows.push_back(row.second->GenerateHeaderRow(explanation, context));
        }
        row.second->GenerateRows(explanation, context, rows);
    }
    return std::make_shared<TableFragment>(GetID(), std::move(rows));
}

} // namespace qkn::explanation
