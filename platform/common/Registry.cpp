/*
 * Keeps a tree of named keys that hold string and int values, in memory and, once a file is
 * attached, in an XML hive file. Paths are split at backslashes and walked down from m_root.
 * Setters and deleters go through Change, which finds the key under m_mutex, applies one edit and
 * has Store write the whole tree. Typed reads look in this tree and then in an optional fallback
 * registry. A hive that AttachFile cannot read makes the registry read-only, and Change then
 * refuses edits.
 */
#include "common/Registry.h"

#include "common/XmlText.h"
#include "kernel/ClassProperty.h"
#include "kernel/Variant.h"
#include "win/Exception.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

// The hive file: <registry> of nested <key name="…">, each holding
// <value name="…" type="string|int" data="…"/>.
constexpr const WCHAR* c_rootTag = u"registry";
constexpr const WCHAR* c_keyTag = u"key";
constexpr const WCHAR* c_valueTag = u"value";
constexpr const WCHAR* c_nameAttr = u"name";
constexpr const WCHAR* c_typeAttr = u"type";
constexpr const WCHAR* c_dataAttr = u"data";
constexpr const WCHAR* c_stringType = u"string";
constexpr const WCHAR* c_intType = u"int";

bool SameName(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The names of a backslash path; empty segments ("a\\b", a trailing "\") are skipped.
std::vector<CString> SplitPath(const CString& path) {
    std::vector<CString> names;
    int start = 0;
    // The bound includes the length so that the last name is taken when no separator follows it:
    // "a\b" gives "a" from 0, then start is 2, Find fails and end becomes 3, which gives "b". An
    // empty path gives no names, which callers take as the root.
    while (start <= path.GetLength()) {
        int end = path.Find(u'\\', start);
        if (end < 0)
            end = path.GetLength();
        if (end > start)
            names.push_back(path.Mid(start, end - start));
        start = end + 1;
    }
    return names;
}

void SortNoCase(std::vector<CString>& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

CString ErrnoText(int code, const std::filesystem::path& path) {
    return CFileException(CFileException::ErrnoToException(code), code, CString::FromUtf8(path.string()))
        .GetErrorText();
}

// Writes the bytes to a new file beside the target and renames it over the target, so that a
// failure leaves the old file whole.
bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes, CString& error) {
    // A directory that could not be made shows up as the failure of mkostemp below, so its own
    // error is not needed.
    std::error_code ignored;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ignored);
    std::string pattern = target.string() + ".tmp-XXXXXX";
    // mkostemp writes the chosen name into pattern, which rename and unlink use later. It creates
    // the file with mode 0600, hence the fchmod that follows. Lying in the target's directory, the
    // file can be renamed without crossing file systems.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText(errno, target);
        return false;
    }
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from done: of 10000 bytes, a
    // return of 4096 leaves 5904 for the next call. A call interrupted by a signal is repeated.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += std::size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // Kept before close, which may overwrite the errno of a failed write or fsync.
    const int code = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(pattern.c_str(), target.c_str()) == 0)
        return true;
    error = ErrnoText(ok ? errno : code, target);
    ::unlink(pattern.c_str());
    return false;
}

} // namespace

// isInt tells which of text and number counts; the setters and the reader leave the other one
// empty or 0.
struct ZKRegistry::Value {
    CString name;
    bool isInt = false;
    CString text;
    int number = 0;
};

// Subkeys are held by pointer, so a Key keeps its address while its parent's list grows. Values
// are held directly, so a pointer or reference to one is good only until that key's values next
// change.
struct ZKRegistry::Key {
    CString name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys;

    Key* FindSubkey(const CString& subkeyName) const {
        for (const auto& subkey : subkeys)
            if (SameName(subkey->name, subkeyName))
                return subkey.get();
        return nullptr;
    }
    // Finds or makes the subkey and never returns null; an existing key keeps its first spelling.
    Key* Subkey(const CString& subkeyName) {
        if (Key* found = FindSubkey(subkeyName))
            return found;
        subkeys.push_back(std::make_unique<Key>());
        subkeys.back()->name = subkeyName;
        return subkeys.back().get();
    }
    Value* FindValue(const CString& valueName) {
        for (Value& value : values)
            if (SameName(value.name, valueName))
                return &value;
        return nullptr;
    }
    const Value* FindValue(const CString& valueName) const { return const_cast<Key*>(this)->FindValue(valueName); }
    // A new slot starts as an empty string value, and the caller then sets its type and content.
    Value& Slot(const CString& valueName) {
        if (Value* found = FindValue(valueName))
            return *found;
        values.push_back(Value{valueName, false, CString(), 0});
        return values.back();
    }

    // Reading a hive file, depth counting the keys above.
    bool Read(IClassProperty* node, int depth, CString& error);
    void Write(IClassProperty* node) const;
};

bool ZKRegistry::Key::Read(IClassProperty* node, int depth, CString& error) {
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    for (IClassProperty* child : children) {
        CString tag;
        child->GetName(tag);
        CString childName;
        const bool named = child->GetAttribute(childName, c_nameAttr);
        if (tag == c_keyTag) {
            // The name must be one path segment, since a path could not reach any other. An empty
            // name splits into no segments; "a\" splits into one but is refused for its backslash.
            if (!named || SplitPath(childName).size() != 1 || childName.Find(u'\\') >= 0) {
                error = u"Registry: a key without a usable name";
                return false;
            }
            if (depth + 1 > c_maxKeyDepth) {
                error = u"Registry: keys nest too deep";
                return false;
            }
            // A name met again in the same key adds to the key made first.
            if (!Subkey(childName)->Read(child, depth + 1, error))
                return false;
        } else if (tag == c_valueTag) {
            CString type;
            CString data;
            child->GetAttribute(type, c_typeAttr);
            child->GetAttribute(data, c_dataAttr);
            // Because repeated keys are merged, a value in the second of two keys of one name also
            // clashes with the same name in the first.
            if (!named || FindValue(childName) != nullptr) {
                error = u"Registry: a value without a name, or one named twice";
                return false;
            }
            Value value{childName, false, CString(), 0};
            if (type == c_intType) {
                value.isInt = true;
                if (!CVariant(data).GetInt(value.number)) {
                    error = u"Registry: an int value that is no 32-bit number";
                    return false;
                }
            } else if (type == c_stringType) {
                value.text = data;
            } else {
                error = u"Registry: a value of an unknown type";
                return false;
            }
            values.push_back(std::move(value));
        }
        // Text between elements (indentation of a hand-edited file) and other elements are not
        // the hive's.
    }
    return true;
}

// Values go out before subkeys, each in stored order, so reading the file back gives the same
// order.
void ZKRegistry::Key::Write(IClassProperty* node) const {
    for (const Value& value : values) {
        IClassProperty* child = node->AddChild(c_valueTag);
        child->AddAttribute(c_nameAttr, value.name);
        child->AddAttribute(c_typeAttr, value.isInt ? c_intType : c_stringType);
        child->WriteValue(c_dataAttr, value.isInt ? CVariant(value.number) : CVariant(value.text));
    }
    for (const auto& subkey : subkeys) {
        IClassProperty* child = node->AddChild(c_keyTag);
        child->AddAttribute(c_nameAttr, subkey->name);
        subkey->Write(child);
    }
}

ZKRegistry::ZKRegistry() : m_root(std::make_unique<Key>()) {}

// Defined here because destroying m_root needs the complete Key.
ZKRegistry::~ZKRegistry() = default;

// The caller holds m_mutex, and the pointer may be used only while it does, since an edit can move
// or free the value.
const ZKRegistry::Value* ZKRegistry::FindValue(const CString& key, const CString& name) const {
    const Key* at = m_root.get();
    for (const CString& part : SplitPath(key))
        if ((at = at->FindSubkey(part)) == nullptr)
            return nullptr;
    return at->FindValue(name);
}

bool ZKRegistry::Get(const CString& key, const CString& name, CString* value) const {
    {
        // The lock covers only the search of this tree and ends before the fallback, which takes
        // its own.
        std::lock_guard lock(m_mutex);
        if (const Value* found = FindValue(key, name)) {
            // A value of the other type ends the search: an int here hides a string of the same
            // name in the fallback.
            if (found->isInt)
                return false;
            if (value != nullptr)
                *value = found->text;
            return true;
        }
    }
    return m_fallback != nullptr && m_fallback->Get(key, name, value);
}

bool ZKRegistry::Get(const CString& key, const CString& name, int* value) const {
    {
        std::lock_guard lock(m_mutex);
        if (const Value* found = FindValue(key, name)) {
            if (!found->isInt)
                return false;
            if (value != nullptr)
                *value = found->number;
            return true;
        }
    }
    return m_fallback != nullptr && m_fallback->Get(key, name, value);
}

bool ZKRegistry::HasValue(const CString& key, const CString& name) const {
    {
        std::lock_guard lock(m_mutex);
        if (FindValue(key, name) != nullptr)
            return true;
    }
    return m_fallback != nullptr && m_fallback->HasValue(key, name);
}

// Looks at this tree alone, not the fallback. An empty path names the root, which always exists.
bool ZKRegistry::HasKey(const CString& key) const {
    std::lock_guard lock(m_mutex);
    const Key* at = m_root.get();
    for (const CString& part : SplitPath(key))
        if ((at = at->FindSubkey(part)) == nullptr)
            return false;
    return true;
}

bool ZKRegistry::GetKeyList(const CString& key, CStringArray* subkeys, CStringArray* valueNames, bool sort) const {
    std::vector<CString> keyNames;
    std::vector<CString> names;
    {
        // Names are copied under the lock; sorting and filling the caller's arrays happen after it
        // is released.
        std::lock_guard lock(m_mutex);
        const Key* at = m_root.get();
        for (const CString& part : SplitPath(key))
            if ((at = at->FindSubkey(part)) == nullptr)
                return false;
        for (const auto& subkey : at->subkeys)
            keyNames.push_back(subkey->name);
        for (const Value& value : at->values)
            names.push_back(value.name);
    }
    if (sort) {
        SortNoCase(keyNames);
        SortNoCase(names);
    }
    // Names are added to what the arrays already hold; a null array skips that list.
    if (subkeys != nullptr)
        for (const CString& name : keyNames)
            subkeys->Add(name);
    if (valueNames != nullptr)
        for (const CString& name : names)
            valueNames->Add(name);
    return true;
}

// With create set, missing keys on the path are made; otherwise a missing one returns false with
// nothing changed. The change callback runs with the lock held, and its false skips Store. If
// Store fails, the result is false but the tree in memory keeps the edit.
bool ZKRegistry::Change(const CString& key, bool create, const std::function<bool(Key&)>& change) {
    std::lock_guard lock(m_mutex);
    if (m_readOnly)
        return false;
    Key* at = m_root.get();
    for (const CString& part : SplitPath(key))
        if ((at = create ? at->Subkey(part) : at->FindSubkey(part)) == nullptr)
            return false;
    return change(*at) && Store();
}

bool ZKRegistry::Set(const CString& key, const CString& name, const CString& value) {
    // Setting "Zoom" under "App\View" makes App and View if needed, then the slot, and stores. An
    // existing value may change its type this way.
    return Change(key, true, [&](Key& at) {
        Value& slot = at.Slot(name);
        slot.isInt = false;
        slot.text = value;
        slot.number = 0;
        return true;
    });
}

bool ZKRegistry::Set(const CString& key, const CString& name, int value) {
    return Change(key, true, [&](Key& at) {
        Value& slot = at.Slot(name);
        slot.isInt = true;
        slot.text.Empty();
        slot.number = value;
        return true;
    });
}

bool ZKRegistry::CreateKey(const CString& key) {
    return Change(key, true, [](Key&) { return true; });
}

bool ZKRegistry::DeleteValue(const CString& key, const CString& name) {
    return Change(key, false, [&](Key& at) {
        const auto found = std::find_if(at.values.begin(), at.values.end(),
                                        [&](const Value& value) { return SameName(value.name, name); });
        // Returning false for a missing name also spares rewriting the file.
        if (found == at.values.end())
            return false;
        at.values.erase(found);
        return true;
    });
}

bool ZKRegistry::DeleteKey(const CString& key) {
    std::vector<CString> path = SplitPath(key);
    // The root has no parent to be removed from; Clear empties it instead.
    if (path.empty())
        return false;
    const CString last = path.back();
    path.pop_back();
    // For "a\b\c" the parent becomes "a\b\" and last is "c"; SplitPath skips the empty segment
    // after the trailing backslash. Erasing the key frees everything below it.
    CString parent;
    for (const CString& part : path)
        parent += part + u"\\";
    return Change(parent, false, [&](Key& at) {
        const auto found = std::find_if(at.subkeys.begin(), at.subkeys.end(),
                                        [&](const auto& subkey) { return SameName(subkey->name, last); });
        if (found == at.subkeys.end())
            return false;
        at.subkeys.erase(found);
        return true;
    });
}

bool ZKRegistry::Clear() {
    return Change(CString(), false, [](Key& root) {
        root.values.clear();
        root.subkeys.clear();
        return true;
    });
}

void ZKRegistry::SetFallback(const ZKRegistry* fallback) {
    std::lock_guard lock(m_mutex);
    // A registry that fell back on itself would recurse without end in Get.
    m_fallback = fallback != this ? fallback : nullptr;
}

bool ZKRegistry::AttachFile(const std::filesystem::path& path) {
    std::string text;
    CString error;
    bool readable = true;
    std::error_code code;
    const bool exists = std::filesystem::exists(path, code);
    if (exists) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> chunk(64 * 1024);
        // Stops once the text exceeds the limit, so a huge file costs at most about one chunk more
        // than allowed. The final short read sets eof, and gcount still gives its bytes.
        while (in && text.size() <= c_maxFileBytes) {
            in.read(chunk.data(), std::streamsize(chunk.size()));
            text.append(chunk.data(), std::size_t(in.gcount()));
        }
        if (text.size() > c_maxFileBytes) {
            readable = false;
            error = u"Registry: the file is too large";
        } else if (!in.eof()) {
            readable = false;
            error = u"Registry: the file cannot be read";
        }
    }
    // Built outside the lock in a tree of its own, so other threads see either the old contents or
    // the finished new ones.
    auto root = std::make_unique<Key>();
    // An empty file holds nothing that could be lost.
    readable = readable && (text.empty() || Parse(std::move(text), *root, error));
    std::lock_guard lock(m_mutex);
    // The path is kept even when reading failed, but m_readOnly then stops Change from writing an
    // empty tree over that file. A file that does not exist counts as readable and empty, and the
    // first stored change creates it. What the registry held before is dropped either way.
    m_file = path;
    m_readOnly = !readable;
    m_lastError = readable ? CString() : error;
    m_root = readable ? std::move(root) : std::make_unique<Key>();
    return readable;
}

// The tree stays, so later changes succeed in memory alone; Reset also drops the tree and the last
// error.
void ZKRegistry::DetachFile() {
    std::lock_guard lock(m_mutex);
    m_file.clear();
    m_readOnly = false;
}

void ZKRegistry::Reset() {
    std::lock_guard lock(m_mutex);
    m_file.clear();
    m_readOnly = false;
    m_lastError.Empty();
    m_root = std::make_unique<Key>();
}

bool ZKRegistry::IsReadOnly() const {
    std::lock_guard lock(m_mutex);
    return m_readOnly;
}

std::filesystem::path ZKRegistry::GetFilePath() const {
    std::lock_guard lock(m_mutex);
    return m_file;
}

CString ZKRegistry::GetLastError() const {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

bool ZKRegistry::Parse(std::string text, Key& root, CString& error) {
    ZKXmlReadOptions options;
    options.maxBytes = c_maxFileBytes;
    // The two extra levels leave room for the registry element above the keys and a value element
    // inside the deepest one.
    options.maxDepth = c_maxKeyDepth + 2;
    // The document is read in as a child of this holder, so its root element can be looked up by
    // name and a foreign one refused.
    Kernel::CClassPropertyNode holder(u"file");
    if (!ZKReadXmlText(text, &holder, ZKXmlPlacement::AsChild, options, error))
        return false;
    IClassProperty* document = holder.GetChild(c_rootTag);
    if (document == nullptr) {
        error = u"Registry: the document holds no registry";
        return false;
    }
    return root.Read(document, 0, error);
}

bool ZKRegistry::ReadXml(std::string text, CString& error) {
    // Replaces the contents only after the whole text was parsed, so a failure leaves them as they
    // were. An attached file is not written here; the next stored change writes the new tree.
    auto root = std::make_unique<Key>();
    if (!Parse(std::move(text), *root, error))
        return false;
    std::lock_guard lock(m_mutex);
    m_root = std::move(root);
    return true;
}

std::string ZKRegistry::WriteXml() const {
    Kernel::CClassPropertyNode document(c_rootTag);
    {
        std::lock_guard lock(m_mutex);
        m_root->Write(&document);
    }
    std::string text;
    CString error;
    ZKWriteXmlText(&document, text, error);
    return text;
}

// Runs inside Change with m_mutex held. Without a file there is nothing to write and the edit
// counts as done. A failure is kept in m_lastError, which a later successful store does not clear.
bool ZKRegistry::Store() {
    if (m_file.empty())
        return true;
    Kernel::CClassPropertyNode document(c_rootTag);
    m_root->Write(&document);
    std::string text;
    CString error;
    if (!ZKWriteXmlText(&document, text, error) || !ReplaceFile(m_file, text, error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

} // namespace Platform
