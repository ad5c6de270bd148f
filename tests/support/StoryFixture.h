// A story in a real face (Liberation Serif at 12 points, in twips), justified, composed whole by
// the page chain into letter pages of columns.
#pragma once

#include "model/ModelFixture.h"
#include "model/glyphs/GlyphString.h"
#include "render/PageChain.h"

#include <optional>
#include <string>

namespace TestSupport {

inline const char16_t* c_story =
    u"Composed text is walked by visitors that draw it. A renderer receives runs of glyphs that share "
    u"their formatting, and draws them where composition placed them, in the faces it measured.\n"
    u"Lines that are justified fill their column from edge to edge; the last line of a paragraph keeps "
    u"its natural spaces. Columns stand side by side on a page, and pages one below the other.\n"
    u"A shape in the middle of the page cuts the lines beside it into parts, so that text flows around "
    u"the outline on both sides and continues below it.";

class StoryFixture : public ModelTest::ModelFixture {
protected:
    StoryFixture() : m_layout(m_root->GetFactory()->NewLayout()) { m_vantri->Append(m_layout.get()); }

    void TearDown() override {
        m_layout->Uncompose(false);
        m_layout->Remove(m_layout->begin(), m_layout->end());
        ModelFixture::TearDown();
    }

    // The story in the face, justified; `repeat` copies of each paragraph.
    void SetStory(int repeat = 1) {
        std::u16string text;
        for (int i = 0; i < repeat; ++i)
            text += std::u16string(i > 0 ? u"\n" : u"") + c_story;
        SetText(Vantri::CGlyphString(text.c_str()));
    }
    void SetText(const Vantri::CGlyphString& text) {
        m_vantri->SetText(text);
        const Kernel::CPtr<Vantri::CGlyphAttsDelta> face = Vantri::CGlyphAttsDelta::Make();
        face->Add(Vantri::GlyphString::FontFace, Vantri::CString(u"Liberation Serif"));
        face->Add(Vantri::GlyphInt::Height, 240);
        face->Add(Vantri::GlyphFloat::RelWidth, 1.0);
        m_vantri->ApplyDelta(face.get());
        m_vantri->ApplyDelta(Vantri::Delta(Vantri::ParaInt::AlignType, int(Vantri::Align::Justify)).get());
    }
    void Apply(int paragraph, int first, int last, const Vantri::CGlyphAttsDelta* delta) {
        m_vantri->ApplyDelta(Pos(paragraph, first), Pos(paragraph, last), delta);
    }

    // Letter pages with a margin of 3/4 inch and two columns 1/4 inch apart.
    static Host::CPageSetup Letter(int columns = 2) { return Host::CPageSetup{Vantri::CSize(12240, 15840), 1080, columns, 360}; }

    Host::CPageChain& Chain(const Host::CPageSetup& setup, int maxPages = 100) {
        m_chain.emplace(m_layout.get(), setup, maxPages);
        return *m_chain;
    }

    // Before the layout: the frame outlives the columns.
    std::optional<Host::CPageChain> m_chain;
    Kernel::CPtr<Vantri::CLayout> m_layout;
};

} // namespace TestSupport
