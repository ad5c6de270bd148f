// The readers and writers of the root's property tree for its unit and for its list of
// flowing-text objects under "vantris", one item per object. The root's own property form calls
// them; layouts travel with the objects once layouts are stored.
#pragma once

#include "model/Root.h"

namespace Vantri {

// "unit" as units per inch; false when absent or not a usable unit (reported), the unit unchanged.
bool ReadRootUnit(IClassProperty* node, CRoot* root);
// Nothing when no object is permanent and the node writes only what differs from the defaults;
// objects whose outermost owner is temporary are left out.
void WriteRootVantris(IClassProperty* node, const CRoot::Vantris& vantris);
// Empties the vector when the node holds "vantris" or resets missing values, then appends every
// object read, once each. True when "vantris" exists and every item was read.
bool ReadRootVantris(IClassProperty* node, CRoot::Vantris& vantris);
// One item: true when it holds a flowing-text object. An object of another class goes back to
// the node's session; a class known not to be one is not made at all.
bool ReadRootVantri(IClassProperty* item, Kernel::CPtr<CVantri>& vantri);

} // namespace Vantri
