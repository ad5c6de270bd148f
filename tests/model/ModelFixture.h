// A root with one attached flowing-text object, checked whole after every test; a snapshot of a
// text that says whether an edit and its undo gave back the very same glyphs and formatting.
#pragma once

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "composition/Compositor.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/CompositorTestAccess.h"
#include "support/ModelInvariants.h"
#include "support/RecordingAssertHandler.h"
#include "support/TextBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantri {

// Paragraph index and glyph index, so that failures read.
inline void PrintTo(const CLogPos& position, std::ostream* os) {
    if (position.HasPosition())
        *os << "(" << position.GetParagraph()->GetIndex() << ", " << position.GetIGlyph() << ")";
    else
        *os << "(none, " << position.GetIGlyph() << ")";
}

} // namespace Vantri

namespace ModelTest {

using TestSupport::CMarkedText;
using TestSupport::TextOf;
using Vantri::CGlyph;
using Vantri::CGlyphAtts;
using Vantri::CGlyphAttsDelta;
using Vantri::CLogGlyphState;
using Vantri::CLogPos;
using Vantri::CParaAtts;
using Vantri::CParagraph;
using Vantri::CRoot;
using Vantri::CVantri;

// Every glyph object with its set, the spelling status left out, and each paragraph's attributes.
struct CTextSnapshot {
    struct CParagraphState {
        std::vector<const CGlyph*> glyphs;
        std::vector<const CGlyphAtts*> atts;
        const CParaAtts* paraAtts = nullptr;
        friend bool operator==(const CParagraphState&, const CParagraphState&) = default;
    };
    std::vector<CParagraphState> paragraphs;
    // Holds what is compared, so that no address can be taken over by a newcomer.
    std::vector<Kernel::CValuePtr<CGlyphAtts>> held;
    std::vector<Kernel::CPtr<CGlyph>> heldGlyphs;
    std::vector<Kernel::CValuePtr<CParaAtts>> heldParaAtts;

    explicit CTextSnapshot(const CVantri& vantri) {
        const Kernel::CValuePtr<CGlyphAttsDelta> unchecked = Vantri::Delta(Vantri::SpellStatus::NotChecked);
        for (int i = 0; i < vantri.size(); ++i) {
            const CParagraph* paragraph = vantri.GetParagraph(i);
            CParagraphState state;
            heldParaAtts.push_back(paragraph->GetAtts());
            state.paraAtts = paragraph->GetAtts().get();
            for (const CLogGlyphState& glyph : *paragraph) {
                held.push_back(glyph.GetAtts()->ApplyToCopy(unchecked.get()));
                heldGlyphs.emplace_back(glyph.GetGlyph());
                state.glyphs.push_back(glyph.GetGlyph());
                state.atts.push_back(held.back().get());
            }
            paragraphs.push_back(std::move(state));
        }
    }
    bool operator==(const CTextSnapshot& other) const { return paragraphs == other.paragraphs; }
};

// The spelling status of each glyph of the paragraph, one digit each.
inline std::string Statuses(const CParagraph& paragraph) {
    std::string digits;
    for (const CLogGlyphState& state : paragraph)
        digits += char('0' + state.GetAtts()->GetSpellStatus());
    return digits;
}

class ModelFixture : public testing::Test {
protected:
    ModelFixture() : m_root(std::make_unique<CRoot>()), m_vantri(m_root->GetFactory()->NewVantri()) {
        m_root->Append(m_vantri.get());
    }
    void TearDown() override { EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri)); }

    CParagraph* Paragraph(int i) const { return m_vantri->GetParagraph(i); }
    CLogPos Pos(int paragraph, int glyph) const { return CLogPos(Paragraph(paragraph), glyph); }

    std::unique_ptr<CRoot> m_root;
    Kernel::CPtr<CVantri> m_vantri;
};

} // namespace ModelTest
