// The PDF resource cache and the PDF form print images: ".pim" files with
// their stamps, image blocks and fonts in the shared resource memory, image
// names, and the printed-values lines.
#include "Src/High/SS/PDF/zpdfCLibCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/PDF/zpdfCLibFormPrintImage.h"
#include "Src/High/SS/PDF/zpdfCLibPainter.h"
#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Tests/Src/High/SS/PDF/Support/SampleFormsPrint.h"

namespace {

namespace fs = std::filesystem;
using fvtest::RunTool;
using fvtest::TempFile;

// Form set PIMCACHESET: F1 with two bitmaps (the second beyond the printed
// page, so never printed) and a caption in an external face; F2 without bitmaps.
std::string CacheTemplate()
{
    // The printed page runs from x 25 to 825 and y 8 to 780, so the bitmap at x 100 is inside it
    // and the one at x 3000 is far past its right edge. The tests count on this: F1 yields one
    // image, not two.
    const std::string page =
        R"(<printedPage height="792" width="850" left="25" top="8" right="825" bottom="780" placement="0" landscape="0"/>)";
    const std::string bitmaps = R"(<bitmapData dpi="100" width="16" height="2">FFFF 8001</bitmapData>
        <bitmapData dpi="100" width="32" height="1">F0F0F0F0</bitmapData>)";
    // The bitmaps are referred to by their place in the image, 0 and 1, so the order of the
    // bitmapData elements must stay in step with these references.
    const std::string f1 = R"(<image set="1" valueWidth="2" resolution="100 100" width="850"><subPage height="792" kind="0">
        <bitmap ref="0" x="100" y="100"/><bitmap ref="1" x="3000" y="100"/>
        <text x="100" y="300" width="300" height="20" style="42">A</text></subPage>)" +
                           page + bitmaps + "</image>";
    const std::string f2 = R"(<image set="1" valueWidth="2" resolution="100 100" width="850"><subPage height="792" kind="0">
        <text x="100" y="300" width="300" height="20" style="7">F2</text></subPage>)" +
                           page + "</image>";
    const std::string print = " print=\"CWFP02LC33333.\"";
    // The blank that starts the print text keeps it apart from the copyType attribute; without it
    // the two attributes would run together.
    return fvtest::Template(fvtest::HeaderHome(1, "PIMCACHESET", 1) +
                            fvtest::FormHome(2, "F1", "PIMCACHESET", 1, 1, f1, "copyType=\"1\"" + print) +
                            fvtest::FormHome(3, "F2", "PIMCACHESET", 2, 1, f2, "copyType=\"1\"" + print));
}

// A private folder of three tiny faces standing in for the external fonts.
std::string TinyFontFolder(const std::string& dir)
{
    // An existing folder is no error here, so the helper can be called again for the same path.
    fs::create_directories(dir);
    const char* faces[3] = {"Melkrn__", "OCR-A___", "OCRB____"};
    std::ofstream map(dir + "/fontmap.lst");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "tiny" + std::to_string(i) + ".ttf";
        // The temporary stream is closed at the end of this statement, so each font file is
        // complete before its line goes into the map. The three faces are built from 600, 700 and
        // 800, so no two share an argument.
        std::ofstream(dir + "/" + name, std::ios::binary) << fvtest::TinySfnt(600 + 100 * size_t(i));
        // One line maps one face to its file, for example "Melkrn__ tiny0.ttf -". The map itself
        // is flushed when the stream is destroyed on return, so callers find it complete.
        map << faces[i] << " " << name << " -\n";
    }
    return dir;
}

// Reads the file byte for byte. A file that is missing or can't be opened gives an empty string
// rather than an exception, so a comparison in a test simply fails.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixture with one open form set and an empty cache folder of its own for each test, so a test may
// list, damage or delete the files there without touching another test.
class PdfCacheTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        // The base goes first, because the steps below use its folder and its Write and Open. The
        // template must be written before Open can find the set by name.
        fvtest::ValueWorld::SetUp();
        Write("pim.tpl", CacheTemplate());
        Open("PIMCACHESET");
        mCacheDir = mFolder + "/pdfcache";
        // Files() lists this folder, and directory_iterator throws for a folder that doesn't
        // exist, so it is made before any test body runs.
        fs::create_directories(mCacheDir);
        zafClearPrintUserAbort();
    }
    zctFormSet* Set() { return mSet->GetFormSetTemplate(); }
    // Gives the file names sorted, since a directory is listed in no particular order and the
    // tests compare against a fixed list.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mCacheDir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Stamp() const { return mCacheDir + "/zpdfPIMCACHESET.che"; }
    // The stamp carries the whole form set name, PIMCACHESET, while the image name drops its first
    // three characters and adds form F1 and three numbers. ImageNames checks the same rule on
    // MakeImageName.
    std::string Pim() const { return mCacheDir + "/zpdfCACHESET_F1_1_0_0.pim"; }

    // The templates printed through a mode-4 image into one PDF.
    std::string PrintFromMemory(zpdfCLibSharedMemory& memory, zpError& error)
    {
        // The objects below hold addresses of earlier ones, so their order matters: destruction
        // runs backwards, from the job to the options, and nothing outlives what it points to. The
        // shared memory belongs to the caller.
        zpdfCLibDocumentOptions options;
        options.SetSharedMemory(&memory);
        zpdfCLibDocument document(error, options);
        zpdfCLibPainter painter(error, &document);
        zpdfCLibFormPrintImage image(error, &painter, &memory);
        zpMoveableArrayList forms;
        forms.Add(Tmpl("F1"));
        forms.Add(Tmpl("F2"));
        zFormsPrintJob job(&forms);
        // Nothing is printed when the set-up has already failed. The result of the print stays in
        // the caller's error, which is what the tests look at.
        if (error.IsOK())
            job.PrintForms(error, &painter, 1, 1, 1, 1, "test", 0, 0, 1, 0, 1, &image, 1, nullptr, 0);
        // Closing gets an error object of its own, so the document is closed even after a failed
        // print and the code of that failure is not replaced.
        zpError closed(0);
        document.Close(closed);
        uint32_t length = 0;
        const char* bytes = document.GetBuffer(length);
        // The length is passed on because a PDF may hold zero bytes, at which a plain C string
        // would end. No buffer gives an empty string.
        return bytes != nullptr ? std::string(bytes, length) : std::string();
    }

    std::string mCacheDir;
};

// The stages share one folder, and each starts from the files the stage before it left. The first
// build's image and stamp are the reference for all the later ones, so the stages can't be
// reordered.
TEST_F(PdfCacheTest, FilesModeWritesTheImagesOfThePrintedAreaAndAStamp)
{
    zpError error(0);
    zpdfCLibCache cache(error, mCacheDir.c_str());
    cache.BuildFormSets(error, {Set()});
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    // One image file: the second bitmap lies outside the printed page.
    EXPECT_EQ(Files(), (std::vector<std::string>{"zpdfCACHESET_F1_1_0_0.pim", "zpdfPIMCACHESET.che"}));
    // The template's check sum, then the check of the image files.
    const std::string stamp = ReadAll(Stamp());
    const uint32_t sum = Set()->GetCheckSum();
    ASSERT_EQ(stamp.size(), 8u);
    // The check sum is stored with its high byte first: 0x01020304 would be the bytes 1, 2, 3, 4.
    // The remaining four of the eight bytes cover the image files.
    EXPECT_EQ(stamp.substr(0, 4), std::string({char(sum >> 24), char(sum >> 16), char(sum >> 8), char(sum)}));
    const std::string image = ReadAll(Pim());
    // A search from position 0 with rfind can only match at the start, so a result of 0 means that
    // the file begins with this text.
    EXPECT_EQ(image.rfind("%*PDFIMG-1.0", 0), 0u);
    struct stat info {};
    ASSERT_EQ(stat(Pim().c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A current stamp over the same images: nothing is rendered again.
    zpdfCLibCache again(error, mCacheDir.c_str());
    again.BuildFormSets(error, {Set()});
    ASSERT_TRUE(error.IsOK());
    struct stat kept {};
    ASSERT_EQ(stat(Pim().c_str(), &kept), 0);
    // The same inode number means that the first build's file is still in place and no other file
    // was put there instead.
    EXPECT_EQ(kept.st_ino, info.st_ino);

    // An image changed, or gone, under a current check sum is rendered again.
    for (const bool gone : {false, true}) {
        if (gone) {
            fs::remove(Pim());
        } else {
            std::string changed = image;
            // Flipping one bit of the last byte leaves the size as it was, so only a check of the
            // content can notice the change.
            changed[changed.size() - 1] = char(changed.back() ^ 0x01);
            std::ofstream(Pim(), std::ios::binary | std::ios::trunc) << changed;
        }
        // A new cache object in each round means that only the files on disk can tell it what is
        // current.
        zpdfCLibCache fresh(error, mCacheDir.c_str());
        fresh.BuildFormSets(error, {Set()});
        ASSERT_TRUE(error.IsOK());
        // Rendering must give the same bytes each time, or the comparison with the first image
        // would fail.
        EXPECT_EQ(ReadAll(Pim()), image) << gone;
    }

    // A stamp of two bytes, or one of the template's check sum alone, is not current.
    for (const std::string& old : {std::string(2, '\1'), stamp.substr(0, 4)}) {
        // Both stamps are shorter than the full eight bytes. The second has the right check sum in
        // its four bytes and still must not pass, since it says nothing about the images.
        std::ofstream(Stamp(), std::ios::binary | std::ios::trunc) << old;
        fs::remove(Pim());
        zpdfCLibCache third(error, mCacheDir.c_str());
        third.BuildFormSets(error, {Set()});
        ASSERT_TRUE(error.IsOK());
        EXPECT_TRUE(fs::exists(Pim()));
        // The rebuild also replaces the short stamp with the full one, equal byte for byte to that
        // of the first build.
        EXPECT_EQ(ReadAll(Stamp()), stamp);
    }
}

TEST_F(PdfCacheTest, StampChecks)
{
    zpError error(0);
    zpdfCLibCache cache(error, mCacheDir.c_str());
    // The flag answers whether the form set must be built again.
    uint16_t stale = 9;
    // A stamp that doesn't exist is the normal first run: stale, but no error.
    cache.IsStampCurrent(error, stale, (mCacheDir + "/missing.che").c_str(), 7);
    EXPECT_TRUE(error.IsOK());
    EXPECT_EQ(stale, 1);
    // WriteStamp called this way stores the four check sum bytes alone, and IsStampCurrent accepts
    // them. BuildFormSets asks for more: a stamp of only these four bytes makes it render again.
    cache.WriteStamp(error, Stamp().c_str(), 0x01020304);
    cache.IsStampCurrent(error, stale, Stamp().c_str(), 0x01020304);
    EXPECT_EQ(stale, 0);
    cache.IsStampCurrent(error, stale, Stamp().c_str(), 0x01020305);
    EXPECT_EQ(stale, 1);
    EXPECT_TRUE(error.IsOK());
    // The chosen sum has no zero byte, because this string literal would end at one.
    EXPECT_EQ(ReadAll(Stamp()), std::string("\1\2\3\4"));
    // A short stamp is only stale; a stamp that cannot be read or written is an error.
    {
        // The inner block closes the stream before the stamp is read; otherwise the two bytes
        // could still be waiting in its buffer.
        std::ofstream shortStamp(mCacheDir + "/short.che", std::ios::binary);
        shortStamp << "ab";
    }
    cache.IsStampCurrent(error, stale, (mCacheDir + "/short.che").c_str(), 7);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    EXPECT_EQ(stale, 1);
    // A folder under the stamp's name exists but can't be read or written as a file, which gives a
    // real failure rather than a missing stamp.
    const std::string folder = mCacheDir + "/folder.che";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    cache.IsStampCurrent(error, stale, folder.c_str(), 7);
    EXPECT_TRUE(error.IsError());
    EXPECT_NE(error.GetCode(), 117);
    // The flag says stale even when the read fails, so the error never comes with an answer of
    // "current".
    EXPECT_EQ(stale, 1);
    // The first error object already holds the failed read, so the write gets its own and its
    // result can be told apart.
    zpError written(0);
    cache.WriteStamp(written, folder.c_str(), 7);
    EXPECT_TRUE(written.IsError());
    EXPECT_NE(written.GetCode(), 4);
}

TEST_F(PdfCacheTest, NamesMadeOnlyOfSafeCharacters)
{
    zpError error(0);
    zpdfCLibCache cache(error, mCacheDir.c_str());
    zpString path;
    cache.MakeFilePath(error, path, "SET_1-A", ".che");
    ASSERT_TRUE(error.IsOK());
    // MakeFilePath returns the path in the program's own form, so it is turned into a host path
    // before it is compared with the folder on disk.
    EXPECT_EQ(fvplatform::ToHostPath(path.GetText()), mCacheDir + "/zpdfSET_1-A.che");
    // The refused names hold a slash, a blank or a dot, or are empty. A name like "../ETC" would
    // otherwise lead out of the cache folder. Letters, digits, underscore and hyphen pass, as
    // "SET_1-A" shows.
    for (const char* bad : {"../ETC", "A/B", "A B", "", "A.B"}) {
        // A new error for each name, so that one refusal can't be mistaken for the next.
        zpError refused(0);
        cache.MakeFilePath(refused, path, bad, ".che");
        EXPECT_EQ(refused.GetCode(), 6) << bad;
    }
    zpError missing(0);
    // A null entry in the list is reported as an error of its own, 103, and not skipped.
    cache.BuildFormSets(missing, {nullptr});
    EXPECT_EQ(missing.GetCode(), 103);
}

TEST_F(PdfCacheTest, SharedMemoryModeCapturesEveryFormSetAndItsFonts)
{
    const std::string fonts = TinyFontFolder(mFolder + "/tinyfonts");
    zpError error(0);
    zpdfCLibCache cache(error, mCacheDir.c_str());
    cache.WriteStamp(error, Stamp().c_str(), Set()->GetCheckSum());  // current, and still rendered
    zpdfCLibSharedMemory memory;
    // The memory and the font folder are set before Build, which fills the memory from them. With
    // the memory attached, images go there and no file is written.
    cache.AttachSharedMemory(error, &memory, mCacheDir.c_str());
    cache.SetFontFolder(fonts.c_str());
    cache.Build(error, 0, {Set()});
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    EXPECT_EQ(Files(), (std::vector<std::string>{"zpdfPIMCACHESET.che"}));  // no image file, no new stamp
    // In the memory an image is found by its bare name, without the "zpdf" and ".pim" that its
    // file name would have.
    EXPECT_NE(memory.GetResource(error, "CACHESET_F1_1_0_0"), nullptr);
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_GT(memory.GetFontSize(error, slot), 0u) << slot;
    ASSERT_TRUE(error.IsOK());

    // The fonts come from the memory now: the folder can go.
    fs::remove_all(fonts);
    const std::string pdf = PrintFromMemory(memory, error);
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    std::string out;
    // A missing tool fails the test rather than skipping it, and FAIL leaves the test at once, so
    // the checks below always have their tools.
    if (!fvtest::HaveTool("qpdf") || !fvtest::HaveTool("pdfimages"))
        FAIL() << "qpdf and pdfimages (poppler-utils) are needed";
    EXPECT_EQ(fvtest::QpdfCheck(pdf, out), 0) << out;
    TempFile file(pdf);
    ASSERT_EQ(RunTool("pdfimages -list " + file.Path(), out), 0);
    // The heading of the pdfimages list doesn't contain the word "image", so finding it means that
    // at least one row lists a picture.
    EXPECT_NE(out.find("image"), std::string::npos) << out;
    EXPECT_NE(pdf.find("/FontFile2"), std::string::npos);  // the tiny face, embedded from its slot
}

TEST_F(PdfCacheTest, FromMemoryWithABitmapNeverCapturedIsError5)
{
    const std::string fonts = TinyFontFolder(mFolder + "/tinyfonts");
    zpError error(0);
    zpdfCLibSharedMemory memory;
    zpdfCLibCache cache(error, mCacheDir.c_str());
    cache.AttachSharedMemory(error, &memory, mCacheDir.c_str());
    cache.SetFontFolder(fonts.c_str());
    // The empty list leaves out the form sets, so the font slots are filled but F1's bitmap is
    // never stored. The check that follows makes sure that error 5 can come only from the print.
    cache.Build(error, 0, {});  // fonts only
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    PrintFromMemory(memory, error);
    EXPECT_EQ(error.GetCode(), 5);
}

TEST_F(PdfCacheTest, ModesNeedTheirPartner)
{
    zpError error(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(error, options);
    zpdfCLibPainter painter(error, &document);
    // The cast picks the constructor that takes a cache; a bare nullptr would fit the one for
    // shared memory just as well.
    zpdfCLibFormPrintImage noCache(error, &painter, static_cast<zpdfCLibCache*>(nullptr),
                                   zpdfCLibFormPrintImage::kWriteAndDraw);
    zpMoveableArrayList forms;
    forms.Add(Tmpl("F1"));
    zFormsPrintJob job(&forms);
    job.PrintForms(error, &painter, 1, 1, 1, 1, "test", 0, 0, 1, 0, 1, &noCache, 1, nullptr, 0);
    // The error is read only after the run, so this doesn't tell whether the constructor or the
    // print reports the missing cache.
    EXPECT_EQ(error.GetCode(), 11);
    zpError closed(0);
    document.Close(closed);

    zpError outside(0);
    zpdfCLibCache cache(outside, mCacheDir.c_str());
    zpdfCLibResource* resource = new zpdfCLibResource;
    // No shared memory is attached, so the resource is refused with 11 and stays with the caller,
    // who deletes it below. A cache that kept it after refusing would lead to a second delete.
    cache.AddResource(outside, "X", resource);
    EXPECT_EQ(outside.GetCode(), 11);
    delete resource;
}

TEST_F(PdfCacheTest, DrawnFromFilesInEveryFileMode)
{
    zpError error(0);
    zpdfCLibCache cache(error, mCacheDir.c_str());
    // The files are built first, so that a mode that only draws has an image to find.
    cache.BuildFormSets(error, {Set()});
    ASSERT_TRUE(error.IsOK());
    for (uint32_t mode : {0u, 1u, 2u}) {
        zpdfCLibDocumentOptions options;
        zpdfCLibDocument document(error, options);
        zpdfCLibPainter painter(error, &document);
        zpdfCLibFormPrintImage image(error, &painter, &cache, mode);
        zpMoveableArrayList forms;
        forms.Add(Tmpl("F1"));
        zFormsPrintJob job(&forms);
        job.PrintForms(error, &painter, 1, 1, 1, 1, "test", 0, 0, 1, 0, 1, &image, 1, nullptr, 0);
        document.Close(error);
        ASSERT_TRUE(error.IsOK()) << mode << " " << fvtest::ErrorText(error);
        // The writer's state is asked for separately, besides the error object.
        ASSERT_FALSE(document.HasWriterFailed()) << mode;
        uint32_t length = 0;
        const char* bytes = document.GetBuffer(length);
        ASSERT_NE(bytes, nullptr) << mode;
        const std::string pdf(bytes, length);
        std::string out;
        EXPECT_EQ(fvtest::QpdfCheck(pdf, out), 0) << mode << out << pdf.substr(0, 3000);
        TempFile file(pdf);
        ASSERT_EQ(RunTool("pdfimages -list " + file.Path(), out), 0);
        // Mode 2 both writes and draws, then draws the file again.
        const size_t images = size_t(std::count(out.begin(), out.end(), '\n')) - 2;
        EXPECT_EQ(images, mode == 2 ? 2u : 1u) << mode << "\n" << out;
    }
}

TEST_F(PdfCacheTest, ImageNames)
{
    zpError error(0);
    zpdfCLibDocumentOptions options;
    zpdfCLibDocument document(error, options);
    zpdfCLibPainter painter(error, &document);
    // Making a name needs no cache, so null is enough here.
    zpdfCLibFormPrintImage image(error, &painter, static_cast<zpdfCLibCache*>(nullptr), 0);
    std::string name;
    // The numbers 3, 0 and 7 all differ, so a swapped pair would show in the name.
    image.MakeImageName(error, name, Set(), Tmpl("F2"), 3, 0, 7);
    EXPECT_EQ(name, "CACHESET_F2_3_0_7");
    zpError missing(0);
    image.MakeImageName(missing, name, nullptr, Tmpl("F2"), 1, 0, 0);
    EXPECT_EQ(missing.GetCode(), 6);
    zpError noForm(0);
    image.MakeImageName(noForm, name, Set(), nullptr, 1, 0, 0);
    EXPECT_EQ(noForm.GetCode(), 6);
    document.Close(error);
}

// Uses the sample W-2 set instead of the small one above, because the lines need real fields, a
// table with rows and a masked value.
class PrintedValuesTest : public fvtest::SampleFormsWorld {};

TEST_F(PrintedValuesTest, OneLinePerFieldWithRowsAndEmptyValues)
{
    zccValueForm* w2 = Top("W2");
    ASSERT_NE(w2, nullptr);
    Put(w2, "W2", "EMPSSN", 0, "123-45-6789");
    Put(w2, "W2", "B12CODE", 1, "D");
    const std::string fonts = TinyFontFolder(mFolder + "/tinyfonts");
    zpError error(0);
    // Declared outside the block below because it must outlive the cache: the fonts stay in the
    // memory after the cache that loaded them is gone.
    zpdfCLibSharedMemory memory;
    {
        zpdfCLibCache cache(error, (mFolder + "/cache").c_str());
        cache.AttachSharedMemory(error, &memory, (mFolder + "/cache").c_str());
        cache.SetFontFolder(fonts.c_str());
        cache.Build(error, 0, {});
    }
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    zpdfCLibDocumentOptions options;
    options.SetSharedMemory(&memory);
    zpdfCLibDocument document(error, options);
    zpdfCLibPainter painter(error, &document);
    zpdfCLibFormPrintAsciiImage image(error, &painter, &memory);
    zpMoveableArrayList forms;
    forms.Add(w2);
    zFormsPrintJob job(&forms);
    job.PrintForms(error, &painter, 1, 1, 1, 1, "values", 0, 0, 1, 1, 1, &image, 1, nullptr, 0);
    document.Close(error);
    ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    const std::vector<std::string>& lines = image.GetLines();
    ASSERT_FALSE(lines.empty());
    auto has = [&](const std::string& wanted) { return std::find(lines.begin(), lines.end(), wanted) != lines.end(); };
    // The set name and the "$" take 13 characters, so the text from there to the first dot is the
    // middle part. In "S2026USW2PAY$ABC.X=1" the dot is at 16, which gives 3 characters, "ABC".
    // Taking it from a real line avoids fixing that part in the test.
    const std::string prefix = "S2026USW2PAY$" + lines.front().substr(13, lines.front().find('.') - 13) + ".";
    // The text printed: the SSN as the masking shows it on the employee copies.
    EXPECT_TRUE(has(prefix + "EMPSSN=XXX-XX-6789")) << lines.front();
    EXPECT_FALSE(has(prefix + "EMPSSN=123-45-6789"));
    EXPECT_TRUE(has(prefix + "B12CODE[1]=D")) << lines.front();
    // Row 2 was never filled and still gets a line, with a marker in place of the value.
    EXPECT_TRUE(has(prefix + "B12CODE[2]=<NULL VALUE>"));
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("S2026USW2PAY$", 0), 0u) << line;

    // Written out, the lines come sorted whether they waited in one run or were
    // deflated into many along the way (every line a run; a few lines a run).
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\n";
    // The limits are 8,388,608 bytes, which keeps all lines in one run, then 1 and 300 bytes,
    // which close runs early.
    for (const size_t runBytes : {size_t(8) << 20, size_t(1), size_t(300)}) {
        zpdfCLibDocument again(error, options);
        zpdfCLibPainter onto(error, &again);
        zpdfCLibFormPrintAsciiImage values(error, &onto, &memory);
        // Set before the print, because the lines are gathered into runs while the forms are
        // printed.
        values.SetRunBytes(runBytes);
        zFormsPrintJob twice(&forms);
        twice.PrintForms(error, &onto, 1, 1, 1, 1, "values", 0, 0, 1, 1, 1, &values, 1, nullptr, 0);
        again.Close(error);
        // Compared before WriteSortedLines, which leaves no lines behind.
        ASSERT_EQ(values.GetLines(), lines) << runBytes;
        zosOMStream out(error, 4096, zosStream::kBinary | zosStream::kOutput);
        values.WriteSortedLines(error, out);
        // Flushed before the target is read, so that no bytes are still waiting in the stream.
        out.Flush();
        ASSERT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
        const zosExpandableBuffer* written = out.GetTarget();
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written->GetData()), written->GetLength()), expected)
            << runBytes;
        EXPECT_TRUE(values.GetLines().empty()) << "the lines stay after they are written";
    }
}

}  // namespace
