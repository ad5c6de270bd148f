#include "formats/rtf/ImportFormatRtfAsAscii.h"

#include "base/CodePages.h"
#include "model/GlyphSink.h"
#include "model/Module.h"
#include "model/glyphs/GlyphFactory.h"

#include <array>
#include <bitset>
#include <utility>

namespace Vantri {

namespace {

constexpr char c_cr = 13;
constexpr char c_escape = '\\';
constexpr char c_open = '{';
constexpr char c_close = '}';
constexpr WCHAR c_nulText[] = u"<NUL>";

// The characters of the bytes read, handed to the sink a stretch at a time through its run path:
// the same glyphs with the same set as adding each byte alone, at a fraction of the cost on a
// large clipboard. Each byte value is converted once.
class CPendingText {
public:
    explicit CPendingText(CGlyphSink* sink) : m_sink(sink) {}
    CPendingText(const CPendingText&) = delete;
    CPendingText& operator=(const CPendingText&) = delete;

    // One character of the ANSI code page; U+FFFD when the byte does not convert alone.
    void AddByte(char byte) {
        const BYTE value = BYTE(byte);
        if (!m_known[value]) {
            m_converted[value] = CGlyphFactory::ConvertByte(byte, int(CP_ACP));
            m_known[value] = true;
        }
        Add(m_converted[value]);
    }
    void Add(const WCHAR* text) {
        while (*text != 0)
            Add(*text++);
    }
    void Flush() {
        const int count = std::exchange(m_count, 0);
        m_sink->Add(m_chars.data(), m_chars.data() + count);
    }

private:
    void Add(WCHAR character) {
        if (m_count == int(m_chars.size()))
            Flush();
        m_chars[std::size_t(m_count++)] = character;
    }

    CGlyphSink* m_sink;
    std::array<WCHAR, 512> m_chars;
    int m_count = 0;
    std::array<WCHAR, 256> m_converted;
    std::bitset<256> m_known;
};

} // namespace

constinit const CRuntimeClass CImportFormatRtfAsAscii::s_runtimeClass =
    MakeRuntimeClass<CImportFormatRtfAsAscii, CImportFormat>("Vantri::CImportFormatRtfAsAscii", NO_SCHEMA, nullptr);

CImportFormatRtfAsAscii::CImportFormatRtfAsAscii(const CImportFormatRtfAsAscii& other) : CImportFormat(other) {}

CImportFormatRtfAsAscii::~CImportFormatRtfAsAscii() = default;

CImportFormat* CImportFormatRtfAsAscii::BaseClone() const { return new CImportFormatRtfAsAscii(*this); }

const WCHAR* CImportFormatRtfAsAscii::GetDescription() const { return u"Raw Rtf As Ascii"; }

CLIPFORMAT CImportFormatRtfAsAscii::GetClipboardFormat() const { return GetRtfClipboardFormat(); }

bool CImportFormatRtfAsAscii::SetFile(CFile* file) {
    // A fresh buffer: what the last import left unread of the previous file must not come first.
    m_input = CBufferedInFile(file);
    return true;
}

void CImportFormatRtfAsAscii::ImportAt(CGlyphSink* sink) {
    if (sink == nullptr)
        return;
    CPendingText text(sink);
    // Wider than any count of braces a file can hold.
    long long depth = 0;
    bool escaped = false;
    try {
        // Ends at the file's end or after the brace that closes the outermost group, without
        // reading past it.
        while (!m_input.IsEof()) {
            const char byte = m_input.GetChar();
            // Dropped before the escape is looked at: a backslash before a CR escapes the byte after it.
            if (byte == c_cr)
                continue;
            if (byte == 0)
                text.Add(c_nulText);
            else
                text.AddByte(byte);
            if (escaped)
                escaped = false;
            else if (byte == c_escape)
                escaped = true;
            else if (byte == c_open)
                ++depth;
            else if (byte == c_close && --depth <= 0)
                break;
        }
    } catch (...) {
        // A failed read keeps the text read before it, as adding byte by byte would.
        text.Flush();
        throw;
    }
    text.Flush();
}

} // namespace Vantri
