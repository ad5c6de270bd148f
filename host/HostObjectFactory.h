// CHostObjectFactory: the tables and frames an import hands the command line. Their text is read
// into flowing-text objects of the document; once the import is done, LayIn puts that text into
// the document where the object's glyph stands, a table's cells row by row with a tab between
// cells, and takes the objects out of the root, so that every command sees it as text. Pictures,
// shapes and objects become the host's picture glyphs, which stay where the import put them.
#pragma once

#include "base/Objects.h"
#include "model/ObjectFactory.h"

#include <vector>

namespace Vantri {
class CRoot;
class CVantri;
} // namespace Vantri

namespace Host {

class CHostObjectFactory : public Vantri::ObjectFactory {
public:
    // The root is set once it exists (a root takes its factory when it is made).
    void SetRoot(Vantri::CRoot* root) { m_root = root; }

    Vantri::CGlyph* CreateLinkedImage(const Vantri::CString& link, const Vantri::ImageProps& props) const override;
    Vantri::CGlyph* CreateEmbeddedImage(const Kernel::RefRawData* data, const Vantri::ImageProps& props) const override;
    Vantri::CGlyph* CreateLinkedObject(const Vantri::CString& source, const Vantri::ObjectProps& props) const override;
    Vantri::CGlyph* CreateEmbeddedObject(const Kernel::RefRawData* data, const Vantri::ObjectProps& props) const override;
    Vantri::CGlyph* CreateShape(const Vantri::ImageProps& props) const override;
    Vantri::CGlyph* CreateTableObject(const Vantri::TableProps& props, std::vector<Vantri::CVantri*>& cells) const override;
    Vantri::CGlyph* CreateFrameObject(const Vantri::FrameProps& props, Vantri::CVantri*& text) const override;

    // Into the text; objects whose glyph it does not hold (inside another object) are dropped.
    void LayIn(Vantri::CVantri& text);

private:
    struct CObject {
        Kernel::CPtr<Vantri::CGlyph> glyph;
        std::vector<Kernel::CPtr<Vantri::CVantri>> texts;
        int columns;
    };

    Vantri::CVantri* NewText() const;
    Vantri::CGlyph* NewPicture(int kind, const Vantri::CString& name, const Vantri::ImageProps& props,
                               const Kernel::RefRawData* data = nullptr) const;
    void LayIn(Vantri::CVantri& text, const CObject& object);

    Vantri::CRoot* m_root = nullptr;
    mutable std::vector<CObject> m_objects;
};

} // namespace Host
