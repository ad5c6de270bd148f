// ObjectFactory: the host's maker of the imported objects that the engine does not model itself:
// pictures, embedded and linked objects, text frames, tables and paragraph rules. An importer
// describes each object in a property record and asks the factory; a null answer leaves the
// object out. This base makes nothing, so an engine without a host factory imports text,
// formatting and styles only.
#pragma once

#include "base/Strings.h"
#include "base/Types.h"
#include "model/ImportedObjectProps.h"

#include <memory>
#include <vector>

namespace Kernel {
class RefRawData;
}

namespace Vantri {

class CGlyph;
class CLineAtt;
class CVantri;

class ObjectFactory {
public:
    virtual ~ObjectFactory();

    // Each answers a new glyph for the object, or null.
    virtual CGlyph* CreateLinkedImage(const CString& link, const ImageProps& props) const;
    virtual CGlyph* CreateEmbeddedImage(const Kernel::RefRawData* data, const ImageProps& props) const;
    virtual CGlyph* CreateLinkedObject(const CString& source, const ObjectProps& props) const;
    virtual CGlyph* CreateEmbeddedObject(const Kernel::RefRawData* data, const ObjectProps& props) const;
    // A shape without a picture.
    virtual CGlyph* CreateShape(const ImageProps& props) const;
    virtual std::unique_ptr<ObjectFactory> Clone() const;
    // A new rule for the top or bottom border of a paragraph, or null.
    virtual CLineAtt* CreateLineAtt(int width, int space, bool hasColour, COLORREF colour,
                                    ObFactLineStyle::Type style) const;
    // The table's glyph, after filling cells with one flowing-text object per grid cell, row by row.
    virtual CGlyph* CreateTableObject(const TableProps& props, std::vector<CVantri*>& cells) const;
    // The frame's glyph, after pointing text at the flowing-text object that takes its text.
    virtual CGlyph* CreateFrameObject(const FrameProps& props, CVantri*& text) const;
    // Called once the object's content has been read; glyph is what the Create call answered.
    virtual void FinishTableObject(const TableProps& props, CGlyph* glyph) const;
    virtual void FinishFrameObject(const FrameProps& props, CGlyph* glyph) const;

    // The installed default, else the built-in base instance, which lives until the program ends.
    static ObjectFactory* GetDefault();
    // Installs the default, which is not owned; null restores the built-in instance. A root takes
    // its factory when it is made, so existing roots keep theirs.
    static void SetDefault(ObjectFactory* factory);
};

} // namespace Vantri
