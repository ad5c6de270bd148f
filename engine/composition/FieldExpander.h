// CFieldExpander: the glyph sink that turns one paragraph group (a paragraph and those joined to
// it by hidden paragraph ends) into the glyph states of one new line part, which a paragraph
// compositor then breaks into lines. Every glyph enters through BaseAdd, which applies the
// layout's compose target, text scale and hiding rules and then lets the glyph expand itself:
// fields add the text they show as layout-only states behind their own. Each layout owns one;
// a host may install a subclass, which changes expansion at the protected steps.
#pragma once

#include "attributes/AttributeValues.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "layout/LayPos.h"
#include "model/GlyphSink.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vantri {

class CColumn;
class CCompositor;
class CFactory;
class CLayout;
class CLinePart;
class CNumberer;
class CParagraph;
class CVantri;

class CFieldExpander : public CGlyphSink {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CFieldExpander();
    CFieldExpander& operator=(const CFieldExpander&) = delete;
    ~CFieldExpander() override;

    CFieldExpander* Clone() const { return BaseClone(); }

    // ---- context for glyphs that expand themselves --------------------------------------------
    CLayout* GetLayout() const { return m_layout; }
    // The part being built; null between expansions.
    CLinePart* GetLine() const { return m_line; }
    CParagraph* GetParagraph() const;
    CVantri* GetVantri() const;
    CCompositor* GetCompositor() const;
    // The compositor's current column; null past the layout's columns.
    CColumn* GetColumn() const;
    CNumberer* GetNumberer() const;
    // After the last state of the part; on an empty part, the successor's start or the part's.
    CLayPos GetLayPos() const;
    CLogPos GetLogPos() const override;

    // ---- sink slots -----------------------------------------------------------------------------
    // The current set becomes the shared form of the set under the compose target.
    void SetGlyphAtts(const CGlyphAtts* atts) override;
    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override;

    // ---- virtual operations, in slot order --------------------------------------------------------
    virtual bool IsHiddenEop(const CParagraph* paragraph) const;
    virtual void OwnerSetLayout(CLayout* layout) { m_layout = layout; }
    virtual void SetComposeTarget(ComposeTarget::Type target, double precision, CFactory* factory);
    virtual void SetGlyphAttsDelta(const CGlyphAttsDelta* delta);
    virtual void SetParaAttsDelta(const CParaAttsDelta* delta);
    // A new part holding the whole group of the paragraph; the caller owns it.
    virtual CLinePart* ExpandCombinedParagraph(CParagraph* paragraph);
    // The part and every part after it in the chain, for the column the compositor now fills.
    virtual void Reexpand(CLinePart* line);
    virtual Kernel::CValuePtr<CGlyphAtts> FilterGlyphAtts(const CGlyphAtts* atts) const;
    // Scaled by the layout's text scale too.
    virtual Kernel::CValuePtr<CParaAtts> FilterParaAtts(const CParaAtts* atts) const;

    // ---- the compose-target deltas ----------------------------------------------------------------
    void AddGlyphAttsDelta(const CGlyphAttsDelta* delta) { delta->AddTo(m_targetGlyphDelta.get()); }
    void AddParaAttsDelta(const CParaAttsDelta* delta) { delta->AddTo(m_targetParaDelta.get()); }
    const CGlyphAttsDelta* GetGlyphAttsDelta() const { return m_targetGlyphDelta.get(); }
    const CParaAttsDelta* GetParaAttsDelta() const { return m_targetParaDelta.get(); }

protected:
    // Shares the constant deltas and the space glyph; new empty target deltas; no layout.
    CFieldExpander(const CFieldExpander& other);

    virtual CFieldExpander* BaseClone() const;
    virtual CLinePart* NewLinePart();
    // The column, page and frame breaks that open the group.
    virtual void ExpandInitialColumnBreaks(CParagraph* front, CParagraph* back);
    // The note mark of a note body and the list label.
    virtual void ExpandParagraphStart(CParagraph* front, CParagraph* back);
    virtual void ExpandParagraphBodies(CParagraph* front, CParagraph* back);
    // Initial words, then glyph substitution over the whole part.
    virtual void ApplyNewParagraphFormatting();

    double GetTextScale() const;
    // Every set taken from the text goes through here.
    void SetScaledGlyphAtts(const CGlyphAtts* atts);
    bool IsHidingEop() const { return m_hidingEop; }

private:
    void MakeLine(CParagraph* back);
    // Gives back the spare references and lets go of the sets kept for a run too: the expander
    // holds none between paragraphs.
    void ReleaseLine() {
        m_glyphRefs.GiveBack();
        m_attsRefs.GiveBack();
        m_line = nullptr;
        m_sharedFor = nullptr;
        m_shared = nullptr;
    }
    const CGlyphAtts* GetSharedAtts(const CGlyphAtts* given, Kernel::CValuePtr<CGlyphAtts>& own);
    int AddPlainRun(const CParagraph& paragraph, int first);
    bool IsHideableTrailingBreak(const CGlyph* glyph) const;

    CLayout* m_layout = nullptr;
    CLinePart* m_line = nullptr;
    Kernel::CValuePtr<CGlyphAttsDelta> m_noSmallCapsDelta;
    Kernel::CValuePtr<CGlyphAttsDelta> m_hiddenDelta;
    Kernel::CPtr<CGlyphAttsDelta> m_targetGlyphDelta;
    Kernel::CPtr<CParaAttsDelta> m_targetParaDelta;
    Kernel::CPtr<CGlyph> m_space;
    // The last set asked of the pool and its shared instance.
    Kernel::CValuePtr<CGlyphAtts> m_sharedFor;
    Kernel::CValuePtr<CGlyphAtts> m_shared;
    // The references the part's states hold, taken ahead a batch at a time: text repeats few
    // glyphs and fewer sets, so a state costs no count of its own. Given back with the part.
    class CRefsAhead {
    public:
        CRefsAhead() = default;
        CRefsAhead(const CRefsAhead&) = delete;
        CRefsAhead& operator=(const CRefsAhead&) = delete;
        ~CRefsAhead() { GiveBack(); }

        // One reference on the object for a holder, from the spare ones.
        void Take(const Kernel::CRefCount* object) noexcept {
            CSlot& slot = m_slots[SlotOf(object)];
            if (slot.object == object && slot.spare > 0) {
                --slot.spare;
                return;
            }
            TakeFurther(object);
        }
        void GiveBack();

    private:
        struct CSlot {
            const Kernel::CRefCount* object = nullptr;
            int spare = 0;
        };
        static constexpr unsigned c_bits = 7;
        // Fibonacci hashing: the top bits of the product spread neighbouring addresses.
        static std::size_t SlotOf(const Kernel::CRefCount* object) {
            return std::size_t((reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >> (64 - c_bits));
        }
        void TakeFurther(const Kernel::CRefCount* object) noexcept;

        std::array<CSlot, std::size_t(1) << c_bits> m_slots{};
        // The slots given an object since the last GiveBack, so that it visits those alone.
        std::array<std::uint8_t, std::size_t(1) << c_bits> m_used{};
        std::size_t m_usedCount = 0;
    };
    CRefsAhead m_glyphRefs;
    CRefsAhead m_attsRefs;
    bool m_hidesTrailingBreak = false;
    bool m_hidingEop = false;
    bool m_web = false;
};

} // namespace Vantri
