// CmdAtCorrectFormatted: replaces the selection by formatted text read from a file, for a
// formatted replacement. The command owns the file and hands it to the import format the first
// time it runs, so the text is imported once: a redo or a clone inserts nothing. Only the
// property-tree format is accepted. It does not merge; its undo leaves the selection where it was
// before the undo.
#pragma once

#include "base/Report.h"
#include "editing/CmdReplaceText.h"
#include "win/File.h"

#include <memory>

namespace Vantri {

// A native run format where formatted replacements are stored as property trees.
inline constexpr CReport c_atCorrectFormattedNativeFormat{".\\CmdAtCorrectFormatted.cpp", 83};

class CmdAtCorrectFormatted : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Takes ownership of the file.
    explicit CmdAtCorrectFormatted(CFile* file);
    // A file in memory over a copy of the bytes, so that the command outlives their owner.
    CmdAtCorrectFormatted(const BYTE* bytes, ULONG size);
    ~CmdAtCorrectFormatted() override;

    // "Auto Correct".
    CString GetDescription(int maxLen) const override;
    void Undo() override;
    // A copy without the file.
    CmdAtCorrectFormatted* BaseClone() const override { return new CmdAtCorrectFormatted(*this); }

    bool HasFile() const { return m_file != nullptr; }

protected:
    CmdAtCorrectFormatted(const CmdAtCorrectFormatted& other) : CCmdReplaceText(other) {}
    void ImportAt(CGlyphSink* sink) override;

private:
    std::unique_ptr<CFile> m_file;
};

} // namespace Vantri
