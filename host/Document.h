// One document of the command line: a root holding one flowing-text object, read from a file by
// the format that the name or the content asks for, and written to a file through a temporary
// file renamed over it, so that a failed write leaves nothing behind.
#pragma once

#include "HostObjectFactory.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Host {

// What a command tells its user in one line.
class CUserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CDocument {
public:
    CDocument();

    // `format` names a format by file extension or by a word of its description; empty lets the
    // file's name and content choose.
    void Load(const std::string& path, const std::string& format);
    void Save(const std::string& path, const std::string& format);

    Vantri::CRoot& GetRoot() { return *m_root; }
    Vantri::CVantri& GetText() { return *m_text; }

private:
    // Made before the root, which takes it, and gone after it.
    CHostObjectFactory m_objects;
    std::unique_ptr<Vantri::CRoot> m_root;
    Kernel::CPtr<Vantri::CVantri> m_text;
};

} // namespace Host
