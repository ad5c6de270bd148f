// CStyleSheetChange: the styles an import adds to and removes from its root's sheet, told as one
// change of styles. The document is uncomposed before the first change; at the end of an import
// that succeeded the sets are resolved again and the change is told once; after a failure a
// general change is told instead.
#pragma once

#include "model/ChangeSession.h"

#include <optional>

namespace Vantri {

class CGlyphSink;
class CRoot;
class CStyleSheet;

class CStyleSheetChange {
public:
    CStyleSheetChange() = default;
    // Announce or Abandon first: a change still pending is told to a root that may be gone.
    ~CStyleSheetChange() = default;
    CStyleSheetChange(const CStyleSheetChange&) = delete;
    CStyleSheetChange& operator=(const CStyleSheetChange&) = delete;

    // The root's sheet when it is the one the sink answers; null otherwise, and then an import
    // adds and removes no style.
    static CStyleSheet* GetWritableStyleSheet(const CGlyphSink* sink);

    // Before the first style goes in or out; once per change.
    void Begin(CRoot* root);
    bool IsChanging() const { return m_changing; }
    void Announce();
    // What a listener throws is reported and swallowed.
    void Abandon();

private:
    CRoot* m_root = nullptr;
    bool m_changing = false;
    std::optional<CChangeSession> m_session;
};

} // namespace Vantri
