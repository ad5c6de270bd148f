// RecommendedTextStyles: for one root, the text styles to offer the user: every style the text
// uses, the following and next-level styles of the paragraph styles among them, and every style
// whose recommended level lies above the default. It keeps the list current by listening to the
// root's change events, and tells its own listeners: id 0 (no argument) after a change of the
// list, id 1 (the object) when it is destroyed. The host makes it and binds it with SetRoot.
#pragma once

#include "base/Callbacks.h"
#include "base/Strings.h"
#include "kernel/Ptr.h"

#include <vector>

namespace Vantri {

struct CChangeVantriEvent;
class CEventRouter;
class CRoot;
class CSelection;
class CStyle;
class CStyleSheet;

class RecommendedTextStyles : public ZKEventRouter {
public:
    using Styles = std::vector<Kernel::CPtr<CStyle>>;
    using iterator = Styles::iterator;

    RecommendedTextStyles();
    ~RecommendedTextStyles() override;

    // Listens to the root's router and fills the lists; null unbinds and empties them.
    void SetRoot(CRoot* root);
    // From the whole text again.
    void RebuildUsed();
    void AddUsedStyles(const CSelection* selection);
    void AddUsedStyle(const CString& name);
    // Adds the style and those it brings, without merging and without an event.
    void BaseAddUsed(const CString& name);

    iterator begin() { return m_recommended.begin(); }
    iterator end() { return m_recommended.end(); }
    bool empty() const { return m_recommended.empty(); }
    int size() const { return int(m_recommended.size()); }

private:
    const CStyleSheet* GetStyleSheet() const;
    void OnChangeVantri(const CChangeVantriEvent* event);
    // The used styles that the sheet still holds, joined with its highly recommended ones.
    void MergeStyleSheet();
    // Inserted at its place by name unless it is there already; answers whether it was added.
    static bool BaseAdd(Styles* list, CStyle* style);

    Styles m_recommended;
    Styles m_used;
    CRoot* m_root = nullptr;
    // The router listened on, held so that the listener can always be taken back.
    Kernel::CPtr<CEventRouter> m_router;
};

} // namespace Vantri
