// CUsedStyles: the styles that imported text names and the document lacks, taken over from the
// style sheet that came with the text, each with its base and following styles. The first style
// taken over uncomposes the document; Announce tells the change of styles once, after the sets
// have been resolved again. A walk that meets a loop of base or following names ends there,
// because a style taken over is present from then on.
#pragma once

#include "base/Strings.h"
#include "model/ChangeSession.h"

#include <optional>
#include <set>

namespace Vantri {

class CRoot;
class CStyle;
class CStyleSheet;

class CUsedStyles {
public:
    // Nothing is ever taken over without a source or without a root.
    CUsedStyles(CRoot* root, const CStyleSheet* source);
    CUsedStyles(const CUsedStyles&) = delete;
    CUsedStyles& operator=(const CUsedStyles&) = delete;

    void SetSource(const CStyleSheet* source) {
        m_source = source;
        m_settled.clear();
    }
    // Nothing for an empty name, a name the document has (exactly), or one the source lacks.
    void Add(const CString& name);
    // When a style was taken over since the last call: the document's sets resolved again and
    // one change of styles told. An import ended by an exception tells a general change instead.
    void Announce();

private:
    // The source's style of that name when it is to be taken over, after taking it over.
    const CStyle* TakeOver(const CString& name);

    CRoot* m_root;
    const CStyleSheet* m_source;
    bool m_added = false;
    // The names Add has settled, for this source: the runs and paragraphs of a text name the
    // same few styles again and again.
    std::set<CString> m_settled;
    std::optional<CChangeSession> m_session;
};

} // namespace Vantri
