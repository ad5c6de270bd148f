// CCmdOvertypeText: typing in overtype mode. At a caret it first selects as many following
// characters as it will insert, passing over what the layout hides and never over a paragraph end,
// so that they are replaced; a selection is replaced whole. It merges only with its own kind.
#pragma once

#include "editing/CmdInsertText.h"

namespace Vantri {

class CCmdOvertypeText : public CCmdInsertText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CCmdOvertypeText(unsigned character, unsigned count, bool smartTrim) : CCmdInsertText(character, count, smartTrim) {}

    void Apply(CSelection* selection) override;
    CCmdOvertypeText* BaseClone() const override { return new CCmdOvertypeText(*this); }

protected:
    CCmdOvertypeText(const CCmdOvertypeText& other) : CCmdInsertText(other) {}

private:
    // Where overtyping k characters from the position ends.
    static CLogPos OvertypedEnd(CLogPos position, const CLayout* layout, int k);
};

} // namespace Vantri
