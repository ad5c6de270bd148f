/*
 * Turns the bytes of a file into UTF-16 text for a glyph sink. ImportAt reads block by block and
 * Translate picks the decoder; both routes end in Add, which deals with line ends, byte-order
 * marks and NUL and passes on the stretches between them. Line state, byte order and converter
 * live in the object and carry over from block to block, so SetFile has to come before each new
 * text to reset them. Finish delivers what is still held at the end of the file. Detection is
 * separate and uses only the head and the code page.
 */
#include "formats/ImportFormatPlain.h"

#include "base/CodePages.h"
#include "formats/PlainTextStrings.h"

#include "model/GlyphSink.h"
#include "model/TextScan.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <vector>

namespace Vantri {

namespace {

constexpr WCHAR c_cr = 13;
constexpr WCHAR c_lf = 10;
constexpr WCHAR c_byteOrderMark = 0xFEFF;
// What the mark of a big-endian text, bytes FE FF, becomes when read low byte first.
constexpr WCHAR c_swappedByteOrderMark = 0xFFFE;
constexpr WCHAR c_replacement = 0xFFFD;

// Confidences of a head, by encoding.
constexpr int c_ansiLong = 3;
constexpr int c_ansiShort = 2;
constexpr int c_ansiShortLength = 5;
constexpr int c_utf7 = 1;
constexpr int c_utf8Marked = 8;
constexpr int c_utf16Statistical = 6;
constexpr int c_utf16Other = 7;
constexpr int c_utf16MarkBonus = 2;
constexpr int c_utf16Tests = IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_CONTROLS |
                             IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE;

// The length test keeps the comparison inside the head. Both sides are compared as BYTE because a
// plain char of 0x80 or above may be negative.
bool BeginsWith(const char* head, int length, std::initializer_list<BYTE> bytes) {
    if (length < int(bytes.size()))
        return false;
    return std::equal(bytes.begin(), bytes.end(), head, [](BYTE b, char c) { return b == BYTE(c); });
}

// The BYTE casts stop a negative char from spreading its sign into the other half: AC 20 gives
// 0x20AC.
WCHAR LittleEndianUnit(const char* bytes) { return WCHAR(BYTE(bytes[0]) | (BYTE(bytes[1]) << 8)); }

WCHAR Swapped(WCHAR unit) { return WCHAR((unit >> 8) | (unit << 8)); }

} // namespace

constinit const CRuntimeClass CImportFormatPlain::s_runtimeClass =
    MakeRuntimeClass<CImportFormatPlain, CImportFormat>("Vantri::CImportFormatPlain", NO_SCHEMA, nullptr);

CImportFormatPlain::CImportFormatPlain(int codePage, bool skipSoftLineBreaks) : m_codePage(codePage) {
    CImportFormat::SetSkipSoftLineBreaks(skipSoftLineBreaks);
}

CImportFormatPlain::CImportFormatPlain(const CImportFormatPlain& other)
    : CImportFormat(other), m_codePage(other.m_codePage) {}

CImportFormatPlain::~CImportFormatPlain() = default;

CImportFormat* CImportFormatPlain::BaseClone() const { return new CImportFormatPlain(*this); }

CLIPFORMAT CImportFormatPlain::GetClipboardFormat() const { return GetPlainTextClipboardFormat(m_codePage); }

const WCHAR* CImportFormatPlain::GetFileExtensions() const {
    return GetKeptResourceString(GetPlainTextStrings(m_codePage).extensions);
}

const WCHAR* CImportFormatPlain::GetDescription() const {
    const PlainTextStrings& strings = GetPlainTextStrings(m_codePage);
    return GetKeptResourceString(IsSkipSoftLineBreaks() ? strings.removingSoftReturns : strings.description);
}

// ---- detection ------------------------------------------------------------------------------------

bool CImportFormatPlain::HasNonAnsi(const char* bytes, int length) const {
    // A negative length counts as zero, which keeps the range valid.
    return std::any_of(bytes, bytes + std::max(length, 0), [](char c) {
        const BYTE b = BYTE(c);
        return b >= 0x7F || (b < 0x20 && b != '\t' && b != c_lf && b != c_cr && b != 0);
    });
}

int CImportFormatPlain::ImportConfidence(const char* head, int length) const {
    if (head == nullptr || length < 0)
        length = 0;
    if (BeginsWith(head, length, {0x50, 0x4B, 0x03, 0x04}))  // a ZIP package
        return 0;
    switch (m_codePage) {
    case int(CP_ACP):
        if (HasNonAnsi(head, length))
            return 0;
        // Six plain bytes give 3, five give 2, an empty head 0. UTF-7 below accepts the same six
        // bytes with only 1.
        return length > c_ansiShortLength ? c_ansiLong : length > 0 ? c_ansiShort : 0;
    case int(CP_UTF7):
        return !HasNonAnsi(head, length) && length > c_ansiShortLength ? c_utf7 : 0;
    case int(CP_UTF8):
        // Only the mark counts: UTF-8 text without it gets 0.
        return BeginsWith(head, length, {0xEF, 0xBB, 0xBF}) ? c_utf8Marked : 0;
    case c_utf16: {
        if (length < 2 || length % 2 != 0)
            return 0;
        // Goes in as the tests to run and comes back as the tests passed.
        int passed = c_utf16Tests;
        if (!IsTextUnicode(head, length, &passed))
            return 0;
        const int confidence = (passed & IS_TEXT_UNICODE_STATISTICS) != 0 ? c_utf16Statistical : c_utf16Other;
        const WCHAR first = LittleEndianUnit(head);
        // A mark of either byte order adds 2, so the results are 6 or 7 without one and 8 or 9
        // with one.
        return confidence + (first == c_byteOrderMark || first == c_swappedByteOrderMark ? c_utf16MarkBonus : 0);
    }
    default:
        return 0;
    }
}

// ---- reading ----------------------------------------------------------------------------------------

bool CImportFormatPlain::SetFile(CFile* file) {
    m_input = file;
    m_atLineStart = true;
    m_lastWasBlank = false;
    m_byteSwapped = false;
    m_atTextStart = true;
    m_pendingCr = false;
    // UTF-16 is put together in Translate16 and needs no converter. The answer is true even for a
    // null file or a page that cannot be converted: ImportAt returns at once for the first and
    // throws for the second.
    if (IsUtf16())
        m_decoder.reset();
    else
        m_decoder.emplace(UINT(m_codePage));
    return true;
}

void CImportFormatPlain::ImportAt(CGlyphSink* sink) {
    if (sink == nullptr || m_input == nullptr)
        return;
    if (!IsUtf16() && !(m_decoder && m_decoder->IsValid()))
        AfxThrowFileException(CFileException::genericException, -1, m_input->GetFilePath());
    // The buffer grows while reads fill it: a short text takes little room, a long one enters
    // the sink in long runs.
    std::vector<char> buffer(c_firstBufferSize);
    int held = 0;
    for (;;) {
        // Reads behind the bytes held back from the last block, so a unit cut in two is whole
        // again.
        const UINT read = m_input->Read(buffer.data() + held, UINT(int(buffer.size()) - held));
        if (read == 0)
            break;
        const bool filled = held + int(read) == int(buffer.size());
        held = Translate(sink, buffer.data(), held + int(read));
        // A NUL ended the text; Finish is skipped and the rest of the file stays unread.
        if (held < 0)
            return;
        // Grows 4, 8, 16, 32, 64 KB, and only after a read that filled the buffer. The resize
        // keeps the held byte at the front.
        if (filled && int(buffer.size()) < c_bufferSize)
            buffer.resize(buffer.size() * 2);
    }
    Finish(sink, held);
}

int CImportFormatPlain::Translate(CGlyphSink* sink, char* bytes, int count) {
    return IsUtf16() ? Translate16(sink, bytes, count) : Translate8(sink, bytes, count);
}

int CImportFormatPlain::Translate8(CGlyphSink* sink, char* bytes, int count) {
    // The converter keeps a character cut by the buffer's end until its remaining bytes come.
    m_chars.clear();
    m_decoder->Decode(bytes, std::size_t(count), m_chars);
    return Add(sink, m_chars.data(), int(m_chars.size())) ? 0 : -1;
}

int CImportFormatPlain::Translate16(CGlyphSink* sink, char* bytes, int count) {
    m_chars.clear();
    for (int i = 0; i + 1 < count; i += 2) {
        WCHAR unit = LittleEndianUnit(bytes + i);
        if (m_atTextStart) {
            // Only the text's first unit says the byte order.
            m_atTextStart = false;
            if (unit == c_byteOrderMark || unit == c_swappedByteOrderMark)
                m_byteSwapped = unit == c_swappedByteOrderMark;
        }
        // A mark is stored as 0xFEFF in either byte order and left for Add to drop.
        m_chars.push_back(m_byteSwapped ? Swapped(unit) : unit);
    }
    if (!Add(sink, m_chars.data(), int(m_chars.size())))
        return -1;
    // With 5 bytes, two units are decoded and the fifth byte moves to the front; the answer 1
    // makes the next read start behind it.
    const int held = count % 2;
    if (held != 0)
        bytes[0] = bytes[count - 1];
    return held;
}

// The converter is flushed before the waiting CR is settled, because anything it still holds comes
// after that CR in the text.
void CImportFormatPlain::Finish(CGlyphSink* sink, int heldBack) {
    m_chars.clear();
    if (IsUtf16()) {
        if (heldBack > 0)
            m_chars.push_back(c_replacement);
    } else if (m_decoder) {
        m_decoder->Flush(m_chars);
    }
    if (!Add(sink, m_chars.data(), int(m_chars.size())))
        return;
    // A CR as the last character has no follower to decide it, so it becomes a line end here.
    if (m_pendingCr) {
        m_pendingCr = false;
        AddLineEnd(sink);
    }
}

// A CR only sets a flag; the next character decides. Before LF it is dropped, so CR LF makes one
// line end even when a block ends between the two; before anything else, another CR or a NUL
// included, it is a line end itself.
bool CImportFormatPlain::Add(CGlyphSink* sink, const WCHAR* chars, int count) {
    const WCHAR* const end = chars + count;
    for (const WCHAR* c = chars; c < end;) {
        if (m_pendingCr) {
            m_pendingCr = false;
            if (*c != c_lf)
                AddLineEnd(sink);
        }
        // The characters up to the next one with a rule of its own go as one stretch.
        // A line feed is the sink's own paragraph end unless soft line breaks are skipped.
        const WCHAR* plain = TextScan::FindAnyOf(c, end, 0, c_cr, c_byteOrderMark, IsSkipSoftLineBreaks() ? c_lf : 0);
        if (plain != c) {
            AddCharacters(sink, c, plain);
            c = plain;
            // Back to the loop test, since the stretch may have reached the end.
            continue;
        }
        switch (*c) {
        case 0: return false;
        case c_cr: m_pendingCr = true; break;
        case c_byteOrderMark: break;
        // Reached only when soft line breaks are skipped; otherwise the LF was part of the stretch
        // above.
        case c_lf: AddLineEnd(sink); break;
        }
        ++c;
    }
    return true;
}

// When skipping, the first line end after text gives a space and a second one directly after it
// the paragraph break: "a", LF, LF, "b" becomes "a", space, LF, "b". If the line already ends in a
// blank, no space is added. Otherwise each call adds one LF.
void CImportFormatPlain::AddLineEnd(CGlyphSink* sink) {
    if (IsSkipSoftLineBreaks()) {
        if (!m_atLineStart) {
            // A single line end: a space, unless a blank ends the line already.
            m_atLineStart = true;
            if (!m_lastWasBlank) {
                m_lastWasBlank = true;
                sink->Add(u' ');
            }
            return;
        }
        // The second line end of an empty line, or one at the very start: a paragraph break.
        m_atLineStart = false;
        m_lastWasBlank = false;
    }
    sink->Add(c_lf);
}

// Looks at end[-1], so the stretch must not be empty; Add calls it only when it found at least one
// character. The two flags matter to AddLineEnd only while soft line breaks are skipped.
void CImportFormatPlain::AddCharacters(CGlyphSink* sink, const WCHAR* begin, const WCHAR* end) {
    if (IsSkipSoftLineBreaks()) {
        m_atLineStart = false;
        m_lastWasBlank = end[-1] == u' ' || end[-1] == u'\t';
    }
    sink->Add(begin, end);
}

} // namespace Vantri
