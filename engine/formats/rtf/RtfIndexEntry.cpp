#include "formats/rtf/RtfIndexEntry.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfLimits.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/GlyphIndex.h"

#include <algorithm>

namespace Vantri::RtfImport {

namespace {

// What does not fit is dropped.
void AppendBounded(CString& target, const WCHAR* begin, const WCHAR* end) {
    const int room = c_maxIndexText - target.GetLength();
    const int count = std::min(int(end - begin), room);
    if (count > 0)
        target.Append(begin, count);
}

void AppendBounded(CString& target, WCHAR character) { AppendBounded(target, &character, &character + 1); }

void AppendBounded(CString& target, const CGlyph& glyph) {
    const CString text = glyph.AsCString();
    AppendBounded(target, text.GetString(), text.GetString() + text.GetLength());
}

} // namespace

CRtfIndexEntry::CRtfIndexEntry(CGlyphSink* sink) : m_sink(sink) {
    AddKeyword(u"bxe", new CRtfIndexIsBold(this));
    AddKeyword(u"ixe", new CRtfIndexIsItalic(this));
    AddKeyword(u":", new CRtfIndexSplit(this));
    AddDestination(u"txe", new CRtfIndexTag(this));
}

void CRtfIndexEntry::Begin() {
    m_entry.Empty();
    m_subEntry.Empty();
    m_reference.Empty();
    m_collectingSubEntry = m_armed = m_bold = m_italic = false;
}

void CRtfIndexEntry::Write(WCHAR character) { AppendBounded(m_collectingSubEntry ? m_subEntry : m_entry, character); }

void CRtfIndexEntry::Write(const Kernel::CPtr<CGlyph>& glyph) {
    if (glyph)
        AppendBounded(m_collectingSubEntry ? m_subEntry : m_entry, *glyph);
}

void CRtfIndexEntry::Close() {
    // The first close is the end of the entry's text group; only the entry's own end adds it.
    if (!m_armed) {
        m_armed = true;
        return;
    }
    AddGlyph();
    Begin();
}

void CRtfIndexEntry::AddGlyph() {
    CFactory* factory = m_sink != nullptr ? m_sink->GetFactory() : nullptr;
    if (factory == nullptr)
        return;
    const Kernel::CPtr<CGlyph> glyph =
        factory->NewGlyphIndex(m_entry.GetString(), m_subEntry.GetString(), m_reference.GetString(), m_bold, m_italic);
    const Kernel::CValuePtr<CGlyphAtts> atts = m_sink->GetGlyphAtts();
    if (atts && atts->Get(GlyphBool::IsHidden)) {
        // The entry is written hidden so that other readers do not show it; the glyph is the
        // entry and shows where the layout shows fields.
        const CSinkAttsSession restore(m_sink);
        m_sink->ApplyToGlyphAtts(Delta(GlyphBool::IsHidden, false).get());
        m_sink->BaseAdd(glyph.get(), m_sink->GetGlyphAtts().get());
        return;
    }
    // A visible entry was meant to be read in the text as well.
    m_sink->Add(m_entry.GetString(), m_entry.GetString() + m_entry.GetLength());
    m_sink->BaseAdd(glyph.get(), m_sink->GetGlyphAtts().get());
}

CRtfIndexTag::CRtfIndexTag(CRtfIndexEntry* entry) : m_entry(entry) {
    AddKeyword(u"bxe", new CRtfIndexIsBold(entry));
    AddKeyword(u"ixe", new CRtfIndexIsItalic(entry));
    AddKeyword(u"b", new CRtfIgnoreKeyword());
    AddKeyword(u"i", new CRtfIgnoreKeyword());
}

void CRtfIndexTag::Write(WCHAR character) { AppendBounded(m_text, character); }

void CRtfIndexTag::Write(const Kernel::CPtr<CGlyph>& glyph) {
    if (glyph)
        AppendBounded(m_text, *glyph);
}

void CRtfIndexTag::Close() {
    if (m_entry != nullptr)
        m_entry->SetReference(m_text);
}

} // namespace Vantri::RtfImport
