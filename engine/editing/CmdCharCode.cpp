/*
 * Converts characters to code text or code text back to characters, as a replace whose new text is
 * computed from the deleted text. Apply picks the direction while the text is still there, keeps
 * it in m_multi, and then deletes and inserts. ImportAt reads the deleted-text record through the
 * matching filter, so it depends on the deletion having run. An empty selection first gets a range
 * from the glyphs before the caret.
 */
#include "editing/CmdCharCode.h"

#include "editing/CharCodeFilter.h"
#include "model/Paragraph.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphChar.h"
#include "resources/ResourceModule.h"

#include <array>
#include <memory>

namespace Vantri {

constinit const CRuntimeClass CCmdCharCode::s_runtimeClass =
    MakeRuntimeClass<CCmdCharCode, CCmdReplaceText>("CCmdCharCode", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_description = 60;
// The longest code text: a prefix letter, a plus sign and four digits. A selection converts back
// only in this form.
constexpr int c_codeLength = 6;

} // namespace

CCmdCharCode::CCmdCharCode(bool glyphCodes) : m_glyphCodes(glyphCodes) { SetIsSelectNewText(true); }

CString CCmdCharCode::GetDescription(int) const { return LoadResourceString(c_description); }

// A seventh glyph or one that is not a character makes this false before any parsing. ParseCode
// gets null for its first two arguments, as only the verdict is wanted here.
bool CCmdCharCode::IsUnicode(CLogPos from, const CLogPos& to) const {
    std::array<WCHAR, c_codeLength> text;
    int n = 0;
    for (; from.HasPosition() && from < to; ++from) {
        const CGlyphChar* character = from.GetGlyph()->AsChar();
        if (character == nullptr || n == c_codeLength)
            return false;
        text[std::size_t(n++)] = character->GetChar();
    }
    return CharCodeFilter::ParseCode(nullptr, nullptr, text.data(), n, m_glyphCodes, false);
}

// Characters must come in back-to-back blocks of six, so "U+0041U+0042" is checked as two codes.
// Other glyphs may stand between blocks but not inside one, and a selection without any block
// gives false.
bool CCmdCharCode::IsMultiUnicode(const CSelection* selection) const {
    if (selection->IsMultiRange())
        return false;
    // The deletion leaves out the trailing blanks of a word selection.
    const CLogPos end = selection->gend_smart();
    bool found = false;
    for (CLogPos p = selection->gbegin(); p.HasPosition() && p < end;) {
        if (p.GetGlyph()->AsChar() == nullptr) {
            ++p;
            continue;
        }
        if (distance(p, end) < c_codeLength)
            return false;
        const CLogPos next = p + c_codeLength;
        if (!IsUnicode(p, next))
            return false;
        found = true;
        p = next;
    }
    return found;
}

void CCmdCharCode::Apply(CSelection* selection) {
    m_wasEmpty = selection->empty();
    if (m_wasEmpty) {
        ApplyToEmpty(selection);
        return;
    }
    m_multi = IsMultiUnicode(selection);
    ApplyDelete(selection);
    ApplyInsert(selection);
}

void CCmdCharCode::ApplyToEmpty(CSelection* selection) {
    const CLogPos caret = selection->GetCaret();
    CLogPos begin = caret;
    // The glyph before the caret is always taken, further ones while the text from them on is
    // still a code text.
    while (!begin.IsParagraphStart()) {
        const CLogPos before(begin.GetParagraph(), begin.GetIGlyph() - 1);
        if (begin != caret && !IsUnicode(before, caret))
            break;
        begin = before;
    }
    m_multi = IsUnicode(begin, caret);
    CSelection local(begin, caret);
    ApplyDelete(&local);
    ApplyInsert(&local);
}

void CCmdCharCode::ImportAt(CGlyphSink* sink) {
    const CUndoText* deleted = GetDeletedText();
    if (deleted == nullptr)
        return;
    std::unique_ptr<CharCodeFilter::CBaseFilter> filter;
    if (m_multi)
        filter = std::make_unique<CharCodeFilter::CFromUnicodeFilter>(m_glyphCodes);
    else
        filter = std::make_unique<CharCodeFilter::CToUnicodeFilter>();
    filter->SetSink(sink);
    deleted->ImportAt(filter.get());
    // Called after the last glyph so that the filter can pass on what it still holds.
    filter->Flush();
}

void CCmdCharCode::Unapply(CSelection* selection) {
    CCmdReplaceText::Unapply(selection);
    // The command began with a bare caret, so undo must not leave a range selected.
    if (m_wasEmpty)
        selection->SetCaret(selection->GetCaret(), false, nullptr);
}

} // namespace Vantri
