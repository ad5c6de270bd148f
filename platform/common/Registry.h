// ZKRegistry: one hive of the application registry, a tree of keys that hold typed values.
//
// Keys are named by backslash paths below the hive's root ("Languages\English"); the empty
// path is the root itself. Key and value names compare case-insensitively (simple case folding)
// and keep the case they were made with; keys and values keep the order they were made in.
// Values are strings or 32-bit ints; a read of the other type fails, as the system registry's
// typed reads do.
//
// A hive lives in memory; bound to a file (AttachFile) it reads the file once and writes it
// whole after every change, to a temporary file in the same folder renamed over the old one. A
// file that exists but cannot be read leaves the hive empty and read-only, so that what the
// file holds is never overwritten by a hive that could not see it.
//
// A hive may have a fallback: a value read that finds nothing asks it (the user's hive asks the
// machine's). Every operation takes the hive's lock; a fallback is asked after it is released.
#pragma once

#include "win/String.h"
#include "win/WinTypes.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class ZKRegistry {
public:
    // What a hive file may hold; more is refused as damage.
    static constexpr std::size_t c_maxFileBytes = std::size_t(4) << 20;
    static constexpr int c_maxKeyDepth = 64;

    ZKRegistry();
    ZKRegistry(const ZKRegistry&) = delete;
    ZKRegistry& operator=(const ZKRegistry&) = delete;
    ~ZKRegistry();

    // ---- values --------------------------------------------------------------------------
    // False when the key or the value is absent or holds the other type; the target is then
    // unchanged.
    bool Get(const CString& key, const CString& name, CString* value) const;
    bool Get(const CString& key, const CString& name, int* value) const;
    bool HasValue(const CString& key, const CString& name) const;
    bool HasKey(const CString& key) const;

    // The names of the key's subkeys (appended to subkeys) and of its values (appended to
    // valueNames), in the order they were made, or sorted ordinally ignoring case. Either list
    // may be null. False when the key is absent.
    bool GetKeyList(const CString& key, CStringArray* subkeys, CStringArray* valueNames = nullptr,
                    bool sort = false) const;

    // Makes the keys of the path as needed; a value of that name is replaced in its place, type
    // and all. False when the hive is read-only, the path or name is unusable, or a bound file
    // could not be written (the change then stays in memory).
    bool Set(const CString& key, const CString& name, const CString& value);
    bool Set(const CString& key, const CString& name, int value);
    // Makes the keys of the path as needed.
    bool CreateKey(const CString& key);
    bool DeleteValue(const CString& key, const CString& name);
    // The key with everything below it; the root cannot be deleted.
    bool DeleteKey(const CString& key);
    // Empties the hive (and its file, when bound).
    bool Clear();

    // ---- storage -------------------------------------------------------------------------
    // Not owned; null for none. The fallback must outlive the hive's reads.
    void SetFallback(const ZKRegistry* fallback);
    // Replaces the content with the file's: a missing file is an empty hive; a damaged one an
    // empty, read-only hive (answering false, with the reason in GetLastError).
    bool AttachFile(const std::filesystem::path& path);
    // Memory only from now on, content kept and writable.
    void DetachFile();
    // Memory only and empty.
    void Reset();
    bool IsReadOnly() const;
    std::filesystem::path GetFilePath() const;
    CString GetLastError() const;

    // The text form of a hive file. Reading replaces the content; false, with the content
    // unchanged, for a document that is not a hive.
    bool ReadXml(std::string text, CString& error);
    std::string WriteXml() const;

private:
    struct Key;
    struct Value;

    // A hive file's text into an empty root.
    static bool Parse(std::string text, Key& root, CString& error);
    const Value* FindValue(const CString& key, const CString& name) const;
    // Runs the change on the key (made first when create is true), then writes the bound file.
    bool Change(const CString& key, bool create, const std::function<bool(Key&)>& change);
    // Writes the bound file; true without one.
    bool Store();

    mutable std::mutex m_mutex;
    std::unique_ptr<Key> m_root;
    const ZKRegistry* m_fallback = nullptr;
    std::filesystem::path m_file;
    bool m_readOnly = false;
    CString m_lastError;
};

} // namespace Platform
