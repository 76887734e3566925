// The damage formula of the formula table evaluated by the game's engine,
// against muparser evaluating the same expression (the nested formula written
// out, the bounds as min and max, the power named x).
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>

#include "data/table_records.h"
#include "formula/gongshis.h"

namespace {

std::shared_ptr<GongshiData> row(const char* name, const char* exps, IntType t, float min, float max) {
    auto r = std::make_shared<GongshiData>();
    r->Name = name;
    r->Exps = exps;
    r->IntType = t;
    r->Min = min;
    r->Max = max;
    return r;
}

// The rows of assets/datas/Gongshi(公式).json.
Gongshis damageFormulas() {
    return Gongshis({row("伤害", "10 + 战力加成", IntType::向下, 10, 400),
                     row("战力加成", "(战力 <= 3000) * 战力 / 30 + (战力 > 3000) * (100 + (战力 - 3000) / 100)",
                         IntType::无, 0, 0)});
}

void OursDamage(benchmark::State& state) {
    Gongshis g = damageFormulas();
    Gongshis::Props a{{"战力", 0}};
    float* power = a.find("战力");
    float sum = 0;
    int i = 0;
    for (auto _ : state) {
        *power = static_cast<float>(i++ % 30000);
        sum += g.jisuan("伤害", &a);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(OursDamage);

void MuparserDamage(benchmark::State& state) {
    mu::Parser p;
    double x = 0;
    p.DefineVar("x", &x);
    p.SetExpr("floor(min(max(10 + ((x <= 3000) * x / 30 + (x > 3000) * (100 + (x - 3000) / 100)), 10), 400))");
    p.DefineFun("floor", static_cast<double (*)(double)>(std::floor));
    double sum = 0;
    int i = 0;
    for (auto _ : state) {
        x = static_cast<double>(i++ % 30000);
        sum += p.Eval();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(MuparserDamage);

}  // namespace

BENCHMARK_MAIN();
