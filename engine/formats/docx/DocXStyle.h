// CDocXStyle: what one style declaration of a DOCX package says, in the engine's own attribute
// terms. The same record holds the properties of one list level, of one table and of the
// paragraph being read.
#pragma once

#include "base/Strings.h"
#include "kernel/Ptr.h"

namespace Vantri {

class CGlyphAttsDelta;
class CParaAttsDelta;

class CDocXStyle {
public:
    CDocXStyle();
    // Deltas of its own to change, without the numbering delta and the referenced style; unused.
    CDocXStyle(const CDocXStyle& other);
    // Shares the other's deltas.
    CDocXStyle& operator=(const CDocXStyle& other);
    ~CDocXStyle();

    // A new record made by the copy constructor; the caller owns it.
    CDocXStyle* Clone() const { return new CDocXStyle(*this); }

    Kernel::CPtr<CParaAttsDelta> m_paraDelta;
    // What merging the list level's attributes changed, each with its value before the merge.
    Kernel::CPtr<CParaAttsDelta> m_numberingDelta;
    Kernel::CPtr<CGlyphAttsDelta> m_glyphDelta;
    // 0 without a list (or with its list switched off), -1 for a level without a list, else the
    // list instance's id.
    int m_listInstance = 0;
    CString m_referencedParaStyleId;
    CString m_styleId;
    CString m_type;
    // After the styles are submitted, the name of the engine style that stands for the record.
    CString m_name;
    CString m_baseId;
    CString m_linkId;
    CString m_nextId;
    bool m_used = false;
};

} // namespace Vantri
