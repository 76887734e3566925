// The save record with a full board (482 items, as the starting layout), read
// and written by the game's codec, against nlohmann-json and RapidJSON reading
// and writing the same text (into and from their documents).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "data/json.h"
#include "data/user_storage.h"
#include "platform/core/random.h"

namespace {

// A settled-looking board: 473 coins and 9 prizes, positions and angles x 10000.
std::unique_ptr<UserStorage> fullBoard() {
    auto us = std::make_unique<UserStorage>();
    us->times = 1234;
    us->最后登录日子 = 739006;
    // The optional parts, here and for _items and _roles below, are emplaced before anything is
    // reached through them.
    us->items.emplace();
    us->items->set("积分", 5210);
    us->items->set("金币", 1888);
    us->items->set("视频券", 0);
    us->wujiangs = {1, 5, 9, 13, 40};
    us->gems = 2;
    us->drum = 0.35f;
    us->_items.emplace();
    // The fixed seed makes each call build the same board, so the text that OursEncode writes
    // matches the length of saveText(). The draws below depend on their order: one more in the
    // middle changes every value after it.
    platform::Random::seed(482);
    const std::pair<const char*, int> kinds[] = {{"金币", 473}, {"钻石", 4}, {"宝箱10", 1}, {"宝箱50", 2},
                                                 {"如意", 1},   {"炸弹", 1}};
    for (auto [kind, count] : kinds) {
        auto& list = us->_items->set(kind, {});
        // Each item adds six integers to the flat list of its kind: three for position, three for
        // angles. In the scale of 10000, -26900 is -2.69 and 3600000 is 360 degrees. The 482 items
        // give 2892 numbers.
        for (int i = 0; i < count; ++i) {
            list.push_back(platform::Random::range(-26900, 26700));
            list.push_back(platform::Random::range(-500, 28400));
            list.push_back(platform::Random::range(-69000, 24500));
            for (int a = 0; a < 3; ++a) list.push_back(platform::Random::range(0, 3600000));
        }
    }
    us->_roles.emplace();
    for (const char* name : {"吕布", "董卓", "张角", "华雄", "颜良", "文丑"}) {
        auto r = std::make_shared<_Role>();
        r->name = name;
        r->blood = platform::Random::range(1, 600);
        us->_roles->push_back(r);
    }
    return us;
}

const std::string& saveText() {
    // Encoded once, on the first call, and then shared by reference, so every reader gets
    // identical bytes.
    static const std::string text = JSON::Encode(*fullBoard());
    return text;
}

void OursDecode(benchmark::State& state) {
    const std::string& text = saveText();
    for (auto _ : state) {
        // A fresh object each pass keeps Fill from meeting lists left by the pass before. Its
        // construction and destruction are therefore timed too, as they are for the documents of
        // the other two readers.
        UserStorage us;
        JSON::Fill(&us, text);
        benchmark::DoNotOptimize(us._items);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(OursDecode);

void NlohmannParse(benchmark::State& state) {
    const std::string& text = saveText();
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(NlohmannParse);

void RapidJsonParse(benchmark::State& state) {
    const std::string& text = saveText();
    for (auto _ : state) {
        rapidjson::Document doc;
        // This overload copies strings into the document and leaves the source text unchanged, so
        // the same text serves every pass.
        doc.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RapidJsonParse);

void OursEncode(benchmark::State& state) {
    // Built before the loop, so only the encoding is timed.
    auto us = fullBoard();
    for (auto _ : state) {
        std::string text = JSON::Encode(*us);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * saveText().size()));
}
BENCHMARK(OursEncode);

void NlohmannDump(benchmark::State& state) {
    const auto doc = nlohmann::json::parse(saveText());
    for (auto _ : state) {
        std::string text = doc.dump(1, '\t');
        benchmark::DoNotOptimize(text);
    }
    // All three writers count the length of the game's own text, not of their own output, so their
    // rates share one yardstick even if the layouts differ by some bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * saveText().size()));
}
BENCHMARK(NlohmannDump);

void RapidJsonWrite(benchmark::State& state) {
    rapidjson::Document doc;
    doc.Parse(saveText().c_str(), saveText().size());
    for (auto _ : state) {
        // A new buffer each pass includes its growth in the time, as the new string does in the
        // other writers.
        rapidjson::StringBuffer buf;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buf);
        // One tab per level, to match dump(1, '\t').
        writer.SetIndent('\t', 1);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buf.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * saveText().size()));
}
BENCHMARK(RapidJsonWrite);

}  // namespace

BENCHMARK_MAIN();
