// CScheduler: decides what composition and spell-checking work the root does next. Nothing in the
// engine composes or checks spelling by itself: an edit only uncomposes or marks text as needing a
// check, and the host asks the root for work, which forwards here. The scheduler keeps, per root,
// how far back in the root's list of flowing-text objects work may be pending, and always serves
// the layout that the user looks at (the current selection's) first.
//
// The engine starts no thread and no timer; a host drives the scheduler in one of two ways.
//
// 1. From its idle loop, on the thread that edits:
//
//        // after each keystroke or command: the caret's neighbourhood, drawn at once
//        root->FastUpdate();
//        // whenever the input queue is empty: small steps, so input is never kept waiting
//        while (!InputPending() && root->PartialUpdate(true)) {}
//
//    A `PartialUpdate` is one composition portion (normally one paragraph group) or, when no
//    layout needs composing or drawing, one paragraph of spell checking.
//
// 2. From a worker thread, while the editing thread works on the text:
//
//        // worker
//        while (running) {
//            if (!root->PartialUpdate(true))
//                WaitForWork();            // e.g. a condition variable the editor signals
//        }
//        // editing thread: every edit under the root's lock, so that an edit's uncomposition
//        // never overlaps a composition step
//        {
//            ZKRecursiveLock lock(root->GetCriticalSection(), true);
//            ... edit ...
//        }
//        SignalWork();
//
//    Each update takes the root's lock for its whole duration, so a step and an edit never
//    interleave; the lock is recursive, so the compositor's own locking inside a step re-enters
//    it. Drawing happens inside the steps, with the lock held, on the worker's thread.
#pragma once

#include "base/Objects.h"

namespace Vantri {

class CLayout;
class CRoot;
class CVantri;

class CScheduler : public CObject {
public:
    explicit CScheduler(CRoot* root) : m_root(root) {}
    CScheduler(const CScheduler&) = delete;
    CScheduler& operator=(const CScheduler&) = delete;
    ~CScheduler() override;

    CRoot* GetRoot() const { return m_root; }
    // Objects below these indexes need no step, except the current layout's.
    int GetComposeIndex() const { return m_composeIndex; }
    int GetSpellIndex() const { return m_spellIndex; }

    // Every object from the first that may have work answers that it is up to date.
    bool IsUpdated(bool withSpelling) const;

    // ---- virtual operations, in slot order -----------------------------------------------------
    // The notifications take the root's lock and only lower the indexes.
    virtual void OnUncompose(const CLayout* layout);
    virtual void OnInvalidate(const CLayout* layout);
    virtual void SetIsSpellingDirty(const CVantri* vantri);
    virtual void OnVantriListChanged(int first);
    // PartialUpdate until it finds no more work; whether any was done.
    virtual bool FullUpdate(bool withSpelling);
    // One composition step; one spelling step only when no composition was left.
    virtual bool PartialUpdate(bool withSpelling);
    // Composes the current selection's layout around the caret and draws it.
    virtual bool FastUpdate();
    // The steps below are called with the root's lock held and take none themselves.
    virtual bool UpdateLayout(CLayout* layout);
    virtual bool SpellCheckStep();
    virtual bool ComposeStep();
    virtual bool SpellCheckVantri(CVantri* vantri);

private:
    // The current layout, when its object belongs to this root.
    CLayout* GetOwnCurrentLayout() const;
    // The paragraph the fast update composes through: ten past the selection's start at most,
    // never past its end nor the sentinel.
    static int FastUpdateTargetIndex(int begin, int end, int sentinel);

    CRoot* m_root;
    int m_composeIndex = 0;
    int m_spellIndex = 0;
};

} // namespace Vantri
