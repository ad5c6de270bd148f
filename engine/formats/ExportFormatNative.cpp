/*
 * Turns ranges of text into binary records on a bound archive. Export and ExportRange write a
 * header, let VisitRange deliver the paragraphs to VisitParagraph, and close with the terminator.
 * Each paragraph stretch is cut into runs of one attribute set, and WriteRun alternates between
 * WriteText and WriteGlyphs until the run is used up. The archive is the shared state: it must be
 * bound by the constructor or SetFile beforehand, and both exports do nothing without it. A column
 * selection gives one record per range, any other selection a single record with separators
 * between its ranges.
 */
#include "formats/ExportFormatNative.h"

#include "attributes/Persistence.h"
#include "attributes/StyleSheet.h"
#include "formats/NativeUtf8.h"
#include "formats/FormatList.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphEop.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <array>

namespace Vantri {

namespace {


// The header stands in the place of the first run's only glyph.
constexpr BYTE c_headerRun[] = {0x01};
constexpr BYTE c_headerItem[] = {0x00, 0x00};
// Stands where a run's count byte would. A run has at least one glyph, so zero cannot be taken for
// a run.
constexpr BYTE c_terminator = 0x00;

bool IsText(const CLogGlyphState& state) { return state.GetGlyph()->AsChar() != nullptr; }

WCHAR UnitOf(const CLogGlyphState& state) { return state.GetGlyph()->AsChar()->GetChar(); }

// A run ends where the set changes or at the count limit, but never between the two halves of
// a surrogate pair.
CParagraph::iterator RunEnd(CParagraph::iterator from, CParagraph::iterator to) {
    // Starting one past from makes each run at least one glyph long, which keeps VisitParagraph's
    // loop moving; from must lie before to.
    auto end = from + 1;
    while (end != to && end->GetAtts() == from->GetAtts() && end - from < CExportFormatNative::c_maxRunGlyphs)
        ++end;
    // If glyph 255 is a high surrogate and glyph 256 its low half, the run stops at 254 and the
    // pair opens the next run. WriteText sees one run at a time and would otherwise encode the
    // halves separately.
    if (end != to && end - from == CExportFormatNative::c_maxRunGlyphs && end - from > 1 && IsText(end[-1]) &&
        IsText(*end) && NativeUtf8::IsHighSurrogate(UnitOf(end[-1])) && NativeUtf8::IsLowSurrogate(UnitOf(*end)))
        --end;
    return end;
}

} // namespace

constinit const CRuntimeClass CExportFormatNative::s_runtimeClass =
    MakeRuntimeClass<CExportFormatNative, CExportFormat>("Vantri::CExportFormatNative", NO_SCHEMA, nullptr);

CExportFormatNative::CExportFormatNative() {
    SetStrings(GetKeptResourceString(c_storedTextDescriptionString), GetKeptResourceString(c_nativeClipboardNameString),
               GetKeptResourceString(c_storedTextExtensionsString));
}

CExportFormatNative::CExportFormatNative(const WCHAR* description, const WCHAR* clipboardName,
                                         const WCHAR* extensions) {
    SetStrings(description, clipboardName, extensions);
}

CExportFormatNative::CExportFormatNative(CArchive& ar) : m_archive(ar) {}

CExportFormatNative::CExportFormatNative(const CExportFormatNative& other)
    : CExportFormat(other), CVisitorLogical(other), m_description(other.m_description),
      m_extensions(other.m_extensions), m_clipboardFormat(other.m_clipboardFormat) {}

CExportFormatNative::~CExportFormatNative() = default;

CExportFormat* CExportFormatNative::BaseClone() const { return new CExportFormatNative(*this); }

void CExportFormatNative::SetStrings(const WCHAR* description, const WCHAR* clipboardName, const WCHAR* extensions) {
    m_description = description != nullptr ? description : u"";
    m_extensions = extensions != nullptr ? extensions : u"";
    m_clipboardFormat = RegisterFormatName(clipboardName);
}

// ---- binding ------------------------------------------------------------------------------------

void CExportFormatNative::SetFile(CFile* file, bool) {
    m_archive.Close();
    if (file != nullptr)
        m_archive.Open(file, CArchive::store);
}

void CExportFormatNative::PrepareArchive(CRoot* root) {
    // Needs the archive, so it has an effect only after SetFile with a file or on a host's
    // archive.
    if (root != nullptr && m_archive.get() != nullptr)
        root->PrepareArchive(*m_archive.get());
}

// ---- records ------------------------------------------------------------------------------------

void CExportFormatNative::ExportRange(CLayout*, CLogPos begin, CLogPos end) {
    if (m_archive.get() == nullptr || !begin.HasPosition())
        return;
    WriteHeader(begin, 0, 1);
    VisitRange(begin, end);
    WriteTerminator();
}

void CExportFormatNative::Export(CSelection* selection) {
    const int count = selection != nullptr ? selection->GetRangeCount() : 0;
    if (m_archive.get() == nullptr || count == 0)
        return;
    if (selection->IsColumnSelection()) {
        // A record per range, so that a paste puts each on a line of its own.
        for (int i = 0; i < count; ++i) {
            const CLogPos from = selection->gbegin(i);
            if (!from.HasPosition())
                continue;
            // The index and count are those of the selection, even if ranges were skipped: with
            // three ranges and no position in the middle one, the headers say 0 of 3 and 2 of 3.
            WriteHeader(from, i, count);
            VisitRange(from, selection->gend(i));
            WriteTerminator();
        }
        return;
    }
    // The last range supplies the header's attribute set and root, although the ranges themselves
    // are written from the first on. Without a position there, nothing is written.
    const CLogPos begin = selection->gbegin(count - 1);
    if (!begin.HasPosition())
        return;
    WriteHeader(begin, 0, 1);
    for (int i = 0; i < count; ++i) {
        const CLogPos from = selection->gbegin(i);
        const CLogPos to = selection->gend(i);
        if (!from.HasPosition())
            continue;
        VisitRange(from, to);
        // Separators go only between ranges, so three ranges get at most two.
        if (i < count - 1)
            WriteRangeSeparator(from, to);
    }
    WriteTerminator();
}

void CExportFormatNative::WriteHeader(const CLogPos& begin, int index, int count) {
    CArchive& ar = *m_archive.get();
    ar.Write(c_headerRun, sizeof c_headerRun);
    ar.WriteObject(begin->GetAtts());
    ar.Write(c_headerItem, sizeof c_headerItem);
    int schema = c_schema;
    SerializeAsByte(ar, schema);
    CRoot* root = begin.GetRoot();
    // The reader maps its own root at this place, so both sides count the same indexes.
    if (root != nullptr)
        ar.MapObject(root);
    else
        ar.MapNothing();
    ar << std::int32_t(index) << std::int32_t(count);
    // Without a root a null object is written, so the field keeps its place in the record.
    ar.WriteObject(root != nullptr ? root->GetStyleSheet() : nullptr);
}

void CExportFormatNative::WriteTerminator() { *m_archive.get() << c_terminator; }

void CExportFormatNative::VisitParagraph(CParagraph*, iterator from, iterator to) {
    while (from < to) {
        const iterator end = RunEnd(from, to);
        WriteRun(from, end);
        from = end;
    }
}

void CExportFormatNative::WriteRun(iterator from, iterator to) {
    CArchive& ar = *m_archive.get();
    // Fits a byte because RunEnd allows no more than 255 glyphs.
    ar << BYTE(to - from);
    ar.WriteObject(from->GetAtts());
    // One of the two calls always advances: WriteText stops at the first glyph that is not a
    // character, and WriteGlyphs takes over from exactly there. Two ASCII letters, an object and
    // one more letter give a chunk of 2 bytes, a count of -1 with the object, and a chunk of 1
    // byte.
    while (from < to) {
        from = WriteText(from, to);
        from = WriteGlyphs(from, to);
    }
}

CExportFormatNative::iterator CExportFormatNative::WriteText(iterator from, iterator to) {
    // Each glyph is asked once whether it is a character; a high surrogate waits for the unit
    // after it, so that a pair is written whole.
    std::array<BYTE, c_utf8ChunkFill + NativeUtf8::c_maxBytes> chunk;
    // Holds fewer than 123 bytes whenever a character is added. As UTF-8 needs at most four bytes
    // for one, a chunk reaches 126 at most, which fits both the buffer and the positive range of
    // the signed count byte.
    int size = 0;
    WCHAR high = 0;
    const auto flush = [&] {
        *m_archive.get() << static_cast<signed char>(size);
        m_archive.get()->Write(chunk.data(), UINT(size));
        size = 0;
    };
    for (; from < to; ++from) {
        const CGlyphChar* character = from->GetGlyph()->AsChar();
        if (character == nullptr)
            break;
        const WCHAR unit = character->GetChar();
        if (high != 0) {
            const bool pair = NativeUtf8::IsLowSurrogate(unit);
            size += pair ? NativeUtf8::Encode(high, unit, chunk.data() + size) : NativeUtf8::Encode(high, chunk.data() + size);
            high = 0;
            // Checked here as well, because after an unpaired high surrogate the current unit is
            // still to be added below.
            if (size >= c_utf8ChunkFill)
                flush();
            // The low half went out with its pair. Without a pair, the unit goes on to be handled
            // as usual and may itself be a high surrogate.
            if (pair)
                continue;
        }
        if (NativeUtf8::IsHighSurrogate(unit))
            high = unit;
        else if (unit < 0x80)
            chunk[std::size_t(size++)] = BYTE(unit);
        else
            size += NativeUtf8::Encode(unit, chunk.data() + size);
        if (size >= c_utf8ChunkFill)
            flush();
    }
    // A high surrogate at the end of the text stretch has no partner left to wait for and is
    // encoded alone.
    if (high != 0)
        size += NativeUtf8::Encode(high, chunk.data() + size);
    // An empty chunk would put a zero count byte into the run, which is neither a text length nor
    // an object count.
    if (size > 0)
        flush();
    return from;
}

CExportFormatNative::iterator CExportFormatNative::WriteGlyphs(iterator from, iterator to) {
    const iterator end = std::find_if(from, to, IsText);
    while (from < end) {
        // A signed byte reaches down to -128, hence the chunk size. A stretch of 200 objects is
        // written as -128 with 128 objects, then -72 with the remaining 72.
        const int count = int(std::min<std::ptrdiff_t>(end - from, c_maxGlyphChunk));
        CArchive& ar = *m_archive.get();
        ar << static_cast<signed char>(-count);
        for (int i = 0; i < count; ++i, ++from)
            ar.WriteObject(from->GetGlyph());
    }
    return end;
}

void CExportFormatNative::WriteRangeSeparator(const CLogPos& begin, const CLogPos& end) {
    // The end is exclusive and may already stand in the next paragraph, so the position before it
    // identifies the last paragraph covered. An empty range uses its begin.
    const CLogPos last = begin < end ? Prior(end) : begin;
    CGlyphEop* eop = last.GetParagraph()->GetEop();
    if (eop == nullptr)
        return;
    // An archive recognises objects by address and writes a known one only as a reference. The
    // clone has an address of its own, so it is written in full even if the paragraph's own end
    // was written with the range.
    m_separators.emplace_back(eop->Clone());
    CArchive& ar = *m_archive.get();
    // The same layout as WriteRun gives for a single object: count, attribute set, chunk count,
    // object.
    ar << BYTE(1);
    ar.WriteObject(last->GetAtts());
    ar << static_cast<signed char>(-1);
    ar.WriteObject(m_separators.back().get());
}

} // namespace Vantri
