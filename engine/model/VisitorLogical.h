// CVisitorLogical: walks the logical model (roots, flowing-text objects, paragraphs, ranges) down
// to runs of glyphs that share one attribute set. Every level calls the next through the virtual
// operations, so a subclass takes part in every path that reaches the level it overrides.
#pragma once

#include "model/LogRange.h"
#include "model/Paragraph.h"

#include <functional>

namespace Vantri {

class CRoot;
class CSelection;
class CVantri;

class CVisitorLogical {
public:
    using iterator = CParagraph::iterator;

    virtual ~CVisitorLogical();

    // Whether the visitor leaves the model unchanged.
    virtual bool IsConst() const { return false; }
    virtual void VisitRoot(CRoot* root);
    virtual void VisitVantri(CVantri* vantri);
    // Splits the part into runs of the same attribute set.
    virtual void VisitParagraph(CParagraph* paragraph, iterator from, iterator to);
    virtual void VisitParagraph(CParagraph* paragraph);
    // The whole root for the root selection; otherwise each range, the further ones first. A
    // selection without a root is not visited.
    virtual void VisitSelection(const CSelection* selection);
    // Each range up to its smart end, which leaves out the trailing blanks of a word selection.
    virtual void VisitSelectionSmart(const CSelection* selection);
    // The tail of from's paragraph, the paragraphs between whole, the head of to's paragraph. An
    // end before the begin, or in another object, is reported and visits nothing.
    virtual void VisitRange(CLogPos from, CLogPos to);
    virtual void VisitRange(const CLogRange& range) { VisitRange(range.gbegin(), range.gend()); }
    // Every visitor that reaches runs overrides it.
    virtual void VisitRun(CParagraph* paragraph, iterator from, iterator to);

protected:
    // Whether the range can be walked; reports one that cannot.
    static bool IsWalkable(const CLogPos& from, const CLogPos& to);
};

// Calls a function for each paragraph reached.
class CVisitorLogicalCallback1 : public CVisitorLogical {
public:
    explicit CVisitorLogicalCallback1(std::function<void(CParagraph*)> call) : m_call(std::move(call)) {}

    void VisitParagraph(CParagraph* paragraph) override { m_call(paragraph); }
    void VisitParagraph(CParagraph* paragraph, iterator, iterator) override { m_call(paragraph); }

private:
    std::function<void(CParagraph*)> m_call;
};

// Calls a function for each part of a paragraph reached.
class CVisitorLogicalCallback3 : public CVisitorLogical {
public:
    explicit CVisitorLogicalCallback3(std::function<void(CParagraph*, iterator, iterator)> call)
        : m_call(std::move(call)) {}

    void VisitParagraph(CParagraph* paragraph, iterator from, iterator to) override { m_call(paragraph, from, to); }

private:
    std::function<void(CParagraph*, iterator, iterator)> m_call;
};

} // namespace Vantri
