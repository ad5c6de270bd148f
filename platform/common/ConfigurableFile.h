// ZKConfigurableFile: the base of objects kept in a per-user data file. The file is a
// compressed archive holding one property tree, the fork "document", whose root node holds the
// object: its output class name and its values. Files of older versions are handed to the
// legacy reader (ZKFileName::LoadLegacy).
//
// The class that derives from this one must also be the object's IPropHandler (and, for the
// legacy reader, a CObject); the base finds both through the object itself.
//
// Failures are silent: the answers say whether a file was written or read, and an object that
// could read only part of a file keeps what it read.
#pragma once

#include "common/FileName.h"
#include "win/String.h"
#include "win/WinTypes.h"

namespace Platform {

class CFile;
class CObject;
class IPropHandler;

class ZKConfigurableFile {
public:
    static constexpr const WCHAR* c_fork = u"document";
    // The per-user registry key under which the default files are named.
    static constexpr const WCHAR* c_directoriesKey = u"Directories";

    virtual ~ZKConfigurableFile();

    // "Directories".
    virtual CString GetDefaultKey() const;
    virtual bool SaveConfiguration(const WCHAR* path);
    virtual bool LoadConfiguration(const WCHAR* path);
    // The default file; loading answers false, changing nothing, when there is none to read.
    virtual bool SaveDefaultConfiguration();
    virtual bool LoadDefaultConfiguration();
    // The object can be stored: it is a property handler.
    virtual bool IsValid() const;
    // The base names no file.
    virtual ZKFileName GetDefaultFileName() const;
    // The values the object has without a file; the base has none to set.
    virtual void LoadDefaults();

    // Writes the object into a new archive at the name's path, made in a temporary file beside
    // it and renamed over the old file. False when the folder cannot be made or the archive not
    // written; an old file is then left as it was.
    static bool SaveObject(const ZKFileName& name, const IPropHandler& object);
    // Reads the file the name reads (see ZKFileName) into the object; legacy is the object as
    // a CObject for files that are no archive. False when nothing could be read.
    static bool LoadObject(const ZKFileName& name, IPropHandler& object, CObject* legacy);
    // The archive form from an open file, from its start.
    static bool LoadObject(CFile& file, IPropHandler& object);

protected:
    ZKConfigurableFile() = default;
    ZKConfigurableFile(const ZKConfigurableFile&) = default;
    ZKConfigurableFile& operator=(const ZKConfigurableFile&) = default;

    IPropHandler* GetHandler();
    const IPropHandler* GetHandler() const;
};

} // namespace Platform
