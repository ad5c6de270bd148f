/*
 * Runs an import as the insert half of a replace. Apply obtains the format before the base class
 * starts, and ApplyInsert makes it current for the length of the run. ImportAt then delivers one
 * piece, while AdvanceToNextImport decides whether another follows and places the caret for it;
 * the two share the progress and new-paragraph flags. Style names taken before and after the run
 * give the list that undo and redo work from.
 */
#include "editing/CmdBaseImport.h"

#include "editing/Reports.h"
#include "editing/SelecterLineUpDown.h"

#include "attributes/StyleSheet.h"
#include "layout/LayPos.h"
#include "layout/LinePart.h"
#include "model/ChangeSession.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "model/VantriException.h"
#include "resources/ResourceModule.h"

#include <algorithm>

namespace Vantri {

constinit const CRuntimeClass CCmdBaseImport::s_runtimeClass =
    MakeRuntimeClass<CCmdBaseImport, CCmdReplaceText>("CCmdBaseImport", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_formatUnavailableString = 32;

bool NameLess(const CString& a, const CString& b) { return a.Compare(b) < 0; }

// Sorted with NameLess because FindAddedStyles searches with the same comparison. In another order
// the search could miss a name and report an old style as added.
std::vector<CString> StyleNames(const CStyleSheet& sheet) {
    std::vector<CString> names;
    for (const Kernel::CPtr<CStyle>& style : sheet)
        names.push_back(style->GetName());
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

bool IsDefaultName(const CStyleSheet& sheet, const CString& name) {
    return name == sheet.GetDefaultParaName() || name == sheet.GetDefaultGlyphName() || name == sheet.GetPlaceholderName();
}

} // namespace

CCmdBaseImport::~CCmdBaseImport() = default;

void CCmdBaseImport::ThrowFormatUnavailable() { throw CVantriException(LoadResourceString(c_formatUnavailableString)); }

void CCmdBaseImport::Apply(CSelection* selection) {
    m_prepared = NewImportFormat(selection);
    CCmdReplaceText::Apply(selection);
}

void CCmdBaseImport::ApplyInsert(CSelection* selection) {
    // The member is emptied before the import runs, so one prepared format serves one insert. A
    // second call without a new Apply throws.
    Kernel::CPtr<CImportFormat> format = std::move(m_prepared);
    m_prepared = nullptr;
    if (format == nullptr)
        ThrowFormatUnavailable();
    ApplyInsert(selection, format.get());
}

// Measured from the whole line's start, not the flow box's: a glyph at 340 in a box whose left is
// 300 and indent 20 gives 60.
int CCmdBaseImport::GetCaretXOf(CSelection* selection) {
    selection->Compose();
    const CLayPos caret = selection->GetLayCaret();
    const CLinePart* line = caret.GetLine();
    if (line == nullptr)
        return c_noCaretX;
    return line->GetGlyphPos(caret.GetLineIterator()).x - line->GetFlowBox().left + line->GetFlowBoxIndent();
}

void CCmdBaseImport::ApplyInsert(CSelection* selection, CImportFormat* format) {
    // The format is the command's only while it runs, whatever leaves.
    struct CCurrentFormat {
        Kernel::CPtr<CImportFormat>& current;
        ~CCurrentFormat() { current = nullptr; }
    } const scope{m_current};
    m_current = format;
    m_newParagraphFirst = false;
    // Taken once, before the first piece moves the caret, so that all later pieces aim at the same
    // column.
    m_caretX = GetCaretXOf(selection);
    CRoot* root = selection->GetRoot();
    const std::vector<CString> before = root != nullptr ? StyleNames(*root->GetStyleSheet()) : std::vector<CString>();
    try {
        CCmdReplaceText::ApplyInsert(selection);
    } catch (...) {
        // What came in before the failure stays, and so do its styles: undo must know them.
        FindAddedStyles(root, before);
        throw;
    }
    FindAddedStyles(root, before);
}

// Styles are compared by name alone, so a style that existed before under the same name is not
// listed. The change session opens only when something was added.
void CCmdBaseImport::FindAddedStyles(CRoot* root, const std::vector<CString>& before) {
    m_addedStyles.clear();
    if (root == nullptr)
        return;
    for (const Kernel::CPtr<CStyle>& style : *root->GetStyleSheet())
        if (!std::binary_search(before.begin(), before.end(), style->GetName(), NameLess))
            m_addedStyles.push_back(style);
    if (m_addedStyles.empty())
        return;
    CChangeSession session(root, Change::Styles);
    session.Complete();
}

void CCmdBaseImport::ImportAt(CGlyphSink* sink) {
    if (m_newParagraphFirst) {
        sink->Add(u'\n');
        m_newParagraphFirst = false;
    }
    // Progress is what the format added, not the paragraph end put in front of it.
    const CLogPos start = sink->GetLogPos();
    m_current->ImportAt(sink);
    m_pieceAdded = sink->GetLogPos() != start;
}

bool CCmdBaseImport::AdvanceToNextImport(CSelection* selection) {
    if (m_current == nullptr || !m_current->HasMore())
        return false;
    // A format that keeps promising pieces and delivers none would never let go.
    if (!Verify(m_pieceAdded, c_baseImportPieceWithoutProgress))
        return false;
    // Without a layout position there is no column to keep, so the next piece goes in where the
    // caret stands.
    if (m_caretX == c_noCaretX)
        return true;
    if (MoveLineDown(selection, m_caretX))
        return true;
    selection->SetCaret(selection->GetCaret().GetVantri()->gend(), false, nullptr);
    // The paragraph end is only noted here; the next ImportAt adds it ahead of its piece and
    // clears the flag.
    m_newParagraphFirst = true;
    return true;
}

bool CCmdBaseImport::MoveLineDown(CSelection* selection, int x) {
    const Kernel::CPtr<CSelecter> down(new CSelecterLineDown(x));
    return down->Apply(selection, false, 1);
}

void CCmdBaseImport::ChangeAddedStyles(CRoot* root, bool add) const {
    if (root == nullptr || m_addedStyles.empty())
        return;
    CStyleSheet* sheet = root->GetStyleSheet();
    CChangeSession session(root, Change::Styles);
    for (const Kernel::CPtr<CStyle>& style : m_addedStyles) {
        const CString& name = style->GetName();
        if (IsDefaultName(*sheet, name))
            continue;
        // Removal looks the name up first, since the style may have left the sheet in the
        // meantime.
        if (add) {
            sheet->Add(style.get());
        } else if (const auto found = sheet->Find(name); found != sheet->end() && *found != nullptr) {
            sheet->Remove(name);
        }
    }
    session.Complete();
}

// Text goes before its styles here, and ReapplyInsert adds the styles before the text, so the
// sheet holds them whenever the imported text is present.
void CCmdBaseImport::UnapplyInsert(CSelection* selection) {
    CCmdReplaceText::UnapplyInsert(selection);
    ChangeAddedStyles(selection->GetRoot(), false);
}

void CCmdBaseImport::ReapplyInsert(CSelection* selection) {
    ChangeAddedStyles(selection->GetRoot(), true);
    CCmdReplaceText::ReapplyInsert(selection);
}

} // namespace Vantri
