// The readers and writers of the root's property tree for its unit and for its list of
// flowing-text objects under "vantris", one item per object, with the object's layouts when they
// are asked for. The root's own property form calls them.
#pragma once

#include "model/Root.h"

namespace Vantri {

// "unit" as units per inch; false when absent or not a usable unit (reported), the unit unchanged.
bool ReadRootUnit(IClassProperty* node, CRoot* root);
// Whether the object is stored with its root: a note body goes with the text that holds its
// reference, so the outermost owner must not be temporary.
bool IsPermanentVantri(const CVantri& vantri);
// Nothing when no object is permanent and the node writes only what differs from the defaults;
// objects that are not permanent are left out.
void WriteRootVantris(IClassProperty* node, const CRoot::Vantris& vantris, bool withLayouts);
// Empties the vector when the node holds "vantris" or resets missing values, then appends every
// object read, once each, reading its layouts when asked. True when "vantris" exists and every
// item was read.
bool ReadRootVantris(IClassProperty* node, CRoot::Vantris& vantris, bool withLayouts);
// One item: true when it holds a flowing-text object. An object of another class goes back to
// the node's session; a class known not to be one is not made at all.
bool ReadRootVantri(IClassProperty* item, Kernel::CPtr<CVantri>& vantri);

} // namespace Vantri
