// A flowing-text object in the fixed-metrics face with a layout of two client columns, whose lines
// a test composes by hand (CComposedLines). In the face at height 20 a glyph advances 10 (A 1,
// B 8, C 1), its ink rises 14 above the baseline, and the font's ascent and descent are 16 and 4.
#pragma once

#include "attributes/Delta.h"
#include "model/glyphs/GlyphString.h"
#include "model/GlyphTestUtil.h"
#include "model/ModelFixture.h"
#include "support/ComposedLines.h"

#include <string_view>
#include <vector>

namespace TestSupport {

// First, so that the faces outlive the text measured in them. Besides the glyph tests' faces,
// "Vantri Overhang", whose ink reaches 100 units beyond both sides of each 500-unit advance
// (at height 20, A -2, B 14, C -2), and "Vantri Kern", which kerns "AV" by -100 units (-2).
class CFixedFaces {
protected:
    static std::vector<Platform::FixedFaceParams> Faces() {
        std::vector<Platform::FixedFaceParams> faces = GlyphTest::TestFaces();
        Platform::FixedFaceParams overhang;
        overhang.family = u"Vantri Overhang";
        overhang.inkLeft = -100;
        overhang.inkRight = 600;
        faces.push_back(overhang);
        Platform::FixedFaceParams kern;
        kern.family = u"Vantri Kern";
        kern.kerning = {{U'A', U'V', -100}};
        faces.push_back(kern);
        return faces;
    }

    Platform::ScopedFontBackend m_backend{std::make_shared<Platform::FixedFontBackend>(Faces())};
};

class ComposedFixture : protected CFixedFaces, public ModelTest::ModelFixture {
protected:
    using CLinePart = Vantri::CLinePart;

    ComposedFixture() : m_layout(m_root->GetFactory()->NewLayout()), m_lines(m_layout.get()) {
        m_vantri->Append(m_layout.get());
        AddColumn(Vantri::CRect(0, 0, 200, 100));
        AddColumn(Vantri::CRect(300, 0, 500, 100));
    }

    void AddColumn(const Vantri::CRect& box) {
        const Kernel::CPtr<Vantri::CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(box);
        m_layout->ClientAppend(column);
    }
    Vantri::CColumn* Column(int i) const { return m_layout->GetColumn(i); }

    // The text in the fixed face at the height and nothing else, the end of text included:
    // whatever formatting the text had before is gone.
    void SetText(std::u16string_view text, int height = 20) {
        SetText(Vantri::CGlyphString(std::u16string(text).c_str()), height);
    }
    void SetText(const Vantri::CGlyphString& text, int height = 20) { SetTextOf(m_vantri.get(), text, height); }
    // The same for another flowing-text object, such as a note body.
    static void SetTextOf(Vantri::CVantri* vantri, const Vantri::CGlyphString& text, int height = 20) {
        vantri->SetText(text);
        const Kernel::CPtr<Vantri::CGlyphAttsDelta> face = Vantri::CGlyphAttsDelta::Make();
        face->Add(Vantri::GlyphString::FontFace, Vantri::CString(u"Vantri Fixed"));
        face->Add(Vantri::GlyphFloat::RelWidth, 1.0);
        face->Add(Vantri::GlyphInt::Height, height);
        vantri->SetDeltas(nullptr, face.get());
    }
    // To every glyph, the end of text included.
    void ApplyToText(const Vantri::CGlyphAttsDelta* delta) {
        m_vantri->ApplyDelta(delta);
        Vantri::CParagraph* sentinel = m_vantri->GetLastParagraph();
        const auto atts = sentinel->GetState(0).GetAtts()->ApplyToCopy(delta);
        sentinel->SetAttsRun(sentinel->begin(), sentinel->end(), atts.get());
    }
    void ApplyToText(const Vantri::CParaAttsDelta* delta) { m_vantri->ApplyDelta(delta); }

    Kernel::CPtr<Vantri::CLayout> m_layout;
    CComposedLines m_lines;
};

} // namespace TestSupport
