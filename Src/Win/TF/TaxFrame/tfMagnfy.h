// zfmCmdMagnifyForm: the zoom commands of a tax-form view.
//
// Fit makes the whole page fit the view; a percentage makes the form fill
// that share of the view's width. Each command's item is marked while the
// view shows exactly that magnification.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class ztfTaxFormView;

inline constexpr UINT kfmFitPageCommand = 12200;
// 12201 to 12208: 60 to 200 percent in steps of 20.
inline constexpr UINT kfmFirstZoomCommand = 12201;
inline constexpr UINT kfmLastZoomCommand = 12208;

class zfmCmdMagnifyForm : public zafCommandTarget {
public:
    zfmCmdMagnifyForm(ztfTaxFormView* view, const char* name);
    ~zfmCmdMagnifyForm() override;

    virtual void SetZoom(uint16_t percent);
    virtual bool IsZoom(uint16_t percent);

    ztfTaxFormView* GetView() const noexcept { return mView; }
    // The percentage of a zoom command.
    static uint16_t PercentOf(UINT command) { return static_cast<uint16_t>(60 + 20 * (command - kfmFirstZoomCommand)); }

    void OnFitPage();
    void OnUpdateFitPage(CCmdUI* item);
    void OnZoom(UINT command);
    void OnUpdateZoom(CCmdUI* item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    ztfTaxFormView* mView;
};
