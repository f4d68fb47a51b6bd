// The entity's record of imports: its sources and documents, their look-ups
// and removals, and the stored form with damaged input.
#include "Src/High/QKN/MetaData/ImportTaxDocList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osMovBuf.h"

namespace {

using qkn::data::ImportedRecord;
using qkn::data::ImportedSource;
using qkn::data::ImportTaxDocList;
using Bytes = std::vector<uint8_t>;

Bytes Stored(ImportTaxDocList& list)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(list.Store(out).GetCode(), 0);
    out.Flush();
    const zosExpandableBuffer* target = out.GetTarget();
    return Bytes(target->GetData(), target->GetData() + target->GetLength());
}

zpError LoadFrom(ImportTaxDocList& list, Bytes bytes)
{
    uint16_t keep = 0;
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    return list.Load(in, keep);
}

std::unique_ptr<ImportedRecord> Document(const std::string& name, const std::string& form,
                                         const std::string& source = "")
{
    auto document = std::make_unique<ImportedRecord>();
    document->SetName(name);
    document->SetAttribute("FormName", form);
    if (!source.empty())
        document->SetAttribute("SourceUUID", source);
    return document;
}

std::unique_ptr<ImportedSource> Source(const std::string& name, const std::string& uniqueId,
                                       std::vector<std::unique_ptr<ImportedRecord>> documents = {})
{
    auto source = std::make_unique<ImportedSource>();
    source->SetName(name);
    source->SetAttribute("FiID", name);
    source->SetAttribute("UniqueID", uniqueId);
    for (auto& d : documents)
        source->AddDocument(std::move(d));
    return source;
}

std::vector<std::unique_ptr<ImportedRecord>> Docs(std::unique_ptr<ImportedRecord> a,
                                                  std::unique_ptr<ImportedRecord> b = nullptr)
{
    std::vector<std::unique_ptr<ImportedRecord>> out;
    out.push_back(std::move(a));
    if (b)
        out.push_back(std::move(b));
    return out;
}

TEST(ImportTaxDocList, AnEmptyListStoresAsFourBytesAndLoadsBackEmpty)
{
    ImportTaxDocList list;
    EXPECT_EQ(Stored(list), (Bytes{0, 1, 0, 0}));
    list.AddSource(Source("X", "u"));
    ASSERT_EQ(LoadFrom(list, {0, 1, 0, 0}).GetCode(), 0);
    EXPECT_EQ(list.GetSourceCount(), 0u);
}

TEST(ImportTaxDocList, ABareSourceStoresItsNameAndEmptyCounts)
{
    ImportTaxDocList list;
    auto source = std::make_unique<ImportedSource>();
    source->SetName("FI7");
    list.AddSource(std::move(source));
    EXPECT_EQ(Stored(list), (Bytes{0, 1, 0, 1, 0, 1, 0, 3, 'F', 'I', '7', 0, 0, 0, 0}));
}

TEST(ImportTaxDocList, AttributesComeOutInByteOrderWhateverTheSettingOrder)
{
    ImportedRecord record;
    record.SetAttribute("SourceUUID", "s");
    record.SetAttribute("FormName", "IRSW2");
    record.SetAttribute("Description", "d");
    std::vector<std::string> keys, values;
    record.GetAttributes(keys, values);
    EXPECT_EQ(keys, (std::vector<std::string>{"Description", "FormName", "SourceUUID"}));
    EXPECT_EQ(values, (std::vector<std::string>{"d", "IRSW2", "s"}));

    ImportTaxDocList list;
    auto source = std::make_unique<ImportedSource>();
    source->SetAttribute("b", "2");
    source->SetAttribute("a", "1");
    list.AddSource(std::move(source));
    EXPECT_EQ(Stored(list), (Bytes{0, 1, 0, 1, 0, 1, 0, 0, 0, 2, 0, 1, 'a', 0, 1, '1', 0, 1, 'b', 0, 1, '2', 0, 0}));
}

TEST(ImportTaxDocList, SourcesAndDocumentsLoadBackAsStored)
{
    ImportTaxDocList list;
    list.AddSource(Source("FI1", "U1", Docs(Document("k1", "IRSW2", "U1"), Document("k2", "IRS1099", "U1"))));
    list.AddSource(Source("FI2", "U2", Docs(Document("k3", "IRSW2", "U2"))));
    const Bytes bytes = Stored(list);
    ImportTaxDocList loaded;
    ASSERT_EQ(LoadFrom(loaded, bytes).GetCode(), 0);
    ASSERT_EQ(loaded.GetSourceCount(), 2u);
    EXPECT_EQ(loaded.GetSourceAt(0)->GetName(), "FI1");
    EXPECT_EQ(loaded.GetSourceAt(0)->GetAttribute("UniqueID"), "U1");
    ASSERT_EQ(loaded.GetSourceAt(0)->GetDocumentCount(), 2u);
    EXPECT_EQ(loaded.GetSourceAt(0)->GetDocumentAt(1)->GetAttribute("FormName"), "IRS1099");
    EXPECT_EQ(loaded.GetSourceAt(1)->GetDocumentAt(0)->GetName(), "k3");
    EXPECT_EQ(Stored(loaded), bytes);
}

TEST(ImportTaxDocList, AnotherListVersionLoadsEmptyWithSuccess)
{
    ImportTaxDocList list;
    list.AddSource(Source("X", "u"));
    ASSERT_EQ(LoadFrom(list, {0, 2, 0, 1, 0, 1}).GetCode(), 0);
    EXPECT_EQ(list.GetSourceCount(), 0u);
    EXPECT_EQ(list.GetVersion(), 2u);
}

TEST(ImportTaxDocList, DamagedRecordsAreCodedErrors)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"no count", {0, 1}},
        {"truncated name", {0, 1, 0, 1, 0, 1, 0, 9, 'a', 'b'}},
        {"sources beyond the bytes", {0, 1, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"attributes beyond the bytes", {0, 1, 0, 1, 0, 1, 0, 0, 0xFF, 0xFF, 0, 1, 'a'}},
        {"documents beyond the bytes", {0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0x80, 0x00}},
        {"record of another version", {0, 1, 0, 1, 0, 7, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ImportTaxDocList list;
        EXPECT_NE(LoadFrom(list, c.bytes).GetCode(), 0) << c.what;
    }
}

TEST(ImportTaxDocList, AMissingSourceOrDocumentIsAnExceptionRecordOfItsFile)
{
    struct Case {
        bool missingSource;
        const char* file;
    };
    for (const Case& c : {Case{true, "Src/High/QKN/MetaData/ImportTaxDocList"},
                          Case{false, "Src/High/QKN/MetaData/ImportedSource"}}) {
        ImportTaxDocList list;
        if (c.missingSource) {
            list.AddSource(nullptr);
        } else {
            auto source = Source("FI", "U1");
            source->AddDocument(nullptr);
            list.AddSource(std::move(source));
        }
        zpError e(0);
        zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
        const zpError status = list.Store(out);
        EXPECT_EQ(status.GetCode(), 103) << c.file;
        std::ostringstream printed;
        status.Print(printed, "\n");
        EXPECT_NE(printed.str().find(std::string("zpExceptionBase: error code =   103 source file = ") + c.file + ","),
                  std::string::npos)
            << printed.str();
    }
}

TEST(ImportTaxDocList, AStoredNameEndsAtItsFirstZeroByte)
{
    ImportTaxDocList list;
    ASSERT_EQ(LoadFrom(list, {0, 1, 0, 1, 0, 1, 0, 3, 'a', 0, 'b', 0, 0, 0, 0}).GetCode(), 0);
    ASSERT_EQ(list.GetSourceCount(), 1u);
    EXPECT_EQ(list.GetSourceAt(0)->GetName(), "a");
}

TEST(ImportTaxDocList, FindingSourcesAndDocuments)
{
    ImportTaxDocList list;
    EXPECT_EQ(list.FindSourceByUniqueId("U1"), nullptr);
    list.AddSource(Source("FI1", "U1", Docs(Document("k1", "IRSW2"))));
    list.AddSource(Source("FI2", "U2", Docs(Document("k2", "IRSW2"), Document("k3", "IRSW2"))));
    EXPECT_EQ(list.FindSourceByUniqueId("nope"), nullptr);
    EXPECT_EQ(list.FindSourceByUniqueId("U2"), list.GetSourceAt(1));
    EXPECT_EQ(list.FindSourceByUniqueId("u2"), nullptr);
    // Matches in two sources: the second source's first match.
    EXPECT_EQ(list.FindDocumentByQuery({{"FormName", "IRSW2"}}), list.GetSourceAt(1)->GetDocumentAt(0));
    EXPECT_EQ(list.FindDocumentByQuery({}), nullptr);
    ImportedSource probe;
    probe.SetAttribute("UniqueID", "u1");
    EXPECT_EQ(list.FindSource(probe), list.GetSourceAt(0));
    ImportedRecord same;
    same.SetName("k3");
    same.SetAttribute("FormName", "irsw2");
    EXPECT_EQ(list.GetSourceAt(1)->FindDocument(same), list.GetSourceAt(1)->GetDocumentAt(1));
}

TEST(ImportTaxDocList, RemoveDocumentReachesEverySourceAndDropsEmptiedOnes)
{
    ImportTaxDocList list;
    list.AddSource(Source("FI1", "U1", Docs(Document("k", "IRSW2"))));
    list.AddSource(Source("FI2", "U2", Docs(Document("k", "IRSW2"), Document("j", "IRSW2"))));
    list.AddSource(Source("FI3", "U3", Docs(Document("k", "IRSW2"))));
    // A source without documents is no source this removal empties: it stays.
    list.AddSource(Source("FI4", "U4", std::vector<std::unique_ptr<ImportedRecord>>()));
    EXPECT_TRUE(list.RemoveDocument("irsw2", "K"));
    ASSERT_EQ(list.GetSourceCount(), 2u);
    EXPECT_EQ(list.GetSourceAt(0)->GetName(), "FI2");
    ASSERT_EQ(list.GetSourceAt(0)->GetDocumentCount(), 1u);
    EXPECT_EQ(list.GetSourceAt(0)->GetDocumentAt(0)->GetName(), "j");
    EXPECT_EQ(list.GetSourceAt(1)->GetName(), "FI4");
}

TEST(ImportTaxDocList, RemoveMatchingDocumentsNeedsAQueryAndStopsAtAnEmptiedSource)
{
    ImportTaxDocList list;
    list.AddSource(Source("FI1", "U1", Docs(Document("k", "IRSW2"))));
    list.AddSource(Source("FI2", "U2", Docs(Document("k", "IRSW2"))));
    EXPECT_FALSE(list.RemoveMatchingDocuments({}));
    EXPECT_EQ(list.GetSourceCount(), 2u);
    EXPECT_TRUE(list.RemoveMatchingDocuments({{"FormName", "IRSW2"}}));
    ASSERT_EQ(list.GetSourceCount(), 1u);
    EXPECT_EQ(list.GetSourceAt(0)->GetName(), "FI2");
    // A removal in one source does not drop a later source that was empty already.
    ImportTaxDocList other;
    other.AddSource(Source("FI1", "U1", Docs(Document("k", "IRSW2"), Document("j", "IRSW2"))));
    other.AddSource(Source("FI2", "U2", std::vector<std::unique_ptr<ImportedRecord>>()));
    EXPECT_TRUE(other.RemoveMatchingDocuments({{"FormName", "IRSW2"}}));
    EXPECT_EQ(other.GetSourceCount(), 2u);
    EXPECT_FALSE(ImportTaxDocList().RemoveMatchingDocuments({{"FormName", "IRSW2"}}));
}

TEST(ImportTaxDocList, SourcesWithAnFiNameAndDocumentUuids)
{
    ImportTaxDocList list;
    list.AddSource(Source("FI1", "U1", Docs(Document("k", "IRSW2"))));
    list.AddSource(Source("FI2", "U2"));
    list.GetSourceAt(1)->SetAttribute("FiName", "Bank");
    EXPECT_EQ(list.CountSourcesWithFiName(), 1u);
    EXPECT_EQ(list.GetSourceWithFiName(0), list.GetSourceAt(1));
    EXPECT_EQ(list.GetSourceWithFiName(1), nullptr);
    list.GetSourceAt(0)->GetDocumentAt(0)->SetAttribute("id", "7");
    list.GetSourceAt(0)->GetDocumentAt(0)->SetAttribute("copy", "1");
    EXPECT_TRUE(list.SetDocumentUuid("7", "1", "abc"));
    EXPECT_EQ(list.GetSourceAt(0)->GetDocumentAt(0)->GetAttribute("uuid"), "abc");
    EXPECT_FALSE(list.SetDocumentUuid("8", "1", "abc"));
}

TEST(ImportTaxDocList, NamespaceDeclarationsListTheXmlnsAttributes)
{
    ImportedRecord record;
    EXPECT_EQ(record.GetNamespaceDeclarations(), "");
    record.SetAttribute("xmlns:b", "urn:b");
    record.SetAttribute("xmlns:a", "urn:a");
    record.SetAttribute("xmlnsx", "no");
    EXPECT_EQ(record.GetNamespaceDeclarations(), "xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" ");
    record.SetAttribute("FormName", "IrsW2");
    EXPECT_TRUE(record.IsW2());
}

} // namespace
