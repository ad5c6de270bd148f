// CCmdReplaceText: the base of every command that replaces the selection with new content. It
// deletes the selection into a record, lets the subclass add the content to sinks at the caret
// (ImportAt, in one pass or several), records where the content went, and undoes and redoes both
// halves. It also owns the rule that keeps content ending in a paragraph end, put in up to the
// end of the text, from leaving an empty last paragraph behind.
//
// Undo removes the inserted ranges into a record of their own, so that redo brings the very same
// glyphs back; the deleted text is recorded afresh by every redo.
#pragma once

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "editing/CmdWithSelection.h"
#include "editing/UndoText.h"
#include "model/LogPos.h"

#include <exception>
#include <memory>

namespace Vantri {

class CGlyphSink;

class CCmdReplaceText : public CCmdWithSelection {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    bool IsEdit() const override { return true; }
    bool CanUndo() const override { return true; }

    // The deletion takes Do's record of the selection: an override that changes the selection
    // first calls ApplyDelete and ApplyInsert itself.
    void Apply(CSelection* selection) override;
    void Unapply(CSelection* selection) override;
    void Reapply(CSelection* selection) override;

    // Set by the creator before the command runs.
    virtual void SetIsSmartTrimEop(bool smartTrim) { m_smartTrimEop = smartTrim; }
    virtual void SetIsSelectNewText(bool select) { m_selectNewText = select; }
    bool IsSelectNewText() const { return m_selectNewText; }

    const CUndoText* GetDeletedText() const { return m_deletedText.get(); }
    const CUndoSelection& GetInsertedRange() const { return m_insertedRange; }
    CUndoSelection& GetInsertedRange() { return m_insertedRange; }
    void SetInsertedRange(const CUndoSelection& range) { m_insertedRange = range; }

protected:
    CCmdReplaceText() = default;
    // The options and the saved last-paragraph attributes; no records, no ranges.
    CCmdReplaceText(const CCmdReplaceText& other);
    ~CCmdReplaceText() override;

    virtual void ApplyDelete(CSelection* selection);
    virtual void ApplyInsert(CSelection* selection);
    // Whether another pass of ImportAt follows.
    virtual bool AdvanceToNextImport(CSelection*) { return false; }
    // `inserted` describes the new content.
    virtual void ApplyLastEop(CSelection* inserted);
    virtual void UnapplyDelete(CSelection* selection);
    virtual void UnapplyInsert(CSelection* selection);
    // Exchanges the saved last-paragraph attributes with the text's; answers where the content
    // ends then.
    virtual CLogPos UnapplyLastEop(CLogPos position);
    virtual void ReapplyDelete(CSelection* selection) { ApplyDelete(selection); }
    virtual void ReapplyInsert(CSelection* selection);
    virtual CLogPos ReapplyLastEop(CLogPos position) { return UnapplyLastEop(position); }
    // The new content.
    virtual void ImportAt(CGlyphSink* sink) = 0;

    // For subclasses that merge: the same class and options, and a later insertion that goes on
    // where this one ended (or, selecting new text, that begins where it began).
    bool CanMergeReplace(const ZKCmd* next) const;
    void MergeReplace(ZKCmd* next);
    // For ExpectMerge: a caret typed at by a command of the same class and options as the merge
    // candidate. The run then keeps only the inserted range, and records the rest once the
    // candidate refuses it or the run fails.
    bool ExpectTypingMerge(const CSelection* selection);

private:
    // Where one pass of ImportAt put its content.
    struct CPass {
        CLogPos begin;
        CLogPos end;
    };
    // The passes of ImportAt into sinks at the caret; answers how many ran, and the last in
    // `last`. An exception of the import is held in `held`, and the content added before it is
    // recorded.
    int ImportPasses(CSelection* selection, CSelection* inserted, std::exception_ptr* held, CPass* last);
    // m_insertedRange from the selection of the new content.
    void RecordInserted(const CSelection& inserted, int passes, const CPass& last);
    // The joined paragraph gets back the attributes it had before the insertion.
    void RestoreParaAttsBeforeInsert(const CLogPos& at) const;
    // Ends an expected merge once the insertion is recorded: true when the candidate takes this
    // run; otherwise the deleted range is recorded as Do would have recorded the selection.
    bool MergesAsExpected(bool failed);
    // A run that left records out and fails stays on the undo list: it records them after all.
    void RecordLeftOut(CSelection* selection);
    // The deleted range as Do's record of the caret.
    void RecordCaretBefore();

    // The caret an expected merge began at, as numbers until the run ends.
    struct CCaretBefore {
        CVantri* vantri = nullptr;
        CLayout* layout = nullptr;
        CUndoRange::CPos position;
        bool smartWord = false;
    };

    CUndoSelection m_deletedRange;
    // Do's record of the selection, while Apply hands the selection to ApplyDelete untouched.
    const CUndoSelection* m_recordOfSelection = nullptr;
    // While a run expected to merge goes on: the command it merges into.
    const CCmdReplaceText* m_mergeInto = nullptr;
    CCaretBefore m_caretBefore;
    std::unique_ptr<CUndoText> m_deletedText;
    std::unique_ptr<CUndoText> m_removedInsertedText;
    CUndoSelection m_insertedRange;
    Kernel::CValuePtr<CParaAtts> m_lastParaAtts;
    Kernel::CValuePtr<CGlyphAtts> m_lastEopAtts;
    Kernel::CValuePtr<CGlyphAtts> m_setAttsBefore;
    // The attributes of the paragraph the content went into, before it went in.
    Kernel::CValuePtr<CParaAtts> m_paraAttsBeforeInsert;
    bool m_reachedEnd = false;
    bool m_smartTrimEop = false;
    bool m_selectNewText = false;
};

} // namespace Vantri
