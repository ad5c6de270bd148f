// A host that composes on a worker thread: the worker loops PartialUpdate while the editing
// thread types under the root's lock. CI also runs this test alone under ThreadSanitizer.
#include "base/Locks.h"
#include "composition/Compositor.h"
#include "composition/Scheduler.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

namespace {

using namespace Vantri;

// A worker thread loops composition steps while the test thread makes 400 one-character edits,
// each under the root's critical section. The running flag ends the worker's loop, and the join
// comes before the closing checks, so those run with a single thread left. The edits are seeded,
// but how they interleave with the steps is up to the thread scheduler.
TEST(SchedulerThreadsTest, AWorkerComposesWhileTheEditorTypesUnderTheRootLock) {
    CRoot root;
    Kernel::CPtr<CVantri> vantri = root.GetFactory()->NewVantri();
    root.Append(vantri.get());
    vantri->SetText(CString(u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight"));
    const Kernel::CPtr<CLayout> layout = root.GetFactory()->NewLayout();
    vantri->Append(layout.get());

    std::atomic<bool> running{true};
    std::atomic<int> steps{0};
    std::thread worker([&] {
        while (running.load()) {
            if (root.PartialUpdate(true))
                steps.fetch_add(1);
            else
                std::this_thread::yield();
        }
    });
    const unsigned seed = TestSupport::RandomSeed(20261228);
    SCOPED_TRACE(TestSupport::SeedTrace(seed));
    std::mt19937 random(seed);
    for (int i = 0; i < 400; ++i) {
        // Declared before the sink, so the sink is destroyed first, while the lock is still held.
        ZKRecursiveLock lock(root.GetCriticalSection(), true);
        // Returns add paragraphs, so the size is read again under the lock; subtracting one leaves
        // the last paragraph out of the draw.
        const int paragraph = int(random() % unsigned(vantri->size() - 1));
        const std::unique_ptr<CGlyphSink> sink(CLogPos(vantri->GetParagraph(paragraph), 0).NewSink());
        sink->Add(random() % 8 == 0 ? u'\n' : u'x');
    }
    running.store(false);
    worker.join();

    // The worker may have stopped with text still uncomposed, so the rest is composed here.
    root.FullUpdate(true);
    EXPECT_TRUE(root.IsUpdated(true));
    EXPECT_TRUE(layout->IsComposed());
    std::cout << steps.load() << " steps on the worker\n";
}

} // namespace
