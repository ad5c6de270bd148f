// A glyph sink that keeps what it is given: each glyph with the attribute set it came with.
#pragma once

#include "model/GlyphSink.h"

#include <string>
#include <vector>

namespace TestSupport {

class CRecordingSink : public Vantri::CGlyphSink {
public:
    struct Added {
        Kernel::CPtr<Vantri::CGlyph> glyph;
        Kernel::CValuePtr<Vantri::CGlyphAtts> atts;
    };

    explicit CRecordingSink(const Vantri::CGlyphAtts* atts) { SetGlyphAtts(atts); }

    void BaseAdd(Vantri::CGlyph* glyph, const Vantri::CGlyphAtts* atts) override { m_added.push_back({glyph, atts}); }

    // The text of the glyphs added, in order.
    std::u16string Text() const {
        std::u16string text;
        for (const Added& added : m_added)
            text += added.glyph->AsCString().view();
        return text;
    }

    std::vector<Added> m_added;
};

} // namespace TestSupport
