// Line parts of the fixed-metrics face for the lookups' tests: a paragraph expanded into one part
// in column 0, the lookups read from built tables, the application loop composition runs, and the
// part written as one string: a character for each state of the text, "#id" for a glyph made by
// index, substitutes in brackets, replaced states in braces, "¶" for the paragraph end.
#pragma once

#include "opentype/GsubTestUtil.h"

#include "attributes/OpenTypeAtt.h"
#include "model/glyphs/GlyphChar.h"
#include "opentype/GsrBase.h"
#include "opentype/GsrLookup.h"
#include "support/ComposedFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace GsubTest {

using Vantri::CGlyphAttsDelta;
using Vantri::CGlyphChar;
using Vantri::CGsrBase;
using Vantri::CGsrLookup;
using Vantri::CLayGlyphState;
using Vantri::COpenTypeAtt;

// The fixed face maps character c to glyph c - 0x20 + 1.
constexpr int G(char16_t c) { return int(c) - 0x1F; }

class GsrMatchFixture : public TestSupport::ComposedFixture {
protected:
    using iterator = CLinePart::iterator;

    ~GsrMatchFixture() override {
        DropLine();
        EXPECT_TRUE(TestSupport::ModelIsWhole(*m_vantri));
    }

    // The paragraph as one part in the column, composed there, with the OpenType settings. The
    // part made before goes first, so each part is the only one of its column.
    CLinePart* Line(std::u16string_view text, int column = 0,
                    std::initializer_list<std::pair<const char*, int>> features = {}) {
        DropLine();
        SetText(text);
        if (features.size() != 0)
            SetFeatures(features);
        CLinePart* line = m_lines.Expand(0);
        m_lines.Place(line, column, Vantri::CRect(0, 0, 200, 20), 16);
        m_line = line;
        return line;
    }
    void DropLine() {
        if (m_line == nullptr)
            return;
        m_line->RemoveFromColumn();
        delete m_line;
        m_line = nullptr;
    }

public:
    // Lookup `lookup` of record `record` of the table, glyphs made by index.
    static Kernel::CPtr<CGsrLookup> LookupOf(const Bytes& table, std::size_t record = 0, std::size_t lookup = 0) {
        const CParsed parsed = ParseBytes(table);
        EXPECT_TRUE(parsed.reports.empty());
        if (record >= parsed.rules.GetRecords().size() || lookup >= parsed.rules.GetRecords()[record].lookups.size())
            return nullptr;
        return parsed.rules.GetRecords()[record].lookups[lookup];
    }
    static Kernel::CPtr<CGsrLookup> LookupOf(const Node& lookup, const char* feature = "liga") {
        return LookupOf(BuildSimple({{feature, lookup}}));
    }

protected:
    // Composition's loop over the run [first, size - fromBack): each state offered once, the
    // lookup moving on behind the state it leaves the iterator on.
    static void Run(CLinePart* line, const CGsrLookup& lookup, const char* feature, int first = 0, int fromBack = 0) {
        const Vantri::OpenTypeFeature::Type tag =
            Vantri::OpenTypeFeature::MakeTag(feature[0], feature[1], feature[2], feature[3]);
        for (int i = first; i < line->size() - fromBack; ++i) {
            iterator it = line->begin() + i;
            if (lookup.Apply(line, line->begin() + first, line->end() - fromBack, tag, it))
                i = int(it - line->begin());
        }
    }

    static std::string Render(const CLinePart& line) {
        std::string text;
        for (const CLayGlyphState& state : line) {
            std::string glyph;
            if (state.IsParagraphEnd())
                glyph = "\xC2\xB6";
            else if (const CGlyphChar* ch = state.GetGlyph()->AsChar())
                glyph = CString(ch->GetChar()).ToUtf8();
            else
                glyph = "#" + std::to_string(state.GetGlyphIndex());
            if (state.Get(Vantri::GlyphBool::IsLaySubstitution))
                glyph = "[" + glyph + "]";
            if (state.Get(Vantri::GlyphBool::IsLaySubstituted))
                glyph = "{" + glyph + "}";
            text += glyph;
        }
        return text;
    }

    // Marks the state replaced, as an earlier lookup would have.
    static void MarkReplaced(CLinePart* line, int index) {
        line->Apply(line->begin() + index, line->begin() + index + 1, CGsrBase::GetSubstitutedDelta());
    }

    // The text's OpenType settings.
    void SetFeatures(std::initializer_list<std::pair<const char*, int>> values) {
        const Kernel::CPtr<COpenTypeAtt> settings = new COpenTypeAtt();
        for (const auto& [tag, value] : values)
            settings->SetValue(Vantri::OpenTypeFeature::MakeTag(tag[0], tag[1], tag[2], tag[3]), value);
        const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(Vantri::GlyphAtt::OpenType, settings.get());
        ApplyToText(delta.get());
    }

    CLinePart* m_line = nullptr;
};

} // namespace GsubTest
