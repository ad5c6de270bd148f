// One line at a time of a real font, laid by hand as composition would leave it: the text set in
// a face at height 20, expanded and placed in a wide column, for lookups to be applied to.
#pragma once

#include "attributes/GlyphAttsDelta.h"
#include "model/ModelFixture.h"
#include "opentype/GsrLookup.h"
#include "support/ComposedLines.h"

#include <gtest/gtest.h>

#include <string>

namespace GsubTest {

using Vantri::CColumn;
using Vantri::CGlyphAttsDelta;
using Vantri::CGsrLookup;
using Vantri::CLayout;
using Vantri::CLinePart;
using Vantri::CRect;
using Vantri::CString;

class GsubLineFixture : public ModelTest::ModelFixture {
protected:
    GsubLineFixture() : m_layout(m_root->GetFactory()->NewLayout()), m_lines(m_layout.get()) {
        m_vantri->Append(m_layout.get());
        const Kernel::CPtr<CColumn> column = m_root->GetFactory()->NewColumn();
        column->SetFlowBox(CRect(0, 0, 2000, 100));
        m_layout->ClientAppend(column);
    }
    ~GsubLineFixture() override {
        DropLine();
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }

    // The text in the face with the delta's further attributes; the line before it is dropped.
    CLinePart* LineOf(const std::string& text, const CString& face, CGlyphAttsDelta* delta) {
        DropLine();
        m_vantri->SetText(CString::FromUtf8(text));
        delta->Add(Vantri::GlyphString::FontFace, face);
        delta->Add(Vantri::GlyphFloat::RelWidth, 1.0);
        delta->Add(Vantri::GlyphInt::Height, 20);
        m_vantri->SetDeltas(nullptr, delta);
        m_line = m_lines.Expand(0);
        m_lines.Place(m_line, 0, CRect(0, 0, 2000, 20), 16);
        return m_line;
    }
    void DropLine() {
        if (m_line == nullptr)
            return;
        m_line->RemoveFromColumn();
        delete m_line;
        m_line = nullptr;
    }

    // Every state of the line offered to the lookup once, as composition applies a run's lookup.
    static void OfferEveryState(CLinePart* line, const CGsrLookup& lookup, Vantri::OpenTypeFeature::Type feature) {
        for (int i = 0; i < line->size(); ++i) {
            CLinePart::iterator it = line->begin() + i;
            if (lookup.Apply(line, line->begin(), line->end(), feature, it))
                i = int(it - line->begin());
        }
    }

    Kernel::CPtr<CLayout> m_layout;
    TestSupport::CComposedLines m_lines;
    CLinePart* m_line = nullptr;
};

} // namespace GsubTest
