// The window grid's own collaborators: a page formatter that keeps the last
// line of the table for a totals row, and a visitor that draws each row.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/zifgServers.h"

class zPainterBase;
class zFormImage;
struct zImageRect;

class zifWinImgPageFormatter : public zifGrid::PageFormatter {
public:
    explicit zifWinImgPageFormatter(zifGrid::FormWindowWithHeadersAndAutoTotalsContentServer& content)
        : mContent(content)
    {
    }
    void PlaceRow(zifGrid::CompletionVisitor& visitor, zifGrid::FormattedRow& row, zifGrid::ImageDataServer& server,
                  zifGrid::ContentServer& content) override;

private:
    zifGrid::FormWindowWithHeadersAndAutoTotalsContentServer& mContent;
    uint32_t mLabelColumn = 0;
    uint8_t mOverflow = 0;
    uint8_t mHasLabelColumn = 0;
};

class zifWinImgDrawVisitor : public zifGrid::CompletionVisitor {
public:
    zifWinImgDrawVisitor(zPainterBase* painter, const zImageRect* table, zFormImage* image)
        : mPainter(painter), mTable(table), mImage(image)
    {
    }
    void VisitRow(zifGrid::FormattedRow& row) override;

private:
    zPainterBase* mPainter;
    const zImageRect* mTable;
    zFormImage* mImage;
    uint8_t mFirstRow = 1;
};
