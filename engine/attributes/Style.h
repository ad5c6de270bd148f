// CStyle: a named, reusable set of formatting: a character delta and, for a paragraph style, a
// paragraph delta, with the names of the style it is based on, the style that follows it and the
// style of the next list level. A style with a paragraph delta is a paragraph style.
//
// Both deltas are the pools' shared instances: a change is made on a mutable copy that is shared
// again through the setter. A paragraph style's paragraph delta names no other paragraph Style
// than the style's own; a character style's character delta likewise for the character Style.
#pragma once

#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/Types.h"

namespace Vantri {

class CGlyphAttsDelta;
class CGlyphAttsFlat;
class CParaAttsDelta;
class CParaAttsFlat;

class CStyle : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr int c_defaultRecommendedLevel = 10;

    // Following and next-level names are the name; no base, no deltas yet.
    explicit CStyle(const CString& name);
    ~CStyle() override;

    // SetFrom: the name stays.
    CStyle& operator=(const CStyle& other);
    CStyle* Clone() const { return BaseClone(); }

    const CString& GetName() const { return m_name; }
    const CString& GetBaseName() const { return m_baseName; }
    const CString& GetFollowingName() const { return m_followingName; }
    const CString& GetNextLevelName() const { return m_nextLevelName; }
    const CGlyphAttsDelta* GetGlyphDelta() const { return m_glyphDelta.get(); }
    const CParaAttsDelta* GetParaDelta() const { return m_paraDelta.get(); }
    int GetRecommendedLevel() const { return m_recommendedLevel; }
    bool GetExternalCss() const { return m_externalCss; }
    bool IsPara() const { return m_paraDelta != nullptr; }
    bool IsBase() const { return m_baseName.IsEmpty(); }
    DWORD GetHash() const;

    // The source's names, deltas, level and flag; then the own name is stamped into the delta
    // of the style's kind.
    virtual void SetFrom(const CStyle& source);
    virtual void SetBaseName(const CString& name) { m_baseName = name; }
    virtual void SetFollowingName(const CString& name) { m_followingName = name; }
    virtual void SetNextLevelName(const CString& name) { m_nextLevelName = name; }
    // Keep the pool's shared instance of the value; null paragraph delta: a character style.
    virtual void SetGlyphDelta(const CGlyphAttsDelta* delta);
    virtual void SetParaDelta(const CParaAttsDelta* delta);
    virtual void SetRecommendedLevel(int level) { m_recommendedLevel = level; }
    virtual void SetExternalCss(bool externalCss) { m_externalCss = externalCss; }
    // The given entries override the style's own. The paragraph form needs a paragraph style.
    virtual void Add(const CParaAttsDelta* delta);
    virtual void Add(const CGlyphAttsDelta* delta);
    // Base, following and next-level names equal to the old name take the new one.
    virtual void Replace(const CString& oldName, const CString& newName);
    virtual void ApplyTo(CGlyphAttsFlat* flat) const;
    virtual void ApplyTo(CParaAttsFlat* flat) const;
    // A fresh style of that name, keeping its kind: emptied deltas, no base, default level.
    virtual void Reset(const CString& name);
    virtual void ScaleBy(double first, double second);
    virtual void EnsureNewAttDefaults();
    virtual CStyle* BaseClone() const;

    // The repair after loading: a Style entry naming another style goes, and a style without a
    // character delta gets an empty one.
    void FixBrokenStyles();

    // Schema 12; reads 10 to 12.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    // Empty names; for creation by class name.
    CStyle();
    // The name, then SetFrom.
    CStyle(const CStyle& other);

private:
    CString m_name;
    CString m_baseName;
    CString m_followingName;
    CString m_nextLevelName;
    Kernel::CValuePtr<CParaAttsDelta> m_paraDelta;
    Kernel::CValuePtr<CGlyphAttsDelta> m_glyphDelta;
    int m_recommendedLevel = c_defaultRecommendedLevel;
    bool m_externalCss = true;
};

} // namespace Vantri
