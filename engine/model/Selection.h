// CSelection: where text is selected and where the caret stands. A current range and further
// ranges, each a pair of edit-stable positions in one flowing-text object seen through one
// layout. Here: the ranges and what edits ask of them; moving the caret, the select modes and the
// display join with their users. CRootSelection, the root's own selection, has no position and
// stands for the whole document.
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

        bool HasPosition() const { return caret.GetLogPos().HasPosition(); }
        bool empty() const { return caret.GetLogPos() == anchor.GetLogPos(); }
        // The lesser and the greater end.
        CLogPos gbegin() const;
        CLogPos gend() const;
    };

    // Caret and anchor without position.
    explicit CSelection(CLayout* layout = nullptr);
    ~CSelection() override;

    // The root of the object that holds the caret; null when the caret has no position.
    virtual CRoot* GetRoot() const;
    virtual bool IsRootSelection() const { return false; }
    // Before every change: the caret may move, and what the selection shows is uncomposed.
    virtual void BeforeChange();
    // After a deletion: empty further ranges go, and a caret left in the sentinel moves to the
    // last paragraph end.
    virtual void OnDelete();

    const CLogPos& GetCaret() const { return m_current.caret; }
    const CLogPos& GetAnchor() const { return m_current.anchor; }
    CLayout* GetLayout() const { return m_current.layout; }
    bool IsCaretMoved() const { return m_caretMoved; }

    // 0 without a root; else the further ranges and the current one, which has the last index.
    int GetRangeCount() const;
    CLogPos gbegin(int index) const;
    CLogPos gend(int index) const;

protected:
    // Drops the attributes set for the next typed text.
    virtual void UpdateAtts() {}
    // The paragraph of each range's begin, with redrawing.
    virtual void Uncompose();
    const CRange* RangeAt(int index) const;

    CRange m_current;
    std::vector<CRange> m_further;
    bool m_caretMoved = false;
};

class CRootSelection : public CSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    explicit CRootSelection(CRoot* root) : m_root(root) {}

    CRoot* GetRoot() const override { return m_root; }
    bool IsRootSelection() const override { return true; }

protected:
    // A root selection never holds set attributes.
    void UpdateAtts() override {}
    // The whole document.
    void Uncompose() override;

private:
    CRoot* m_root;
};

} // namespace Vantri
