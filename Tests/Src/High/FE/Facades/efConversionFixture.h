// Test support for the e-file conversion facade: three form sets A, B and C
// whose e-file programs write "<set>|" and NAME (which also selects them),
// returns made of them as compressed data files, and the facade's result lists.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Win32/Win32File.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/Facades/feEFConversionFacade.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace eftest {

using Facade = zfeEFConversionFacade;
using Options = Facade::Options;

// Each form set's program writes "<set>|" and its NAME; NAME also selects it for e-filing.
inline std::string EFileSet(uint16_t group, const std::string& set, int number, const std::string& attrs = "",
                            const std::string& extraBlocks = "")
{
    // The set name is built into the program as a string literal and the second EfWriteValue
    // writes the field, so set "A" with NAME "Ann" gives "A|Ann".
    const std::string code = "<section>\nOpTypeStringLiteral \"" + set +
                             "|\"\nEfWriteValue\nEfFormStep 0, 0\nEfFormAddress 0, 1\nEfSetCurrentForm\n"
                             "OpTypeIntegerLiteral 0\nEfField 1, NAME\nEfWriteValue\n</section>";
    // The form id W and the field NAME used here must match the form home built below, since the
    // program reads that field and elfIds selects by it. extraBlocks goes last, so a test can add
    // header blocks without touching these.
    const std::string blocks = "<efCode>" + code + "</efCode><efFormSets id=\"3501\"><set name=\"" + set +
                               "\"><form id=\"W\"/></set></efFormSets><elfIds id=\"4180\" form=\"W\" field=\"NAME\"/>" + extraBlocks;
    // The header takes the group passed in and the form takes the next one, so one set uses up two
    // groups. Sets joined into one template must therefore step by two, as SetUp does with 1, 3
    // and 5.
    return fvtest::HeaderHome(group, set, number, blocks, attrs) +
           fvtest::FormHome(uint16_t(group + 1), "W", set, 1, number,
                            R"(<fields id="1900"><field id="NAME" kind="7"/></fields><words id="1510">1 1</words>
                               <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)",
                            "copyType=\"1\"");
}

// An entity-level record of a class a stripped input does not carry.
class ExtraRecord : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 4191;
    ExtraRecord() = default;
    ExtraRecord(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    // Writes a single 16-bit number. Load must read exactly that width, or whatever follows in the
    // stream would be read from the wrong place.
    zpError Store(zosStream& out) override
    {
        out << uint16_t(7);
        return out.GetStatus();
    }
    zpError Load(zosStream& in, uint16_t& keep) override
    {
        uint16_t value = 0;
        in >> value;
        // Set whether or not the read worked; a failed read is reported through the returned
        // stream status.
        keep = 1;
        return in.GetStatus();
    }
};
inline zccPersistentBase* NewExtra() { return new ExtraRecord(); }
inline zccPersistentBase* ExtraAt(zpError& rError, zccEntity* entity) { return new ExtraRecord(rError, entity); }
// Being inline, this is one object across all translation units that include the header, so
// GetClassRecord returns the same address that SetUp registers.
inline zccPersistentClassRecord gExtraRecord = {"TestExtraRecord", ExtraRecord::kClassID, zccPersistentClassRecord::kEntity,
                                         NewExtra, ExtraAt, nullptr, nullptr, nullptr, nullptr, nullptr};
inline const zccPersistentClassRecord* ExtraRecord::GetClassRecord() const { return &gExtraRecord; }

// The entity stored and compressed, as a caller hands a return over.
inline std::vector<uint8_t> DataFileOf(zccEntity& entity)
{
    // Two memory streams are used in turn: the first takes the plain stored entity, the second its
    // compressed form. A failed step is recorded with EXPECT, and the function still goes on to
    // return what it has.
    zpError err(0);
    zosOMStream stored(err, 65536, zosStream::kBinary | zosStream::kOutput);
    entity.Store(err, stored, nullptr, 0, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // Flushed before the input stream is made, so that nothing written is still held back when the
    // compression reads it.
    stored.Flush();
    std::unique_ptr<zosIMStream> input(stored.CreateInputStream());
    zosOMStream packed(err, 65536, zosStream::kBinary | zosStream::kOutput);
    err = zosCompressStreamToBuffer(*input, packed);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    // The detached buffer belongs to this function, which copies the bytes out before the
    // unique_ptr frees it. No buffer gives an empty vector.
    std::unique_ptr<zosExpandableBuffer> buffer(packed.DetachBuffer());
    return buffer ? std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength())
                  : std::vector<uint8_t>();
}
// Five parallel lists: index i in each describes the same output. The raw pointers are released
// together through FreeResults, so pass this by reference; a copy would free the same pointers
// again.
struct Results {
    std::vector<uint32_t> lengths;
    std::vector<uint8_t*> data;
    std::vector<char*> names;
    std::vector<int32_t> codes;
    std::vector<char*> messages;
    ~Results() { Free(); }
    void Free() { Facade::FreeResults(lengths, data, names, codes, messages); }
    // Lists of unequal length fail the test here, before an index taken from one is used on
    // another.
    size_t Count() const
    {
        EXPECT_TRUE(data.size() == lengths.size() && names.size() == lengths.size() &&
                    codes.size() == lengths.size() && messages.size() == lengths.size());
        return lengths.size();
    }
    // A null pointer becomes "<null>", so a test can tell it from an empty name.
    std::string Name(size_t i) const { return names[i] ? names[i] : "<null>"; }
    std::string Message(size_t i) const { return messages[i] ? messages[i] : "<null>"; }
    // Built from the stored length and not up to a terminator, so zero bytes inside the output
    // survive. Null data gives an empty string whatever the length says.
    std::string Bytes(size_t i) const
    {
        return data[i] ? std::string(reinterpret_cast<const char*>(data[i]), lengths[i]) : std::string();
    }
};

// Return takes its entity list and templates from gFormEngine, so the form engine must be running
// before a test calls it; Run then feeds the bytes to the facade.
class EFileFacade : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        // The persistent classes, the conversion list class and the test's own record are
        // registered before any test stores an entity that holds them.
        zccRegisterPersistentClasses();
        zefRegisterEntityConversionListClass();
        zccPersistentBase::RegisterClassRecord(gExtraRecord);
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        mForms = Sub("forms");
        Write("forms/ef.1PT",
              fvtest::Template(EFileSet(1, "A", 1, "flags=\"65536\"") + EFileSet(3, "B", 2) + EFileSet(5, "C", 3)));
        // Only the path is formed here. Start does not pass it on, so a test that wants a log has
        // to name it in its own options.
        mLog = mFolder + "/conversion.log";
    }
    void TearDown() override
    {
        // The entity was made on the engine's list, so it goes before the facade is terminated,
        // and the folders go last. Return normally clears it already; this covers a test that left
        // Return early.
        mEntity.reset();
        Facade::Terminate();
        EngineFolders::TearDown();
    }
    uint16_t Start(const Options& extra = {})
    {
        // FormsPath comes first and the test's options follow in their given order.
        Options options{{"FormsPath", mForms}};
        options.insert(options.end(), extra.begin(), extra.end());
        char* text = nullptr;
        const uint16_t code = Facade::Initialize(options, text);
        mText = text ? text : "<null>";
        // The text is copied to mText first, then released with delete[], which does nothing on
        // null.
        delete[] text;
        return code;
    }
    // A return holding the named form sets, NAME of each set to its text.
    std::vector<uint8_t> Return(const std::vector<std::pair<const char*, const char*>>& sets,
                                const std::vector<std::string>& conversionList = {}, bool extraRecord = false)
    {
        zccEntityList* list = gFormEngine->GetEntityList();
        zpError err(0);
        mEntity = std::make_unique<zccEntity>(err, list, nullptr);
        for (const auto& [id, name] : sets) {
            zctFormSet* t = list->GetFormSetTemplateList()->FindFormSet(id);
            EXPECT_NE(t, nullptr) << id;
            auto* set = new zccValueFormSet(err, mEntity.get(), t);
            zccValueLoader loader(set);
            // An empty text skips the load: the set is still part of the return, but its NAME has
            // no value.
            if (*name)
                loader.SetFieldText(err, zctFormID("W"), zctFormID("NAME"), zpString(name), 0, 1, 0);
            EXPECT_TRUE(err.IsOK()) << Text(err);
        }
        if (!conversionList.empty()) {
            auto* names = new zefEntityConversionList(err, mEntity.get());
            for (const std::string& n : conversionList)
                names->Add(err, n);
        }
        if (extraRecord)
            new ExtraRecord(err, mEntity.get());
        // The bytes are taken while the entity still exists; it is then deleted, so a conversion
        // starts without it in the list.
        std::vector<uint8_t> bytes = DataFileOf(*mEntity);
        mEntity.reset();
        return bytes;
    }
    static std::vector<uint8_t> DataFileOf(zccEntity& entity) { return eftest::DataFileOf(entity); }
    std::vector<uint8_t> ThreeSets() { return Return({{"A", "Ann"}, {"B", "Ben"}, {"C", "Cy"}}); }
    static uint16_t Run(const std::vector<uint8_t>& input, const Options& options, Results& r)
    {
        // Empty input goes in as length 0 with a null pointer.
        return Facade::PerformConversion(uint32_t(input.size()), input.empty() ? nullptr : input.data(), options,
                                         r.lengths, r.data, r.names, r.codes, r.messages);
    }
    std::string Log() const { return ReadFile(mLog); }
    // The log with each date line made "<date>" once it has the 24-character form.
    std::string LogWithoutDates() const
    {
        // The form is that of "Thu Jan  1 00:00:00 1970", where a one-digit day is padded with a
        // blank: 3+1+3+1+2+1+8+1+4 = 24 characters. A line of another form stays as it is and so
        // shows up in a comparison.
        static const std::regex date("\tDate:    [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n");
        return std::regex_replace(Log(), date, "\t<date>\n");
    }

    std::string mForms;
    std::string mLog;
    std::string mText;
    std::unique_ptr<zccEntity> mEntity;
};

}  // namespace eftest
