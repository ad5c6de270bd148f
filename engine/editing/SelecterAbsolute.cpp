/*
 * Carries out the moves whose target is fixed by the text. The public Apply forwards to the
 * protected two-argument Apply that each mover overrides. The start and end movers take the text
 * object's begin or end, pass it through Selectable and set the caret there, while the select-all
 * mover leaves the choice of range to the selection.
 */
#include "editing/SelecterAbsolute.h"

#include "layout/Layout.h"
#include "model/Selection.h"
#include "model/Vantri.h"

namespace Vantri {

constinit const CRuntimeClass CSelecterAbsolute::s_runtimeClass =
    MakeRuntimeClass<CSelecterAbsolute, CSelecter>("Vantri::CSelecterAbsolute", NO_SCHEMA, nullptr);
constinit const CRuntimeClass CSelecterVantriStart::s_runtimeClass =
    MakeRuntimeClass<CSelecterVantriStart, CSelecterAbsolute>("Vantri::CSelecterVantriStart");
constinit const CRuntimeClass CSelecterVantriEnd::s_runtimeClass =
    MakeRuntimeClass<CSelecterVantriEnd, CSelecterAbsolute>("Vantri::CSelecterVantriEnd");
constinit const CRuntimeClass CSelecterVantriAll::s_runtimeClass =
    MakeRuntimeClass<CSelecterVantriAll, CSelecterAbsolute>("Vantri::CSelecterVantriAll");

namespace {

// The position in the selection's layout, moved onto a selectable glyph.
CLogPos Selectable(const CLogPos& position, const CSelection* selection) {
    CSelectPos at(position, selection->GetLayout());
    at.SkipUnselectable();
    return at.GetLogPos();
}

void ComposeClient(const CSelection* selection) {
    // Without a layout nothing is composed and the callers carry on.
    if (CLayout* layout = selection->GetLayout())
        layout->ComposeClient(true);
}

} // namespace

bool CSelecterAbsolute::Apply(CSelection* selection, bool extend, unsigned) {
    // Two arguments pick the protected virtual overload, so this does not call itself.
    Apply(selection, extend);
    return true;
}

void CSelecterVantriStart::Apply(CSelection* selection, bool extend) {
    // Without a text object the caret stays put, though the public Apply still answers true.
    if (const CVantri* vantri = selection->GetVantri())
        selection->SetCaret(Selectable(vantri->gbegin(), selection), extend, nullptr);
}

void CSelecterVantriEnd::Apply(CSelection* selection, bool extend) {
    const CVantri* vantri = selection->GetVantri();
    if (vantri == nullptr)
        return;
    ComposeClient(selection);
    selection->SetCaret(Selectable(vantri->gend(), selection), extend, nullptr);
}

// The extend flag has no effect here.
void CSelecterVantriAll::Apply(CSelection* selection, bool) {
    ComposeClient(selection);
    selection->SelectAll();
}

} // namespace Vantri
