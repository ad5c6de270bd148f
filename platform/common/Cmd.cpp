/*
 * Supplies the command base's default answers, and operations that do nothing to match them. A
 * command that overrides CanUndo or CanMerge to answer true must therefore override Undo, Redo or
 * Merge as well, or the call will succeed without effect.
 */
#include "common/Cmd.h"

namespace Platform {

constinit const CRuntimeClass ZKCmd::s_runtimeClass =
    MakeRuntimeClass<ZKCmd, CObject>("ZKCmd", NO_SCHEMA, nullptr);

CString ZKCmd::GetDescription(int) const { return CString(); }
bool ZKCmd::IsEdit() const { return true; }
bool ZKCmd::IsSelectOnly() const { return false; }
bool ZKCmd::CanUndo() const { return false; }
bool ZKCmd::CanRepeat(CObject*) const { return false; }
bool ZKCmd::CanMerge(const ZKCmd*) const { return false; }
bool ZKCmd::CanClone() const { return true; }
LONG ZKCmd::GetOldEditVersion() const { return m_oldEditVersion; }
int ZKCmd::GetSize() const { return 1; }
bool ZKCmd::IsTemporary() const { return m_temporary; }
void ZKCmd::SetOldEditVersion(LONG version) { m_oldEditVersion = version; }
void ZKCmd::SetTemporary(bool temporary) { m_temporary = temporary; }
void ZKCmd::Undo() {}
void ZKCmd::Redo() {}
void ZKCmd::Merge(ZKCmd*) {}
// False with the script left untouched tells the caller that nothing was recorded.
bool ZKCmd::GenerateScript(MorvekRegression::RecordTarget&, const CObject*, std::string&) const { return false; }

} // namespace Platform
