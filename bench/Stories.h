// The stories of the model's and the formats' benchmarks: pages of 3,000 units in 8 paragraphs
// of 375 units (the paragraph end included), words of 2 to 9 letters and single spaces, the same
// text every time; the stories made once per size, and the timing of one step.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace Bench {

constexpr int c_paragraphsPerPage = 8;
constexpr int c_unitsPerParagraph = 375;

inline std::u16string ParagraphText(std::mt19937& random, int length) {
    std::u16string text;
    while (int(text.size()) < length) {
        if (!text.empty())
            text += u' ';
        for (int n = 2 + int(random() % 8); n > 0; --n)
            text += char16_t(u'a' + random() % 26);
    }
    text.resize(std::size_t(length));
    return text;
}

// Paragraphs of the given length, their ends not counted, separated by line feeds.
inline std::u16string StoryText(int paragraphs, int length) {
    std::mt19937 random(16);
    std::u16string text;
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            text += u'\n';
        text += ParagraphText(random, length);
    }
    return text;
}

inline std::u16string PagesText(int pages) { return StoryText(pages * c_paragraphsPerPage, c_unitsPerParagraph - 1); }

// The same as UTF-8 without a byte-order mark: the text is ASCII, one byte a unit.
inline std::string PagesUtf8(int pages) {
    const std::u16string text = PagesText(pages);
    return std::string(text.begin(), text.end());
}

// The story of each size, made on first use; the benchmarks leave it as they found it. Each
// benchmark lets go of the stories at its end, while the engine's own statics still live.
template <class Story>
class CStories {
public:
    static Story& Of(int pages) {
        auto& story = Map()[pages];
        if (!story)
            story = std::make_unique<Story>(pages);
        return *story;
    }
    static void Release(const benchmark::State&) { Map().clear(); }

private:
    static std::map<int, std::unique_ptr<Story>>& Map() {
        static std::map<int, std::unique_ptr<Story>> stories;
        return stories;
    }
};

// The seconds a step took by the clock.
template <class Clock, class Step>
double Timed(Step step) {
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace Bench
