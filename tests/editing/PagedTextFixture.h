// Text in the fixed face over two client columns of five lines each (a glyph 10 wide, a line 20
// high), on the numbered pages 3 and 12, and the overflow column that composition adds, which has
// no page: what the index and contents builders collect from. Commands run on a selection through
// the command manager, and what they build is read back paragraph by paragraph.
#pragma once

#include "support/ComposedFixture.h"

#include "editing/CommandManager.h"
#include "layout/Column.h"
#include "layout/Frame.h"
#include "model/Selection.h"

#include <map>
#include <string>
#include <vector>

namespace EditingTest {

using Vantri::CColumn;
using Vantri::CCommandManager;
using Vantri::CFrame;
using Vantri::CGlyphString;
using Vantri::CLogPos;
using Vantri::CParagraph;
using Vantri::CRect;
using Vantri::CSelection;
using Vantri::ZKCmd;

// Gives each column the page it was told; others, the overflow columns among them, have none.
class CNumberedFrame : public CFrame {
public:
    int GetPageNumber(const CColumn* column) override {
        const auto page = pages.find(column);
        return page != pages.end() ? page->second : 0;
    }
    std::map<const CColumn*, int> pages;
};

class PagedTextFixture : public TestSupport::ComposedFixture {
protected:
    PagedTextFixture() {
        m_root->SetCurrentSelection(&m_selection);
        // Five lines of 20 fit whether the first sits at the top or a little below it.
        Column(0)->SetFlowBox(CRect(0, 0, 2000, 110));
        Column(1)->SetFlowBox(CRect(3000, 0, 5000, 110));
        m_frame.pages = {{Column(0), 3}, {Column(1), 12}};
        Column(0)->SetFrame(&m_frame);
        Column(1)->SetFrame(&m_frame);
    }
    ~PagedTextFixture() override { m_commands.Clear(); }
    void TearDown() override {
        m_layout->Uncompose(false);
        for (int i = 0; i < m_layout->size(); ++i)
            m_layout->GetColumn(i)->SetFrame(CFrame::GetNullFrame());
        ComposedFixture::TearDown();
    }

    // The text with an empty last paragraph for the built text to go into.
    void SetPagedText(CGlyphString text) {
        text.Add(u'\n');
        SetText(text);
    }

    // The caret in the empty last paragraph.
    void CaretAtEnd() {
        m_firstBuilt = m_vantri->size() - 2;
        m_selection.SetRange(Pos(m_firstBuilt, 0), Pos(m_firstBuilt, 0), m_layout.get());
    }

    // Paragraphs from the first the command added up to the empty last one: the shown text (tab
    // as '>'), then '|' and the paragraph's style name.
    std::vector<std::u16string> BuiltParagraphs() const {
        std::vector<std::u16string> built;
        for (int p = m_firstBuilt; p + 2 < m_vantri->size(); ++p) {
            const CParagraph* paragraph = Paragraph(p);
            std::u16string text;
            for (int g = 0; g + 1 < paragraph->size(); ++g) {
                const char16_t c = paragraph->GetState(g).GetGlyph()->GetUnicode();
                text += c == u'\t' ? u'>' : c;
            }
            built.push_back(text + u"|" + std::u16string(paragraph->GetAtts()->Get(Vantri::ParaString::Style).view()));
        }
        return built;
    }
    int BuiltEnd() const { return m_vantri->size() - 2; }

    bool Run(ZKCmd* command) { return m_commands.Run(command, &m_selection); }

    CNumberedFrame m_frame;
    CSelection m_selection{m_layout.get(), CLogPos(), CLogPos()};
    CCommandManager m_commands;
    int m_firstBuilt = 0;
};

inline std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace EditingTest
