// A host of the installed library: a root, a paragraph of text, its text printed back.
#include "model/Factory.h"
#include "model/Root.h"
#include "model/Vantri.h"

#include <cstdio>

int main() {
    Vantri::CRoot root;
    const Kernel::CPtr<Vantri::CVantri> text = root.GetFactory()->NewVantri();
    root.Append(text.get());
    text->SetText(Platform::CString(u"Hello from the installed engine"));
    std::puts(text->GetText().ToUtf8().c_str());
    return text->GetText() == Platform::CString(u"Hello from the installed engine") ? 0 : 1;
}
