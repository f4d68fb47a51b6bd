// PrintForms: our own forms-print service. A payroll form set's FormML and
// its PrintListML go in, one PDF comes out.
//
// The service runs in the library's process over the framework's own form
// images and PDF writer: the FormML holds social security numbers, and a
// process of its own would need a channel or temporary files for them. It
// keeps its own template list and entity list over the forms folder, never
// the form engine's, so that nothing it does raises events in the host's
// document or changes the engine's current entity. Each job reads the FormML
// into a scratch entity that is deleted when the job ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PrintFormsFormMLBlocks;
class zccEntityList;

// The kinds of print job (the print component's print types).
enum PrintFormsPrintTypes : int32_t {
    kPrintFormsFiling = 0,
    kPrintFormsClient = 1,
    kPrintFormsPreparer = 2,
    kPrintFormsEmployee = 3,
    kPrintFormsActiveForm = 8,
};

class PrintFormsPDFPrintOption {
public:
    PrintFormsPDFPrintOption(PrintFormsPrintTypes printType, std::string forceWatermark, bool hasForceWatermark,
                             bool worksheets, bool includeChildForms, bool printOverflows, bool blankFilingOnlyFields,
                             bool alwaysPrintPage2, std::string printServiceText, bool hasPrintServiceText,
                             std::string watermarkText, bool hasWatermarkText, bool prePrint, float adjustX,
                             float adjustY);
    ~PrintFormsPDFPrintOption();

    PrintFormsPrintTypes mPrintType;
    std::string mForceWatermark;
    bool mHasForceWatermark;
    bool mWorksheets;
    bool mIncludeChildForms;
    bool mPrintOverflows;
    bool mBlankFilingOnlyFields;
    bool mAlwaysPrintPage2;
    std::string mPrintServiceText;
    bool mHasPrintServiceText;
    std::string mWatermarkText;
    bool mHasWatermarkText;
    // Only the pre-printed-stock pages, moved by the pair (points; x to the right, y up).
    bool mPrePrint;
    float mAdjustX;
    float mAdjustY;
};

class PrintFormsPDFPrintListOption {
public:
    PrintFormsPDFPrintListOption(std::vector<std::string> formSetIds, bool flag1, bool flag2, bool flag3, bool flag4,
                                 bool attachments);
    ~PrintFormsPDFPrintListOption();

    std::vector<std::string> mFormSetIds;
    bool mFlag1;
    bool mFlag2;
    bool mFlag3;
    bool mFlag4;
    bool mAttachments;
};

class PrintForms {
public:
    PrintForms();
    // Virtual so that a caller's tests can stand in a recording service.
    virtual ~PrintForms();
    PrintForms(const PrintForms&) = delete;
    PrintForms& operator=(const PrintForms&) = delete;

    // True only for the product code "ZMDT", a forms folder holding compiled
    // form-set templates and a fonts folder holding the PDF writer's fonts;
    // otherwise false with a log line naming what is missing. Framework paths.
    virtual bool Initialize(const char* productCode, const char* logFolder, const char* formsFolder, const char* fontsFolder);
    // With dump on, each job's FormML and PrintListML are written as new
    // files (mode 0600) into the folder, only when it is absolute, exists and
    // is no symbolic link.
    virtual void SetWRVDumpParams(const char* dumpFolder, bool dump);
    // Throws Velanor::Osk::Vmo::InvalidOperationException naming the step and
    // the ids, never a value; a failed job leaves no bytes.
    virtual void GeneratePDF(const std::string& formML, const std::string& printListML, const PrintFormsPDFPrintOption& option,
                     const PrintFormsPDFPrintListOption& listOption);
    // The bytes of the last successful job (null and 0 after a failure); the
    // service's, valid until the next job or the destruction.
    virtual const char* GetPDFStream(uint32_t& size) const;

    // The font files the fonts folder must hold.
    static const std::vector<std::string>& RequiredFontFiles();
    // True when the name is a compiled form-set template file ("*.1P?", "*.3P?", "*.6P?").
    static bool IsTemplateFileName(const std::string& name);

    // At most this many forms of a job in its scratch entity at once (0: as many as the
    // process's text tables leave room for); a larger job is read and painted in parts.
    void SetScratchFormLimit(uint32_t forms) noexcept { mScratchFormLimit = forms; }

private:
    uint32_t ScratchRoom() const;
    void Dump(const std::string& formML, const std::string& printListML);
    void Release();

    bool mReady = false;
    std::unique_ptr<zccEntityList> mEntities;
    std::string mCacheFolder;  // host path, the template list's own
    std::string mDumpFolder;   // host path
    bool mDump = false;
    uint32_t mJob = 0;
    uint32_t mScratchFormLimit = 0;
    std::unique_ptr<PrintFormsFormMLBlocks> mTreeBlocks;  // the parsed FormML's storage, kept from job to job
    std::string mPdf;
};
