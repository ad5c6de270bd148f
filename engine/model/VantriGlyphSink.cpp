#include "model/VantriGlyphSink.h"

#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphFactory.h"

namespace Vantri {

namespace {

// The sentinel takes no text: a sink there stands before the last client paragraph end.
CLogPos ClientPosition(CParagraph* paragraph, CLogPos::iterator position) {
    if (paragraph->IsVantriEnd() && paragraph->GetIndex() > 0) {
        CParagraph* last = paragraph->GetPrevParagraph();
        return CLogPos(last, last->size() - 1);
    }
    return CLogPos(paragraph, int(position - paragraph->begin()));
}

} // namespace

CVantriGlyphSink::CVantriGlyphSink(CParagraph* paragraph, CLogPos::iterator position, bool uncompose) {
    const CLogPos at = ClientPosition(paragraph, position);
    m_paragraph = at.GetParagraph();
    m_index = at.GetIGlyph();
    const CLogPos::iterator it = m_paragraph->At(m_index);
    if (it != m_paragraph->end())
        SetGlyphAtts(it->GetAtts());
    m_paragraph->SetNeedsSpellCheckBefore(m_paragraph->At(m_index));
    m_paragraph->SetNeedsSpellCheckAt(m_paragraph->At(m_index));
    if (uncompose)
        m_paragraph->Uncompose(true);
}

CLogPos CVantriGlyphSink::GetLogPos() const {
    // Asked twice per typed character: the index is the position, short of the paragraph's end,
    // which is the next paragraph's start.
    if (m_index < int(m_paragraph->size()))
        return CLogPos(m_paragraph, m_index);
    return CLogPos(m_paragraph->GetNextParagraph(), 0);
}

void CVantriGlyphSink::SetGlyphAtts(const CGlyphAtts* atts) {
    if (atts == nullptr)
        return;
    // The set given last, bound to the same style, is the current set still: only this binds it.
    const CString& style = m_paragraph->GetStyleName();
    if (atts == m_given.get() && style == m_givenStyle)
        return;
    m_given = atts;
    m_givenStyle = style;
    // The answer is the shared instance already.
    StoreGlyphAtts(atts->GetWithParaStyle(style, false));
}

void CVantriGlyphSink::SetWantFollowingAtts(bool want) {
    CGlyphSink::SetWantFollowingAtts(want);
    if (!want || !GetGlyphAtts() || GetGlyphAtts()->FollowsItself())
        return;
    // The current set is bound to the paragraph's style already: one that follows itself stays.
    const Kernel::CValuePtr<CGlyphAtts> following = GetGlyphAtts()->GetFollowingAtts();
    if (following != GetGlyphAtts())
        SetGlyphAtts(following.get());
}

void CVantriGlyphSink::BaseAddRun(CGlyph* const* glyphs, int count) {
    m_paragraph->InsertRun(m_paragraph->At(m_index), glyphs, count, GetGlyphAtts().get());
    m_index += count;
}

void CVantriGlyphSink::BaseAddText(const WCHAR* characters, int count) {
    m_paragraph->InsertText(m_paragraph->At(m_index), characters, count, GetGlyphAtts().get());
    m_index += count;
}

void CVantriGlyphSink::BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) {
    Kernel::CPtr<CGlyph> replacement;
    if (glyph->IsVantriEnd()) {
        // Only the sentinel holds an end of text.
        Verify(false, c_vantriGlyphSinkEndOfText);
        replacement = CGlyphFactory::GetInstance()->NewEop(nullptr);
        glyph = replacement.get();
    }
    m_paragraph->Insert(m_paragraph->At(m_index), glyph, atts);
    ++m_index;
    if (!glyph->IsParagraphEnd())
        return;
    CParagraph* old = m_paragraph;
    CParagraph* next = old->Split(old->At(m_index), WantFollowingAtts(), 20);
    if (next == nullptr)
        return;
    m_paragraph = next;
    m_index = 0;
    old->ReduceCapacity();
    SetGlyphAtts(GetGlyphAtts().get());
}

} // namespace Vantri
