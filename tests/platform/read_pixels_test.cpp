#include "platform/scene/read_pixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using platform::Texture;

namespace {

// A texture whose source fills it with one byte value, or fails; it counts its reads.
std::shared_ptr<Texture> sourced(uint8_t value, std::atomic<int>& reads, bool fails = false) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 8;
    t->reload = [value, &reads, fails](Texture& self, std::string& why) {
        ++reads;
        if (fails) {
            self.pixels.assign(3, 0);  // a source that gives up half-way
            why = "broken";
            return false;
        }
        self.pixels.assign(8 * 8 * 4, value);
        return true;
    };
    return t;
}

}  // namespace

TEST(ReadPixels, EveryTextureWithASourceIsReadOnceAndFailuresAreLeftEmpty) {
    std::atomic<int> reads{0}, failedReads{0};
    std::vector<std::shared_ptr<Texture>> good;
    for (uint8_t v = 1; v <= 9; ++v) good.push_back(sourced(v, reads));
    auto broken = sourced(0, failedReads, true);
    auto filled = sourced(99, reads);
    filled->pixels.assign(4, 7);  // already in memory: not read again
    auto plain = std::make_shared<Texture>();  // no source: its pixels are the only copy
    plain->pixels.assign(4, 5);

    std::vector<Texture*> list;
    for (const auto& t : good) list.push_back(t.get());
    list.push_back(good[0].get());  // listed twice, read once
    list.push_back(broken.get());
    list.push_back(filled.get());
    list.push_back(plain.get());
    list.push_back(nullptr);
    platform::readPixelsTogether(list);

    EXPECT_EQ(reads.load(), 9);
    EXPECT_EQ(failedReads.load(), 1);
    for (size_t i = 0; i < good.size(); ++i) {
        ASSERT_EQ(good[i]->pixels.size(), 8u * 8u * 4u) << i;
        EXPECT_EQ(good[i]->pixels.back(), i + 1) << i;
    }
    EXPECT_TRUE(broken->pixels.empty());
    EXPECT_EQ(filled->pixels, std::vector<uint8_t>(4, 7));
    EXPECT_EQ(plain->pixels, std::vector<uint8_t>(4, 5));
}
