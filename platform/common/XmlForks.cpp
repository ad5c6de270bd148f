/*
 * Moves property trees between a session and the XML parts of an archive. Saving turns each fork
 * into text and hands it over as a part; loading extracts a part, parses and checks it completely,
 * and only then creates the tree it fills. Single parts can also be read into trees that the
 * session keeps by entry name, and the fork loops skip those. Failures of reading are left in the
 * session as its last load error.
 */
#include "common/XmlForks.h"

#include "common/BinaryMarshall.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "common/XmlText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Platform {

namespace {

constexpr const WCHAR* c_xmlExtension = u".xml";

bool IsUsed(IClassProperty* fork) {
    return fork->GetValueCount() > 0 || fork->GetChildCount() > 0;
}

// Extracts and checks a part; the text must outlive the document.
bool ParsePart(ZKClassPropertySession* session, ZKCompressionArchive* archive, const CString& entry,
               ZKXmlReadOptions options, std::string& text, ZKXmlDocument& document) {
    CString error;
    if (!archive->Extract(text, entry)) {
        archive->GetError(error);
        session->SetLastLoadError(error);
        return false;
    }
    // The tighter of the caller's bound and the archive's bound for one entry applies.
    options.maxBytes = std::min<std::size_t>(options.maxBytes, archive->GetLimits().maxEntryBytes);
    if (!document.Parse(text, options, error)) {
        session->SetLastLoadError(entry + u": " + error);
        return false;
    }
    return true;
}

// The children are listed in order, so for a tree filled with AsChild the first one is the
// document element. Null when there are none.
IClassProperty* FirstChild(IClassProperty* tree) {
    std::vector<IClassProperty*> children;
    tree->GetChildren(children);
    return children.empty() ? nullptr : children.front();
}

} // namespace

// The first failure ends the save with a negative code, when earlier forks have already been
// handed to the archive. The count covers forks only, not the marshaller's binary parts.
int XMLSaveAllUsedForksToArchive(ZKClassPropertySession* session, ZKCompressionArchive* archive, bool compress,
                                 bool saveEmpty) {
    if (session == nullptr || archive == nullptr || !archive->IsWriting())
        return xmlForksBadArguments;
    std::vector<CString> names;
    session->GetForkNames(names);
    int saved = 0;
    for (const CString& name : names) {
        IClassProperty* fork = session->GetFork(name, false);
        // Asking with false avoids creating a fork merely by looking at it.
        if (fork == nullptr || session->IsPartTree(name) || (!saveEmpty && !IsUsed(fork)))
            continue;
        std::string text;
        CString error;
        if (!ZKWriteXmlText(fork, text, error))
            return xmlForksBadTree;
        if (!archive->AddPart(name + c_xmlExtension, std::move(text), compress))
            return xmlForksArchive;
        ++saved;
    }
    if (ZKBinaryMarshall* marshall = session->GetBinaryMarshall()) {
        // A marshaller bound to another archive is left alone, so its parts do not end up being
        // saved on behalf of this one.
        if (marshall->GetArchive() == archive && marshall->SaveParts() < 0)
            return xmlForksArchive;
    }
    return saved;
}

int XMLLoadAllForksFromArchive(ZKClassPropertySession* session, ZKCompressionArchive* archive) {
    if (session == nullptr || archive == nullptr || !archive->IsReading())
        return xmlForksBadArguments;
    int loaded = 0;
    bool refused = false;
    const int count = archive->GetPartCount();
    for (int i = 0; i < count; ++i) {
        const CString entry = archive->GetPartName(i);
        const std::u16string_view extension(c_xmlExtension);
        // The name must be longer than the extension, since ".xml" alone would give an empty fork
        // name. The comparison is case-sensitive: "a.xml" becomes fork "a", while "a.XML" is
        // passed over.
        if (entry.GetLength() <= int(extension.size()) || !entry.view().ends_with(extension))
            continue;
        const CString forkName = entry.Left(entry.GetLength() - int(extension.size()));
        if (session->IsPartTree(forkName))
            continue;
        // Declared before the document so that it is destroyed after it; the parsed nodes may
        // point into this buffer.
        std::string text;
        ZKXmlDocument document;
        if (!ParsePart(session, archive, entry, ZKXmlReadOptions(), text, document)) {
            refused = true;
            continue;
        }
        // The fork is made here, after the part has passed its checks. IntoNode puts the root
        // element's attributes and content directly in the fork, so the element's own name is not
        // used.
        document.Fill(session->GetFork(forkName, true), ZKXmlPlacement::IntoNode);
        ++loaded;
    }
    // One refused part replaces the count with the error code, although the forks read from the
    // other parts remain in the session.
    return refused ? xmlForksBadPart : loaded;
}

IClassProperty* GetFromXMLInArchive(ZKClassPropertySession* session, const WCHAR* partName,
                                    ZKCompressionArchive* archive, bool addExtension, bool keepBlankText,
                                    bool* damaged) {
    ZKXmlReadOptions options;
    options.keepBlankText = keepBlankText;
    return GetFromXMLInArchive(session, partName, archive, addExtension, options, damaged, nullptr);
}

IClassProperty* GetFromXMLInArchive(ZKClassPropertySession* session, const WCHAR* partName,
                                    ZKCompressionArchive* archive, bool addExtension, const ZKXmlReadOptions& options,
                                    bool* damaged, std::size_t* items) {
    if (damaged != nullptr)
        *damaged = false;
    if (items != nullptr)
        *items = 0;
    if (session == nullptr || archive == nullptr || partName == nullptr || *partName == 0)
        return nullptr;
    CString entry(partName);
    if (addExtension)
        entry += c_xmlExtension;
    // A tree kept from an earlier call is answered without touching the archive. The options of
    // this call then have no effect, and items stays 0 because nothing was added.
    if (IClassProperty* tree = session->GetPartTree(entry))
        return FirstChild(tree);
    if (!archive->IsReading() || !archive->HasPart(entry))
        return nullptr;
    std::string text;
    ZKXmlDocument document;
    IClassProperty* tree = nullptr;
    // The tree is made only after a successful parse, so a refused part leaves nothing behind that
    // the next call would take for a finished tree.
    if (ParsePart(session, archive, entry, options, text, document))
        tree = session->MakePartTree(entry);
    if (tree == nullptr) {
        if (damaged != nullptr)
            *damaged = true;
        return nullptr;
    }
    // The kept tree is a holder and the document element goes in as its child, which is what
    // FirstChild answers here and on later calls.
    document.Fill(tree, ZKXmlPlacement::AsChild);
    if (items != nullptr)
        *items = document.GetItemCount();
    return FirstChild(tree);
}

} // namespace Platform
