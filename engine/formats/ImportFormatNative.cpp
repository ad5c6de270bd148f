/*
 * Reads runs of glyphs from an archive into a glyph sink. An import goes run by run: a count byte,
 * an attribute set, then items that use up the count, until a count of zero ends the record. A
 * header met as an item inside a run raises the schema, which changes how the rest is decoded.
 * State of one import lives in a Reading; the archive, schema, style sheet and more-to-come flag
 * stay in the object. An archive has to be bound first, by SetFile or by the constructor taking
 * one, or ImportAt returns without reading.
 */
#include "formats/ImportFormatNative.h"

#include "attributes/Persistence.h"
#include "attributes/StyleSheet.h"
#include "formats/FormatList.h"
#include "formats/ImportNesting.h"
#include "formats/NativeUtf8.h"
#include "formats/UsedStyles.h"
#include "kernel/PtrMapsSession.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/glyphs/GlyphEop.h"
#include "model/glyphs/GlyphFactory.h"
#include "resources/ResourceModule.h"

#include <array>
#include <cstring>
#include <string>
#include <unordered_set>

namespace Vantri {

namespace {

// One below the lowest schema a header may state, so the comparisons with the constants below fail
// until a header has been read.
constexpr int c_noHeaderSchema = 10;
// What each schema brought: text in chunks, the root mapped, the part index, the style sheet.
constexpr int c_schemaChunkedText = 12;
constexpr int c_schemaMappedRoot = 13;
constexpr int c_schemaPartIndex = 14;
constexpr int c_schemaStyleSheet = 15;
constexpr int c_confidence = 8;
// The largest positive value of the signed size byte, so the buffer in ReadChunk holds the longest
// text chunk.
constexpr int c_maxChunkBytes = 127;

} // namespace

// Built anew by each ImportAt, so remembered glyphs and attribute sets do not carry over from one
// record to the next.
struct CImportFormatNative::Reading {
    Reading(CGlyphSink* sink, CRoot* root) : sink(sink), usedStyles(root, nullptr) {}

    CGlyphSink* sink;
    CUsedStyles usedStyles;
    // The set of the run being read.
    Kernel::CValuePtr<CGlyphAtts> atts;
    // Per-occurrence glyphs added so far: one met again is added as a copy.
    std::unordered_set<const CGlyph*> occurrences;
    // Decoded text of the current chunk; its length in UTF-16 units is what ReadChunk counts
    // against the run.
    std::u16string units;
    // The set whose style was settled last.
    Kernel::CValuePtr<CGlyphAtts> styledAtts;
    // The paragraphs of a text share a few sets: the last one read and the same bound to the
    // document's style sheet.
    Kernel::CValuePtr<CParaAtts> eopAttsRead;
    Kernel::CValuePtr<CParaAtts> eopAttsBound;
};

constinit const CRuntimeClass CImportFormatNative::s_runtimeClass =
    MakeRuntimeClass<CImportFormatNative, CImportFormat>("Vantri::CImportFormatNative", NO_SCHEMA, nullptr);

CImportFormatNative::CImportFormatNative() {
    CImportFormatNative::SetStrings(GetKeptResourceString(c_storedTextDescriptionString),
                                    GetKeptResourceString(c_nativeClipboardNameString),
                                    GetKeptResourceString(c_storedTextExtensionsString));
}

CImportFormatNative::CImportFormatNative(const WCHAR* description, const WCHAR* clipboardName,
                                         const WCHAR* extensions) {
    CImportFormatNative::SetStrings(description, clipboardName, extensions);
}

// Leaves the strings empty and the clipboard format 0; ImportAt can follow without SetFile.
CImportFormatNative::CImportFormatNative(CArchive& ar) : m_archive(ar) {}

// Schema, style sheet and more-to-come flag start from their defaults, so a clone needs its own
// SetFile before it can import.
CImportFormatNative::CImportFormatNative(const CImportFormatNative& other)
    : CImportFormat(other), m_description(other.m_description), m_extensions(other.m_extensions),
      m_clipboardFormat(other.m_clipboardFormat) {}

CImportFormatNative::~CImportFormatNative() = default;

CImportFormat* CImportFormatNative::BaseClone() const { return new CImportFormatNative(*this); }

void CImportFormatNative::SetStrings(const WCHAR* description, const WCHAR* clipboardName, const WCHAR* extensions) {
    m_description = description != nullptr ? description : u"";
    m_extensions = extensions != nullptr ? extensions : u"";
    m_clipboardFormat = RegisterFormatName(clipboardName);
}

// Without an archive, or with one that has no file, the exception carries an empty name.
void CImportFormatNative::ThrowException() {
    const CFile* file = m_archive.get() != nullptr ? m_archive.get()->GetFile() : nullptr;
    AfxThrowArchiveException(CArchiveException::genericException, file != nullptr ? file->GetFilePath() : CString());
}

// ---- binding ------------------------------------------------------------------------------------

bool CImportFormatNative::SetFile(CFile* file) {
    // The old binding is dropped before the null test, so a null file unbinds and answers false.
    // The schema needs no reset here because ImportAt sets it for each record.
    m_archive.Close();
    m_hasMore = false;
    m_styleSheet = nullptr;
    if (file == nullptr)
        return false;
    m_archive.Open(file, CArchive::load);
    return true;
}

void CImportFormatNative::PrepareArchive(CRoot* root) {
    if (root != nullptr && m_archive.get() != nullptr)
        root->PrepareArchive(*m_archive.get());
}

// Compares the head with what a first run looks like: byte 0 is the run's count and is not tested,
// then come the new-class tag FF FF, the schema and the name length as little-endian words, and
// the class name. A name of 20 characters makes a record of 26 bytes, so the head needs at least
// 27.
int CImportFormatNative::ImportConfidence(const char* head, int length) const {
    const CRuntimeClass& atts = CGlyphAtts::s_runtimeClass;
    const std::size_t nameLength = std::strlen(atts.m_lpszClassName);
    const std::size_t recordLength = 6 + nameLength;
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    if (head == nullptr || length < 0 || std::size_t(length) < 1 + recordLength)
        return 0;
    const WORD schema = WORD(atts.GetStoredSchema());
    const BYTE record[] = {0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(nameLength), BYTE(nameLength >> 8)};
    if (std::memcmp(head + 1, record, sizeof record) != 0 ||
        std::memcmp(head + 1 + sizeof record, atts.m_lpszClassName, nameLength) != 0)
        return 0;
    return c_confidence;
}

// ---- reading ------------------------------------------------------------------------------------

void CImportFormatNative::ImportAt(CGlyphSink* sink) {
    CArchive* ar = m_archive.get();
    if (sink == nullptr || ar == nullptr)
        return;
    const CImportNesting nesting(sink);
    const Persist::CPtrMapsSession maps(*ar);
    // Every record starts as headerless with nothing to follow. Only a header with a part index
    // sets the flag again, so a caller looping on HasMore stops after any other record.
    m_hasMore = false;
    m_schema = c_noHeaderSchema;
    Reading reading(sink, sink->GetRoot());
    ReadRecord(reading);
    // Comes last, when the styles of all runs and paragraph ends have been added; an exception
    // from ReadRecord skips it.
    reading.usedStyles.Announce();
}

void CImportFormatNative::ReadRecord(Reading& reading) {
    CArchive& ar = *m_archive.get();
    for (;;) {
        BYTE count = 0;
        ar >> count;
        if (count == 0)
            return;
        ReadRun(reading, count);
    }
}

// The set goes to the sink before the items it applies to. The readers below answer at least 1 and
// at most what is left, so the loop ends with exactly zero.
void CImportFormatNative::ReadRun(Reading& reading, int count) {
    CGlyphSink* sink = reading.sink;
    reading.atts = CGlyphAtts::Load(*m_archive.get(), sink->GetStyleSheet(), sink->GetParaStyleName());
    if (!reading.atts)
        ThrowDamaged(*m_archive.get());
    sink->SetGlyphAtts(reading.atts.get());
    // Runs in one set name one style, settled once.
    if (reading.atts != reading.styledAtts) {
        reading.usedStyles.Add(reading.atts->Get(GlyphString::Style));
        reading.styledAtts = reading.atts;
    }
    // The schema is tested on each pass because a header may arrive within the run. In a run of 3
    // that begins with a schema 12 header, ReadItem takes the header as 1 and ReadChunk reads the
    // other 2.
    for (int left = count; left > 0;)
        left -= m_schema >= c_schemaChunkedText ? ReadChunk(reading, left) : ReadItem(reading, left);
}

// The sign of the size byte tells the two kinds apart: FD is -3, three glyph objects, while 5 is
// five bytes of UTF-8. Text counts in UTF-16 units, not bytes: two 2-byte characters and a letter
// fill 5 bytes but use up 3 of the run.
int CImportFormatNative::ReadChunk(Reading& reading, int left) {
    CArchive& ar = *m_archive.get();
    signed char size = 0;
    ar >> size;
    if (size == 0)
        ThrowDamaged(ar);
    if (size < 0) {
        const int count = -int(size);
        if (count > left)
            ThrowDamaged(ar);
        AddGlyphs(reading, count);
        return count;
    }
    std::array<BYTE, c_maxChunkBytes> bytes;
    // Read answers a short count at the end of the stream instead of throwing, so a cut chunk is
    // caught here.
    if (ar.Read(bytes.data(), UINT(size)) != UINT(size))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    reading.units.clear();
    AddText(reading, bytes.data(), size, left);
    return int(reading.units.size());
}

// The unit count is known only after decoding. All checks come before the sink is touched, so a
// damaged chunk adds none of its text.
void CImportFormatNative::AddText(Reading& reading, const BYTE* bytes, int count, int left) {
    if (!NativeUtf8::Decode(bytes, std::size_t(count), reading.units) || reading.units.empty() ||
        int(reading.units.size()) > left)
        ThrowDamaged(*m_archive.get());
    reading.sink->Add(reading.units.data(), reading.units.data() + reading.units.size());
}

// Used for schemas 10 and 11. A nonzero byte is one character; zero is an escape followed by a
// count of glyph objects, and a zero count there means a header. So 41 is a character, 00 02
// announces two objects and 00 00 a header.
int CImportFormatNative::ReadItem(Reading& reading, int left) {
    CArchive& ar = *m_archive.get();
    BYTE item = 0;
    ar >> item;
    if (item != 0) {
        // Without a header the byte belongs to the run's code page; under schema 11 it is the
        // character's value itself.
        if (m_schema == c_noHeaderSchema)
            reading.sink->AddCodePage(char(item), reading.atts->GetCodePage());
        else
            reading.sink->Add(WCHAR(item));
        return 1;
    }
    BYTE count = 0;
    ar >> count;
    if (count == 0) {
        ReadHeader(reading);
        return 1;
    }
    if (count > left)
        ThrowDamaged(ar);
    AddGlyphs(reading, count);
    return count;
}

// A record may have one header only: once the schema is set, a second one throws. The fields
// follow in a fixed order, and each later schema adds to those before it.
void CImportFormatNative::ReadHeader(Reading& reading) {
    if (m_schema != c_noHeaderSchema)
        ThrowException();
    CArchive& ar = *m_archive.get();
    int schema = 0;
    SerializeAsByte(ar, schema);
    if (schema < c_lowestSchema || schema > c_highestSchema)
        ThrowUnknownSchema();
    m_schema = schema;
    if (schema >= c_schemaMappedRoot) {
        if (CRoot* root = reading.sink->GetRoot())
            ar.MapObject(root);
        else
            ar.MapNothing();
    }
    if (schema >= c_schemaPartIndex) {
        std::int32_t index = 0;
        std::int32_t count = 0;
        ar >> index >> count;
        // Part 0 of 3 gives 0 < 2, more to come; part 2 gives 2 < 2, the last. The 64-bit
        // arithmetic keeps count - 1 from overflowing at the lowest 32-bit value.
        m_hasMore = std::int64_t(index) < std::int64_t(count) - 1;
    }
    if (schema >= c_schemaStyleSheet) {
        m_styleSheet = static_cast<CStyleSheet*>(ar.ReadObject(RuntimeClassOf<CStyleSheet>()));
        reading.usedStyles.SetSource(m_styleSheet.get());
        // The header's own run named its style before the sheet was known.
        reading.usedStyles.Add(reading.atts->Get(GlyphString::Style));
    }
}

void CImportFormatNative::AddGlyphs(Reading& reading, int count) {
    for (int i = 0; i < count; ++i) {
        auto* glyph = static_cast<CGlyph*>(m_archive.get()->ReadObject(RuntimeClassOf<CGlyph>()));
        if (glyph == nullptr)
            ThrowDamaged(*m_archive.get());
        AddGlyph(reading, glyph);
    }
}

// Remembers only the last set: paragraph ends with sets A, A, B, A are bound anew three times, and
// the second A takes the stored result. False tells AddGlyph that the style has been added
// already.
bool CImportFormatNative::BindToStyleSheet(Reading& reading, CGlyphEop* eop) {
    // A class of the host's may bind in its own way.
    if (eop->GetRuntimeClass() != &CGlyphEop::s_runtimeClass) {
        eop->SetStyleSheet(reading.sink->GetStyleSheet());
        return true;
    }
    if (eop->GetAtts() != reading.eopAttsRead) {
        // Taken before SetStyleSheet, after which GetAtts may answer a different set.
        reading.eopAttsRead = eop->GetAtts();
        eop->SetStyleSheet(reading.sink->GetStyleSheet());
        reading.eopAttsBound = eop->GetAtts();
        return true;
    }
    eop->SetAtts(reading.eopAttsBound.get());
    return false;
}

void CImportFormatNative::AddGlyph(Reading& reading, CGlyph* glyph) {
    if (CImportNesting::WouldHoldItself(glyph))
        ThrowDamaged(*m_archive.get());
    // This pointer holds a reference besides the archive's, so a glyph in no paragraph yet counts
    // 2, which is the limit tested below.
    Kernel::CPtr<CGlyph> added = glyph->GetShared();
    // A per-occurrence glyph stands in one paragraph only. The archive holds one reference on
    // each object it has read; a further one is a paragraph's, from this import or an earlier
    // one: such a glyph comes in as a copy.
    if (!added->IsImmutable() && (reading.occurrences.contains(added.get()) || added->GetRefCount() > 2))
        added = added->Clone();
    if (auto* eop = DynamicDownCast<CGlyphEop>(added.get())) {
        // The copy is made before binding, so the paragraph that owns the original keeps its
        // attributes. Both pointers must move to the copy: one is bound, the other goes to the
        // sink.
        if (eop->GetParagraph() != nullptr)
            added = eop = static_cast<CGlyphEop*>(eop->Clone());
        if (eop->GetAtts() && BindToStyleSheet(reading, eop))
            reading.usedStyles.Add(eop->GetAtts()->Get(ParaString::Style));
    } else if (!added->IsImmutable()) {
        // A paragraph end met again is known by its paragraph; other glyphs are remembered.
        reading.occurrences.insert(added.get());
    }
    reading.sink->Add(added.get());
}

} // namespace Vantri
