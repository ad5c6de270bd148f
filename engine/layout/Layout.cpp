#include "layout/Layout.h"

#include "attributes/GlyphAtts.h"
#include "composition/Compositor.h"
#include "model/Factory.h"
#include "model/LogGlyphState.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphEop.h"

#include <algorithm>

namespace Vantri {

namespace {
constexpr WCHAR c_softHyphen = 0x00AD;
} // namespace

constinit const CRuntimeClass CLayout::s_runtimeClass =
    MakeRuntimeClass<CLayout, ZKObject>("Vantri::CLayout", 10 | VERSIONABLE_SCHEMA, &CLayout::CreateObject);

CObject* CLayout::CreateObject() { return new CLayout(); }

CLayout::CLayout() = default;

CLayout::CLayout(const CLayout& other, bool)
    : ZKObject(),
      Kernel::CRefCount(),
      CClientData(),
      m_compositor(other.m_compositor != nullptr ? other.m_compositor->Clone() : nullptr),
      m_temporary(other.m_temporary),
      m_artisticHeight(other.m_artisticHeight),
      m_columnWrapping(other.m_columnWrapping),
      m_textAutoFit(other.m_textAutoFit),
      m_allowedOverset(other.m_allowedOverset) {
    std::copy(std::begin(other.m_settings), std::end(other.m_settings), m_settings);
    if (m_compositor != nullptr)
        m_compositor->SetLayout(this);
}

CLayout::~CLayout() { delete m_compositor; }

Kernel::CPtr<CLayout> CLayout::BaseClone(bool withColumns) const { return new CLayout(*this, withColumns); }

CRoot* CLayout::GetRoot() const { return m_owner != nullptr ? m_owner->GetRoot() : nullptr; }

CEventRouter* CLayout::GetEventRouter() const {
    const CRoot* root = GetRoot();
    return root != nullptr ? root->GetEventRouter() : nullptr;
}

bool CLayout::CanTextAutoFit() const { return m_columnWrapping == ColumnWrapping::Wrap || !m_artisticHeight; }

bool CLayout::GetProperties(IClassProperty*) const { return true; }

bool CLayout::SetProperties(IClassProperty*) { return true; }

// ---- composition ----------------------------------------------------------------------------------

bool CLayout::IsComposed(const CParagraph* paragraph) const {
    return m_compositor != nullptr && paragraph->GetIndex() < m_compositor->GetCurrentParagraph();
}

// Without client columns the layout has nothing left to draw.
bool CLayout::IsUpdated() const { return true; }

bool CLayout::IsBeingComposed() const { return m_compositor != nullptr && m_compositor->IsComposing(); }

void CLayout::Uncompose(CParagraph* paragraph, bool invalidate) {
    if (m_compositor != nullptr)
        m_compositor->Uncompose(paragraph, invalidate);
}

void CLayout::Uncompose(bool invalidate) {
    if (m_compositor != nullptr)
        m_compositor->Uncompose(invalidate);
}

void CLayout::OnUncompose() {
    if (CRoot* root = GetRoot())
        root->OnUncompose(this);
}

void CLayout::OwnerSetVantri(CVantri* vantri) {
    // What was composed belongs to the old owner: it goes while that owner is still set.
    Uncompose(true);
    m_owner = vantri;
    if (m_compositor == nullptr && vantri != nullptr && vantri->GetRoot() != nullptr)
        CompleteLoad();
}

void CLayout::CompleteLoad() {
    CFactory* factory = GetRoot()->GetFactory();
    CCompositor* compositor = factory->NewCompositor(this);
    delete std::exchange(m_compositor, compositor);
}

// ---- settings -------------------------------------------------------------------------------------

void CLayout::Set(LayoutBool::Type type, bool value) {
    if (type < 0 || type >= LayoutBool::c_capacity || m_settings[type] == value)
        return;
    Uncompose(true);
    m_settings[type] = value;
}

// ---- visibility of glyphs ---------------------------------------------------------------------------

bool CLayout::IsHiddenText(const CLogGlyphState* state) const {
    if (!state->GetAtts()->Get(GlyphBool::IsHidden) || IsShowHiddenText())
        return false;
    const CGlyph* glyph = state->GetGlyph();
    if (!glyph->IsParagraphEnd())
        return true;
    const auto* eop = DynamicDownCast<CGlyphEop>(glyph);
    if (eop == nullptr)
        return true;
    // The last real paragraph end stays: the text must end somewhere visible.
    const CParagraph* paragraph = eop->GetParagraph();
    return paragraph != nullptr && !paragraph->IsLastNonSentinal();
}

bool CLayout::IsHiddenHyphen(const CLogGlyphState* state) const {
    return state->GetGlyph()->GetUnicode() == c_softHyphen && !IsShowOptionalHyphens();
}

bool CLayout::IsSelectable(const CLogGlyphState* state) const {
    if (state->GetAtts()->Get(GlyphBool::IsLayoutOnly) || IsHiddenText(state))
        return false;
    return !IsHiddenHyphen(state);
}

// The field expander, which may hide paragraph ends of its own, arrives with composition.
bool CLayout::IsHiddenEop(const CParagraph* paragraph) const {
    if (paragraph->empty())
        return false;
    const CLogGlyphState& end = paragraph->GetState(paragraph->size() - 1);
    return IsHiddenText(&end) || IsHiddenHyphen(&end);
}

} // namespace Vantri
