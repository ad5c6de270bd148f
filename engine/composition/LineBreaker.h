// ILineBreaker, CLineBreaker: fill one line part with glyphs and decide where the line ends.
//
// The paragraph compositor hands the breaker a line part holding the rest of a paragraph. The
// breaker measures each glyph by its kind (ordinary glyphs, justifiable spaces, tabs and the text
// a centre, right or decimal tab aligns, the tab after a list number, runs an OpenType
// substitution replaced, drop-cap glyphs), stops where a word would start beyond the line's
// width, collects break candidates by a fixed order of strategies, keeps the best by three levels
// of preference (not too long, not too short, least cost) and splits the line part there,
// appending a layout-only hyphen when the break falls inside a word. Hyphenation points and
// alternate spellings come from the root's hyphenation hook.
//
// Positions are doubles in document units along the line part from its start; widths are ints.
#pragma once

#include "attributes/TabStop.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "layout/LinePart.h"

#include <array>
#include <cstdint>

namespace Vantri {

class CGlyph;
class CGlyphAtts;
class CGlyphAttsDelta;
class CHyphenator;
class CLayout;

class ILineBreaker : public CObject {
public:
    // A new breaker in its initial state; nothing of this one is copied.
    virtual ILineBreaker* Clone() const = 0;
    virtual void SetLayout(CLayout* layout) = 0;
    // Joins the parts of the paragraph from this one on back into it, without their layout
    // hyphens and with the text an alternate spelling hid shown again.
    virtual void Unbreak(CLinePart* line) = 0;
    // Places the glyphs and breaks the part; true when it was broken. Only force allows a break
    // anywhere in the line as a last resort.
    virtual bool BreakLine(CLinePart* line, bool force) = 0;
};

class CLineBreaker : public ILineBreaker {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using iterator = CLinePart::iterator;

    // A glyph state of the line part and the position before it.
    class CCursor {
    public:
        CCursor() = default;
        CCursor(iterator at, double position) : m_at(at), m_position(position) {}
        iterator Get() const { return m_at; }
        double GetPosition() const { return m_position; }
        void SetPosition(double position) { m_position = position; }
        void AddToPosition(double delta) { m_position += delta; }
        CCursor& operator++() {
            m_position += m_at->GetAdvance();
            ++m_at;
            return *this;
        }
        CCursor& operator--() {
            --m_at;
            m_position -= m_at->GetAdvance();
            return *this;
        }
        CLayGlyphState* operator->() const { return &*m_at; }
        friend bool operator==(const CCursor& a, const CCursor& b) { return a.m_at == b.m_at; }

    private:
        iterator m_at{};
        double m_position = 0;
    };

    // The cost of the best candidate before any break was tried.
    static constexpr double c_noBreakCost = 2147483647.0;

    struct CCandidate {
        CCursor cursor;
        double cost = c_noBreakCost;
        bool tooShort = true;
        bool tooLong = true;
        bool hyphenated = false;
    };

    CLineBreaker();
    CLineBreaker(const CLineBreaker&) = delete;
    CLineBreaker& operator=(const CLineBreaker&) = delete;
    ~CLineBreaker() override;

    ILineBreaker* Clone() const override;
    void SetLayout(CLayout* layout) override { m_layout = layout; }
    void Unbreak(CLinePart* line) override;
    bool BreakLine(CLinePart* line, bool force) override;

    void Serialize(CArchive&) override {}

    // What the last BreakLine worked with: the available width and the limits of its line.
    double GetAvailableWidth() const { return m_width; }
    double GetLowLimit() const { return m_low; }
    double GetHighLimit() const { return m_high; }

protected:
    virtual void BeginLine();
    virtual void ApplyOpticalLeftOutdent();
    virtual void RemoveLayoutHyphens(CLinePart* line);
    virtual void UnhideHyphenatedText(CLinePart* line);
    virtual void PlaceGlyphs();
    virtual void AddGlyph(CCursor& cursor);
    virtual void AddSubstitutedGlyph(CCursor& cursor);
    virtual void AddDecimalSeparator(CCursor& cursor);
    virtual void AddSpace(CCursor& cursor);
    virtual void AddTab(CCursor& cursor);
    virtual void StartTab();
    virtual void FinishPendingTab(CCursor& cursor);
    virtual void PlaceListNumberTab(CCursor& cursor);
    virtual void SetGlyphWidth(CLayGlyphState& state, int width);
    virtual bool ChooseBreak();
    virtual void CollectBreaks();
    virtual void ComputeLimits();
    virtual void ComputeJustifiedLimits();
    virtual void ComputeRaggedLimits();
    virtual void FindOverflowWord();
    virtual void ResetBestBreak();
    virtual bool TryDropCapBreak();
    virtual bool TryWordBreaks();
    virtual bool IsHyphenLimitReached();
    virtual bool TryOptionalHyphens();
    virtual bool TryHardHyphenBreaks();
    virtual bool TryPlaceholderBreaks();
    virtual bool TryAutoHyphenation();
    virtual bool TryHyphenPoints(CHyphenator* hyphenator);
    virtual bool TryAlternateSpellings(CHyphenator* hyphenator);
    virtual bool TryBreakAtPlacedEnd();
    virtual bool TryBreakInsideWord();
    virtual bool TryBreakAnywhere();
    // False, with nothing changed, when the hook's answer fails the checks of the hook's contract.
    virtual bool ApplyAlternateSpelling(CHyphenator* hyphenator);
    virtual void SaveCursorIndexes();
    virtual void ShiftCursorIndexes(iterator at, int count);
    virtual void RestoreCursors();

private:
    // ---- glyph tests ------------------------------------------------------------------------
    bool IsShown(const CLayGlyphState& state) const;
    bool IsShownNonWord(const CLayGlyphState& state) const;
    bool IsHiddenText(const CLayGlyphState& state) const;
    bool IsUnshownSoftHyphen(const CLayGlyphState& state) const;
    bool IsDecimalSeparator(const CLayGlyphState& state);
    bool IsDropCapLine() const;
    bool IsAtLineEnd(const CCursor& cursor) const { return cursor.Get() == m_line->end(); }
    // A line never ends between the two units of a surrogate pair.
    bool IsLowSurrogate(const CCursor& cursor) const;
    bool HasLetterSpacing() const;
    bool IsWordTooShort() const;
    const CParaAtts& Para() const { return *m_line->GetParaAtts(); }
    double Precision() const;
    int GetLineIndent() const { return m_line->GetFlowBoxIndent(); }

    // ---- candidates -------------------------------------------------------------------------
    CCandidate MakeCandidate(bool hyphenated, const CCursor& cursor) const;
    void ConsiderCandidate(const CCandidate& candidate);
    void TryBreak(const CCursor& cursor);
    bool NeedsHyphenGlyph(const CCursor& cursor) const;
    double GetTrailingOutdent(bool hyphenated, const CCursor& cursor) const;
    bool IsBestFitting() const { return !m_best.tooShort && !m_best.tooLong; }
    // The cursors from..to of the word between its prefix and suffix limits.
    std::pair<CCursor, CCursor> GetHyphenationRange() const;
    CHyphenator* GetHyphenator() const;
    CCursor Before(const CCursor& cursor) const;
    CCursor After(const CCursor& cursor) const;

    // ---- breaking ---------------------------------------------------------------------------
    void ApplyBreak();
    CCursor SkipTrailingSpaces(CCursor cursor) const;
    void AppendHyphen();
    Kernel::CValuePtr<CGlyphAtts> MakeHyphenAtts(const CGlyphAtts* atts);
    int GetHyphenWidth(const CGlyphAtts* atts) const;
    // Whether a hook's alternate spelling passes the checks of the hook's contract.
    bool IsAlternateSpellingValid(iterator oldBegin, iterator oldEnd, int newSize, int offset) const;
    const CGlyphAttsDelta* GetLayoutHyphenDelta();
    const CGlyphAttsDelta* GetHideDelta();
    const CGlyphAttsDelta* GetUnhideDelta();
    int IndexOf(const CCursor& cursor) const;
    CCursor CursorAt(int index) const;
    void RemoveLeadingLayoutHyphens(CLinePart* line);
    void MarkBroken(CLinePart* line, CLinePart::ComposeState state);
    // The layout whose hiding rules the glyph tests follow: the one composing, else the line's.
    const CLayout* RulesLayout() const { return m_layout != nullptr ? m_layout : m_line->GetLayout(); }

    // ---- a substitute's width over its originals -----------------------------------------------
    // The originals [first, last] of one substitute placed so far, whose shares of `total` are
    // written once, when the run ends (AddSubstitutedGlyph says when that is exact). The own
    // widths of its first originals are kept, so that sharing asks each glyph for it once.
    struct CSharedRun {
        static constexpr std::size_t c_keptWidths = 8;
        iterator first{};
        iterator last{};
        std::int64_t total = 0;
        std::int64_t sum = 0;
        bool open = false;
        std::size_t count = 0;
        std::array<int, c_keptWidths> widths;
    };
    // The shares of the last two runs whose own widths were all kept: the same substitute over
    // the same originals comes back on every line, and sharing is mostly divisions.
    struct CKeptShares {
        std::int64_t total = -1;
        std::int64_t sum = 0;
        std::size_t count = 0;
        std::array<int, CSharedRun::c_keptWidths> widths{};
        std::array<int, CSharedRun::c_keptWidths> shares{};
    };
    const int* KeptSharesOf(const CSharedRun& run);
    // Shares the run into the older slot.
    const int* KeepShares(const CSharedRun& run);
    // The own width of a glyph placed as it stands, by the two pairs of glyph and set kept.
    int KeptWidthOf(const CLayGlyphState& state);
    bool ContinuesSharedRun(const CCursor& cursor) const;
    bool ExtendSharedRun(const CCursor& cursor);
    bool JoinSharedRun(CLayGlyphState& state);
    bool PlaceCommonOriginal(CCursor& cursor, bool continuesRun);
    // The Add… step of the kind of a state no substitution replaced.
    void AddByKind(CCursor& cursor);
    bool OpenSharedRunBehindSubstitute(CCursor& cursor);
    void OpenSharedRun(iterator first, iterator last, std::int64_t total, std::int64_t sum);
    void EndSharedRun();

    // The decimal-separator cache.
    int m_decimalLanguage = 0;
    Kernel::CPtr<CGlyph> m_decimalSeparator;
    Kernel::CPtr<CGlyph> m_tabGlyph;
    Kernel::CPtr<CGlyph> m_hyphenGlyph;
    Kernel::CPtr<CGlyph> m_softHyphenGlyph;
    Kernel::CPtr<CGlyph> m_nonBreakingHyphenGlyph;
    Kernel::CValuePtr<CGlyphAttsDelta> m_layoutHyphenDelta;
    Kernel::CValuePtr<CGlyphAttsDelta> m_hideDelta;
    Kernel::CValuePtr<CGlyphAttsDelta> m_unhideDelta;

    CLinePart* m_line = nullptr;
    CLayout* m_layout = nullptr;
    double m_width = 0;
    // The paragraph's grid and its optimal space, read once a line for its spaces, and the last
    // space measured with them: a line's spaces are mostly one glyph in one set.
    double m_precision = 1.0;
    double m_optSpace = 1.0;
    const CGlyph* m_spaceGlyph = nullptr;
    const CGlyphAtts* m_spaceAtts = nullptr;
    int m_spaceNatural = 0;
    double m_spaceTotal = 0;
    double m_markingTotal = 0;
    double m_low = 0;
    double m_high = 0;
    double m_lastLineHigh = 0;
    int m_listOffset = 0;
    CTabStop m_tabStop;
    CCursor m_lineStart;
    CCursor m_placedEnd;
    CCursor m_tabCursor;
    CCursor m_wordStart;
    CCursor m_wordEnd;
    CCandidate m_best;
    int m_savedLineStart = 0;
    int m_savedWordStart = 0;
    int m_savedWordEnd = 0;
    int m_savedPlacedEnd = 0;
    int m_savedBest = 0;
    bool m_force = false;
    bool m_tabPending = false;
    bool m_listNumberTabPending = false;
    CSharedRun m_sharedRun;
    // A line shows few pairs of glyph and set, and a substitute's character is found by a
    // search, so the line keeps the last two pairs' own widths. Only a character is kept: it
    // measures by its set alone, and the line's states hold both while it is placed.
    struct CKeptWidth {
        const CGlyph* glyph = nullptr;
        const CGlyphAtts* atts = nullptr;
        int width = 0;
    };
    std::array<CKeptWidth, 2> m_keptWidths{};
    std::size_t m_nextKept = 0;
    std::array<CKeptShares, 2> m_keptShares{};
    std::size_t m_nextShares = 0;
};

} // namespace Vantri
