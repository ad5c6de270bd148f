/*
 * Buffers characters on their way to the sink, counts off skipped units and collects bounded
 * strings.
 */
#include "formats/rtf/RtfDestinations.h"

#include "formats/rtf/ImportFormatRtf.h"
#include "model/GlyphSink.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri::RtfImport {

void CNormalDestination::Write(WCHAR character) {
    if (m_count == int(m_text.size()))
        Flush();
    m_text[std::size_t(m_count++)] = character;
}

void CNormalDestination::Write(const Kernel::CPtr<CGlyph>& glyph) {
    // The waiting characters go first, or the glyph would overtake them.
    Flush();
    m_sink->BaseAdd(glyph.get(), m_sink->GetGlyphAtts().get());
    if (glyph->IsParagraphEnd())
        GetImporter()->OnNewParagraph();
}

void CNormalDestination::Flush() {
    if (m_count == 0)
        return;
    // The count is cleared before the sink is called, so a nested Flush would find nothing to send
    // twice.
    const int count = std::exchange(m_count, 0);
    m_sink->Add(m_text.data(), m_text.data() + count);
}

void CCountedNullDestination::Count() {
    // With a count of 2 the second unit pops; a count of 0 pops at the first.
    if (--m_count <= 0)
        GetImporter()->Pop();
}

void CStringDestination::Write(WCHAR character) {
    if (character == u'\n' || int(m_target->size()) >= m_limit)
        return;
    m_target->Add(CGlyphFactory::GetInstance()->GetChar(character));
}

} // namespace Vantri::RtfImport
