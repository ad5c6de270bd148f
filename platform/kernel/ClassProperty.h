// IClassProperty: one node of a property tree, and Kernel::CClassPropertyNode, the tree in memory.
//
// A node has a name, named values in insertion order (the values and the XML attributes of a node
// are one store: writing a name again replaces its value in place), and ordered children. Text is
// held by children named "_text"; an element has no text of its own.
//
// Objects: WriteObject puts the class name under CLASS_TAG and lets the object write its values
// into the same node; ReadObject makes an object of that class and lets it read them. Within one
// property session, a counted object that is held by someone (its count is above 0) and is
// written a second time is written once in full: its first node gains "_id", and later nodes carry
// only the class and "_ref". Reading gives every occurrence the same object. The underscore keeps
// these names apart from the objects' own values (an anchor glyph has an "id" of its own).
//
// Nodes belong to their tree; pointers to them are valid while the tree holds them. A tree is used
// by one thread at a time.
#pragma once

#include "kernel/PropHandler.h"
#include "kernel/Variant.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kernel {
class CPropSession;
}

namespace Platform {

class IPropSession;

class IClassProperty {
public:
    // One child per list item or per exported range.
    static constexpr const WCHAR* ITEM_TAG = u"item";
    // The value of a list item, a key or a mapped value.
    static constexpr const WCHAR* VALUE_TAG = u"value";
    // The two halves of a pair: as value names (an item's type name under FIRST_TAG) or as child
    // names (a map entry's key child and value child).
    static constexpr const WCHAR* FIRST_TAG = u"first";
    static constexpr const WCHAR* SECOND_TAG = u"second";
    // The value naming an object's class.
    static constexpr const WCHAR* CLASS_TAG = u"class";
    // Identity of an object written more than once in a session.
    static constexpr const WCHAR* ID_TAG = u"_id";
    static constexpr const WCHAR* REF_TAG = u"_ref";
    // The name of text nodes.
    static constexpr const WCHAR* TEXT_NAME = u"_text";

    virtual ~IClassProperty();

    virtual void GetName(CString& name) const = 0;
    CString GetName() const;
    // Null for the root of a tree.
    virtual IClassProperty* GetParent() const = 0;
    // The session that owns the tree; null for a tree of its own.
    virtual IPropSession* GetSession() const = 0;

    // Text nodes: true with the node's text when this is one.
    virtual bool GetText(CString& text) const = 0;
    // Appends a text node; answers it.
    virtual IClassProperty* AddText(const CString& text) = 0;
    // A text node's text, or the text of an element's text children one after the other.
    virtual CString GetInnerText() const = 0;
    // That text as _wtoi reads it: 0 when there is none.
    int GetTextInt() const;

    // Appends a child element and answers it.
    virtual IClassProperty* AddChild(const WCHAR* name) = 0;
    // Every child, elements and text nodes, in order (replacing what the vector held).
    virtual void GetChildren(std::vector<IClassProperty*>& children) = 0;
    // The child elements of that name, in order.
    virtual void GetChildren(std::vector<IClassProperty*>& children, const WCHAR* name) = 0;
    // The first child element of that name; null when there is none.
    virtual IClassProperty* GetChild(const WCHAR* name) = 0;
    virtual int GetChildCount() const = 0;
    // Removes (and destroys) the first child element of that name, or that child; false when there
    // is none.
    virtual bool RemoveChild(const WCHAR* name) = 0;
    virtual bool RemoveChild(IClassProperty* child) = 0;

    // Named values.
    virtual int GetValueCount() const = 0;
    // The i-th name and value; false when i is out of range.
    virtual bool GetValueAt(int index, CString& name, CVariant& value) const = 0;
    CString GetValueName(int index) const;
    CVariant GetValue(int index) const;
    // An empty or null name writes nothing.
    virtual void WriteValue(const WCHAR* name, const CVariant& value) = 0;
    // False when the node holds no value of that name; value then unchanged.
    virtual bool ReadValue(const WCHAR* name, CVariant& value) const = 0;
    virtual bool HasValue(const WCHAR* name) const = 0;
    virtual bool RemoveValue(const WCHAR* name) = 0;

    // Attributes: the named values seen as text.
    // The value's text; empty when absent (answering false).
    bool GetAttribute(CString& value, const WCHAR* name) const;
    bool HasAttribute(const WCHAR* name) const { return HasValue(name); }
    // The value as an integer, read as _wtoi reads text; 0 when absent.
    int GetAttributeInt(const WCHAR* name) const;
    // The value's text read as hexadecimal digits; 0 when absent.
    int GetAttributeHex(const WCHAR* name) const;
    void AddAttribute(const WCHAR* name, const WCHAR* value) { WriteValue(name, CVariant(value)); }
    void AddAttribute(const WCHAR* name, const CString& value) { WriteValue(name, CVariant(value)); }
    void AddAttribute(const WCHAR* name, bool value) { WriteValue(name, CVariant(value)); }

    // The write-all query: when false, writers leave out values equal to their defaults.
    virtual bool WantsAllValues() const = 0;
    virtual void SetWantsAllValues(bool wantsAll) = 0;
    // The reset-missing query: when true, readers give absent values their defaults.
    virtual bool WantsResetMissing() const = 0;
    virtual void SetResetMissing(bool resetMissing) = 0;
    // A hint for the carriage that writes the tree (0 by default); the tree itself ignores it.
    virtual int GetMode() const = 0;
    virtual void SetMode(int mode) = 0;

    // Writes the object into this node under the class name: CLASS_TAG, then its values. A null
    // class name or object writes nothing and answers false; otherwise the object's answer.
    virtual bool WriteObject(const char* className, const IPropHandler* object) = 0;
    // Reads the object this node holds. `owned` is the companion value: true when the object was
    // made for this read alone, so that the caller owns it; false when the session keeps it for
    // other occurrences. False when the node holds no object (no class name, an unknown reference)
    // or the object refused to read; a class that cannot be created throws CArchiveException
    // (badClass) naming it.
    virtual bool ReadObject(IPropHandler*& object, bool& owned) = 0;
    // Gives back an object the caller does not keep; an owned one is destroyed.
    virtual void ReleaseObject(IPropHandler* object, bool owned) = 0;
    // Reads the stored object into an existing one: the stored class name must be one that the
    // object accepts (IsValidClassName) or className. False when it is not, or when the object
    // refuses to read.
    virtual bool ReadObjectInto(IPropHandler* object, const char* className) = 0;

    // A PANOSE record (any type with the ten Windows PANOSE fields) written as a class of its
    // own: ten byte values named after the fields, into the child of that name or, with no name,
    // into this node. Reading answers false when that child is absent; fields that are absent or
    // out of range keep their values (or become 0 under the reset-missing query).
    template <class Panose>
    bool WriteClass(const WCHAR* name, const Panose& panose);
    template <class Panose>
    bool ReadClass(const WCHAR* name, Panose& panose);

    static constexpr int c_panoseFieldCount = 10;
    using PanoseBytes = BYTE[c_panoseFieldCount];
    bool WritePanoseBytes(const WCHAR* name, const PanoseBytes& bytes);
    bool ReadPanoseBytes(const WCHAR* name, PanoseBytes& bytes);

protected:
    IClassProperty() = default;
    IClassProperty(const IClassProperty&) = delete;
    IClassProperty& operator=(const IClassProperty&) = delete;
};

template <class Panose>
bool IClassProperty::WriteClass(const WCHAR* name, const Panose& p) {
    const PanoseBytes bytes = {p.bFamilyType, p.bSerifStyle, p.bWeight,         p.bProportion, p.bContrast,
                               p.bStrokeVariation, p.bArmStyle, p.bLetterform, p.bMidline,    p.bXHeight};
    return WritePanoseBytes(name, bytes);
}

template <class Panose>
bool IClassProperty::ReadClass(const WCHAR* name, Panose& p) {
    PanoseBytes bytes = {p.bFamilyType, p.bSerifStyle, p.bWeight,         p.bProportion, p.bContrast,
                         p.bStrokeVariation, p.bArmStyle, p.bLetterform, p.bMidline,    p.bXHeight};
    if (!ReadPanoseBytes(name, bytes))
        return false;
    BYTE* fields[] = {&p.bFamilyType,      &p.bSerifStyle, &p.bWeight,     &p.bProportion, &p.bContrast,
                      &p.bStrokeVariation, &p.bArmStyle,   &p.bLetterform, &p.bMidline,    &p.bXHeight};
    for (int i = 0; i < c_panoseFieldCount; ++i)
        *fields[i] = bytes[i];
    return true;
}

} // namespace Platform

namespace Kernel {

class CClassPropertyNode final : public Platform::IClassProperty {
public:
    // The root of a tree of its own, without a session.
    explicit CClassPropertyNode(const Platform::CString& name);
    ~CClassPropertyNode() override;

    using IClassProperty::GetName;
    void GetName(Platform::CString& name) const override { name = m_name; }
    Platform::IClassProperty* GetParent() const override { return m_parent; }
    Platform::IPropSession* GetSession() const override;

    bool GetText(Platform::CString& text) const override;
    Platform::IClassProperty* AddText(const Platform::CString& text) override;
    Platform::CString GetInnerText() const override;

    Platform::IClassProperty* AddChild(const Platform::WCHAR* name) override;
    void GetChildren(std::vector<Platform::IClassProperty*>& children) override;
    void GetChildren(std::vector<Platform::IClassProperty*>& children, const Platform::WCHAR* name) override;
    Platform::IClassProperty* GetChild(const Platform::WCHAR* name) override;
    int GetChildCount() const override { return int(m_children.size()); }
    bool RemoveChild(const Platform::WCHAR* name) override;
    bool RemoveChild(Platform::IClassProperty* child) override;

    int GetValueCount() const override { return int(m_values.size()); }
    bool GetValueAt(int index, Platform::CString& name, Platform::CVariant& value) const override;
    void WriteValue(const Platform::WCHAR* name, const Platform::CVariant& value) override;
    bool ReadValue(const Platform::WCHAR* name, Platform::CVariant& value) const override;
    bool HasValue(const Platform::WCHAR* name) const override { return Find(name) >= 0; }
    bool RemoveValue(const Platform::WCHAR* name) override;

    bool WantsAllValues() const override { return m_wantsAllValues; }
    void SetWantsAllValues(bool wantsAll) override { m_wantsAllValues = wantsAll; }
    bool WantsResetMissing() const override { return m_resetMissing; }
    void SetResetMissing(bool resetMissing) override { m_resetMissing = resetMissing; }
    int GetMode() const override { return m_mode; }
    void SetMode(int mode) override { m_mode = mode; }

    bool WriteObject(const char* className, const Platform::IPropHandler* object) override;
    bool ReadObject(Platform::IPropHandler*& object, bool& owned) override;
    void ReleaseObject(Platform::IPropHandler* object, bool owned) override;
    bool ReadObjectInto(Platform::IPropHandler* object, const char* className) override;

    // The first node at or under this one whose ID_TAG is id; null when there is none.
    CClassPropertyNode* FindById(Platform::ULONG id);

private:
    friend class CPropSession;

    CClassPropertyNode(const Platform::CString& name, CClassPropertyNode* parent, CPropSession* session,
                       bool isText);
    CClassPropertyNode* Append(std::unique_ptr<CClassPropertyNode> child);
    int Find(const Platform::WCHAR* name) const;
    void ReindexValues();
    // The ULONG under that name, when there is one above 0.
    Platform::ULONG ReadId(const Platform::WCHAR* name) const;

    Platform::CString m_name;
    CClassPropertyNode* m_parent = nullptr;
    CPropSession* m_session = nullptr;
    bool m_isText = false;
    Platform::CString m_text;
    std::vector<std::pair<Platform::CString, Platform::CVariant>> m_values;
    // Kept only for nodes with many values, so that filling a node stays linear.
    std::unordered_map<std::u16string, std::size_t> m_valueIndex;
    std::vector<std::unique_ptr<CClassPropertyNode>> m_children;
    bool m_wantsAllValues = false;
    bool m_resetMissing = true;
    int m_mode = 0;
    // The session refers to this node as the first occurrence of a shared object.
    bool m_isIdentityAnchor = false;
};

} // namespace Kernel
