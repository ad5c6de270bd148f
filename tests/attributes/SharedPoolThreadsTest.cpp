// The pools under many threads: each thread's own free list, and many threads at once making,
// sharing, recycling and sweeping character and paragraph sets (and through them their deltas)
// while one more thread makes, refreshes and drops style sheets of its own. CI also runs these
// tests alone under ThreadSanitizer.
#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/SharedPool.h"
#include "attributes/StyleSheet.h"
#include "model/Factory.h"
#include "model/Unit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace Vantri;

constexpr int c_threads = 8;
constexpr int c_common = 24;
constexpr int c_rounds = 300;

Kernel::CPtr<CStyleSheet> DefaultSheet() {
    Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(CFactory::GetDefault());
    sheet->SetToDefault(nullptr, CUnit());
    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    return sheet;
}

// Heights from the metrics cache's largest size up all measure with one font, so the test spends
// its time in the pools rather than in font files.
int CommonValue(int i) { return 400 + 20 * i; }
int OwnValue(int thread, int round) { return 2000 + 20 * (thread * c_rounds + round); }

struct Worker {
    std::vector<Kernel::CValuePtr<CGlyphAtts>> glyphs = std::vector<Kernel::CValuePtr<CGlyphAtts>>(c_common);
    std::vector<Kernel::CValuePtr<CParaAtts>> paras = std::vector<Kernel::CValuePtr<CParaAtts>>(c_common);
    int wrong = 0;

    template <class Atts, class Type>
    void Check(const Kernel::CValuePtr<Atts>& atts, Type type, int value) {
        if (!atts || !atts->IsImmutable() || atts->GetDelta()->Get(type) != value)
            ++wrong;
    }
    // The first instance a thread meets for a common value must be the one it meets every time.
    template <class Atts>
    void Meet(Kernel::CValuePtr<Atts>& held, const Kernel::CValuePtr<Atts>& atts) {
        if (!held)
            held = atts;
        else if (held != atts)
            ++wrong;
    }

    void Run(const CStyleSheet& sheet, int thread) {
        const CGlyphAtts* glyphBase = sheet.GetDefaultGlyphAtts();
        const CParaAtts* paraBase = sheet.GetDefaultParaAtts();
        for (int round = 0; round < c_rounds; ++round) {
            // A value of the thread's own, dropped at once, for later insertions to sweep.
            const int own = OwnValue(thread, round);
            Check(glyphBase->ApplyToCopy(Delta(GlyphInt::Height, own).get()), GlyphInt::Height, own);
            Check(paraBase->ApplyToCopy(Delta(ParaInt::LeftIndent, own).get()), ParaInt::LeftIndent, own);

            const int i = (round + thread) % c_common;
            const auto glyph = glyphBase->ApplyToCopy(Delta(GlyphInt::Height, CommonValue(i)).get());
            const auto para = paraBase->ApplyToCopy(Delta(ParaInt::LeftIndent, CommonValue(i)).get());
            Check(glyph, GlyphInt::Height, CommonValue(i));
            Check(para, ParaInt::LeftIndent, CommonValue(i));
            Meet(glyphs[std::size_t(i)], glyph);
            Meet(paras[std::size_t(i)], para);

            // A mutable copy changed and handed straight back: the free lists.
            Kernel::CPtr<CGlyphAtts> copy = glyph->GetMutable();
            copy->Set(GlyphInt::Height, own + 10);
            CGlyphAtts::Free(&copy);
        }
    }
};

// Style sheets made, used, refreshed and destroyed while the workers run.
int CycleStyleSheets(const std::atomic<bool>& workersDone) {
    int wrong = 0;
    for (int cycle = 0; cycle < 4 || !workersDone.load(); ++cycle) {
        Kernel::CValuePtr<CGlyphAtts> glyph;
        {
            const Kernel::CPtr<CStyleSheet> sheet = DefaultSheet();
            glyph = sheet->GetDefaultGlyphAtts()->ApplyToCopy(Delta(GlyphInt::Height, CommonValue(cycle % 5)).get());
            sheet->RefreshAllAtts();
            if (glyph->GetStyleSheet() != sheet.get())
                ++wrong;
        }
        // The sheet is gone; its sets forget it and keep their values.
        if (glyph->GetStyleSheet() != nullptr || glyph->GetDelta()->Get(GlyphInt::Height) != CommonValue(cycle % 5))
            ++wrong;
    }
    return wrong;
}

TEST(SharedPoolThreads, EachThreadTakesBackWhatItGaveWhileOthersRecycleToo) {
    constexpr int c_count = 4;
    std::vector<const CGlyphAttsDelta*> given(c_count), taken(c_count);
    std::latch allGave(c_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_count; ++t)
        threads.emplace_back([&, t] {
            Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
            given[std::size_t(t)] = delta.get();
            CGlyphAttsDelta::Free(&delta);
            allGave.arrive_and_wait();
            const Kernel::CPtr<CGlyphAttsDelta> again = CGlyphAttsDelta::Make();
            taken[std::size_t(t)] = again.get();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(taken, given);
}

TEST(SharedPoolThreads, ThreadsShareOneInstancePerValueWhileSetsAreRecycledAndSwept) {
    const Kernel::CPtr<CStyleSheet> sheet = DefaultSheet();
    std::vector<Worker> workers(c_threads);
    std::atomic<bool> workersDone{false};
    std::atomic<int> sheetFaults{0};
    std::thread sheets([&] { sheetFaults = CycleStyleSheets(workersDone); });
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back([&, t] { workers[std::size_t(t)].Run(*sheet, t); });
    for (std::thread& thread : threads)
        thread.join();
    workersDone = true;
    sheets.join();

    EXPECT_EQ(sheetFaults.load(), 0);
    for (int t = 0; t < c_threads; ++t) {
        const Worker& worker = workers[std::size_t(t)];
        EXPECT_EQ(worker.wrong, 0) << "thread " << t;
        for (int i = 0; i < c_common; ++i) {
            EXPECT_EQ(worker.glyphs[std::size_t(i)].get(), workers[0].glyphs[std::size_t(i)].get()) << "thread " << t << ", value " << i;
            EXPECT_EQ(worker.paras[std::size_t(i)].get(), workers[0].paras[std::size_t(i)].get()) << "thread " << t << ", value " << i;
        }
    }
    // Thousands of values were shared and dropped; the sweeps took them out again.
    EXPECT_LT(GlyphAttsPool().GetSharedCount(), std::size_t(c_threads * c_rounds / 2));
    EXPECT_LT(ParaAttsPool().GetSharedCount(), std::size_t(c_threads * c_rounds / 2));
    EXPECT_EQ(workers[0].glyphs[0]->GetShared().get(), workers[0].glyphs[0].get());
}

} // namespace
