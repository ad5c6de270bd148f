// CGsrBase: one GSUB subtable in memory, the abstract base of the substitution kinds (single,
// multiple, alternate, ligature, the three contextual kinds and the engine's fraction kind).
// Each kind answers whether it acts at a glyph state of a composed line part and, when it does,
// changes the line only through Substitute: substitutes are inserted as layout-only states, the
// states they replace stay, marked as substituted, so the text itself never changes.
//
// Subtables are made by the GSUB reader and the engine's own lookups, immutable once finished,
// and shared (counted) by every lookup that names them. Its first-glyph coverage, set by
// PrepareCoverage, is what a lookup unites into its own bitmap.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "common/TrueTypeUnicodeCMap.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"
#include "layout/LinePart.h"
#include "model/glyphs/GlyphChar.h"
#include "opentype/GsrCoverage.h"
#include "opentype/OpenTypeFeature.h"

#include <vector>

namespace Vantri {
using Platform::ZKTrueTypeUnicodeCMap;

class CGlyph;
class CGlyphAttsDelta;
class CGsrLookup;
struct CGsrSubstitution;

class CGsrBase : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using iterator = CLinePart::iterator;
    using const_iterator = CLinePart::const_iterator;
    using CGlyphList = std::vector<Kernel::CPtr<CGlyph>>;

    // The glyph count of the first-glyph coverage.
    virtual double GetCost() const;
    // The characters of the covered glyphs in coverage-index order, " " between them, within
    // maxLength.
    virtual CString Describe(const ZKTrueTypeUnicodeCMap& map, int maxLength) const;
    virtual int GetMaxAlternates() const { return 1; }
    virtual void PrepareCoverage(const ZKTrueTypeUnicodeCMap& map) = 0;
    // At the iterator's state, within the run [begin, end) of one line part; the iterator is left
    // on the last state handled when the answer is true.
    virtual bool Apply(CLinePart* line, iterator begin, iterator& it, iterator end,
                       OpenTypeFeature::Type feature) const = 0;
    // Whether Apply for the feature reads and changes only the states from the iterator on and
    // never asks where in the part they stand: what a pass leaves pending lies behind it (CGsrPass).
    virtual bool ActsOnlyAhead(OpenTypeFeature::Type feature) const { return false; }
    // The most states one Apply inserts; -1 where it may apply further lookups, which only the
    // apply budget bounds.
    virtual int GetMostInsertions() const { return -1; }
    // Sample counting over plain glyph ids in [first, end): counts what would change at the
    // position and may move it to the last id it used.
    virtual bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const = 0;

    // Appends this subtable to the lookup and widens the lookup's first-glyph coverage by its own.
    void AddToLookup(CGsrLookup* lookup);
    CGsrCoverage* GetFirstGlyphCoverage() const { return m_firstGlyphs.get(); }

    // Inserts the substitutes before `at` in at's set made a substitution, then marks the
    // replaceCount states from there as substituted, deleting those that were substitutes
    // themselves. Answers the last state handled. Does nothing, answering `at`, when the apply
    // budget has no room for the insertions. Within a pass over the part the insertions and
    // deletions wait for the pass's end, and the answer is the last state handled as it stands.
    static iterator Substitute(CLinePart* line, iterator at, int replaceCount, const Kernel::CPtr<CGlyph>* substitutes,
                               int count);
    // Applies the records of a matched context: each nested lookup at its input position, found
    // afresh after every change; the iterator is left on the last input glyph of the match.
    static void ApplySubstitutions(const std::vector<CGsrSubstitution>& records, CLinePart* line, iterator begin,
                                   iterator& it, iterator end, OpenTypeFeature::Type feature, iterator lastInput,
                                   int inputCount);

    // The two process-wide deltas: IsLayoutOnly with IsLaySubstitution, and IsLaySubstituted.
    // Made once, under a lock of their own, at module start-up.
    static void InitSharedDeltas();
    static const CGlyphAttsDelta* GetSubstitutionDelta();
    static const CGlyphAttsDelta* GetSubstitutedDelta();

    using ZKObject::Serialize;
    bool GetProperties(IClassProperty* node) const override;
    // Never read: reports and answers true.
    bool SetProperties(IClassProperty* node) override;

    // The glyph id of a state, as its set measures it: GetGlyphIndex, a character's read here
    // without the call, as CGlyphChar reads it.
    static int GlyphOf(const CLayGlyphState& state) {
        if (!state.HasCharGlyphIndex())
            return state.GetGlyphIndex();
        const CGlyphAtts* atts = state.GetAtts();
        return atts != nullptr ? int(atts->GetCharAtts(static_cast<const CGlyphChar*>(state.GetGlyph())->GetChar()).glyphIndex) : -1;
    }

    // GlyphOf for a walk over many states, keeping the id of the last character beyond Latin-1
    // it read with its set: substitutes such as ligatures are mostly such characters, again and
    // again, and their record costs a search. Only while the sets it read stay alive.
    class CGlyphIds {
    public:
        int Of(const CLayGlyphState& state) {
            if (!state.HasCharGlyphIndex())
                return state.GetGlyphIndex();
            const CGlyphAtts* atts = state.GetAtts();
            const WCHAR ch = static_cast<const CGlyphChar*>(state.GetGlyph())->GetChar();
            if (ch < 256 || atts == nullptr)
                return GlyphOf(state);
            if (ch != m_wideChar || atts != m_wideAtts) {
                m_wideChar = ch;
                m_wideAtts = atts;
                m_wideGlyph = GlyphOf(state);
            }
            return m_wideGlyph;
        }

    private:
        WCHAR m_wideChar = 0;
        const CGlyphAtts* m_wideAtts = nullptr;
        int m_wideGlyph = -1;
    };

protected:
    CGsrBase() = default;
    ~CGsrBase() override;

    static bool IsSubstituted(const CLayGlyphState& state) { return state.Get(GlyphBool::IsLaySubstituted); }
    // The characters of glyph ids, '?' for those without; false when one had none.
    static bool TextOf(const ZKTrueTypeUnicodeCMap& map, const std::vector<WORD>& glyphs, CString& text);
    // Appends the text with a " " when it fits: length + its length + 1 below maxLength.
    static bool AppendWithin(CString& description, const CString& text, int maxLength);

    Kernel::CPtr<CGsrCoverage> m_firstGlyphs;
};

} // namespace Vantri
