// The story the typing benchmarks type into: the pages of Stories.h in one flowing text with one
// layout, and a selection of the root's that starts without a position.
#pragma once

#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Selection.h"
#include "model/Vantri.h"
#include "Stories.h"

#include <memory>
#include <string>

namespace Bench {

struct TypingStory {
    std::unique_ptr<Vantri::CRoot> root = std::make_unique<Vantri::CRoot>();
    Kernel::CPtr<Vantri::CVantri> vantri;
    Kernel::CPtr<Vantri::CLayout> layout;
    std::unique_ptr<Vantri::CSelection> selection;

    explicit TypingStory(int pages) : vantri(root->GetFactory()->NewVantri()), layout(root->GetFactory()->NewLayout()) {
        root->Append(vantri.get());
        vantri->Append(layout.get());
        const std::u16string text = PagesText(pages);
        const std::unique_ptr<Vantri::CGlyphSink> sink(vantri->NewSink());
        sink->Add(text.data(), text.data() + text.size());
        selection = std::make_unique<Vantri::CSelection>(layout.get(), Vantri::CLogPos(), Vantri::CLogPos());
        root->SetCurrentSelection(selection.get());
    }
    TypingStory(const TypingStory&) = delete;
    TypingStory& operator=(const TypingStory&) = delete;
    ~TypingStory() { root->SetCurrentSelection(nullptr); }

    Vantri::CLogPos Middle() const {
        return Vantri::CLogPos(vantri->GetParagraph(vantri->size() / 2), c_unitsPerParagraph / 2);
    }
};

} // namespace Bench
