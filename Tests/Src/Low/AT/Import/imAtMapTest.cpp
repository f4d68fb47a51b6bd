// The importable mapping attributes as the template builder writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Src/Low/AT/Import/imAtMap.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

using fvtest::Printed;

namespace {

// The fixture's XML text, read whole through the stream buffer. A file that does not open gives an
// empty string here, so the trouble shows up in whichever check uses the text next.
std::string MappingsXml()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Import/Mappings.xml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The blocks the builder makes of xml, by resource id.
std::map<uint16_t, std::vector<uint8_t>> Blocks(const std::string& xml, std::string* failure = nullptr)
{
    // Two modes share this body. Without failure, a build that does not succeed is a test failure
    // carrying the builder's message; with it, the caller gets that message, or an empty string
    // after success. The check is EXPECT because the fatal form cannot be used in a function that
    // returns a value, so the resources are collected either way.
    TemplateBuilder builder;
    std::string message;
    std::map<uint16_t, std::vector<uint8_t>> out;
    const bool built = builder.LoadXml(xml, message);
    if (failure != nullptr)
        *failure = built ? "" : message;
    else
        EXPECT_TRUE(built) << message;
    // Takes the index block and everything from the first mapping id upward, so a surplus mapping
    // block would show in the size of the map.
    for (const TemplateResource& r : builder.GetResources())
        if (r.id == zimAttImportableMappingIndex::kType || r.id >= zimAttImportableMapping::kFirstType)
            out[r.id] = r.data;
    return out;
}

std::string Name(const zpString& s) { return s.GetText(); }

class MappingAttributes : public fvtest::ImportTemplates {};

// A mapping's place in the sorted index also selects its block: PAIR is 0 and lies in 19800,
// ROWITEM is 1 in 19801, W2 is 2 in 19802.
TEST_F(MappingAttributes, EntriesAreSortedAndNumberedByTheBuilder)
{
    auto blocks = Blocks(MappingsXml());
    // The index, then PAIR, ROWITEM and W2 in name order.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_TRUE(blocks.count(19800) && blocks.count(19802) && !blocks.count(19803));

    // Seeds for the fuzz target, when asked for.
    if (const char* seeds = std::getenv("FV_WRITE_MAPPING_SEEDS"))
        for (const auto& [id, data] : blocks) {
            std::ofstream out(std::string(seeds) + "/" + std::to_string(id), std::ios::binary);
            // A leading byte tells the two kinds of seed apart, 0 for the index and 1 for a
            // mapping. The block follows unchanged, and binary mode keeps its bytes from being
            // translated.
            out.put(char(id == 4470 ? 0 : 1));
            out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        }

    // No form set is needed when the bytes are handed straight to BindData; the last test gives
    // one instead and uses Load.
    zimAttImportableMappingIndex index(nullptr);
    ASSERT_TRUE(index.BindData(blocks[4470].data(), uint32_t(blocks[4470].size())).IsOK());
    ASSERT_EQ(index.GetEntries().GetCount(), 3);
    zimAttImportableMappingIndexImportableEntry entry;
    zpString name;
    uint16_t position = 0;
    zpError e(0);
    ASSERT_TRUE(index.FindEntry(e, zpString("ROWITEM"), entry, position));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(entry.GetTarget().GetTargetKind(), zimAttImportableMappingTarget::kFieldRows);
    // Case matters in the index.
    EXPECT_FALSE(index.FindEntry(e, zpString("rowitem"), entry, position));
    // A name that is not there makes FindEntry return false while e stays clear, so a caller has
    // to look at the result and the error separately.
    EXPECT_FALSE(index.FindEntry(e, zpString("NOSUCH"), entry, position));
    EXPECT_TRUE(e.IsOK());

    // Orderings: names match ignoring case.
    ASSERT_EQ(index.GetOrderings().GetCount(), 2);
    zimAttImportableOrdering ordering;
    ASSERT_TRUE(index.GetOrderings().GetAt(1, ordering).IsOK());
    EXPECT_EQ(ordering.GetKind(), 2);
    EXPECT_TRUE(ordering.FindName(e, "B", position));
    EXPECT_EQ(position, 1);
    EXPECT_TRUE(ordering.FindName(e, "a", position));
    EXPECT_FALSE(ordering.FindName(e, "OTHER", position));
}

TEST_F(MappingAttributes, AMappingHoldsItsPartsInOrder)
{
    auto blocks = Blocks(MappingsXml());
    // The second argument is the mapping's index position, 2 for W2, which agrees with id 19800 +
    // 2. Since BindData gets its bytes explicitly, number and block are paired by hand here.
    zimAttImportableMapping w2(nullptr, 2);
    ASSERT_TRUE(w2.BindData(blocks[19802].data(), uint32_t(blocks[19802].size())).IsOK());
    EXPECT_EQ(w2.GetMode(), 1);
    zpString text;
    w2.GetText(text);
    EXPECT_EQ(Name(text), "Wage and Tax Statement");
    zimAttFormAddress address;
    // The result tells whether the target holds a form address at all; the same call on PAIR,
    // whose target is a field list, returns false at the end of this test.
    ASSERT_TRUE(w2.GetTarget().BindFormAddress(address));
    EXPECT_EQ(address.GetLevels().GetCount(), 1);
    ASSERT_EQ(w2.GetSubstitutions().GetCount(), 1);
    // Field entries: the one without a path first.
    ASSERT_EQ(w2.GetFieldEntries().GetCount(), 2);
    // One entry object is bound anew by each GetAt, so what is read from it belongs to the latest
    // element.
    zimAttImportableMappingFieldEntry entry;
    ASSERT_TRUE(w2.GetFieldEntries().GetAt(0, entry).IsOK());
    char id[9];
    entry.GetFieldID().GetText(id);
    EXPECT_STREQ(id, "WAGES");
    EXPECT_EQ(entry.GetPathCount(), 0);
    ASSERT_TRUE(w2.GetFieldEntries().GetAt(1, entry).IsOK());
    EXPECT_EQ(entry.GetPathCount(), 1);
    entry.GetPathID(0).GetText(id);
    EXPECT_STREQ(id, "W2");

    // Statements: assign, if (then, else, value reference), itemize.
    const zctAttVarListPartBase& statements = w2.GetStatements().GetStatements();
    ASSERT_EQ(statements.GetCount(), 3);
    zimAttImportableMappingStatementWrapper wrapper;
    ASSERT_TRUE(statements.GetAt(0, wrapper).IsOK());
    zimAttImportableMappingAssignmentStatement assign;
    // Bind fills a statement object whose type the caller already knows. NewStatement, used for
    // the next element, picks the type from the stored kind and hands over ownership of a new
    // object.
    ASSERT_TRUE(wrapper.Bind(assign));
    EXPECT_EQ(assign.GetValue().GetKind(), kimExprValueRef);
    // The wrapper's size counts its own three bytes of header as well as the statement, so a
    // statement of 20 bytes would give 23.
    EXPECT_EQ(assign.GetSize() + 3, wrapper.GetSize());
    ASSERT_TRUE(statements.GetAt(1, wrapper).IsOK());
    zpError e(0);
    std::unique_ptr<zimAttImportableMappingStatement> statement = wrapper.NewStatement(e);
    ASSERT_NE(statement, nullptr);
    // This check is fatal because the cast after it is valid for kIf alone; going on with another
    // kind would be undefined behaviour.
    ASSERT_EQ(statement->GetKind(), zimAttImportableMappingStatement::kIf);
    auto& branch = static_cast<zimAttImportableMappingIfStatement&>(*statement);
    EXPECT_TRUE(branch.HasThen() && branch.HasElse() && branch.HasValueRef());
    EXPECT_EQ(branch.GetThen().GetKind(), zimAttImportableMappingStatement::kAssign);
    // A branch is a wrapper around one statement, and that statement may itself be a list, as in
    // this else part.
    EXPECT_EQ(branch.GetElse().GetKind(), zimAttImportableMappingStatement::kList);
    EXPECT_EQ(branch.GetValueRef().GetValuePart().GetName().GetLength(), 4u);
    ASSERT_TRUE(statements.GetAt(2, wrapper).IsOK());
    zimAttImportableMappingItemizeStatement itemize;
    ASSERT_TRUE(wrapper.Bind(itemize));
    EXPECT_EQ(itemize.GetAmounts().GetKind(), kimExprValueRef);

    zimAttImportableMapping pair(nullptr, 0);
    ASSERT_TRUE(pair.BindData(blocks[19800].data(), uint32_t(blocks[19800].size())).IsOK());
    EXPECT_EQ(pair.GetTarget().GetTargetKind(), zimAttImportableMappingTarget::kFieldList);
    EXPECT_EQ(pair.GetTarget().GetFieldList().GetCount(), 1);
    zimAttFieldAddress field;
    ASSERT_TRUE(pair.GetTarget().BindFieldAddress(field));
    EXPECT_EQ(field.GetFieldPart().IsRepeating(), 1);
    EXPECT_FALSE(pair.GetTarget().BindFormAddress(address));
}

TEST_F(MappingAttributes, AnAddressOfAnotherKindIsOneByte)
{
    auto blocks = Blocks(R"(<template><home group="1"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
        <importables id="4450"><importable name="X"/></importables>
        <importableMappings><mapping importable="X"><target kind="1" addressKind="3"/></mapping></importableMappings>
        </home></template>)");
    // X is the sole mapping of this template, so it is number 0 and its block is 19800.
    zimAttImportableMapping x(nullptr, 0);
    ASSERT_TRUE(x.BindData(blocks[19800].data(), uint32_t(blocks[19800].size())).IsOK());
    EXPECT_EQ(x.GetTarget().GetAddressKind(), 3);
    // One byte for the target kind and one for the address kind; nothing follows for an address
    // kind that is neither form nor field.
    EXPECT_EQ(x.GetTarget().GetSize(), 2u);
    zimAttFormAddress address;
    EXPECT_FALSE(x.GetTarget().BindFormAddress(address));
    // The XML gives this mapping no statements, yet the block still offers a list, with a count of
    // 0, so it can be walked like any other.
    EXPECT_EQ(x.GetStatements().GetStatements().GetCount(), 0);
}

TEST_F(MappingAttributes, VersionsAndDamageAreTheAttributesErrors)
{
    auto blocks = Blocks(MappingsXml());
    // One block of each sort goes through the same checks: the index, and ROWITEM's mapping with
    // number 1. Each has an error code of its own.
    for (uint16_t id : {uint16_t(4470), uint16_t(19801)}) {
        std::vector<uint8_t> older = blocks[id];
        // Changes just the low byte of the little-endian version: 65541 is 0x10005, stored as 05
        // 00 01 00.
        older[0] = 5;  // 65541
        const Error_t_t expected = id == 4470 ? kimErrMappingIndexFormat : kimErrMappingFormat;
        zimAttImportableMappingIndex index(nullptr);
        zimAttImportableMapping mapping(nullptr, 1);
        zpError e = id == 4470 ? index.BindData(older.data(), uint32_t(older.size()))
                               : mapping.BindData(older.data(), uint32_t(older.size()));
        EXPECT_EQ(e.GetCode(), expected);
        // Every cut of the block is refused, never read past.
        const std::vector<uint8_t>& whole = blocks[id];
        for (size_t n = 0; n < whole.size(); ++n) {
            // Each cut is a vector of just n bytes, so a read beyond it leaves the vector's data.
            // n starts at 0, which makes an empty block a format error too, and stops one short of
            // the whole.
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
            // The same two objects take one refused bind after another, so a failure has to leave
            // them ready for the next call.
            e = id == 4470 ? index.BindData(cut.data(), uint32_t(n)) : mapping.BindData(cut.data(), uint32_t(n));
            EXPECT_EQ(e.GetCode(), expected) << n;
        }
    }
}

// Every statement below a list, nested ones included; the count of those that bind.
uint32_t CountStatements(const zctAttVarListPartBase& list)
{
    uint32_t count = 0;
    zimAttImportableMappingStatementWrapper wrapper;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        // An unreadable element is passed over and the walk goes on, so that altered blocks are
        // explored as far as they still bind.
        if (list.GetAt(i, wrapper).IsError())
            continue;
        zpError e(0);
        std::unique_ptr<zimAttImportableMappingStatement> s = wrapper.NewStatement(e);
        if (!s)
            continue;
        ++count;
        // The list has been counted as a statement by now; the recursion adds its entries on top.
        if (s->GetKind() == zimAttImportableMappingStatement::kList)
            count += CountStatements(static_cast<zimAttImportableMappingStatementList&>(*s).GetStatements());
        if (s->GetKind() == zimAttImportableMappingStatement::kIf) {
            auto& branch = static_cast<zimAttImportableMappingIfStatement&>(*s);
            // Both branches are tried without asking HasThen or HasElse first; a branch adds one
            // when its wrapper yields a statement and nothing when it yields null.
            for (const auto* b : {&branch.GetThen(), &branch.GetElse()}) {
                std::unique_ptr<zimAttImportableMappingStatement> inner = b->NewStatement(e);
                count += inner != nullptr;
            }
        }
    }
    return count;
}

TEST_F(MappingAttributes, AStoredSizeIsTheElementsSize)
{
    // Every statement and list of the W2 mapping with three unused bytes after its content.
    std::string xml = MappingsXml();
    // Inserting the attribute separates the tag name from its closing bracket, so the search,
    // resumed at the same offset, no longer matches there and the loop comes to an end.
    for (const char* tag : {"<statements", "<assign", "<if", "<itemize"})
        for (size_t at = xml.find(std::string(tag) + ">"); at != std::string::npos;
             at = xml.find(std::string(tag) + ">", at))
            xml.insert(at + std::strlen(tag), " pad=\"3\"");
    // The self-closing empty list does not match the loop's search text and is padded by hand; 13
    // is the length of the text being replaced.
    xml.replace(xml.find("<statements/>"), 13, "<statements pad=\"3\"/>");
    auto blocks = Blocks(xml);
    // Six elements of W2 grow by three bytes each, 18 in all: the outer list, the assignment, the
    // if, its then assignment, its else list and the itemize.
    ASSERT_EQ(blocks[19802].size(), Blocks(MappingsXml())[19802].size() + 6 * 3);
    zimAttImportableMapping w2(nullptr, 2);
    ASSERT_TRUE(w2.BindData(blocks[19802].data(), uint32_t(blocks[19802].size())).IsOK());
    EXPECT_EQ(CountStatements(w2.GetStatements().GetStatements()), 5u);
    zimAttImportableMappingStatementWrapper wrapper;
    ASSERT_TRUE(w2.GetStatements().GetStatements().GetAt(2, wrapper).IsOK());
    zimAttImportableMappingItemizeStatement itemize;
    ASSERT_TRUE(wrapper.Bind(itemize));
    // Three bytes of header and three of padding. The wrapper's stored size covers the padding
    // while the itemize statement's own size leaves it out, so stepping to a following element has
    // to go by the stored size.
    EXPECT_EQ(itemize.GetSize() + 3 + 3, wrapper.GetSize());
    EXPECT_EQ(itemize.GetAmounts().GetKind(), kimExprValueRef);
}

TEST_F(MappingAttributes, ChangedBytesNeverReachPastTheData)
{
    auto blocks = Blocks(MappingsXml());
    const std::vector<uint8_t>& whole = blocks[19802];
    zimAttImportableMapping intact(nullptr, 2);
    ASSERT_TRUE(intact.BindData(whole.data(), uint32_t(whole.size())).IsOK());
    // Shows that the walk reaches the nested parts before any byte is altered: the assignment, the
    // if, its two branches and the itemize make 5.
    EXPECT_EQ(CountStatements(intact.GetStatements().GetStatements()), 5u);
    // Each byte in turn set to values that make counts and sizes large or small; under the
    // sanitizers a read outside the copy would be seen.
    for (size_t at = 4; at < whole.size(); ++at)
        for (uint8_t v : {uint8_t(0), uint8_t(1), uint8_t(0x7F), uint8_t(0xFF)}) {
            // A fresh copy for each value keeps the changes from adding up, so exactly one byte
            // differs from the sound block. Offsets below 4 are left alone because a wrong version
            // would end the bind at once.
            std::vector<uint8_t> changed(whole);
            changed[at] = v;
            zimAttImportableMapping mapping(nullptr, 2);
            // Either verdict is accepted. A block that still binds is walked as well, since its
            // altered counts and sizes are put to use only then.
            if (mapping.BindData(changed.data(), uint32_t(changed.size())).IsOK())
                CountStatements(mapping.GetStatements().GetStatements());
            zimAttImportableMappingIndex index(nullptr);
            std::vector<uint8_t> indexBytes(blocks[4470]);
            // Folds the offset into the index block, behind its version: with 24 bytes, at 4
            // changes byte 8 and at 20 wraps round to byte 4.
            indexBytes[4 + at % (indexBytes.size() - 4)] = v;
            if (index.BindData(indexBytes.data(), uint32_t(indexBytes.size())).IsOK()) {
                zimAttImportableMappingIndexImportableEntry entry;
                for (uint16_t i = 0; i < index.GetEntries().GetCount(); ++i)
                    (void)index.GetEntries().GetAt(i, entry);
            }
        }
}

// A mapping is bound again for every imported instance, mostly over the very same bytes: a
// block changed in place after a sound bind is judged as afresh.
TEST_F(MappingAttributes, BytesChangedInPlaceAreJudgedAfresh)
{
    auto blocks = Blocks(MappingsXml());
    const std::vector<uint8_t>& whole = blocks[19802];
    const uint8_t values[] = {0, 0xFF};
    // The verdicts first, each change in a block of its own that was never bound before.
    std::vector<std::vector<uint8_t>> changed;
    // Two altered blocks per offset. All of them stay alive together in changed, so no two share
    // an address when the reference verdicts are taken.
    for (size_t at = 4; at < whole.size(); ++at)
        for (uint8_t v : values) {
            changed.push_back(whole);
            changed.back()[at] = v;
        }
    std::vector<Error_t_t> expected;
    for (const std::vector<uint8_t>& block : changed) {
        zimAttImportableMapping mapping(nullptr, 2);
        expected.push_back(mapping.BindData(block.data(), uint32_t(block.size())).GetCode());
    }
    // At least one change has to be refused. If every block bound, a verdict carried over from the
    // sound bytes could not be told from a fresh one.
    EXPECT_NE(std::count(expected.begin(), expected.end(), Error_t_t(0)), std::ptrdiff_t(expected.size()));
    std::vector<uint8_t> inPlace(whole);
    for (size_t i = 0; i < changed.size(); ++i) {
        // Copying into the existing vector keeps its address and length, so only the contents tell
        // the sound block from the altered one.
        std::copy(whole.begin(), whole.end(), inPlace.begin());
        zimAttImportableMapping sound(nullptr, 2);
        ASSERT_TRUE(sound.BindData(inPlace.data(), uint32_t(inPlace.size())).IsOK());
        EXPECT_EQ(CountStatements(sound.GetStatements().GetStatements()), 5u);
        std::copy(changed[i].begin(), changed[i].end(), inPlace.begin());
        // A new object over the same buffer: a verdict that is still remembered would have to be
        // kept outside the mapping itself.
        zimAttImportableMapping again(nullptr, 2);
        EXPECT_EQ(again.BindData(inPlace.data(), uint32_t(inPlace.size())).GetCode(), expected[i]) << i;
    }
}

TEST_F(MappingAttributes, MappingsNeedDeclaredImportables)
{
    std::string failure;
    // The list declares X while the mapping names Y. Passing failure makes the refusal the
    // expected outcome, with its message kept for the check below.
    Blocks(R"(<template><home group="1"><formSet id="18500" set="APPLICATION" number="1"/><strings id="7000"><s></s></strings>
        <importables id="4450"><importable name="X"/></importables>
        <importableMappings><mapping importable="Y"><target kind="1"/></mapping></importableMappings>
        </home></template>)",
           &failure);
    EXPECT_NE(failure.find("no importable list declares Y"), std::string::npos) << failure;
}

TEST_F(MappingAttributes, TemplatesLoadTheirMappings)
{
    zctFormSetList* list = StartWith(MappingsXml());
    ASSERT_NE(list, nullptr);
    zctFormSet* set = list->FindFormSet("MAP");
    ASSERT_NE(set, nullptr);
    // Here the blocks come from a loaded form set: Load binds the index, and GetMapping then goes
    // from a name to its bound mapping.
    zimAttImportableMappingIndex index(set);
    ASSERT_TRUE(index.Load().IsOK());
    zpError e(0);
    for (const char* name : {"PAIR", "ROWITEM", "W2"}) {
        std::unique_ptr<zimAttImportableMapping> mapping = index.GetMapping(e, zpString(name));
        ASSERT_NE(mapping, nullptr) << name << Printed(e);
    }
    // No mapping has this name, and that gives null with e still clear, unlike a mapping that
    // cannot be loaded.
    EXPECT_EQ(index.GetMapping(e, zpString("A")), nullptr);
    EXPECT_TRUE(e.IsOK());
    // A form set without mappings has no index.
    zimAttImportableMappingIndex none(list->GetApplicationFormSet());
    EXPECT_EQ(none.Load().GetCode(), 202);
}

}  // namespace
