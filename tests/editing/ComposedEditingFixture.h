// The editing fixture on composed text: the object in the fixed-metrics face at height 20, where
// every glyph advances 10, laid left-aligned by the compositor into one client column 100 wide
// (ten glyphs to a line) and tall enough for every test's text, starting at x = 0. Lines are
// composed as the moves ask for them; Lines() reads what was composed.
#pragma once

#include "editing/EditingFixture.h"
#include "support/ComposedFixture.h"

#include "attributes/ListAtts.h"
#include "layout/Column.h"

#include <string>
#include <vector>

namespace EditingTest {

using Vantri::CColumn;
using Vantri::CGlyphAttsDelta;
using Vantri::CLayGlyphState;
using Vantri::CLinePart;
using Vantri::CListAtts;
using Vantri::CParaAttsDelta;
using Vantri::CRect;
using Vantri::CString;
using Vantri::Delta;

class ComposedEditingFixture : protected TestSupport::CFixedFaces, public EditingFixture {
protected:
    static constexpr int c_advance = 10;
    static constexpr int c_columnWidth = 100;

    ComposedEditingFixture() {
        const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(CRect(0, 0, c_columnWidth, 100000));
        m_layout->ClientAppend(column);
    }
    void TearDown() override {
        m_layout->Uncompose(false);
        EditingFixture::TearDown();
    }

    // The marked text (as Set) in the face, nothing composed yet.
    void SetComposed(std::u16string_view marked, bool toEnd = false) {
        Set(marked, toEnd);
        const Kernel::CPtr<CGlyphAttsDelta> face = CGlyphAttsDelta::Make();
        face->Add(Vantri::GlyphString::FontFace, CString(u"Vantri Fixed"));
        face->Add(Vantri::GlyphFloat::RelWidth, 1.0);
        face->Add(Vantri::GlyphInt::Height, 20);
        ApplyToText(face.get());
        ApplyToText(Delta(Vantri::ParaInt::AlignType, int(Vantri::Align::Left)).get());
        ApplyToText(Delta(Vantri::ParaFloat::TargetPrecision, 1.0).get());
        ApplyToText(Delta(Vantri::ParaBool::IsAutoHyphenation, false).get());
        ApplyToText(Delta(Vantri::ParaAtt::Lists, Kernel::CPtr<CListAtts>(new CListAtts()).get()).get());
    }

    // Each composed line's logical text, a paragraph end as '\n'.
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> lines;
        const CColumn* column = m_layout->GetFirstColumn();
        for (const CLinePart* line : *column) {
            std::u16string text;
            for (const CLayGlyphState& state : *line) {
                if (state.IsLogical())
                    text += state.IsParagraphEnd() ? u'\n' : char16_t(state.GetGlyph()->GetUnicode());
            }
            lines.push_back(text);
        }
        return lines;
    }

private:
    void ApplyToText(const CGlyphAttsDelta* delta) {
        m_vantri->ApplyDelta(delta);
        CParagraph* sentinel = m_vantri->GetLastParagraph();
        const auto atts = sentinel->GetState(0).GetAtts()->ApplyToCopy(delta);
        sentinel->SetAttsRun(sentinel->begin(), sentinel->end(), atts.get());
    }
    void ApplyToText(const CParaAttsDelta* delta) { m_vantri->ApplyDelta(delta); }
};

} // namespace EditingTest
