// Test support for the window-free facades: a form engine over a program
// folder holding the sample W-2/W-3 form set, an employer made with the
// template builder's set (three W-2 copies and a W-3) and its data file.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/Facades/fePDFPrinterFacade.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace pdftest {

constexpr char kSet[] = "S2026USW2PAY";

// The five result lists of one request; freed with it.
struct Results {
    std::vector<uint32_t> sizes;
    std::vector<uint8_t*> buffers;
    std::vector<char*> kinds;
    std::vector<int32_t> codes;
    std::vector<char*> messages;
    // The entries are new[] arrays handed over by the print call, hence delete[]. sizes and codes
    // hold plain numbers and need no release.
    ~Results()
    {
        for (uint8_t* b : buffers)
            delete[] b;
        for (char* k : kinds)
            delete[] k;
        for (char* m : messages)
            delete[] m;
    }
    // The lists run in parallel, with the same index in each describing one output, so a single
    // result means one entry in each.
    bool OneEach() const
    {
        return sizes.size() == 1 && buffers.size() == 1 && kinds.size() == 1 && codes.size() == 1 &&
               messages.size() == 1;
    }
    std::string Bytes() const
    {
        // The size comes from the parallel list because a PDF can hold zero bytes.
        return buffers.empty() ? std::string() : std::string(reinterpret_cast<char*>(buffers[0]), sizes[0]);
    }
    std::string Message() const { return messages.empty() ? std::string() : std::string(messages[0]); }
};

// The sample with its W-2 and W-3 printing in every print mode: these runs
// judge the whole employer, not the per-mode choice of forms.
inline std::string EveryModeSample(std::string xml)
{
    // Each search text and its replacement are 14 characters long, so the XML keeps its length.
    // The replacement matches neither search text, so searching again from the start comes to an
    // end.
    for (const char* text : {"CWFP02LC13333.", "CWFP02LC31333."})
        for (size_t at = xml.find(text); at != std::string::npos; at = xml.find(text))
            xml.replace(at, std::strlen(text), "CWFP02LC33333.");
    return xml;
}

// The sample without its APPLICATION form set and the import mappings over it: a
// second copy of the sample in one template folder would declare that set twice.
inline std::string WithoutApplicationSet(std::string xml)
{
    const size_t mappings = xml.find("<importableMappings>");
    const size_t mappingsEnd = xml.find("</importableMappings>");
    // Erases from the opening tag through the closing one, whose length is 21. If either tag is
    // absent the text stays as it is.
    if (mappings != std::string::npos && mappingsEnd != std::string::npos)
        xml.erase(mappings, mappingsEnd + 21 - mappings);
    // Searched after the mappings are gone, because erasing them shifts the positions behind them.
    const size_t begin = xml.find("<formSet id=\"18500\" set=\"APPLICATION\"");
    // The whole home element around the form set has to go, so its start is sought backwards and
    // its end forwards from the set.
    const size_t home = begin != std::string::npos ? xml.rfind("<home", begin) : std::string::npos;
    const size_t end = begin != std::string::npos ? xml.find("</home>", begin) : std::string::npos;
    if (home != std::string::npos && end != std::string::npos)
        xml.erase(home, end + 7 - home);
    return xml;
}

// The sample as a second form set beside it: without the APPLICATION set, and
// without its tax-knowledge content, which the engine of their common year (neither
// maps to a MeF family) holds once already from the first.
inline std::string SecondCopyOfSample(std::string xml)
{
    xml = WithoutApplicationSet(std::move(xml));
    // Removes the first stretch from open through the next close; a missing tag leaves the text
    // unchanged. With "<a>" and "</a>", "x<a>1</a>y" has begin 1 and end 5, so 5 + 4 - 1 = 8
    // characters go and "xy" is left.
    const auto cut = [&xml](const std::string& open, const std::string& close) {
        const size_t begin = xml.find(open);
        const size_t end = begin != std::string::npos ? xml.find(close, begin) : std::string::npos;
        if (end != std::string::npos)
            xml.erase(begin, end + close.size() - begin);
    };
    cut("<mefElementTypes>", "</mefElementTypes>");
    // The id is part of the opening text because the lists share one closing tag; searching from
    // the opening finds the nearest one.
    for (const char* id : {"5015", "5016", "5018", "5019", "5021", "5026"})
        cut(std::string("<compressedList id=\"") + id + "\">", "</compressedList>");
    cut("<compressed id=\"5025\">", "</compressed>");
    return xml;
}

inline std::string SampleFileText()
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string.
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own engine, started after the template files are written. Entities, form sets
// and forms rest on that engine's list and templates, so they are usable between SetUp and
// TearDown.
class FacadeSuite : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        TemplateBuilder builder;
        std::string message;
        // An empty description selects the sample file. Either way the print modes are widened,
        // while the extra templates are written as given.
        const std::string description = SampleDescription();
        ASSERT_TRUE(builder.LoadXml(EveryModeSample(description.empty() ? SampleFileText() : description), message))
            << message;
        Write("W2W3.1PW", builder);
        for (const auto& [file, xml] : ExtraTemplates())
            Write(file, xml);
        zccRegisterPersistentClasses();
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        engine->SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError err = engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        // The list comes from the engine and is not freed here. New entities are made in it, and
        // form set templates are looked up through it.
        list = engine->GetEntityList();
        ASSERT_NE(list, nullptr);
    }
    // The saved entity lets go of its stream before the stream is freed, the employer goes before
    // the engine whose list it was made in, and the base class cleans up last. gtest calls this
    // after a failed SetUp too, hence the check for an engine.
    void TearDown() override
    {
        // The entity must still exist at this point, so a test that uses Saved has to keep it
        // alive until TearDown or clear mSavedEntity.
        if (mSavedEntity != nullptr)
            mSavedEntity->DetachStream();
        mSavedStream.reset();
        employer.reset();
        if (engine) {
            engine->Terminate();
            engine.reset();
        }
        EngineFolders::TearDown();
    }
    // The entity with its own stored image as its open stream, as a saved file leaves it.
    zccEntity* Saved(zccEntity* entity)
    {
        zpError err(0);
        zosOMStream out(err, 65536, zosStream::kBinary | zosStream::kOutput);
        entity->Store(err, out, nullptr, 0, 0, nullptr, nullptr, 0);
        // Flushed first, so that the detached buffer holds the whole image.
        out.Flush();
        std::unique_ptr<zosExpandableBuffer> buffer(out.DetachBuffer());
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        // The detached buffer is freed when this method returns but the stream is needed longer,
        // so the bytes are copied to a member.
        if (buffer)
            mSavedBytes.assign(buffer->GetData(), buffer->GetData() + buffer->GetLength());
        mSavedStream = std::make_unique<zosIMStream>(mSavedBytes.data(), uint32_t(mSavedBytes.size()),
                                                     zosStream::kBinary | zosStream::kInput);
        // The entity gets a plain pointer while the suite keeps ownership, which is why TearDown
        // detaches it.
        entity->AttachStream(err, mSavedStream.get());
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        mSavedEntity = entity;
        return entity;
    }
    // Declared before the stream so that it is destroyed after it.
    std::vector<uint8_t> mSavedBytes;
    std::unique_ptr<zosIMStream> mSavedStream;
    zccEntity* mSavedEntity = nullptr;

    // The sample set's description when a suite changes it (empty: the sample as it is).
    virtual std::string SampleDescription() const { return std::string(); }
    // More template files (name, builder description) for a suite.
    virtual std::vector<std::pair<std::string, std::string>> ExtraTemplates() const { return {}; }

    // The caller owns the result; MakeEmployer puts it in employer.
    zccEntity* NewEntity()
    {
        zpError err(0);
        auto* entity = new zccEntity(err, list, nullptr);
        EXPECT_EQ(err.GetCode(), 0);
        return entity;
    }
    // The template is looked up among those the engine loaded, so the id has to be in a template
    // file written before the engine started.
    zccValueFormSet* AddFormSet(zccEntity* entity, const char* id = kSet)
    {
        zpError err(0);
        zctFormSet* t = list->GetFormSetTemplateList()->FindFormSet(id);
        EXPECT_NE(t, nullptr) << id;
        auto* set = new zccValueFormSet(err, entity, t);
        EXPECT_EQ(err.GetCode(), 0);
        return set;
    }
    // The copy number tells forms of one id apart: MakeEmployer gives its W-2s 1 to 3 and the
    // single W-3 0.
    static zccValueForm* AddForm(zccValueFormSet* set, const char* id, uint16_t copy)
    {
        zpError err(0);
        zctForm* t = set->GetFormSetTemplate()->FindForm(zctFormID(id));
        EXPECT_NE(t, nullptr) << id;
        auto* form = zccValueForm::DynamicCast(set->CreateForm(err, zctFormID(id), copy, 0, t));
        EXPECT_EQ(err.GetCode(), 0) << id;
        return form;
    }
    // Gives 0 when there is no template or its fields cannot be locked, and the setters treat 0 as
    // a failure. The lock is held just for the search.
    static uint16_t FieldNumber(zccForm* form, const char* id)
    {
        zctForm* t = form->GetFormTemplate();
        if (t == nullptr || t->LockFields().IsError())
            return 0;
        const uint16_t n = t->FindField(zctFormID(id));
        t->UnlockFields();
        return n;
    }
    static void SetText(zccForm* form, const char* field, const char* text, uint16_t row = 0)
    {
        zpError err(0);
        const uint16_t n = FieldNumber(form, field);
        ASSERT_NE(n, 0) << field;
        // The new value is handed to the form and not freed here. Texts are stored as type 7,
        // amounts in SetAmount as type 11.
        form->SetValue(err, n, row, new zccValue(err, 7, text, 0), 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << field;
    }
    static void SetAmount(zccForm* form, const char* field, uint32_t cents)
    {
        zpError err(0);
        const uint16_t n = FieldNumber(form, field);
        ASSERT_NE(n, 0) << field;
        form->SetValue(err, n, 0, new zccValue(err, 11, cents, 0), 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << field;
    }
    static zccForm* Copy(zccFormSet* set, const char* id, uint16_t copy)
    {
        const zctFormID formID(id);
        return set != nullptr ? dynamic_cast<zccForm*>(set->FindForm(formID.GetChars(), copy)) : nullptr;
    }
    // The text a value prints.
    static std::string Printed(zccForm* form, const char* field, uint16_t row = 0)
    {
        zpError err(0);
        auto* valueForm = zccValueForm::DynamicCast(form);
        // The stored value is fetched and its text copied out while the values are locked. The
        // form has to be a zccValueForm.
        valueForm->LockValues(err);
        zccFormValue* stored = valueForm->GetValue(err, FieldNumber(form, field), row, false);
        zpString text;
        if (stored)
            stored->GetText(err, form, text, 1);
        valueForm->UnlockValues();
        return text.GetText();
    }

    // Three W-2 copies (employees Alice, Bob, Carol) and a W-3, made current.
    zccEntity* MakeEmployer()
    {
        employer.reset(NewEntity());
        zccValueFormSet* set = AddFormSet(employer.get());
        const char* names[] = {"Alice", "Bob", "Carol"};
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            zccValueForm* w2 = AddForm(set, "W2", copy);
            SetText(w2, "EEFNAME", names[copy - 1]);
            SetText(w2, "ERNAME", "Acme Payroll");
            // Gives 1000123, 2000123 and 3000123, so the amount alone tells which copy was
            // printed.
            SetAmount(w2, "WAGES", 1000000u * copy + 123u);
        }
        zccValueForm* w3 = AddForm(set, "W3", 0);
        SetText(w3, "ERNAME", "Acme Payroll");
        list->SetCurrentEntity(employer.get());
        return employer.get();
    }
    // The entity as a compressed data file.
    static std::vector<uint8_t> DataFile(zccEntity* entity)
    {
        // Stores the entity to one memory stream, then reads that back and compresses it into a
        // second one.
        zpError err(0);
        zosOMStream stored(err, 65536, zosStream::kBinary | zosStream::kOutput);
        entity->Store(err, stored, nullptr, 0, 0, nullptr, nullptr, 0);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        stored.Flush();
        std::unique_ptr<zosIMStream> input(stored.CreateInputStream());
        zosOMStream packed(err, 65536, zosStream::kBinary | zosStream::kOutput);
        EXPECT_TRUE(input != nullptr);
        // A null input is already recorded by the check above; the guard lets the test go on
        // instead of crashing.
        if (input)
            err = zosCompressStreamToBuffer(*input, packed);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        std::unique_ptr<zosExpandableBuffer> buffer(packed.DetachBuffer());
        return buffer ? std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength())
                      : std::vector<uint8_t>();
    }
    static bool Print(const std::vector<uint8_t>& input, const zfePDFPrinterFacade::Options& options, Results& r)
    {
        // An empty vector is passed as size 0 with a null pointer, since data() need not be null
        // for it.
        return zfePDFPrinterFacade::PrintToPDF(uint32_t(input.size()), input.empty() ? nullptr : input.data(),
                                               options, r.sizes, r.buffers, r.kinds, r.codes, r.messages);
    }

    std::unique_ptr<zfeFormEngine> engine;
    zccEntityList* list = nullptr;
    std::unique_ptr<zccEntity> employer;
};

// The code and every context text of what f throws (code 0 when nothing is).
struct Thrown {
    Error_t_t code = 0;
    std::vector<std::string> texts;
    // Looks in each text by itself, so a phrase spread over two contexts is not found.
    bool Has(const std::string& text) const
    {
        for (const std::string& t : texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string All() const
    {
        std::string out;
        for (const std::string& t : texts)
            out += t + "\n";
        return out;
    }
};

// Catches zpExceptionBase and what derives from it; other exceptions pass through to gtest and
// fail the test.
template <typename F>
Thrown CatchCode(F&& f)
{
    Thrown thrown;
    try {
        f();
    } catch (const zpExceptionBase& e) {
        thrown.code = e.GetErrorCode();
        // The contexts form a linked list. Each is printed to its own stream, so the texts stay
        // separate and keep the list's order.
        for (const zpErrorContextBase* c = e.GetContexts(); c != nullptr; c = c->GetNext()) {
            std::ostringstream out;
            c->Print(out);
            thrown.texts.push_back(out.str());
        }
    }
    return thrown;
}

// pdfinfo's page count (-1 when it fails).
inline int PageCount(const std::string& pdf)
{
    fvtest::TempFile file(pdf);
    std::string out;
    if (fvtest::RunTool("pdfinfo " + file.Path(), out) != 0)
        return -1;
    const size_t at = out.find("Pages:");
    // The 6 skips "Pages:" and atoi skips the blanks after it, so "Pages:   4" gives 4.
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// The top-level outline titles that qpdf --json lists, in order.
inline std::vector<std::string> OutlineTitles(const std::string& pdf)
{
    fvtest::TempFile file(pdf);
    std::string out;
    std::vector<std::string> titles;
    // Error output is dropped so that it cannot mix into the JSON. A failed run gives an empty
    // list, the same as a document without an outline.
    if (fvtest::RunTool("qpdf --json --json-key=outlines " + file.Path() + " 2>/dev/null", out) != 0)
        return titles;
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(out, root))
        return titles;
    for (const Json::Value& entry : root["outlines"])
        titles.push_back(entry["title"].asString());
    return titles;
}

// The document with its streams uncompressed (qpdf's QDF form).
inline std::string PdfContents(const std::string& pdf)
{
    fvtest::TempFile file(pdf);
    std::string out;
    // Disabling object streams writes the objects out one by one, so a plain text search can find
    // them. The exit code is ignored, so a failed run shows up as missing text.
    fvtest::RunTool("qpdf --qdf --object-streams=disable " + file.Path() + " -", out);
    return out;
}

inline std::string PdfText(const std::string& pdf)
{
    fvtest::TempFile file(pdf);
    std::string out;
    // The closing "-" sends the text to standard output, where RunTool picks it up.
    fvtest::RunTool("pdftotext " + file.Path() + " -", out);
    return out;
}

} // namespace pdftest
