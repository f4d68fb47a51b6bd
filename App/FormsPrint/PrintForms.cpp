#include "App/FormsPrint/PrintForms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "App/FormsPrint/FormsPrintReaders.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/High/SS/PDF/zflPDFPainter.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/ccScript/uccFormMLScriptReader.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "System/src/ComponentFrameworkException.h"

using Velanor::Osk::Vmo::InvalidOperationException;

PrintFormsPDFPrintOption::PrintFormsPDFPrintOption(PrintFormsPrintTypes printType, std::string forceWatermark,
                                                   bool hasForceWatermark, bool worksheets, bool includeChildForms,
                                                   bool printOverflows, bool blankFilingOnlyFields,
                                                   bool alwaysPrintPage2, std::string printServiceText,
                                                   bool hasPrintServiceText, std::string watermarkText,
                                                   bool hasWatermarkText, bool prePrint, float adjustX, float adjustY)
    : mPrintType(printType), mForceWatermark(std::move(forceWatermark)), mHasForceWatermark(hasForceWatermark),
      mWorksheets(worksheets), mIncludeChildForms(includeChildForms), mPrintOverflows(printOverflows),
      mBlankFilingOnlyFields(blankFilingOnlyFields), mAlwaysPrintPage2(alwaysPrintPage2),
      mPrintServiceText(std::move(printServiceText)), mHasPrintServiceText(hasPrintServiceText),
      mWatermarkText(std::move(watermarkText)), mHasWatermarkText(hasWatermarkText), mPrePrint(prePrint),
      mAdjustX(adjustX), mAdjustY(adjustY)
{
}

PrintFormsPDFPrintOption::~PrintFormsPDFPrintOption() = default;

PrintFormsPDFPrintListOption::PrintFormsPDFPrintListOption(std::vector<std::string> formSetIds, bool flag1,
                                                           bool flag2, bool flag3, bool flag4, bool attachments)
    : mFormSetIds(std::move(formSetIds)), mFlag1(flag1), mFlag2(flag2), mFlag3(flag3), mFlag4(flag4),
      mAttachments(attachments)
{
}

PrintFormsPDFPrintListOption::~PrintFormsPDFPrintListOption() = default;

namespace {

// The page kind of pre-printed stock.
constexpr uint16_t kPrePrintedPage = 3;

[[noreturn]] void Fail(const std::string& step, const std::string& formSet, const std::string& form, int line)
{
    std::string message = "PrintForms::GeneratePDF : " + step;
    if (!formSet.empty())
        message += " : form set " + formSet;
    if (!form.empty())
        message += " form " + form;
    throw InvalidOperationException(message, __FILE__, line);
}

bool IsDirectory(const std::string& host)
{
    struct stat info {};
    return !host.empty() && ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Host(const char* frameworkPath)
{
    std::string host = fvplatform::ToHostPath(frameworkPath ? frameworkPath : "");
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    return host;
}

bool HoldsTemplate(const std::string& host)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(host, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && PrintForms::IsTemplateFileName(it->path().filename().string()))
            return true;
    return false;
}

// The scratch entity of one job: its form sets go before the entity does.
class ScratchEntity {
public:
    explicit ScratchEntity(zccEntityList* list)
    {
        zpError error(0);
        mEntity = std::make_unique<zccEntity>(error, list, nullptr);
        if (error.IsError())
            Fail("making the scratch entity", "", "", __LINE__);
    }
    ~ScratchEntity()
    {
        while (mEntity->GetFormSetCount() != 0) {
            zccFormSetBase* formSet = mEntity->GetFormSetAt(uint16_t(mEntity->GetFormSetCount() - 1));
            mEntity->RemoveFormSet(formSet);
            delete formSet;
        }
    }
    zccEntity* Get() const { return mEntity.get(); }

private:
    std::unique_ptr<zccEntity> mEntity;
};

// By template id, else by the id the print component's lists map it to.
zccFormSet* FindFormSet(zccEntity* entity, const std::string& id)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
            auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i));
            zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
            if (formSetTemplate == nullptr)
                continue;
            zpString mapped;
            if (pass == 1)
                formSetTemplate->GetMappedID(mapped);
            if (pass == 0 ? id == formSetTemplate->GetIDText() : (!mapped.IsEmpty() && id == mapped.GetText()))
                return formSet;
        }
    }
    return nullptr;
}

// The first value form in list order by form id, and by form id and copy number: one walk of
// the form list for a whole job instead of one a listed form.
class FormIndex {
public:
    explicit FormIndex(zccFormSet* formSet)
    {
        const uint16_t count = formSet->GetFormCount();
        for (uint16_t i = 0; i < count; ++i) {
            zccFormBase* base = formSet->GetFormAt(i);
            zccValueForm* form = base != nullptr ? zccValueForm::DynamicCast(static_cast<zccForm*>(base)) : nullptr;
            if (form == nullptr)
                continue;
            const std::string id(base->GetFormID().GetChars(), 8);
            mFirst.emplace(Key{id, 0, false}, form);
            mFirst.emplace(Key{id, base->GetCopyNumber(), true}, form);
        }
    }
    zccValueForm* Find(const PrintFormsListedForm& listed) const
    {
        const std::string id(zctFormID(listed.mFormId.c_str()).GetChars(), 8);
        const auto found = mFirst.find(Key{id, listed.mCopy, listed.mCopy != 0});
        return found != mFirst.end() ? found->second : nullptr;
    }

private:
    using Key = std::tuple<std::string, uint32_t, bool>;
    std::map<Key, zccValueForm*> mFirst;
};

std::string FormLabel(const PrintFormsListedForm& listed)
{
    return listed.mCopy != 0 ? listed.mFormId + "[" + std::to_string(listed.mCopy) + "]" : listed.mFormId;
}

// A top-level form of the FormML by its id (as the form id holds it, blank-padded) and copy number.
using FormKey = std::pair<std::string, uint32_t>;

std::string PaddedId(const std::string& id)
{
    return std::string(zctFormID(id.c_str()).GetChars(), 8);
}

// The FormML split for reading a part at a time: every value form of the process registers its
// text table under a 16-bit number, so the scratch copy of a large employer cannot sit beside the
// employer itself, and the parsed tree of a large job would hold several times its text. A part
// names the forms it lists, each read from a small document of its own made of the text's bytes:
// its copies, and the forms without a copy number it names (such a form may list every copy in a
// table, and reading it would make them all).
class FormMLParts {
public:
    FormMLParts(const PrintFormsFormMLIndex& index, const std::string& text) : mIndex(index), mText(text)
    {
        for (uint32_t i = 0; i < uint32_t(index.mForms.size()); ++i) {
            const PrintFormsFormMLIndex::Form& form = index.mForms[i];
            if (form.mCopy == 0) {
                mAlways.push_back({i, PaddedId(form.mId)});
                mAlwaysForms += form.mForms;
            } else {
                mCopies.push_back({{PaddedId(form.mId), form.mCopy}, i});
            }
        }
        // By id and copy, the forms of one in text order.
        std::stable_sort(mCopies.begin(), mCopies.end(),
                         [](const CopyOf& a, const CopyOf& b) { return a.key < b.key; });
    }

    // The forms without a copy number, at most this many in a part.
    uint32_t GetSharedFormCount() const { return mAlwaysForms; }

    // The forms the copies of an entry bring along (0 for a form without a copy number).
    uint32_t FormsOf(const PrintFormsListedForm& entry) const
    {
        uint32_t count = 0;
        for (const CopyOf& copy : Copies(entry))
            count += mIndex.mForms[copy.form].mForms;
        return count;
    }

    // The shared forms and the copies of the entries, for one read.
    class Part {
    public:
        Part(const FormMLParts& whole, const std::vector<const PrintFormsListedForm*>& entries)
        {
            std::vector<uint32_t> placed;
            for (const Always& single : whole.mAlways)
                for (const PrintFormsListedForm* entry : entries)
                    if (entry->mCopy == 0 && PaddedId(entry->mFormId) == single.id) {
                        placed.push_back(single.form);
                        break;
                    }
            // A copy is read under its number in the part (1, 2, ... for each form id, in the order of
            // the numbers it has in the whole): a form set makes every lower copy it lacks first, so a
            // late copy under its own number would bring along a blank form for each copy before it.
            std::map<std::string, std::vector<uint32_t>> numbers;
            for (const PrintFormsListedForm* entry : entries)
                if (!whole.Copies(*entry).empty())
                    numbers[PaddedId(entry->mFormId)].push_back(entry->mCopy);
            for (auto& [id, copies] : numbers) {
                std::sort(copies.begin(), copies.end());
                copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
                for (size_t i = 0; i < copies.size(); ++i)
                    mLocal[{id, copies[i]}] = uint32_t(i + 1);
            }
            std::map<uint32_t, uint32_t> local;  // by the form in the index
            for (const PrintFormsListedForm* entry : entries)
                for (const CopyOf& copy : whole.Copies(*entry)) {
                    placed.push_back(copy.form);
                    local[copy.form] = mLocal.at({PaddedId(entry->mFormId), entry->mCopy});
                }
            // Grouped by form set in the order each first holds a placed form.
            std::vector<uint32_t> grouped;
            std::vector<uint32_t> formSets;
            for (const uint32_t form : placed) {
                const uint32_t formSet = whole.mIndex.mForms[form].mFormSet;
                if (std::find(formSets.begin(), formSets.end(), formSet) == formSets.end())
                    formSets.push_back(formSet);
            }
            for (const uint32_t formSet : formSets)
                for (const uint32_t form : placed)
                    if (whole.mIndex.mForms[form].mFormSet == formSet)
                        grouped.push_back(form);
            mTree = std::make_unique<PrintFormsFormML>(whole.mIndex.Excerpt(whole.mText, grouped));
            // The excerpt holds the grouped forms in order, each form set's under its own tags.
            size_t next = 0;
            using Tree = PrintFormsFormML;
            for (Tree::Node formSet = Tree::FirstChild(mTree->GetRoot()); formSet; formSet = Tree::NextSibling(formSet)) {
                if (!Tree::IsElement(formSet, "formset"))
                    continue;
                mRead.mFormSets.push_back({formSet, {}});
                for (Tree::Node form = Tree::FirstChild(formSet); form; form = Tree::NextSibling(form)) {
                    if (!Tree::IsElement(form, "form") || next >= grouped.size())
                        continue;
                    mRead.mFormSets.back().mForms.push_back(form);
                    const auto renumbered = local.find(grouped[next++]);
                    if (renumbered != local.end())
                        mRead.mCopies[form] = renumbered->second;
                }
            }
            if (next != grouped.size())
                Fail("reading the FormML : a part lost its forms", "", "", __LINE__);
        }
        const PrintFormsFormML& GetFormML() const { return *mTree; }
        const PrintFormsFormMLPart& Get() const { return mRead; }

        // The entry as the part's read knows it: its copy under the part's number. A copy the
        // FormML lacks keeps a number no copy of the part has, so that it is still not found.
        PrintFormsListedForm Local(const PrintFormsListedForm& entry) const
        {
            PrintFormsListedForm local = entry;
            if (entry.mCopy != 0) {
                const auto found = mLocal.find({PaddedId(entry.mFormId), entry.mCopy});
                local.mCopy = found != mLocal.end() ? found->second : std::numeric_limits<uint32_t>::max();
            }
            return local;
        }

    private:
        std::unique_ptr<PrintFormsFormML> mTree;
        PrintFormsFormMLPart mRead;
        std::map<FormKey, uint32_t> mLocal;  // (id, copy in the whole) -> copy in the part
    };

private:
    struct Always {
        uint32_t form;   // in the index
        std::string id;  // padded
    };
    // One sorted table for the whole job: a map of vectors would take two blocks a form.
    struct CopyOf {
        FormKey key;
        uint32_t form;  // in the index
    };
    std::span<const CopyOf> Copies(const PrintFormsListedForm& entry) const
    {
        if (entry.mCopy == 0)
            return {};
        const FormKey key{PaddedId(entry.mFormId), entry.mCopy};
        const auto [begin, end] = std::equal_range(mCopies.begin(), mCopies.end(), CopyOf{key, 0},
                                                   [](const CopyOf& a, const CopyOf& b) { return a.key < b.key; });
        return {begin, end};
    }

    const PrintFormsFormMLIndex& mIndex;
    const std::string& mText;
    std::vector<Always> mAlways;
    uint32_t mAlwaysForms = 0;
    std::vector<CopyOf> mCopies;
};

// An error's contexts may quote a value: a run of nine or more digits (an SSN, an EIN, a card
// number, with or without dashes) keeps only its last four.
std::string WithoutNumbers(std::string text)
{
    size_t at = 0;
    while (at < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        size_t end = at;
        size_t digits = 0;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            digits += std::isdigit(static_cast<unsigned char>(text[end++])) ? 1 : 0;
        if (digits >= 9) {
            size_t keep = 4;
            for (size_t i = end; i > at; --i)
                if (std::isdigit(static_cast<unsigned char>(text[i - 1])) && (keep == 0 || (--keep, false)))
                    text[i - 1] = 'X';
        }
        at = end;
    }
    return text;
}

// Reads the FormML (or a part of it) into the scratch entity; the reader's error, with its contexts in why.
zpError TryReadFormML(zccEntity* entity, const PrintFormsFormML& formML, const PrintFormsFormMLPart* part,
                      std::string& why)
{
    zpError error(0);
    PrintFormsReadFormMLInto(error, entity, formML, part);
    if (error.IsError()) {
        std::ostringstream where;
        error.Print(where, " ; ");
        why = "reading the FormML (code " + std::to_string(error.GetCode()) + ") " + WithoutNumbers(where.str());
    }
    return error;
}

// A FormML longer than this is read a part at a time, parts of at most so many forms.
constexpr size_t kWholeFormMLBytes = size_t(8) << 20;
constexpr uint32_t kPartForms = 1024;

// Every text table of the process taken: the one refusal a smaller part mends.
constexpr Error_t_t kNoTableNumber = 2;

void RunDriver(zpMoveableArrayList& forms, zflPDFPainter& painter, zPrintFormsOptions& options,
               const std::string& formSet, const std::string& form)
{
    zPrintOutcome outcome;
    zPrintForms run(outcome, &forms, &painter, nullptr, "Forms", 0, &options);
    if (outcome.GetStatus().IsError())
        Fail("painting the pages (code " + std::to_string(outcome.GetStatus().GetCode()) + ")", formSet, form,
             __LINE__);
}

} // namespace

PrintForms::PrintForms() = default;

PrintForms::~PrintForms() { Release(); }

void PrintForms::Release()
{
    mEntities.reset();
    mTreeBlocks.reset();
    if (!mCacheFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mCacheFolder, ignored);
        mCacheFolder.clear();
    }
    mReady = false;
}

const std::vector<std::string>& PrintForms::RequiredFontFiles()
{
    static const std::vector<std::string> files = {
        "NimbusSans-Regular.t1",       "NimbusSans-Regular.afm",      "NimbusSans-Bold.afm",
        "NimbusSans-Italic.afm",       "NimbusSans-BoldItalic.afm",   "NimbusMonoPS-Regular.afm",
        "NimbusMonoPS-Bold.afm",       "NimbusSansNarrow-Regular.afm", "NimbusSansNarrow-Bold.afm",
        "LiberationSans-Regular.ttf",  "LiberationSans-Bold.ttf",     "LiberationMono-Regular.ttf",
    };
    return files;
}

bool PrintForms::IsTemplateFileName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4)
        return false;
    const char a = name[dot + 1], b = name[dot + 2], c = name[dot + 3];
    return (a == '1' || a == '3' || a == '6') && (b == 'P' || b == 'p') && c != '_';
}

bool PrintForms::Initialize(const char* productCode, const char* logFolder, const char* formsFolder,
                            const char* fontsFolder)
{
    Release();
    if (logFolder != nullptr && *logFolder != '\0')
        fvlog::SetLogFolder(logFolder);
    if (productCode == nullptr || std::string(productCode) != "ZMDT") {
        LogErrorMessage("%s", "WRV_Error : PrintForms::Initialize : unknown product code");
        return false;
    }
    const std::string forms = Host(formsFolder);
    if (!IsDirectory(forms) || !HoldsTemplate(forms)) {
        LogErrorMessage("%s", "WRV_Error : PrintForms::Initialize : forms folder missing or without templates");
        return false;
    }
    const std::string fonts = Host(fontsFolder);
    if (!IsDirectory(fonts)) {
        LogErrorMessage("%s", "WRV_Error : PrintForms::Initialize : fonts folder missing");
        return false;
    }
    for (const std::string& name : PrintForms::RequiredFontFiles()) {
        struct stat info {};
        if (::stat((fonts + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            const std::string line = "WRV_Error : PrintForms::Initialize : font missing : " + name;
            LogErrorMessage("%s", line.c_str());
            return false;
        }
    }

    // The template list keeps its cache files in a private folder of its own.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/formovar-print-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        LogErrorMessage("WRV_Error : PrintForms::Initialize : no cache folder : errno %d", errno);
        return false;
    }
    mCacheFolder = pattern;

    zccEntityList::EnsureValueStringBuffer();
    zccRegisterPersistentClasses();
    zccForm::InstallAttachmentHooks();
    zccValueFormSet::InstallAsFormSetClass();
    zpError error(0);
    std::vector<zosPath> directories;
    directories.emplace_back(error, formsFolder);
    zosPath cache(error, fvplatform::ToFrameworkPath(mCacheFolder).c_str());
    zpString selection;
    selection.Assign("1,3,6p?");
    if (error.IsOK())
        mEntities = std::make_unique<zccEntityList>(error, selection, directories, 0, cache, nullptr, 0);
    if (error.IsError() || mEntities == nullptr || mEntities->GetFormSetTemplateList() == nullptr) {
        LogErrorMessage("WRV_Error : PrintForms::Initialize : template list failed : code %d",
                        int(error.GetCode()));
        Release();
        return false;
    }
    mReady = true;
    return true;
}

void PrintForms::SetWRVDumpParams(const char* dumpFolder, bool dump)
{
    mDump = false;
    mDumpFolder.clear();
    if (!dump || dumpFolder == nullptr || *dumpFolder == '\0')
        return;
    const std::string host = Host(dumpFolder);
    struct stat info {};
    if (host.empty() || host[0] != '/' || ::lstat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        LogErrorMessage("%s", "WRV_Error : PrintForms::SetWRVDumpParams : dump folder refused");
        return;
    }
    mDumpFolder = host;
    mDump = true;
}

void PrintForms::Dump(const std::string& formML, const std::string& printListML)
{
    if (!mDump)
        return;
    struct stat info {};
    if (::lstat(mDumpFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    ++mJob;
    const std::string stem = mDumpFolder + "/WRVDump_" + std::to_string(::getpid()) + "_" + std::to_string(mJob) +
                             "_" + std::to_string(std::time(nullptr));
    const std::pair<const char*, const std::string*> files[] = {{"_FormML.xml", &formML},
                                                                 {"_PrintListML.xml", &printListML}};
    for (const auto& [suffix, text] : files) {
        const std::string path = stem + suffix;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            LogErrorMessage("WRV_Error : PrintForms::Dump : file not created : errno %d", errno);
            continue;
        }
        const char* at = text->data();
        size_t left = text->size();
        while (left > 0) {
            const ssize_t n = ::write(fd, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
            left -= size_t(n);
        }
        ::close(fd);
    }
}

void PrintForms::GeneratePDF(const std::string& formML, const std::string& printListML,
                             const PrintFormsPDFPrintOption& option, const PrintFormsPDFPrintListOption&)
{
    mPdf.clear();
    mPdf.shrink_to_fit();
    if (!mReady)
        Fail("called before Initialize", "", "", __LINE__);
    Dump(formML, printListML);

    // 1. the print list
    std::vector<PrintFormsListedFormSet> list;
    try {
        list = PrintFormsReadPrintListML(printListML);
    } catch (const InvalidOperationException& e) {
        Fail("reading the PrintListML : " + e.GetMessage(), "", "", __LINE__);
    }

    // 2. the FormML, into a scratch entity of our own entity list: whole when it is small and its
    // copy fits beside the process's other forms, else a part at a time, each part parsed from
    // its own bytes of the text (a large job's tree would hold several times the text).
    const bool large = formML.size() > kWholeFormMLBytes;
    PrintFormsFormMLIndex index;
    std::unique_ptr<PrintFormsFormML> document;
    try {
        if (mTreeBlocks == nullptr)
            mTreeBlocks = std::make_unique<PrintFormsFormMLBlocks>();
        document = std::make_unique<PrintFormsFormML>(formML, index, !large, mTreeBlocks.get());
        if (large && !index.mUsable)
            document = std::make_unique<PrintFormsFormML>(formML);
    } catch (const InvalidOperationException& e) {
        Fail("reading the FormML : " + e.GetMessage(), "", "", __LINE__);
    }
    const uint32_t room = ScratchRoom();
    std::unique_ptr<ScratchEntity> whole;
    std::unique_ptr<FormMLParts> parts;
    if ((!large || !index.mUsable) && document->GetFormCount() <= room) {
        whole = std::make_unique<ScratchEntity>(mEntities.get());
        std::string why;
        const zpError read = TryReadFormML(whole->Get(), *document, nullptr, why);
        if (read.GetCode() == kNoTableNumber && mScratchFormLimit == 0)
            whole.reset();
        else if (read.IsError())
            Fail(why, "", "", __LINE__);
        // The forms hold all the parsed FormML held: it goes before the pages are laid out.
        if (whole != nullptr)
            document.reset();
    }
    if (whole == nullptr) {
        // The read whole would refuse it: so is it without room for that read.
        if (index.mIdRefused)
            Fail("reading the FormML (code " + std::to_string(zuccFormMLScriptReader::kBadFormID) +
                     ") : a form's id or copy holds \"[\", \"]\" or \":\"",
                 "", "", __LINE__);
        // Positions are known only in a text libxml2 reads as it is (UTF-8, as FormML is written).
        if (index.mCopyRefused)
            Fail("reading the FormML (code 2) : no room for the forms to print, and a FormML with a copy number "
                 "that is not 1 to 5 digits up to 65535 is read only whole",
                 "", "", __LINE__);
        if (!index.mUsable)
            Fail("reading the FormML (code 2) : no room for the forms to print, and a FormML not in UTF-8 is "
                 "read only whole",
                 "", "", __LINE__);
        document.reset();
        parts = std::make_unique<FormMLParts>(index, formML);
        if (parts->GetSharedFormCount() >= room)
            Fail("reading the FormML (code 2) : no room for the forms to print, the process keeps " +
                     std::to_string(zccValueStringTable::GetBufferCount()) + " of its " +
                     std::to_string(zccValueStringTable::kDirectoryMax) + " text tables, one a form",
                 "", "", __LINE__);
    }

    // 3. every listed form through its print image into one PDF in memory
    zpdfCLibDocumentOptions documentOptions;
    const std::string watermark = option.mHasWatermarkText  ? option.mWatermarkText
                                  : option.mHasForceWatermark ? option.mForceWatermark
                                                              : std::string();
    if (!watermark.empty()) {
        zpdfDoNotFileRecord record;
        zpString text;
        text.Assign(watermark.c_str());
        record.SetText(text);
        documentOptions.SetDoNotFile(record);
    }
    zpError error(0);
    zpdfCLibDocument pdf(error, documentOptions);
    if (error.IsError())
        Fail("opening the PDF document (code " + std::to_string(error.GetCode()) + ")", "", "", __LINE__);
    zflPDFPainter painter(error, &pdf);
    if (error.IsError())
        Fail("opening the PDF painter (code " + std::to_string(error.GetCode()) + ")", "", "", __LINE__);

    for (const PrintFormsListedFormSet& listed : list) {
        // The listed forms of one scratch entity: looked up, and painted in list order.
        bool first = true;
        auto layOut = [&](zccEntity* entity, const std::vector<const PrintFormsListedForm*>& entries,
                          const FormMLParts::Part* part) {
            zccFormSet* formSet = FindFormSet(entity, listed.mId);
            if (formSet == nullptr)
                Fail("laying out : no such form set", listed.mId, "", __LINE__);
            if (first) {
                zpString title;
                if (formSet->GetFormSetTemplate()->GetString3(title).IsError() || title.IsEmpty())
                    title.Assign(listed.mId.c_str());
                if (pdf.AddOutlineEntries(error, title.GetText()).IsError())
                    Fail("adding the outline entry", listed.mId, "", __LINE__);
                first = false;
            }
            zpMoveableArrayList forms(uint32_t(entries.size() + 4), 16);
            std::vector<zccValueForm*> found;
            const FormIndex index(formSet);
            for (const PrintFormsListedForm* entry : entries) {
                zccValueForm* form = part != nullptr ? index.Find(part->Local(*entry)) : index.Find(*entry);
                if (form == nullptr)
                    Fail("laying out : no such form", listed.mId, FormLabel(*entry), __LINE__);
                found.push_back(form);
            }
            if (!option.mPrePrint) {
                for (zccValueForm* form : found)
                    forms.Add(form);
                zPrintFormsOptions printOptions;
                printOptions.SetBlankFilingOnlyFields(option.mBlankFilingOnlyFields ? 1 : 0);
                printOptions.SetForceWatermark(option.mHasForceWatermark ? 1 : 0);
                RunDriver(forms, painter, printOptions, listed.mId, "");
            } else {
                // Pre-printed stock: only its pages, fields only, moved by the pair in points. The
                // adjustment moves the page's origin, so the content goes the other way.
                const zPrintAdjustment moved{int16_t(-std::lround(option.mAdjustX)), int16_t(std::lround(option.mAdjustY)), 0};
                for (size_t i = 0; i < found.size(); ++i) {
                    uint16_t count = 0;
                    zpError pageError(0);
                    if (ipGetPrintedPageCount(pageError, count, found[i]).IsError())
                        Fail("counting the pages", listed.mId, FormLabel(*entries[i]), __LINE__);
                    for (uint16_t page = 1; page <= count; ++page) {
                        uint16_t kind = 0;
                        if (ipGetPrintedPageValue(pageError, kind, found[i], page).IsError())
                            Fail("reading the page kind", listed.mId, FormLabel(*entries[i]), __LINE__);
                        if (kind != kPrePrintedPage)
                            continue;
                        zpMoveableArrayList one(4, 4);
                        one.Add(found[i]);
                        // Where a plain run places the page, measured on a painter without a document: the
                        // aligned run starts from there, so the pair moves the values from their plain places.
                        int16_t plainX = 0, plainY = 0, printableX = 0, printableY = 0;
                        {
                            zpError measured(0);
                            zflPDFPainter measure(measured, nullptr);
                            zPrintFormsOptions plainOptions;
                            plainOptions.SelectPage(page, 0);
                            RunDriver(one, measure, plainOptions, listed.mId, FormLabel(*entries[i]));
                            measure.GetOrigin(plainX, plainY);
                            measure.GetPrintableOffset(measured, printableX, printableY);
                        }
                        const zPrintAdjustment aligned{int16_t(plainX - printableX + moved.offsetX),
                                                       int16_t(plainY - printableY + moved.offsetY), 0};
                        zPrintFormsOptions printOptions;
                        printOptions.SelectPage(page, 1);
                        printOptions.SetAlignmentOffsets(aligned, 1);
                        printOptions.SetBlankFilingOnlyFields(option.mBlankFilingOnlyFields ? 1 : 0);
                        RunDriver(one, painter, printOptions, listed.mId, FormLabel(*entries[i]));
                    }
                }
            }
        };
        if (parts == nullptr) {
            std::vector<const PrintFormsListedForm*> entries;
            for (const PrintFormsListedForm& entry : listed.mForms)
                entries.push_back(&entry);
            layOut(whole->Get(), entries, nullptr);
        } else {
            // Parts of whole top-level entries (nested ones follow their parent), each as large as the
            // room allows; the forms a read makes besides the listed ones are not known ahead, so a part
            // the tables cannot take is read again as its first half.
            // A large job's parts stay small however much room there is: each holds its forms twice,
            // parsed and read.
            const uint32_t partRoom = large && parts->GetSharedFormCount() < kPartForms ? std::min(room, kPartForms) : room;
            uint32_t budget = partRoom - parts->GetSharedFormCount();
            size_t at = 0;
            while (at < listed.mForms.size()) {
                std::vector<const PrintFormsListedForm*> entries;
                uint32_t used = 0;
                uint32_t tops = 0;
                size_t next = at;
                while (next < listed.mForms.size()) {
                    const PrintFormsListedForm& entry = listed.mForms[next];
                    const bool top = entry.mDepth <= listed.mForms[at].mDepth;
                    const uint32_t more = top ? parts->FormsOf(entry) : 0;
                    if (top && !entries.empty() && used + more > budget)
                        break;
                    used += more;
                    tops += top ? 1 : 0;
                    entries.push_back(&entry);
                    ++next;
                }
                std::unique_ptr<FormMLParts::Part> excerpt;
                try {
                    excerpt = std::make_unique<FormMLParts::Part>(*parts, entries);
                } catch (const InvalidOperationException& e) {
                    Fail("reading the FormML : " + e.GetMessage(), "", "", __LINE__);
                }
                const FormMLParts::Part& part = *excerpt;
                ScratchEntity scratch(mEntities.get());
                std::string why;
                const zpError read = TryReadFormML(scratch.Get(), part.GetFormML(), &part.Get(), why);
                if (read.GetCode() == kNoTableNumber && tops > 1 && mScratchFormLimit == 0) {
                    budget = used / 2;
                    continue;
                }
                if (read.IsError())
                    why += " ; a part of " + std::to_string(entries.size()) + " listed forms, " +
                           std::to_string(used + parts->GetSharedFormCount()) + " forms to make, room for " +
                           std::to_string(room);
                if (read.IsError())
                    Fail(why, "", "", __LINE__);
                layOut(scratch.Get(), entries, &part);
                at = next;
            }
        }
        pdf.EndOutlineLevel();
    }
    if (pdf.GetPageCount() == 0)
        Fail("laying out : no page to print", "", "", __LINE__);
    // The pages are written: the forms, the parsed FormML, its index and the list go before the PDF is
    // finished.
    whole.reset();
    parts.reset();
    document.reset();
    index = PrintFormsFormMLIndex();
    list = std::vector<PrintFormsListedFormSet>();
    _heapmin();
    if (pdf.Close(error).IsError() || pdf.HasWriterFailed())
        Fail("finishing the PDF (code " + std::to_string(error.GetCode()) + ")", "", "", __LINE__);
    // 4. only the bytes stay, taken over from the writer.
    mPdf = pdf.TakeBuffer();
    if (mPdf.empty())
        Fail("finishing the PDF : no bytes", "", "", __LINE__);
}

uint32_t PrintForms::ScratchRoom() const
{
    // A few tables stay free for what the job itself registers besides its forms.
    constexpr uint32_t kSpare = 16;
    const uint32_t taken = zccValueStringTable::GetBufferCount() + kSpare;
    const uint32_t free = taken < zccValueStringTable::kDirectoryMax ? zccValueStringTable::kDirectoryMax - taken : 0;
    return mScratchFormLimit != 0 && mScratchFormLimit < free ? mScratchFormLimit : free;
}

const char* PrintForms::GetPDFStream(uint32_t& size) const
{
    size = uint32_t(mPdf.size());
    return mPdf.empty() ? nullptr : mPdf.data();
}
