// The printed grid: a grid table laid out over the form's band and then the
// bands of its continuation statement, page by page.
//
// The image data server stacks two regions, the table's band on the form
// (used once) over the statement's band (restarted for every statement page);
// the completion visitor gathers the placed rows by page and closes each page
// with its totals rows: on the form the totals of the rows still to come, on a
// statement page the totals of the rows on that page. zifgGetIndices answers
// which fields a print image shows and which grid tables it prints, in
// reading order. Every failure is thrown as the framework exception.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "Src/High/SS/Image/zifgPrintCollections.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/AT/Image/zifgServers.h"

class zFormImage;
class zPainterBase;
class zFormPrintImage;
class zctForm;
class zctFormSet;

namespace zifGrid {

class FormPrintImageDataServer : public FormImageDataServer {
public:
    // 10250 without a form or form-set template, 10273 for an image not of set 0,
    // 10274 when the form set has no statement form for the table.
    FormPrintImageDataServer(zFormPrintImage& image, uint16_t table);
    ~FormPrintImageDataServer();

    // Loads the statement's image, maps the columns and pushes the two regions.
    void BuildPrintRegions();

    const std::vector<uint16_t>& GetFormColumnFields() const { return mFormColumn; }
    const std::vector<uint16_t>& GetFormTotalFields() const { return mFormTotal; }
    const std::vector<uint16_t>& GetStatementColumnFields() const { return mStatementColumn; }
    const std::vector<uint16_t>& GetStatementTotalFields() const { return mStatementTotal; }
    zFormPrintImage& GetFormImage() const { return mPrintImage; }
    zFormPrintImage* GetStatementImage() const { return mStatementImage.get(); }
    zctForm* GetStatementTemplate() const { return mStatement; }
    uint16_t GetTable() const { return mTable; }

    // The band the columns' fields share, narrowed column by column (10274 under one line).
    static void MeasureOverflowBand(zctForm* formTemplate, const std::vector<uint16_t>& fields,
                                    std::vector<ColumnFormat>& formats, uint32_t& lines, uint16_t& top);

private:
    void MapColumns(const std::set<uint16_t>& printed, std::vector<uint8_t>& wraps);

    zFormPrintImage& mPrintImage;
    zctFormSet* mFormSet = nullptr;
    zctForm* mForm = nullptr;
    zctForm* mStatement = nullptr;
    std::vector<uint16_t> mFormColumn, mFormTotal, mStatementColumn, mStatementTotal;
    zImageFormRef mStatementRef;
    std::unique_ptr<zFormPrintImage> mStatementImage;
};

class FormPrintCompletionAction : public CompletionVisitor {
public:
    FormPrintCompletionAction(FormPrintImageDataServer& server, CoreCopyContentServer& content);
    void VisitRow(FormattedRow& row) override;
    void PageComplete() override;
    bool ShouldContinue() override { return true; }
    // Closes a page that no region end closed and hands the pages over.
    zifgPrintCollections::Entry FinishPages();

private:
    void AddFormTotalsRows();
    void AddStatementTotalsRows();
    void AddTotalRow(const zFormImage& image, uint16_t field, const Cell& cell);

    uint32_t mPage = 0;
    FormPrintImageDataServer& mServer;
    CoreCopyContentServer& mContent;
    std::unique_ptr<zifgPrintCollections::Page> mCurrent;
    zifgPrintCollections::Entry mEntry;
};

// Lays a grid table of a print image out to the end: the form's band, then
// as many statement pages as the rows need.
zifgPrintCollections::Entry LayOutPrintedTable(zFormPrintImage& image, uint16_t table, zPainterBase* painter);

}  // namespace zifGrid

// A grid table's place while the tables are put in reading order.
struct zifgPrintedFieldPosition {
    int16_t number = 0;
    int16_t left = 0;
    int16_t top = 0;
};

class zifgGetIndices {
public:
    explicit zifgGetIndices(const zFormImage& image) : mImage(image) {}
    // The fields whose image record is flagged printed; the image must print on one page (else 10274).
    void GetPrintedFieldIndices(std::set<uint16_t>& fields) const;
    // The grid tables by top, left and number, tops counted over the sub-pages walked before.
    void GetPrintedTableIndices(std::list<uint16_t>& tables) const;

private:
    const zFormImage& mImage;
};
