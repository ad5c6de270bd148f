#include "editing/CmdDeleteText.h"

#include "editing/Reports.h"
#include "editing/SelecterChars.h"
#include "model/AnchorPos.h"
#include "model/ChangeSession.h"
#include "model/Selection.h"
#include "model/VDelete.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constinit const CRuntimeClass CCmdDeleteText::s_runtimeClass =
    MakeRuntimeClass<CCmdDeleteText, CCmdWithSelection>("CCmdDeleteText", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_deleteDescription = 5;
// A delete command made without a selecter.

} // namespace

CCmdDeleteText::CCmdDeleteText(unsigned count) : CCmdDeleteText(CSelecterCharRight::GetShared(), count) {}

CCmdDeleteText::CCmdDeleteText(CSelecter* selecter, unsigned count)
    : m_selecter(selecter), m_deletedText(std::make_unique<CUndoText>()), m_count(count) {}

CCmdDeleteText::CCmdDeleteText(const CCmdDeleteText& other)
    : CCmdWithSelection(other),
      m_selecter(other.m_selecter),
      m_deletedText(std::make_unique<CUndoText>()),
      m_count(other.m_count) {}

CCmdDeleteText::~CCmdDeleteText() = default;

CString CCmdDeleteText::GetDescription(int) const { return LoadResourceString(c_deleteDescription); }

void CCmdDeleteText::Apply(CSelection* selection) {
    // A fresh record each time: a redo must not find the glyphs of the previous run in it.
    m_deletedText = std::make_unique<CUndoText>();
    m_deletedRange.Set(selection);
    const bool column = selection->IsColumnSelection();
    const CAnchorPos begin(selection->gbegin(0));
    CChangeSession session(selection, Change::Delete);
    CVDelete deletion(m_deletedText.get(), true);
    unsigned n = m_count;
    if (!selection->empty() && n > 0) {
        --n;
        deletion.DeleteSelection(*selection);
    }
    if (n > 0 && Verify(m_selecter != nullptr, c_deleteTextNoSelecter)) {
        m_selecter->Apply(selection, true, n);
        deletion.DeleteSelection(*selection);
    }
    if (column)
        selection->SetCaret(begin, false, nullptr);
    else if (m_count > 0 && !selection->empty())
        // Only the text's last paragraph end was left, which is never deleted: a caret, not a
        // selection of it, remains.
        selection->SetCaret(selection->gbegin(), false, nullptr);
    session.Complete();
    SetOldSelection(selection);
}

void CCmdDeleteText::Unapply(CSelection* selection) {
    CChangeSession session(selection, Change::Text);
    CSelection restored;
    m_deletedText->Restore(&restored);
    m_deletedRange.Apply(selection);
    SetOldSelection(selection);
    session.Complete(&restored);
}

} // namespace Vantri
