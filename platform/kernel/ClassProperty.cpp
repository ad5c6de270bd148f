/*
 * Implements a property tree in memory, whose nodes own their children and keep named values in
 * the order of writing. The interface's typed getters are built on a few virtual reads such as
 * ReadValue and GetValueAt. WriteObject stores a class name followed by either a reference to an
 * object already written or the object's own properties, and ReadObject turns that back into an
 * object. New children receive their parent's session, which connects ids with objects across the
 * tree; without a session, objects are written in full and references cannot be resolved.
 */
#include "kernel/ClassProperty.h"

#include "kernel/PropSession.h"
#include "kernel/RefCount.h"
#include "win/Exception.h"
#include "win/Scan.h"

#include <climits>
#include <string>

namespace Platform {

namespace {

// The position in this table is the index into PanoseBytes, so a new order would store the bytes
// under other names.
constexpr const WCHAR* c_panoseFieldNames[IClassProperty::c_panoseFieldCount] = {
    u"FamilyType", u"SerifStyle", u"Weight",     u"Proportion", u"Contrast",
    u"StrokeVariation", u"ArmStyle", u"Letterform", u"Midline",    u"XHeight",
};

bool IsNoName(const WCHAR* name) {
    return name == nullptr || *name == 0;
}

} // namespace

IClassProperty::~IClassProperty() = default;

CString IClassProperty::GetName() const {
    CString name;
    GetName(name);
    return name;
}

int IClassProperty::GetTextInt() const {
    return _wtoi(GetInnerText());
}

// An index out of range gives an empty name, because the result of GetValueAt is ignored and the
// local stays as constructed.
CString IClassProperty::GetValueName(int index) const {
    CString name;
    CVariant value;
    GetValueAt(index, name, value);
    return name;
}

CVariant IClassProperty::GetValue(int index) const {
    CString name;
    CVariant value;
    GetValueAt(index, name, value);
    return value;
}

bool IClassProperty::GetAttribute(CString& value, const WCHAR* name) const {
    CVariant stored;
    if (!ReadValue(name, stored)) {
        value.Empty();
        return false;
    }
    value = stored.ToText();
    return true;
}

int IClassProperty::GetAttributeInt(const WCHAR* name) const {
    CVariant stored;
    if (!ReadValue(name, stored))
        return 0;
    int number = 0;
    // Strings skip GetInt and are parsed from their leading digits, so "12pt" gives 12; other
    // kinds take that way only when GetInt refuses them.
    if (stored.GetKind() != CVariant::Kind::String && stored.GetInt(number))
        return number;
    return _wtoi(stored.ToText());
}

int IClassProperty::GetAttributeHex(const WCHAR* name) const {
    CString text;
    if (!GetAttribute(text, name))
        return 0;
    // "FF" gives 255, and "FFFFFFFF" wraps to -1 in the conversion to int.
    return int(wcstoul(text, nullptr, 16));
}

bool IClassProperty::WritePanoseBytes(const WCHAR* name, const PanoseBytes& bytes) {
    IClassProperty* node = IsNoName(name) ? this : AddChild(name);
    if (node == nullptr)
        return false;
    for (int i = 0; i < c_panoseFieldCount; ++i)
        node->WriteValue(c_panoseFieldNames[i], CVariant(int(bytes[i])));
    return true;
}

bool IClassProperty::ReadPanoseBytes(const WCHAR* name, PanoseBytes& bytes) {
    IClassProperty* node = IsNoName(name) ? this : GetChild(name);
    if (node == nullptr)
        return false;
    for (int i = 0; i < c_panoseFieldCount; ++i) {
        CVariant stored;
        int value = 0;
        // A stored 256 or -1 counts as missing. A missing field becomes 0 or keeps the caller's
        // byte, as the node's WantsResetMissing decides, and the method still returns true.
        if (node->ReadValue(c_panoseFieldNames[i], stored) && stored.GetInt(value) && value >= 0 && value <= 0xFF)
            bytes[i] = BYTE(value);
        else if (node->WantsResetMissing())
            bytes[i] = 0;
    }
    return true;
}

} // namespace Platform

namespace Kernel {

using namespace Platform;

namespace {

// Up to 16 values are searched one by one; the 17th brings in the hash index.
constexpr std::size_t c_indexThreshold = 16;

CString Widen(const char* ascii) {
    CString text;
    // The cast through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, not
    // U+FFE9.
    for (; *ascii != 0; ++ascii)
        text += WCHAR(static_cast<unsigned char>(*ascii));
    return text;
}

// Class names are ASCII; anything else cannot name a class.
bool Narrow(const CString& text, std::string& out) {
    out.clear();
    // An embedded zero is refused because it would cut the name short when it is passed on as a C
    // string. After a failure, out may hold the characters before the bad one.
    for (WCHAR c : text.view()) {
        if (c == 0 || c > 0x7F)
            return false;
        out += char(c);
    }
    return true;
}

} // namespace

CClassPropertyNode::CClassPropertyNode(const CString& name) : m_name(name) {}

// A child copies its parent's flags and mode when it is made, so changing them on the parent later
// does not reach existing children.
CClassPropertyNode::CClassPropertyNode(const CString& name, CClassPropertyNode* parent, CPropSession* session,
                                       bool isText)
    : m_name(name),
      m_parent(parent),
      m_session(session),
      m_isText(isText),
      m_wantsAllValues(parent != nullptr ? parent->m_wantsAllValues : false),
      m_resetMissing(parent != nullptr ? parent->m_resetMissing : true),
      m_mode(parent != nullptr ? parent->m_mode : 0) {}

CClassPropertyNode::~CClassPropertyNode() {
    // Deep trees are taken apart level by level, not by recursion.
    std::vector<std::unique_ptr<CClassPropertyNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CClassPropertyNode> node = std::move(pending.back());
        pending.pop_back();
        // Taking the grandchildren out first leaves the node with an empty list, so its own
        // destructor has nothing left to descend into.
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
    // This calls into the session, so m_session must still be valid, or null, when an anchor node
    // dies.
    if (m_isIdentityAnchor && m_session != nullptr)
        m_session->ForgetAnchor(this);
}

IPropSession* CClassPropertyNode::GetSession() const {
    return m_session;
}

bool CClassPropertyNode::GetText(CString& text) const {
    if (!m_isText)
        return false;
    text = m_text;
    return true;
}

IClassProperty* CClassPropertyNode::AddText(const CString& text) {
    auto node = std::unique_ptr<CClassPropertyNode>(new CClassPropertyNode(TEXT_NAME, this, m_session, true));
    node->m_text = text;
    return Append(std::move(node));
}

// Joins the text of direct children only: text "ab", an element containing "c", then text "d" give
// "abd".
CString CClassPropertyNode::GetInnerText() const {
    if (m_isText)
        return m_text;
    CString text;
    for (const auto& child : m_children) {
        if (child->m_isText)
            text += child->m_text;
    }
    return text;
}

IClassProperty* CClassPropertyNode::AddChild(const WCHAR* name) {
    if (IsNoName(name))
        return nullptr;
    return Append(std::unique_ptr<CClassPropertyNode>(new CClassPropertyNode(name, this, m_session, false)));
}

// The returned pointer survives growth of the vector, since the vector holds owning pointers and
// not the nodes; it ends when the child is removed.
CClassPropertyNode* CClassPropertyNode::Append(std::unique_ptr<CClassPropertyNode> child) {
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void CClassPropertyNode::GetChildren(std::vector<IClassProperty*>& children) {
    children.clear();
    children.reserve(m_children.size());
    for (const auto& child : m_children)
        children.push_back(child.get());
}

void CClassPropertyNode::GetChildren(std::vector<IClassProperty*>& children, const WCHAR* name) {
    children.clear();
    if (IsNoName(name))
        return;
    for (const auto& child : m_children) {
        if (!child->m_isText && child->m_name == name)
            children.push_back(child.get());
    }
}

IClassProperty* CClassPropertyNode::GetChild(const WCHAR* name) {
    if (IsNoName(name))
        return nullptr;
    for (const auto& child : m_children) {
        if (!child->m_isText && child->m_name == name)
            return child.get();
    }
    return nullptr;
}

// Removes the first child of that name; later ones with the same name stay.
bool CClassPropertyNode::RemoveChild(const WCHAR* name) {
    return RemoveChild(GetChild(name));
}

// Compares addresses among direct children only. A match is destroyed with its whole subtree, so
// pointers into it end here.
bool CClassPropertyNode::RemoveChild(IClassProperty* child) {
    if (child == nullptr)
        return false;
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

int CClassPropertyNode::Find(const WCHAR* name) const {
    if (IsNoName(name))
        return -1;
    // An empty index means there are few enough values to scan; otherwise it covers every value,
    // so a miss in it is final.
    if (!m_valueIndex.empty()) {
        const auto found = m_valueIndex.find(std::u16string(name));
        return found != m_valueIndex.end() ? int(found->second) : -1;
    }
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i].first == name)
            return int(i);
    }
    return -1;
}

void CClassPropertyNode::ReindexValues() {
    m_valueIndex.clear();
    if (m_values.size() <= c_indexThreshold)
        return;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_valueIndex.emplace(m_values[i].first.str(), i);
}

bool CClassPropertyNode::GetValueAt(int index, CString& name, CVariant& value) const {
    if (index < 0 || std::size_t(index) >= m_values.size())
        return false;
    name = m_values[std::size_t(index)].first;
    value = m_values[std::size_t(index)].second;
    return true;
}

void CClassPropertyNode::WriteValue(const WCHAR* name, const CVariant& value) {
    if (IsNoName(name))
        return;
    const int found = Find(name);
    // Overwriting keeps the value's place, so neither the order nor the index changes.
    if (found >= 0) {
        m_values[std::size_t(found)].second = value;
        return;
    }
    m_values.emplace_back(CString(name), value);
    // The 17th value builds the whole index through ReindexValues; from the 18th on, each new
    // value adds just its own position.
    if (!m_valueIndex.empty())
        m_valueIndex.emplace(m_values.back().first.str(), m_values.size() - 1);
    else if (m_values.size() > c_indexThreshold)
        ReindexValues();
}

bool CClassPropertyNode::ReadValue(const WCHAR* name, CVariant& value) const {
    const int found = Find(name);
    if (found < 0)
        return false;
    value = m_values[std::size_t(found)].second;
    return true;
}

bool CClassPropertyNode::RemoveValue(const WCHAR* name) {
    const int found = Find(name);
    if (found < 0)
        return false;
    m_values.erase(m_values.begin() + found);
    // Erasing moves all later values down by one, so stored positions are rebuilt. Going from 17
    // values to 16 leaves the index empty and returns Find to scanning.
    ReindexValues();
    return true;
}

// A missing id and one that does not convert both read as 0, which callers take as "no id".
ULONG CClassPropertyNode::ReadId(const WCHAR* name) const {
    CVariant stored;
    ULONG id = 0;
    if (!ReadValue(name, stored) || !stored.GetULong(id))
        return 0;
    return id;
}

bool CClassPropertyNode::WriteObject(const char* className, const IPropHandler* object) {
    if (className == nullptr || *className == 0 || object == nullptr)
        return false;
    // The class name is written for references too, because ReadObject refuses a node without one.
    WriteValue(CLASS_TAG, CVariant(Widen(className)));
    if (m_session != nullptr) {
        // A nonzero answer means the object is already in the tree, so its properties are not
        // written again; 0 means they follow here.
        const ULONG id = m_session->ReferToWritten(object, this);
        if (id != 0) {
            WriteValue(REF_TAG, CVariant(id));
            return true;
        }
    }
    return object->GetProperties(this);
}

// When owned comes back true, the caller must hand the object to ReleaseObject; otherwise it must
// not destroy it. An unknown class throws, while other failures found here return false.
bool CClassPropertyNode::ReadObject(IPropHandler*& object, bool& owned) {
    object = nullptr;
    owned = false;
    CString classText;
    if (!GetAttribute(classText, CLASS_TAG) || classText.IsEmpty())
        return false;
    if (HasValue(REF_TAG)) {
        const ULONG ref = ReadId(REF_TAG);
        return ref != 0 && m_session != nullptr && m_session->ResolveRef(ref, object, owned);
    }
    // Without a session the id stays 0, and the later uses of m_session depend on that test.
    const ULONG id = m_session != nullptr ? ReadId(ID_TAG) : 0;
    if (id != 0) {
        // Reading the same node twice yields the same object, without a second SetProperties.
        if (IPropHandler* known = m_session->FindRead(id)) {
            object = known;
            return true;
        }
    }
    std::string className;
    IPropHandler* made = nullptr;
    if (Narrow(classText, className))
        made = m_session != nullptr ? m_session->CreateObject(className.c_str()) : CreatePropHandler(className.c_str());
    if (made == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, classText);
    // Mapped before its properties are read, so that a reference inside them back to this object
    // can be resolved.
    const bool mapped = id != 0 && m_session->MapRead(id, made, false);
    bool read = false;
    try {
        read = made->SetProperties(this);
    } catch (...) {
        // A mapped object is known to the session and may already be referred to, so only an
        // unmapped one is destroyed here.
        if (!mapped)
            DestroyPropHandler(made);
        throw;
    }
    if (!read) {
        if (!mapped)
            DestroyPropHandler(made);
        return false;
    }
    object = made;
    owned = !mapped;
    return true;
}

void CClassPropertyNode::ReleaseObject(IPropHandler* object, bool owned) {
    if (owned)
        DestroyPropHandler(object);
}

// Fills an object the caller already has. The stored class must be one the object accepts or equal
// className; a null className leaves only the first way.
bool CClassPropertyNode::ReadObjectInto(IPropHandler* object, const char* className) {
    if (object == nullptr)
        return false;
    CString classText;
    std::string stored;
    if (!GetAttribute(classText, CLASS_TAG) || !Narrow(classText, stored) || stored.empty())
        return false;
    if (!object->IsValidClassName(stored.c_str()) && (className == nullptr || stored != className))
        return false;
    if (m_session != nullptr) {
        // The first object read under an id keeps it; reading the node into another object later
        // does not replace the mapping.
        if (const ULONG id = ReadId(ID_TAG); id != 0 && m_session->FindRead(id) == nullptr)
            m_session->MapRead(id, object, true);
    }
    return object->SetProperties(this);
}

// Searches depth first with its own stack, so deep trees do not use up the call stack. The id must
// not be 0, since a node without an id also reads as 0 and would match.
CClassPropertyNode* CClassPropertyNode::FindById(ULONG id) {
    std::vector<CClassPropertyNode*> pending{this};
    while (!pending.empty()) {
        CClassPropertyNode* node = pending.back();
        pending.pop_back();
        if (!node->m_isText && !node->HasValue(REF_TAG) && node->ReadId(ID_TAG) == id)
            return node;
        // Pushed in reverse so that the first child is popped first and the search follows
        // document order.
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

} // namespace Kernel
