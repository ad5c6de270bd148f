// CSelection: where text is selected and where the caret stands. A current range and further
// ranges, each a pair of edit-stable positions in one flowing-text object seen through one
// layout. Here: the ranges and what the text model asks of them; moving the caret, the select
// modes and the display join with their users.
#pragma once

#include "model/AnchorPos.h"

#include <vector>

namespace Vantri {

class CLayout;
class CRoot;

class CSelection : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    struct CRange {
        CAnchorPos caret;
        CAnchorPos anchor;
        CLayout* layout = nullptr;
        bool smartWord = false;
    };

    // Caret and anchor without position.
    explicit CSelection(CLayout* layout = nullptr);
    ~CSelection() override;

    // The root of the object that holds the caret; null when the caret has no position.
    virtual CRoot* GetRoot() const;
    virtual bool IsRootSelection() const { return false; }

    const CLogPos& GetCaret() const { return m_current.caret; }
    const CLogPos& GetAnchor() const { return m_current.anchor; }
    CLayout* GetLayout() const { return m_current.layout; }

protected:
    CRange m_current;
    std::vector<CRange> m_further;
};

} // namespace Vantri
