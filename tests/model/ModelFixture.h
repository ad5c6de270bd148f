// A root with one attached flowing-text object, checked whole after every test.
#pragma once

#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/ModelInvariants.h"
#include "support/RecordingAssertHandler.h"
#include "support/TextBuilder.h"

#include <gtest/gtest.h>

#include <memory>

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

using namespace Vantri;
using TestSupport::CMarkedText;
using TestSupport::TextOf;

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
