// Forks of a property session as XML parts of a compressed archive: the fork "name" is the part
// "name.xml", in the XML text form of common/XmlText.h.
#pragma once

#include "kernel/ClassProperty.h"
#include "win/WinTypes.h"

#include <cstddef>

namespace Platform {

class ZKClassPropertySession;
class ZKCompressionArchive;
struct ZKXmlReadOptions;

// Failures; a result of 0 or more counts the XML parts saved or loaded.
enum ZKXmlForksResult : int {
    xmlForksBadArguments = -1,  // no session, or no archive open for the operation
    xmlForksBadTree = -2,       // a fork cannot be written as XML
    xmlForksArchive = -3,       // the archive refused a part (its GetError says why)
    xmlForksBadPart = -4,       // a part was missing, damaged or refused as XML
};

// Saves every fork of the session that holds anything (every fork, when saveEmpty), in the order
// they were made, then the binary parts its marshaller kept. compress deflates the XML parts;
// false stores them. Trees read by GetFromXMLInArchive are never saved.
int XMLSaveAllUsedForksToArchive(ZKClassPropertySession* session, ZKCompressionArchive* archive, bool compress,
                                 bool saveEmpty);

// Reads every part whose name ends in ".xml" into the fork named by the rest (made when
// absent). A part that is refused makes no fork; the others are still read, and the result is
// then xmlForksBadPart (the session's GetLastLoadError says why).
int XMLLoadAllForksFromArchive(ZKClassPropertySession* session, ZKCompressionArchive* archive);

// The document element of one XML part, read into a tree that the session keeps until it is
// released (a second call answers the same tree). addExtension appends ".xml" to the part name;
// keepBlankText keeps text nodes of white space only (see ZKXmlReadOptions). Null when the part
// is absent or refused; *damaged, when given, then says whether it was refused.
IClassProperty* GetFromXMLInArchive(ZKClassPropertySession* session, const WCHAR* partName,
                                    ZKCompressionArchive* archive, bool addExtension, bool keepBlankText,
                                    bool* damaged);
// The same read with the reader's options, its size bound no larger than the archive's for a
// part; *items, when given, receives the items the part added (0 when it added none).
IClassProperty* GetFromXMLInArchive(ZKClassPropertySession* session, const WCHAR* partName,
                                    ZKCompressionArchive* archive, bool addExtension,
                                    const ZKXmlReadOptions& options, bool* damaged, std::size_t* items);

} // namespace Platform
