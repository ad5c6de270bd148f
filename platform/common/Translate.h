// ZKTranslate: a host hook that may rename what documents carry (style names, face names, ...)
// as they are stored and loaded. Without a hook every name stays as it is.
#pragma once

#include "win/String.h"

#include <atomic>
#include <functional>

namespace Platform {

class ZKTranslate {
public:
    enum Kind {
        StyleName = 1,
        FontFaceName = 2,
        VantriName = 3,
        MergeFieldName = 11,
        HyperlinkAddress = 16,
    };

    // Answers true when it produced a translated name in out.
    using Hook = std::function<bool(int kind, const CString& in, CString& out)>;

    // True when the translated name replaces the stored one; in and out may be one string.
    // Whenever the answer is false, out holds in unchanged.
    static bool Translate(int kind, const CString& in, CString& out);

    // An empty hook restores the identity; answers the hook it replaces.
    static Hook SetHook(Hook hook);

    // Loaders test this switch; the host turns it on together with its hook.
    static inline std::atomic<bool> m_bTranslate{false};
};

} // namespace Platform
