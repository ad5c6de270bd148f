/*
 * Fits a layout's text to its columns by rewriting the formatting, either through three searching
 * scalers in turn or with the layout's own best-fit scale. Both ways leave the layout's automatic
 * fitting switched off, so the attributes alone carry the result.
 */
#include "editing/CmdAutoFit.h"

#include "editing/CmdAutoFitScaler.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdAutoFit::s_runtimeClass =
    MakeRuntimeClass<CCmdAutoFit, CCmdFormatAll>("CCmdAutoFit", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 3;

} // namespace

CString CCmdAutoFit::GetDescription(int) const { return LoadResourceString(c_description); }

void CCmdAutoFit::Apply(CLayoutUndo& record, const Vantris& vantris) {
    // Without a layout there are no columns to fit.
    CLayout* layout = record.layout.get();
    if (layout == nullptr)
        return;
    if (m_bestFit) {
        ApplyBestFit(layout, vantris);
        return;
    }
    // Switched off before measuring, so that the scalers see heights that come from the attributes
    // alone.
    layout->SetTextAutoFit(TextAutoFit::None, 1.0);
    const int target = layout->GetTotalClientHeight();
    // Each scaler starts from the text as the one before left it.
    CPointSizeScaler pointSizes;
    pointSizes.Run(layout, &vantris, target);
    CLeadingScaler leading;
    leading.Run(layout, &vantris, target);
    CParaSpaceScaler paraSpace;
    paraSpace.Run(layout, &vantris, target);
}

void CCmdAutoFit::ApplyBestFit(CLayout* layout, const Vantris& vantris) {
    layout->SetTextAutoFit(TextAutoFit::BestFit, 1.0);
    layout->Compose(true);
    // Read before the reset to 1.0 below; with the fitting left on, the text would be scaled
    // twice.
    const double scale = layout->GetTextScale();
    layout->SetTextAutoFit(TextAutoFit::None, 1.0);
    CPlainScaler plain(scale);
    for (const Kernel::CPtr<CVantri>& vantri : vantris) {
        vantri->Uncompose(true);
        plain.VisitVantri(vantri.get());
    }
}

} // namespace Vantri
