// CRoot: the document. It owns the flowing-text objects of one host document, their style sheet
// and unit, and the services that work on them (event router, spell checker, hyphenation hook), and it refers to
// the factory that makes engine objects, the current selection and the selections on view. Its
// critical section is the engine's outermost lock.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/FontMaps.h"
#include "base/Locks.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/PropSession.h"
#include "model/ClientData.h"
#include "model/Unit.h"

#include <memory>
#include <vector>

namespace Vantri {

class CControllerKey;
class CEventRouter;
class CExporter;
class CFactory;
class CHyphenator;
class CImporter;
class CLayout;
class CMailMergeProvider;
class CScheduler;
class CSelection;
class ObjectFactory;
class CSpell;
class CStyleSheet;
class CVantri;

// The host's document object; opaque to the engine.
class IDocument;

// What is stored with a root.
namespace RootSerialize {
enum Type : int {
    // The unit and the style sheet.
    Settings = 0,
    // Also the flowing-text objects.
    Vantris = 1,
    // Also their layouts.
    Layouts = 2,
};
}

class CRoot : public ZKObject, public CClientData, public IVantriRoot {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    using Vantris = std::vector<Kernel::CPtr<CVantri>>;
    using iterator = Vantris::iterator;
    using const_iterator = Vantris::const_iterator;
    using Selections = std::vector<CSelection*>;

    // Missing factories are the default ones. Sets itself up at once.
    explicit CRoot(CFactory* factory = nullptr, CUnit unit = CUnit(), ObjectFactory* objectFactory = nullptr);
    CRoot(const CRoot&) = delete;
    CRoot& operator=(const CRoot&) = delete;
    ~CRoot() override;

    // TearDown, then SetUp.
    void Reinit();

    // ---- access ------------------------------------------------------------------------------
    int size() const { return int(m_vantris.size()); }
    bool empty() const { return m_vantris.empty(); }
    iterator begin() { return m_vantris.begin(); }
    iterator end() { return m_vantris.end(); }
    const_iterator begin() const { return m_vantris.begin(); }
    const_iterator end() const { return m_vantris.end(); }
    CVantri* GetVantri(int index) const { return m_vantris[std::size_t(index)].get(); }
    CVantri* GetFirstVantri() const { return m_vantris.empty() ? nullptr : m_vantris.front().get(); }
    CVantri* GetLastVantri() const { return m_vantris.empty() ? nullptr : m_vantris.back().get(); }
    // By the object's own index, checked against the list.
    iterator Find(const CVantri* vantri);

    const Selections& GetSelections() const { return m_visibleSelections; }
    const CUnit& GetUnit() const { return m_unit; }
    CFactory* GetFactory() const { return m_factory; }
    ObjectFactory* GetObjectFactory() const { return m_objectFactory; }
    CImporter* GetImporter() const { return m_importer.get(); }
    CExporter* GetExporter() const { return m_exporter.get(); }
    // The root's own selection, standing for the whole document.
    CSelection* GetRootSelection() const { return m_rootSelection.get(); }
    CEventRouter* GetEventRouter() const { return m_eventRouter.get(); }
    const CStyleSheet* GetStyleSheet() const { return m_styleSheet.get(); }
    CStyleSheet* GetStyleSheet() { return m_styleSheet.get(); }
    CSpell* GetSpellChecker() const { return m_spellChecker.get(); }
    CHyphenator* GetHyphenator() const { return m_hyphenator.get(); }
    CScheduler* GetScheduler() const { return m_scheduler.get(); }
    // Turns the host's key and character messages into commands; made by SetUp.
    CControllerKey* GetControllerKey() const { return m_controllerKey.get(); }
    IDocument* GetDocument() const { return m_document; }
    ZKCriticalSection* GetCriticalSection() const { return m_activeLock; }
    bool IsSpellCheckEnabled() const { return m_spellCheckEnabled; }
    ZKFontMap* GetFontMap() const;
    // Nothing is pending in any object from the scheduler's first on; true without a scheduler.
    bool IsUpdated(bool withSpelling) const;

    // ---- setters -----------------------------------------------------------------------------
    // No lock: the host installs a shared lock before other threads use the root.
    void SetCriticalSection(ZKCriticalSection* lock) { m_activeLock = lock != nullptr ? lock : &m_ownLock; }
    void SetDocument(IDocument* document) { m_document = document; }
    // Gives the style sheet the map and refreshes its sets once.
    void SetFontMap(ZKFontMap* fontMap);
    void SetCurrentLanguage(LanguageCode::Type language);
    LanguageCode::Type GetCurrentLanguage() const;
    // The engine sets the unit while loading.
    void SetUnit(CUnit unit);

    // SerializeMain with the layouts.
    void Serialize(CArchive& ar) override;
    // The typed forms with the flowing-text objects, without their layouts.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- virtual operations, in slot order -----------------------------------------------------
    // A host's root answers its mail-merge data source; this one has none.
    virtual CMailMergeProvider* GetMailMerger() const { return nullptr; }
    // The layout of the current selection's current range.
    virtual CLayout* GetCurrentLayout() const;
    virtual CSelection* GetCurrentSelection() const { return m_currentSelection; }
    virtual void SetIsSpellCheckEnabled(bool enabled) { m_spellCheckEnabled = enabled; }
    // Null installs a new router; listeners of the old one are not carried over.
    virtual void SetEventRouter(CEventRouter* router);
    // Null leaves the root without one.
    virtual void SetSpellChecker(CSpell* spell);
    // Under the root's lock; null leaves the root without one.
    void SetHyphenator(CHyphenator* hyphenator);
    // Hides the old current selection and shows the new one.
    virtual void SetCurrentSelection(CSelection* selection);
    virtual void Append(CVantri* vantri);
    // An object already in a root is refused.
    virtual void Insert(iterator where, Kernel::CPtr<CVantri> vantri);
    // Event 6 for each object, before it is detached. A removal asked for while one runs is done
    // after it.
    virtual void Remove(iterator first, iterator last);
    // Nothing for an object of another root.
    virtual void Remove(CVantri* vantri);
    virtual void AppendSelection(CSelection* selection);
    virtual void RemoveSelection(CSelection* selection);
    // Schema 13 (reads 11 to 13): the client data, the unit, the style sheet, the count and the
    // permanent flowing-text objects, each followed by its layouts when the type asks for them.
    // Every object read must join this root; loading replaces the style sheet and clears the
    // current selection.
    virtual void SerializeMain(CArchive& ar, RootSerialize::Type type);
    // "unit" (units per inch), "StyleSheet" and, from type 1 on, the list "vantris" of the
    // permanent objects (written when it has items or the node writes every value).
    virtual bool GetProperties(IClassProperty* node, RootSerialize::Type type) const;
    // Each object of "vantris" joins the root the node's session names; a session that names
    // none names this root while the list is read.
    virtual bool SetProperties(IClassProperty* node, RootSerialize::Type type);
    virtual void Uncompose(bool redraw);
    virtual void OnUncompose(const CLayout* layout);
    virtual void OnInvalidate(const CLayout* layout);
    virtual void OnAllSpellingDirty();
    virtual void SetIsSpellingDirty(const CVantri* vantri);
    // The scheduler's updates; false without one.
    virtual bool FullUpdate(bool withSpelling);
    virtual bool PartialUpdate(bool withSpelling);
    virtual bool FastUpdate();
    virtual void OnFontMapChanged();
    // Hooks for a host's root before it is stored or read; nothing here.
    virtual void PrepareArchive(CArchive&) {}
    virtual void PrepareSession(IPropSession*) {}
    // The engine's formats into both registries, the native binary run format among them.
    virtual void AddDefaultImportExportFormats();
    // From the last object to the first, removes those nothing but the root holds; answers how
    // many.
    virtual int EnsureValid();

protected:
    virtual void SetUp();
    virtual void TearDown();
    // Appends the objects whose outermost owner is not temporary.
    virtual void GetPermanentVantris(Vantris* out) const;

private:
    friend class CSelection;

    void Renumber(std::size_t from);
    void OnVantriListChanged(std::size_t first);
    // Gives the objects read back the order they were stored in, in the places they took.
    void PutInStoredOrder(const Vantris& stored);
    // A destroyed selection stops being the current one.
    void OnSelectionDestroyed(CSelection* selection);

    Vantris m_vantris;
    CFactory* m_factory;
    ObjectFactory* m_objectFactory;
    Kernel::CPtr<CEventRouter> m_eventRouter;
    std::unique_ptr<CImporter> m_importer;
    std::unique_ptr<CExporter> m_exporter;
    std::unique_ptr<CScheduler> m_scheduler;
    Kernel::CPtr<CStyleSheet> m_styleSheet;
    Kernel::CPtr<CSpell> m_spellChecker;
    Kernel::CPtr<CHyphenator> m_hyphenator;
    std::unique_ptr<CSelection> m_rootSelection;
    Kernel::CPtr<CControllerKey> m_controllerKey;
    CSelection* m_currentSelection = nullptr;
    CUnit m_unit;
    IDocument* m_document = nullptr;
    Selections m_visibleSelections;
    Vantris m_pendingRemovals;
    ZKCriticalSection m_ownLock{4000};
    ZKCriticalSection* m_activeLock = &m_ownLock;
    bool m_spellCheckEnabled = true;
    bool m_removing = false;
};

} // namespace Vantri
