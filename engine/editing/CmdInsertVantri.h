// CCmdInsertVantri: replaces the selection with a copy of the whole client text of another
// flowing-text object: every glyph as a new copy with its own character formatting, paragraph ends
// and their paragraph formatting included, as text not yet checked for spelling. Nothing goes
// through a format, so nothing is lost. The source is read, never changed; it may be the receiving
// object itself, and a source of another root has its formatting bound to this root's style sheet.
#pragma once

#include "editing/CmdReplaceText.h"
#include "model/Vantri.h"

namespace Vantri {

class CCmdInsertVantri : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // No source: the command inserts nothing.
    CCmdInsertVantri() = default;
    // One reference on the source.
    explicit CCmdInsertVantri(const CVantri* source) : m_source(source) {}

    // "Paste Vantri".
    CString GetDescription(int maxLen) const override;
    CCmdInsertVantri* BaseClone() const override { return new CCmdInsertVantri(*this); }

    const CVantri* GetSource() const { return m_source.get(); }

protected:
    // The replace-text part and the same source.
    CCmdInsertVantri(const CCmdInsertVantri& other) : CCmdReplaceText(other), m_source(other.m_source) {}

    void ImportAt(CGlyphSink* sink) override;

private:
    Kernel::CPtr<const CVantri> m_source;
};

} // namespace Vantri
