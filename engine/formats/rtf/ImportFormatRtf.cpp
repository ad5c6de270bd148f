/*
 * Reads RTF in a single forward pass. ImportAt prepares fresh tables and destinations through
 * Init, then Parse reads bytes until the outermost group closes. Braces save and restore m_state
 * on m_stack, control words go to DispatchKeyword, and other bytes go to Write, which turns them
 * into characters by the group's code page and hands them to the current destination. Text may
 * wait in the normal destination, so it is flushed before a group's formatting is restored and
 * when an import ends or fails. Errors leave through Fail as exceptions, and ImportAt tidies up
 * before passing them on.
 */
#include "formats/rtf/ImportFormatRtf.h"

#include "base/CodePages.h"
#include "base/Scan.h"
#include "common/AssertFailed.h"
#include "formats/Reports.h"
#include "formats/rtf/RtfDestinations.h"
#include "formats/rtf/RtfFontTable.h"
#include "formats/rtf/RtfKeyword.h"
#include "formats/rtf/RtfKeywords.h"
#include "formats/rtf/RtfLimits.h"
#include "formats/rtf/RtfStyleTable.h"
#include "model/GlyphSink.h"
#include "model/Module.h"
#include "model/VantriException.h"
#include "model/glyphs/GlyphFactory.h"
#include "resources/ResourceModule.h"
#include "win/Arithmetic.h"

#include <array>
#include <bitset>
#include <climits>
#include <cstring>

namespace Vantri {

using namespace RtfImport;

constinit const CRuntimeClass CImportFormatRtf::s_runtimeClass =
    MakeRuntimeClass<CImportFormatRtf, CImportFormat>("Vantri::CImportFormatRtf", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_descriptionString = 46;
constexpr UINT c_extensionsString = 40;
constexpr UINT c_unknownSourceString = 33;
constexpr UINT c_underflowString = 34;
constexpr UINT c_badHexString = 35;
constexpr UINT c_tooDeepString = 152;

// Plain range comparisons keep the locale out of it, and bytes from 0x80 up, negative where char
// is signed, match neither test.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// The retain-formatting setting for one import, put back however it ends.
class CImportFormatRtf::CRetainFormatting {
public:
    // The old setting is read in the initialiser list, before the body overwrites it.
    CRetainFormatting(CImportFormatRtf& format, bool retain) : m_format(format), m_saved(format.IsRetainFormatting()) {
        m_format.SetRetainFormatting(retain);
    }
    ~CRetainFormatting() { m_format.SetRetainFormatting(m_saved); }
    CRetainFormatting(const CRetainFormatting&) = delete;
    CRetainFormatting& operator=(const CRetainFormatting&) = delete;

private:
    CImportFormatRtf& m_format;
    bool m_saved;
};

// The characters of the 256 bytes of one code page, and which of them lead a double-byte
// character: a text byte is then one look-up.
struct CImportFormatRtf::CByteTable {
    std::array<WCHAR, 256> chars{};
    std::bitset<256> lead;
    // Tells a byte that converts to character 0 from one that does not convert at all; chars holds
    // 0 for both.
    std::bitset<256> converts;
};

CImportFormatRtf::CImportFormatRtf(bool retainFormatting) { SetRetainFormatting(retainFormatting); }

CImportFormatRtf::CImportFormatRtf(const CImportFormatRtf& other) : CImportFormat(other) {}

CImportFormatRtf::~CImportFormatRtf() {
    // Destinations hold keywords that point back here; the states let go of them first.
    m_stack.clear();
    m_state = CState();
}

CImportFormat* CImportFormatRtf::BaseClone() const { return new CImportFormatRtf(*this); }

const WCHAR* CImportFormatRtf::GetDescription() const { return GetKeptResourceString(c_descriptionString); }

const WCHAR* CImportFormatRtf::GetFileExtensions() const { return GetKeptResourceString(c_extensionsString); }

CLIPFORMAT CImportFormatRtf::GetClipboardFormat() const { return GetRtfClipboardFormat(); }

int CImportFormatRtf::ImportConfidence(const char* head, int length) const {
    return length >= 6 && std::memcmp(head, "{\\rtf", 5) == 0 ? 6 : 0;
}

bool CImportFormatRtf::SetFile(CFile* file) {
    m_input = CBufferedInFile(file);
    return true;
}

// ---- one import ---------------------------------------------------------------------------------

void CImportFormatRtf::ImportAt(CGlyphSink* sink) {
    if (sink == nullptr || m_input.get() == nullptr)
        return;
    // The text needs formatting to start from, which can come from the sink's attributes or its
    // style sheet; one of the two is enough.
    if (sink->GetGlyphAtts() == nullptr && sink->GetStyleSheet() == nullptr) {
        Verify(false, c_rtfNoFormatting);
        return;
    }
    // Without a style sheet there are no styles to start from: the text continues the sink's.
    const CRetainFormatting keep(*this, IsRetainFormatting() && sink->GetStyleSheet() != nullptr);
    Init(sink);
    try {
        {
            // The local reference keeps the destination alive during the call, even if the call
            // makes another one current in m_state.
            const Kernel::CPtr<CDestination> destination = m_state.destination;
            destination->Begin();
        }
        Parse();
        {
            // Each group has been popped by now, so this is again the outermost destination that
            // was current when Parse began.
            const Kernel::CPtr<CDestination> destination = m_state.destination;
            destination->Close();
        }
    } catch (...) {
        // The text read before the failure stays in the document; the styles added for a text
        // that was never read go again.
        FlushText();
        m_styles->RemoveUnused(sink);
        m_styles->Abandon();
        // The caller still gets the error. OnShutdown below is reached only by an import that ran
        // to its end.
        throw;
    }
    FlushText();
    OnShutdown();
}

void CImportFormatRtf::Init(CGlyphSink* sink) {
    m_skipUnknownDestination = false;
    m_styleSheetDepth = 0;
    m_codePageChosen = false;
    m_sink = sink;
    m_perTwip = sink->GetUnit().GetPerTwip();
    m_stack.clear();
    InitDefaultAtts();
    m_fonts = std::make_unique<CRtfFontTable>();
    m_styles = std::make_unique<CRtfStyleTable>();
    m_colors.clear();
    // Position -1, left, no leader, '.' as leader character.
    m_pendingTabStop = std::make_unique<CTabStop>();
    m_nullDestination = new CNullDestination();
    m_nullDestination->SetImporter(this);
    m_normal = new CNormalDestination(sink);
    m_normal->SetImporter(this);
    // The normal destination is current before the first brace, so the first Push saves it and the
    // last Pop brings it back.
    m_state.destination = Kernel::CPtr<CDestination>(m_normal.get());
    m_fallbackSkip = nullptr;
    m_prevParaAtts = m_state.paraAtts;
    m_state.unicodeSkip = 1;
    // A lead byte left waiting by an earlier import must not pair up with the first byte of this
    // one.
    m_state.pending[0] = m_state.pending[1] = 0;
    m_keywords.clear();
    AddKeywords();
}

// ---- the read loop ------------------------------------------------------------------------------

char CImportFormatRtf::GetChar() { return m_input.GetChar(); }

void CImportFormatRtf::Parse() {
    for (;;) {
        const char c = GetChar();
        switch (c) {
        case '\r':
        // Line ends in RTF only wrap the file; paragraphs come from control words.
        case '\n':
            break;
        case '{':
            // Skippable data ends before any brace.
            if (InFallbackSkip())
                Pop();
            Push();
            break;
        case '}':
            // The brace ends the skip and the group it was written to close.
            if (InFallbackSkip())
                Pop();
            Pop();
            // The outermost group has closed, and whatever follows it in the input is not read.
            if (m_stack.empty())
                return;
            break;
        case '\\':
            ParseKeyword();
            break;
        default:
            Write(c);
            break;
        }
    }
}

void CImportFormatRtf::ParseKeyword() {
    char c = GetChar();
    // A backslash before anything but a letter forms a control symbol of exactly that one
    // character. It takes no number, and a space after it is text.
    if (!IsAsciiLetter(c)) {
        DispatchKeyword(std::string_view(&c, 1), 0, false);
        return;
    }
    char name[c_maxKeywordLength];
    int length = 0;
    while (IsAsciiLetter(c)) {
        // Letters past the bound are read and dropped.
        if (length < c_maxKeywordLength)
            name[length++] = c;
        c = GetChar();
    }
    bool hasParam = false;
    long long value = 0;
    if (IsAsciiDigit(c) || c == '-') {
        hasParam = true;
        const bool negative = c == '-';
        if (negative)
            c = GetChar();
        while (IsAsciiDigit(c)) {
            // Saturated to 32 bits, however many digits follow.
            value = std::min<long long>(value * 10 + (c - '0'), 1LL << 32);
            c = GetChar();
        }
        if (negative)
            value = -value;
    }
    // One space after a control word is its delimiter and is swallowed. Any other character
    // belongs to what follows and goes back: in "\par\b" the second backslash has to be read again
    // by Parse.
    if (c != ' ')
        m_input.UnGetChar();
    // The limit in the loop keeps the running value from overflowing, and this clamp brings it
    // into int. A parameter of 99999999999 stops at 4294967296 and arrives as 2147483647; with a
    // minus sign it arrives as -2147483648.
    const int param = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    DispatchKeyword(std::string_view(name, std::size_t(length)), param, hasParam);
}

void CImportFormatRtf::DispatchKeyword(std::string_view name, int param, bool hasParam) {
    const Kernel::CPtr<CDestination> destination = m_state.destination;
    // The current destination's own keywords come first, so a name can mean something different
    // inside a destination than in the general table. A name found in neither is ignored.
    CKeyword* keyword = destination->FindKeyword(name);
    if (keyword == nullptr) {
        const auto found = m_keywords.find(std::string(name));
        if (found != m_keywords.end())
            keyword = found->second.get();
    }
    // The flag turns an unknown keyword into a skipped group: the null destination swallows the
    // rest of it.
    if (keyword == nullptr && m_skipUnknownDestination)
        SetDestination(nullptr, 0);
    // Cleared before the dispatch, because the keyword about to run may be the one that sets the
    // flag for the next keyword.
    m_skipUnknownDestination = false;
    if (keyword != nullptr)
        keyword->Dispatch(param, hasParam);
}

void CImportFormatRtf::AddKeyword(const CString& name, CKeyword* keyword) {
    keyword->SetImporter(this);
    m_keywords[KeywordName(name)].reset(keyword);
}

void CImportFormatRtf::AddDestination(const CString& name, CDestination* destination) {
    AddKeyword(name, new CSetDestination(Kernel::CPtr<CDestination>(destination)));
}

// ---- groups and destinations --------------------------------------------------------------------

void CImportFormatRtf::Push() {
    if (int(m_stack.size()) >= c_maxGroupDepth)
        Fail(GetKeptResourceString(c_tooDeepString));
    // The current state stays as it is, so the new group starts with its parent's formatting, code
    // page and destination.
    m_stack.push_back(m_state);
}

void CImportFormatRtf::Pop() {
    if (m_stack.empty())
        Fail(GetKeptResourceString(c_underflowString));
    // Restoring the state below may drop the last other reference, and the destination is still
    // needed for its closing call.
    const Kernel::CPtr<CDestination> leaving = m_state.destination;
    // Waiting characters belong to the formatting of the group that is ending, so they must reach
    // the sink before SetGlyphAtts changes it.
    FlushText();
    m_state = m_stack.back();
    m_stack.pop_back();
    m_sink->SetGlyphAtts(m_state.glyphAtts.get());
    // If the destination stays current, only a group nested inside it ended. If it changes, the
    // group that entered it has ended, and the destination is finished: it gets Close once, after
    // any number of OnGroupEnd calls.
    if (m_state.destination == leaving)
        leaving->OnGroupEnd();
    else
        leaving->Close();
}

void CImportFormatRtf::SetDestination(Kernel::CPtr<CDestination> destination, int param) {
    if (!destination)
        destination = m_nullDestination;
    // Entering the destination that is already current does nothing, and Open is not called a
    // second time.
    if (m_state.destination->IsNull() || destination == m_state.destination)
        return;
    // Made current before Open, so that Open already finds itself in place. Since only m_state
    // changes, the matching Pop undoes it.
    m_state.destination = destination;
    destination->Open(param);
}

bool CImportFormatRtf::InFallbackSkip() const {
    return m_fallbackSkip && m_state.destination == m_fallbackSkip;
}

// ---- hexadecimal, binary and Unicode ------------------------------------------------------------

int CImportFormatRtf::AsHexDigit(int character) const {
    const int value = character >= 0 ? HexDigitValue(char32_t(character)) : -1;
    if (value < 0)
        Fail(GetKeptResourceString(c_badHexString));
    return std::max(value, 0);
}

// For example, "e9" gives 14 * 16 + 9 = 233.
char CImportFormatRtf::AsHexByte(int high, int low) const { return char(AsHexDigit(high) * 16 + AsHexDigit(low)); }

void CImportFormatRtf::ParseHex() {
    const char high = GetChar();
    const char low = GetChar();
    // The decoded byte takes the same path as a plain text byte, so a double-byte character may be
    // spelled as two hexadecimal escapes.
    Write(AsHexByte(static_cast<unsigned char>(high), static_cast<unsigned char>(low)));
}

void CImportFormatRtf::ParseBin(int count) {
    // Dropped as read: a count in the file allocates nothing.
    for (int i = 0; i < count; ++i)
        GetChar();
}

void CImportFormatRtf::ParseSingleUnicodeChar(int character) {
    // In a skipped group the character is not wanted, and its fallback is swallowed along with the
    // rest.
    if (m_state.destination->IsNull())
        return;
    // RTF parameters are signed, so code units above 32767 are written as negative numbers. The
    // mask restores them: -10179 becomes 55357, which is 0xD83D.
    Write(WCHAR(unsigned(character) & 0xFFFF));
    if (m_state.unicodeSkip <= 0)
        return;
    const Kernel::CPtr<CDestination> skip = new CCountedNullDestination();
    skip->SetImporter(this);
    // The skip gets a group of its own, so ending it with Pop brings back the destination that was
    // current before.
    Push();
    SetDestination(skip, m_state.unicodeSkip);
    // Only while it is current: the skip ends its own group when it has counted its fallback.
    m_fallbackSkip = m_state.destination == skip ? skip : nullptr;
}

void CImportFormatRtf::SetUnicodeLength(int count) { m_state.unicodeSkip = count; }

// ---- text ---------------------------------------------------------------------------------------

const CImportFormatRtf::CByteTable& CImportFormatRtf::ByteTable(int codePage) {
    // Text mostly stays in one code page for long.
    if (m_lastByteTable != nullptr && m_lastCodePage == codePage)
        return *m_lastByteTable;
    // The table sits on the heap behind its pointer, so m_lastByteTable stays valid when tables
    // for other code pages are added.
    std::unique_ptr<CByteTable>& table = m_byteTables[codePage];
    if (!table) {
        table = std::make_unique<CByteTable>();
        // A code page of 0 stands for the system's ANSI code page.
        const UINT page = codePage > 0 ? UINT(codePage) : UINT(CP_ACP);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            table->lead[std::size_t(b)] = IsDBCSLeadByteEx(page, BYTE(b)) != FALSE;
            WCHAR c = 0;
            // A lead byte means nothing by itself, so it gets no character and Write holds it for
            // its trail byte.
            if (!table->lead[std::size_t(b)] && MultiByteToWideChar(page, 0, &byte, 1, &c, 1) == 1) {
                table->chars[std::size_t(b)] = c;
                table->converts[std::size_t(b)] = true;
            }
        }
    }
    m_lastCodePage = codePage;
    m_lastByteTable = table.get();
    return *table;
}

void CImportFormatRtf::Write(char byte) {
    if (InFallbackSkip()) {
        // The fallback is counted in bytes, a lead byte waiting for its trail byte included.
        const Kernel::CPtr<CDestination> skip = m_state.destination;
        static_cast<CCountedNullDestination*>(skip.get())->Count();
        return;
    }
    const CByteTable& table = ByteTable(m_state.codePage);
    const BYTE b = BYTE(byte);
    // Zero marks that no lead byte is waiting. The bytes are kept in the group's state, so a pair
    // must be complete within one group.
    if (m_state.pending[0] == 0) {
        if (table.lead[b]) {
            m_state.pending[0] = byte;
            return;
        }
        if (table.converts[b]) {
            Write(table.chars[b]);
        } else {
            // A byte with no character in this code page is reported and dropped.
            Verify(false, c_rtfBadConversion);
        }
        return;
    }
    m_state.pending[1] = byte;
    const UINT page = m_state.codePage > 0 ? UINT(m_state.codePage) : UINT(CP_ACP);
    WCHAR c = 0;
    // The flag makes a wrong pair fail instead of yielding a substitute character, so the count
    // tells the two cases apart.
    const int count = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, m_state.pending, 2, &c, 1);
    // Has to happen before the calls below: the trail byte is read again through this same method
    // and would otherwise be taken for the second half of a pair once more. In code page 932, 0x81
    // followed by a space gives U+FFFD and then the space.
    m_state.pending[0] = m_state.pending[1] = 0;
    if (count == 1) {
        Write(c);
        return;
    }
    // The trail byte did not belong to the lead byte: the lead byte stands for nothing readable
    // and the trail byte is read again on its own.
    Write(WCHAR(0xFFFD));
    Write(byte);
}

void CImportFormatRtf::Write(WCHAR character) {
    const Kernel::CPtr<CDestination> destination = m_state.destination;
    destination->Write(character);
}

void CImportFormatRtf::Write(const Kernel::CPtr<CGlyph>& glyph) {
    const Kernel::CPtr<CDestination> destination = m_state.destination;
    destination->Write(glyph);
}

void CImportFormatRtf::FlushText() {
    // Flushes the normal destination whichever one is current, since text can still be waiting
    // there while another destination reads.
    if (m_normal)
        m_normal->Flush();
}

void CImportFormatRtf::SetDefaultCodePage(int codePage) {
    // Zero and negative numbers both become 0, which ByteTable and Write take as the system's code
    // page.
    m_defaultCodePage = codePage > 0 ? codePage : 0;
    // Until \plain or \f chose one, the document's code page is also that of its text.
    if (!m_codePageChosen)
        m_state.codePage = m_defaultCodePage;
}

void CImportFormatRtf::SetCodePage(int codePage) { m_state.codePage = codePage > 0 ? codePage : 0; }

// ---- failures and units -------------------------------------------------------------------------

void CImportFormatRtf::Fail(const CString& message) const {
    const CFile* file = m_input.get();
    // Input without a file, or a file without a path, is named by the resource string instead.
    const CString path = file != nullptr ? file->GetFilePath() : CString();
    const CString source = path.IsEmpty() ? CString(GetKeptResourceString(c_unknownSourceString)) : path;
    throw CVantriException(message, source.GetString());
}

int CImportFormatRtf::FromTwip(double twips) const { return RoundHalfUpToInt(twips * m_perTwip); }

} // namespace Vantri
