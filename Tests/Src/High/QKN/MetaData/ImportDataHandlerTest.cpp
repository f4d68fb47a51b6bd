// The import-data handler over an entity: writes of an import, the queries
// that read it back, and the removal of a deleted copy's documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/MetaDataMgr.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/ImportTaxDocList.h"
#include "Src/High/QKN/MetaData/qknHandlers.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

using qkn::data::ImportDataHandler;
using qkn::data::ImportTaxDocList;
using qkn::data::InstanceValue;
using Values = std::vector<InstanceValue>;
using Texts = std::vector<std::string>;

// The value is built from its path first and given its text afterwards, so a call such as
// Value(kSource + "FiID", "x") is one attribute ready for a write.
InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue v(path);
    v.SetValue(text);
    return v;
}

// Both prefixes end in a slash so that a test can append an attribute name. The order of steps
// differs: a source has QKNMetaData before ReturnData, a document has it after, followed by the
// form id and the copy's key.
const std::string kSource = "/Return/QKNMetaData/ReturnData/ImportSource[u1]/";
const std::string kDocument = "/Return/ReturnData/QKNMetaData/IRSW2[k1]/ImportData/";

class ImportDataOverAnEntity : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1) +
                                         fvtest::FormHome(2, "W2", "QS", 1, 1, "", "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        // The manager gets a bare pointer to the entity, so it can be made only after Open has
        // filled mEntity.
        manager = std::make_unique<qkn::data::MetaDataMgr>(mEntity.get());
    }
    void TearDown() override
    {
        // The manager goes before the base tears down its world, because it still points at the
        // entity.
        manager.reset();
        fvtest::ValueWorld::TearDown();
    }
    // One call stands for one write: the values are first queued through NotifyValueSet and then
    // handled together. Attributes that must be seen as a group, such as a document's SourceUUID
    // and Description, therefore belong in the same call.
    void Put(const Values& values, bool restore = false)
    {
        for (const InstanceValue& v : values)
            manager->NotifyValueSet(v, restore);
        manager->ProcessPendingValues();
    }
    // The key goes into the path and into FiID, so "u2" gives "FIu2". UserID, AcctNum, RecID and
    // SSN are the same for all keys, and so the UniqueID made from them is the same too.
    Values SourceValues(const std::string& key, const std::string& fiName) const
    {
        const std::string at = "/Return/QKNMetaData/ReturnData/ImportSource[" + key + "]/";
        return {Value(at + "UserID", "abc"), Value(at + "FiName", fiName), Value(at + "AcctNum", "123"),
                Value(at + "RecID", "r9"),   Value(at + "SSN", "999"),       Value(at + "FiID", "FI" + key)};
    }
    // The result is null while the entity has no such list. The entity keeps the object, so
    // callers must not delete it.
    ImportTaxDocList* List() const
    {
        return dynamic_cast<ImportTaxDocList*>(mEntity->FindPersistentObject(ImportTaxDocList::kClassID));
    }
    // Asks a fresh handler directly, without the manager, and flattens the answer to "path=value"
    // texts in the order the handler gave them. Comparing two results therefore compares order as
    // well as content.
    Texts Query(const Values& requests)
    {
        ImportDataHandler handler(mEntity.get());
        Values out;
        qkn::data::MetaDataRequestOptions options;
        handler.Handle_GET(out, "", requests, options);
        Texts texts;
        for (const InstanceValue& v : out)
            texts.push_back(v.GetXPath() + "=" + v.GetValue());
        return texts;
    }
    void ImportOne()
    {
        Values values = SourceValues("u1", "Bank");
        // This text has to equal the UniqueID that the handler joins from the source's UserID,
        // AcctNum, RecID and SSN, here "abc", "123", "r9" and "999" with blanks between. Otherwise
        // the document finds no source.
        values.push_back(Value(kDocument + "SourceUUID", "abc 123 r9 999"));
        values.push_back(Value(kDocument + "Description", "from the bank"));
        Put(values);
    }

    std::unique_ptr<qkn::data::MetaDataMgr> manager;
};

TEST_F(ImportDataOverAnEntity, OneWriteMakesASourceWithItsDocument)
{
    ImportOne();
    ImportTaxDocList* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSourceCount(), 1u);
    const qkn::data::ImportedSource* source = list->GetSourceAt(0);
    // The source takes its name from FiID, not from the key in the path; the key is kept as the
    // attribute "uuid".
    EXPECT_EQ(source->GetName(), "FIu1");
    Texts keys, values;
    source->GetAttributes(keys, values);
    // Six attributes were written; UniqueID and uuid are added by the handler, which makes eight.
    EXPECT_EQ(keys, (Texts{"AcctNum", "FiID", "FiName", "RecID", "SSN", "UniqueID", "UserID", "uuid"}));
    EXPECT_EQ(source->GetAttribute("UniqueID"), "abc 123 r9 999");
    EXPECT_EQ(source->GetAttribute("uuid"), "u1");
    ASSERT_EQ(source->GetDocumentCount(), 1u);
    EXPECT_EQ(source->GetDocumentAt(0)->GetName(), "k1");
    // FormName was never written as a value; it comes from the form step of the document's path,
    // as the name "k1" comes from its brackets.
    EXPECT_EQ(source->GetDocumentAt(0)->GetAttribute("FormName"), "IRSW2");
    EXPECT_EQ(source->GetDocumentAt(0)->GetAttribute("Description"), "from the bank");
}

TEST_F(ImportDataOverAnEntity, TheSameSourceIsUpdatedAndAnotherKeyMakesASecond)
{
    ImportOne();
    // A second write under u1 carries no document values. It replaces FiName and must leave the
    // document stored earlier in place.
    Put(SourceValues("u1", "Other Bank"));
    ASSERT_EQ(List()->GetSourceCount(), 1u);
    EXPECT_EQ(List()->GetSourceAt(0)->GetAttribute("FiName"), "Other Bank");
    EXPECT_EQ(List()->GetSourceAt(0)->GetDocumentCount(), 1u);
    // This source has the same UniqueID as the first, "abc 123 r9 999", and still becomes a second
    // entry, so an equal UniqueID does not merge sources.
    Put(SourceValues("u2", "Bank"));
    EXPECT_EQ(List()->GetSourceCount(), 2u);
}

TEST_F(ImportDataOverAnEntity, DocumentsNeedTheirSourceAndKeepAStoredDescription)
{
    ImportOne();
    // No source has the UniqueID "nobody", so the document k2 is dropped instead of being stored
    // without an owner.
    Put({Value("/Return/ReturnData/QKNMetaData/IRSW2[k2]/ImportData/SourceUUID", "nobody")});
    EXPECT_EQ(List()->GetSourceAt(0)->GetDocumentCount(), 1u);
    // The same copy is written again with an empty description. It must be found again, not added
    // twice, and the empty text must not wipe out the stored one.
    Put({Value(kDocument + "SourceUUID", "abc 123 r9 999"), Value(kDocument + "Description", "")});
    ASSERT_EQ(List()->GetSourceAt(0)->GetDocumentCount(), 1u);
    EXPECT_EQ(List()->GetSourceAt(0)->GetDocumentAt(0)->GetAttribute("Description"), "from the bank");
    // Without "SourceUUID" a document belongs only to a source with an empty "UniqueID".
    Put({Value("/Return/ReturnData/QKNMetaData/IRSW2[k3]/ImportData/Description", "d")});
    EXPECT_EQ(List()->GetSourceAt(0)->GetDocumentCount(), 1u);
    // With just FiName given, none of the four parts of UniqueID is present, so this source is the
    // one with an empty UniqueID.
    Put({Value("/Return/QKNMetaData/ReturnData/ImportSource[e]/FiName", "Plain")});
    // The write that was dropped above is now accepted and lands in the new source at index 1.
    Put({Value("/Return/ReturnData/QKNMetaData/IRSW2[k3]/ImportData/Description", "d")});
    ASSERT_EQ(List()->GetSourceCount(), 2u);
    ASSERT_EQ(List()->GetSourceAt(1)->GetDocumentCount(), 1u);
    // Unlike k1, which came with a SourceUUID, this document has no form name recorded.
    EXPECT_EQ(List()->GetSourceAt(1)->GetDocumentAt(0)->GetAttribute("FormName"), "");
}

TEST_F(ImportDataOverAnEntity, RestoreOffersAreRefused)
{
    Values values = SourceValues("u1", "Bank");
    Put(values, true);
    ImportTaxDocList* list = List();
    // Either outcome is accepted: no list made at all, or a list left empty.
    EXPECT_TRUE(list == nullptr || list->GetSourceCount() == 0u);
    ImportDataHandler handler(mEntity.get());
    // The second argument is the restore flag. The same value is refused with it and taken without
    // it, so the refusal does not depend on the path.
    EXPECT_FALSE(handler.AcceptPut(values[0], true));
    EXPECT_TRUE(handler.AcceptPut(values[0], false));
}

TEST_F(ImportDataOverAnEntity, PathsTheHandlerTakes)
{
    ImportDataHandler handler(mEntity.get());
    EXPECT_TRUE(handler.CanHandle(qkn::data::Instance(kDocument + "Description")));
    EXPECT_TRUE(handler.CanHandle(qkn::data::Instance(kSource + "FiID")));
    EXPECT_FALSE(handler.CanHandle(qkn::data::Instance("/Return/ReturnData/IRSW2[k]/ImportData")));
    // The step must match as a whole: XQKNMetaData contains the right name but is not it.
    EXPECT_FALSE(handler.CanHandle(qkn::data::Instance("/Return/XQKNMetaData/IRSW2[k]/ImportData")));
}

TEST_F(ImportDataOverAnEntity, QueriesReturnTheDocumentAndItsSource)
{
    ImportOne();
    // A request for a single attribute returns just that one, and SourceUUID reads back as the
    // UniqueID of the owning source.
    EXPECT_EQ(Query({InstanceValue(kDocument + "SourceUUID")}), (Texts{kDocument + "SourceUUID=abc 123 r9 999"}));
    const Texts all = Query({InstanceValue("/Return/ReturnData/IRSW2[k1]")});
    EXPECT_NE(std::find(all.begin(), all.end(), kDocument + "Description=from the bank"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), kSource + "FiName=Bank"), all.end());
    // The source stores uuid as an attribute, but the answer leaves it out; the key is visible in
    // the path anyway.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const std::string& t) { return t.find("/uuid=") != std::string::npos; }),
              0);
    // Three values come from the document and seven from the source, which are its eight
    // attributes less uuid.
    EXPECT_EQ(all.size(), 3u + 7u);
    // Two requests for one copy give its attributes once.
    EXPECT_EQ(Query({InstanceValue("/Return/ReturnData/IRSW2[k1]"), InstanceValue("/Return/ReturnData/IRSW2[k1]")}),
              all);
    // Form id and instance key are compared with case ignored; the answer names them as asked.
    const Texts other = Query({InstanceValue("/Return/ReturnData/irsw2[K1]")});
    EXPECT_EQ(other.size(), all.size());
    // The stored names are IRSW2 and k1, yet the path repeats the spelling of the request. The
    // document's values come ahead of the source's.
    EXPECT_EQ(other.front(), "/Return/ReturnData/QKNMetaData/irsw2[K1]/ImportData/Description=from the bank");
    // A form without an instance key names no copy and gets nothing.
    EXPECT_TRUE(Query({InstanceValue("/Return/ReturnData/IRSW2")}).empty());
    // CanHandle accepts this source path, but a query for it returns nothing: sources are read
    // through the copy that refers to them.
    EXPECT_TRUE(Query({InstanceValue(kSource + "FiID")}).empty());
}

TEST_F(ImportDataOverAnEntity, AQueryMakesAnEmptyListInAnEntityWithout)
{
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(Query({InstanceValue("/Return/ReturnData/IRSW2[k1]")}).empty());
    // Reading has a side effect: even a query that finds nothing leaves a list behind in the
    // entity.
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->GetSourceCount(), 0u);
}

TEST_F(ImportDataOverAnEntity, TheImportSurvivesStoreAndLoad)
{
    ImportOne();
    const Texts before = Query({InstanceValue("/Return/ReturnData/IRSW2[k1]")});
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    ASSERT_EQ(List()->Store(out).GetCode(), 0);
    // The flush comes before the target's bytes are copied, so that nothing still buffered is
    // missing from them.
    out.Flush();
    std::vector<uint8_t> bytes(out.GetTarget()->GetData(), out.GetTarget()->GetData() + out.GetTarget()->GetLength());
    // The document is removed and the empty answer checked first; without this the last comparison
    // would pass even if Load did nothing.
    List()->RemoveDocument("IRSW2", "k1");
    EXPECT_TRUE(Query({InstanceValue("/Return/ReturnData/IRSW2[k1]")}).empty());
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    ASSERT_EQ(List()->Load(in, keep).GetCode(), 0);
    EXPECT_EQ(Query({InstanceValue("/Return/ReturnData/IRSW2[k1]")}), before);
}

TEST_F(ImportDataOverAnEntity, ADeletedCopyTakesItsDocumentsAndAnEmptiedSource)
{
    zccValueForm* w2 = Top("W2", 1);
    ASSERT_NE(w2, nullptr);
    const std::string key = w2->GetUUIDText();
    auto list = ImportTaxDocList::FindOrCreate(mEntity.get());
    auto source = std::make_unique<qkn::data::ImportedSource>();
    source->SetAttribute("UniqueID", "a");
    auto document = std::make_unique<qkn::data::ImportedRecord>();
    document->SetName(key);
    // Both documents carry the key of the same copy and differ just in FormName, so the test shows
    // that a deletion compares the form id as well as the key.
    document->SetAttribute("FormName", "IRSW2");
    source->AddDocument(std::move(document));
    auto mine = std::make_unique<qkn::data::ImportedRecord>();
    mine->SetName(key);
    mine->SetAttribute("FormName", "W2");
    source->AddDocument(std::move(mine));
    list->AddSource(std::move(source));

    qkn::data::ImportDataEventReceiver receiver;
    zccNewFormEvent other(nullptr, w2);
    EXPECT_EQ(receiver.HandleEvent(other).GetCode(), 0);
    // An event of another type returns success and leaves both documents alone.
    EXPECT_EQ(list->GetSourceAt(0)->GetDocumentCount(), 2u);
    zccDeleteFormEvent deleted(nullptr, w2);
    EXPECT_EQ(receiver.HandleEvent(deleted).GetCode(), 0);
    // The source stays because the IRSW2 document is still in it.
    ASSERT_EQ(list->GetSourceCount(), 1u);
    ASSERT_EQ(list->GetSourceAt(0)->GetDocumentCount(), 1u);
    EXPECT_EQ(list->GetSourceAt(0)->GetDocumentAt(0)->GetAttribute("FormName"), "IRSW2");
    // The copy is no longer in the list: a second deletion changes nothing.
    EXPECT_EQ(receiver.HandleEvent(deleted).GetCode(), 0);
    EXPECT_EQ(list->GetSourceAt(0)->GetDocumentCount(), 1u);
    // Without a form engine nothing registers, and the handler's own deletion is the road.
    EXPECT_EQ(receiver.Register().GetCode(), 0);
    EXPECT_FALSE(receiver.IsRegistered());
}

// Builds 19 entries: "W2" at index 0, the fillers s1 to s17, and the code at index 18. The number
// of fillers is what fixes the code's position.
std::string Strings(const std::string& code)
{
    std::string out = "<strings id=\"7000\"><s>W2</s>";
    for (int i = 1; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

// A mapped W2 copy: the answer for it tells whether it holds only transferred data.
class ImportDataOverMappedForms : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        // The template caches are shared between tests, so they are cleared here and again in
        // TearDown to keep entries of one template from reaching another test.
        qkn::EntityVkrContext::ClearTemplateCaches();
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, Strings("FS"), "flags=\"65536\"") +
                                         fvtest::FormHome(2, "W2", "QS", 1, 1,
                                                          R"(<fields id="1900"><field id="WAGES" kind="11"/></fields>)",
                                                          "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        // The mapping ties the IRSW2 path to the form W2, with the copy's key standing for uuid_w
        // on both sides. The vkr side starts with "FS", the code placed in the template's strings.
        mapping = qkn::MappingMgr::FromArtifact(R"(<Artifact><MappingDefinitions>
            <Mapping mef="/Return/ReturnData/IRSW2[uuid_w]/Wages" vkr="FS$W2[uuid_w].WAGES"/>
            <FormMapping mef="/Return/ReturnData/IRSW2[uuid_w]" vkr="FS$W2[uuid_w]"/>
            </MappingDefinitions></Artifact>)");
        mapping->SetFormSet(mSet->GetFormSetTemplate());
        model = std::make_unique<qkn::data::VkrBackedDataModel>(mEntity.get(), mapping.get());
        context = std::make_unique<qkn::EntityVkrContext>(mEntity.get());
        scoped = std::make_unique<qkn::data::ScopedVkrContext>(*model, context.get());
        qkn::data::VkrBackedDataModel::SetCurrent(model.get());
    }
    void TearDown() override
    {
        // The current model is a shared pointer to an object owned here, so it is cleared before
        // the model is destroyed. The scoped context goes next, ahead of the context and model it
        // was built from.
        qkn::data::VkrBackedDataModel::SetCurrent(nullptr);
        scoped.reset();
        context.reset();
        model.reset();
        qkn::EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }
    // Returns a list and not a single text, so that a missing or repeated answer also fails the
    // comparison with Texts{"true"} or Texts{"false"}.
    Texts Transferred(const std::string& key)
    {
        ImportDataHandler handler(mEntity.get());
        Values out;
        qkn::data::MetaDataRequestOptions options;
        handler.Handle_GET(out, "", {InstanceValue("/Return/ReturnData/IRSW2[" + key + "]")}, options);
        Texts texts;
        for (const InstanceValue& v : out)
            if (v.GetXPath().find("IsPureTransferred") != std::string::npos)
                texts.push_back(v.GetValue());
        return texts;
    }

    // Declared first and so destroyed last; the model keeps a pointer to it.
    std::unique_ptr<qkn::MappingMgr> mapping;
    std::unique_ptr<qkn::data::VkrBackedDataModel> model;
    std::unique_ptr<qkn::EntityVkrContext> context;
    std::unique_ptr<qkn::data::ScopedVkrContext> scoped;
};

TEST_F(ImportDataOverMappedForms, AMappedCopyTellsWhetherItHoldsOnlyTransferredData)
{
    zccValueForm* w2 = Top("W2", 1);
    ASSERT_NE(w2, nullptr);
    const std::string key = w2->GetUUIDText();
    // A copy in which nothing has been entered does not count as transferred.
    EXPECT_EQ(Transferred(key), Texts{"false"});
    zpError err(0);
    // The argument after the value, 0x0004 here, marks the value as transferred; with WAGES as the
    // one filled field the answer turns to true.
    w2->SetValue(err, 1, 0, new zccValue(err, 11, "500", 0), 0x0004, nullptr, 0, 0xFFFF, 0xFF);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(Transferred(key), Texts{"true"});
    // The same field is written again with 0 in that place, and this one value is enough to turn
    // the answer back to false.
    w2->SetValue(err, 1, 0, new zccValue(err, 11, "600", 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    EXPECT_EQ(Transferred(key), Texts{"false"});
}

} // namespace
