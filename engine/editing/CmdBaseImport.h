// CCmdBaseImport: the base of the commands that replace the selection with what an import format
// delivers (a file, the clipboard). The format is found and given its source before anything is
// deleted, so an import that cannot run changes nothing. A format that delivers several pieces
// puts each one line below the last at the caret's x; below the end of the text each further
// piece starts a new paragraph. The styles the import added to the sheet are remembered, so undo
// removes them and redo adds the same styles again; the three default styles never go.
//
// Redo does not import again: the text comes back from the replace-text record.
#pragma once

#include "attributes/Style.h"
#include "editing/CmdReplaceText.h"
#include "formats/ImportFormat.h"

#include <vector>

namespace Vantri {

class CCmdBaseImport : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // The caret x of a caret without a layout position.
    static constexpr int c_noCaretX = INT32_MIN;

    // Finds the format first: an exception from there leaves the text as it was.
    void Apply(CSelection* selection) override;

    const std::vector<Kernel::CPtr<CStyle>>& GetAddedStyles() const { return m_addedStyles; }
    int GetCaretX() const { return m_caretX; }

protected:
    CCmdBaseImport() = default;
    // The replace-text part; no format, no added styles.
    CCmdBaseImport(const CCmdBaseImport& other) : CCmdReplaceText(other) {}
    ~CCmdBaseImport() override;

    // A clone of the format to import with, its source attached; throws the engine exception
    // "That format is no longer available" when there is none or it refuses the source.
    virtual Kernel::CPtr<CImportFormat> NewImportFormat(CSelection* selection) = 0;
    // Runs the prepared format.
    void ApplyInsert(CSelection* selection) override;
    bool AdvanceToNextImport(CSelection* selection) override;
    void UnapplyInsert(CSelection* selection) override;
    void ReapplyInsert(CSelection* selection) override;
    void ImportAt(CGlyphSink* sink) override;
    virtual void ApplyInsert(CSelection* selection, CImportFormat* format);
    // The caret one line down at x, not extending; false when there is no line below.
    virtual bool MoveLineDown(CSelection* selection, int x);

    [[noreturn]] static void ThrowFormatUnavailable();

private:
    // The caret's x from the start of its whole line, composing first.
    static int GetCaretXOf(CSelection* selection);
    void FindAddedStyles(CRoot* root, const std::vector<CString>& before);
    // Each added style that is not a default one, removed or added again.
    void ChangeAddedStyles(CRoot* root, bool add) const;

    Kernel::CPtr<CImportFormat> m_prepared;
    Kernel::CPtr<CImportFormat> m_current;
    std::vector<Kernel::CPtr<CStyle>> m_addedStyles;
    int m_caretX = c_noCaretX;
    bool m_newParagraphFirst = false;
    // Whether the last piece added anything.
    bool m_pieceAdded = false;
};

} // namespace Vantri
