// CImportFormatRtf: RTF from files ("*.rtf") and the clipboard ("Rich Text Format"). The reader
// takes its input once, front to back, a byte at a time: it splits it into text, braces and
// control words, keeps each group's formatting and destination in a group state copied onto a
// stack at "{" and back at "}", hands every control word to the keyword found by its name, and
// sends text, converted from the group's code page, to the current destination.
//
// The vocabulary is built in code at every import by virtual builders, so a subclass can extend
// or replace any group of control words; formatting is stored as the difference from what the
// styles already give. RTF is outside input: every table and collector is bounded (RtfLimits.h),
// groups nest at most 10,000 deep, and a failure leaves the glyphs read so far in the sink and
// the model whole.
#pragma once

#include "attributes/RtfFont.h"
#include "attributes/TabStop.h"
#include "formats/BufferedFile.h"
#include "formats/ImportFormat.h"
#include "formats/rtf/RtfState.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantri {

class CFactory;
class CGlyphAttsDelta;
class CParaAttsDelta;
class CStyleSheet;
class CUnit;

namespace RtfImport {
class CKeyword;
class CNormalDestination;
class CRtfFontTable;
class CRtfStyleTable;
} // namespace RtfImport

class CImportFormatRtf : public CImportFormat {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using ColorTable = std::vector<COLORREF>;

    explicit CImportFormatRtf(bool retainFormatting = true);
    ~CImportFormatRtf() override;

    const WCHAR* GetDescription() const override;
    const WCHAR* GetFileExtensions() const override;
    CLIPFORMAT GetClipboardFormat() const override;
    // 6 for a head of at least 6 bytes that begins "{\rtf".
    int ImportConfidence(const char* head, int length) const override;
    using CImportFormat::SetFile;
    // Starts a fresh input on the file, which is not owned.
    bool SetFile(CFile* file) override;
    // One whole import: the glyphs read before a failure stay in the sink.
    void ImportAt(CGlyphSink* sink) override;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // The importer owns the keyword from now on; a later one replaces an earlier one of the name.
    virtual void AddKeyword(const CString& name, RtfImport::CKeyword* keyword);
    // A keyword that enters the destination for the rest of its group; null skips the group.
    virtual void AddDestination(const CString& name, RtfImport::CDestination* destination);
    // The colour table's entry; 0xFFFFFFFF (automatic) outside the table.
    virtual COLORREF GetColor(int index);
    virtual CTabStop& GetPendingTabStop();
    // Raises the import's error with "%1" naming the file, or "<Unknown>" for clipboard data.
    [[noreturn]] virtual void Fail(const CString& message) const;
    // Null stands for the null destination. Inside a skipped group nothing can be entered.
    virtual void SetDestination(Kernel::CPtr<RtfImport::CDestination> destination, int param);
    // Ends the innermost group.
    virtual void Pop();
    virtual void SetDefaultLanguage(int language);
    virtual void OnStyleSheetOpen();
    virtual void OnStyleSheetClose();
    virtual void MakePlain();
    virtual void MergeGlyphAtts(const CGlyphAttsDelta* delta);
    virtual void MergeFont(int number);
    virtual void MakePard();
    virtual void MergeParaAtts(const CParaAttsDelta* delta);
    // After the normal destination added a paragraph end.
    virtual void OnNewParagraph();
    virtual void OnStyleUsed(int number);
    virtual void Init(CGlyphSink* sink);
    virtual void InitDefaultAtts();
    virtual void AddKeywords();
    virtual void AddSystemKeywords();
    virtual void AddCharKeywords();
    virtual void AddGlyphKeywords();
    virtual void AddDestinationKeywords();
    virtual void AddGlyphAttsKeywords();
    virtual void AddParaAttsKeywords();
    virtual void OnShutdown();

    // ---- reading ----------------------------------------------------------------------------------
    void Parse();
    char GetChar();
    void ParseKeyword();
    void DispatchKeyword(std::string_view name, int param, bool hasParam);
    void SetSkipUnknownDestination() { m_skipUnknownDestination = true; }
    void Push();
    void ParseHex();
    void ParseBin(int count);
    void ParseSingleUnicodeChar(int character);
    void SetUnicodeLength(int count);
    int AsHexDigit(int character) const;
    char AsHexByte(int high, int low) const;

    // ---- text -------------------------------------------------------------------------------------
    // A byte of the group's code page; a lead byte waits for its trail byte.
    void Write(char byte);
    void Write(WCHAR character);
    void Write(const Kernel::CPtr<CGlyph>& glyph);
    void SetDefaultCodePage(int codePage);
    void SetCodePage(int codePage);

    // ---- what keywords and destinations use ------------------------------------------------------
    RtfImport::CState* GetState() { return &m_state; }
    CGlyphSink* GetSink() const { return m_sink; }
    double GetPerTwip() const { return m_perTwip; }
    // Twips in document units, rounded half up and saturated.
    int FromTwip(double twips) const;
    const CStyleSheet* GetStyleSheet() const;
    CFactory* GetFactory() const;
    bool InStyleSheet() const { return m_styleSheetDepth > 0; }
    const CParaAtts* GetPrevParaAtts() const { return m_prevParaAtts.get(); }
    const CGlyphAttsDelta* GetGlyphDelta() const;
    const CParaAttsDelta* GetParaDelta() const;
    const CRtfFont& GetFont(int number) const;
    CString GetStyleName(int number) const;
    int GetDefaultLanguage() const;
    void SetDefFontIndex(int number);
    void SetGlyphAtts(const CGlyphAtts* atts);
    void SetParaAtts(const CParaAtts* atts);
    ColorTable& GetColorTable() { return m_colors; }
    RtfImport::CRtfFontTable& GetFontTable() { return *m_fonts; }
    RtfImport::CRtfStyleTable& GetStyleTable() { return *m_styles; }
    // The styles the last import added to the root's sheet and kept, in the order it added them.
    std::vector<CString> GetAddedStyles() const;
    const Kernel::CPtr<RtfImport::CDestination>& GetNullDestination() const { return m_nullDestination; }
    int GetGroupDepth() const { return int(m_stack.size()); }

protected:
    // The settings and the object factory; nothing of an import, and no file.
    CImportFormatRtf(const CImportFormatRtf& other);
    CImportFormat* BaseClone() const override;

private:
    // Characters waiting in the normal destination reach the sink before its formatting changes.
    void FlushText();
    // Whether the current destination is the skip of a \u character's fallback.
    bool InFallbackSkip() const;
    void ConvertPending();

    class CRetainFormatting;
    // One byte of a single-byte code page as a character, cached per code page.
    struct CByteTable;
    const CByteTable& ByteTable(int codePage);

    CBufferedInFile m_input;
    double m_perTwip = 1.0;
    CGlyphSink* m_sink = nullptr;
    std::unordered_map<std::string, std::unique_ptr<RtfImport::CKeyword>> m_keywords;
    RtfImport::CState m_state;
    std::deque<RtfImport::CState> m_stack;
    Kernel::CValuePtr<CParaAtts> m_prevParaAtts;
    Kernel::CPtr<RtfImport::CDestination> m_nullDestination;
    ColorTable m_colors;
    std::unique_ptr<RtfImport::CRtfFontTable> m_fonts;
    std::unique_ptr<RtfImport::CRtfStyleTable> m_styles;
    std::unique_ptr<CTabStop> m_pendingTabStop;
    Kernel::CValuePtr<CGlyphAtts> m_defaultGlyphAtts;
    Kernel::CValuePtr<CParaAtts> m_defaultParaAtts;
    int m_defaultCodePage = 0;
    bool m_skipUnknownDestination = false;
    int m_styleSheetDepth = 0;
    // Whether \plain or \f has set a code page yet: until then \ansicpg sets the current one too.
    bool m_codePageChosen = false;
    Kernel::CPtr<RtfImport::CNormalDestination> m_normal;
    Kernel::CPtr<RtfImport::CDestination> m_fallbackSkip;
    std::map<int, std::unique_ptr<CByteTable>> m_byteTables;
    int m_lastCodePage = 0;
    const CByteTable* m_lastByteTable = nullptr;
};

} // namespace Vantri
