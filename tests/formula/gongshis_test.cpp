/*
 * Checks the formula evaluator by building it from small rows made in code and comparing the
 * number, the error log or the trace that an evaluation gives. One helper makes a row; another
 * wraps a single expression in a fresh evaluator whose bounds leave ordinary results alone. Errors
 * go to the log while a number is still returned, so a test that expects one creates its log
 * capture before the failing step. The last test swaps the hand-made rows for the game's own
 * tables and checks the balance of damage against the roles' health.
 */
#include "formula/gongshis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "platform/core/random.h"
#include "platform/res/assets_dir.h"
#include "tests/support/log_capture.h"

namespace {

// With both bounds left at 0 the result is limited below but not above: "1-5" gives 0, while
// 1000000*1000000 keeps its 1e12. A formula that may go negative needs an explicit minimum.
std::shared_ptr<GongshiData> row(std::string name, std::string exps, IntType intType = IntType::无, float min = 0,
                                 float max = 0) {
    auto r = std::make_shared<GongshiData>();
    r->Name = std::move(name);
    r->Exps = std::move(exps);
    r->IntType = intType;
    r->Min = min;
    r->Max = max;
    return r;
}

// Evaluates one expression with wide bounds and no rounding.
float eval(const std::string& exps, const Gongshis::Props* a = nullptr, const Gongshis::Props* b = nullptr) {
    // Under the default bounds a negative result would come back as 0, and "1－3" could not show
    // its -2.
    Gongshis g({row("f", exps, IntType::无, -1e30f, 1e30f)});
    return g.jisuan("f", a, b);
}

}  // namespace

// Comparisons give 1 or 0 and group from the left, so 3<2<1 becomes 0<1, which is 1. "&&" and "||"
// hand back an operand: 2>1&&5 is 5 and 3||7 is 3. White space vanishes even inside a number,
// which turns "1 2" into 12, and a bracket left open is accepted.
TEST(Formulas, OperatorsPrecedenceAndAssociativity) {
    const struct {
        const char* exps;
        float want;
    } cases[] = {
        {"1+2*3", 7},      {"(1+2)*3", 9},    {"（1＋2）×3", 9},  {"[1+2]*3", 9},   {"【1+2】÷3", 1},
        {"{4}／2", 2},     {"10-4-3", 3},     {"8/4/2", 1},       {"1<2==1", 1},    {"2>1&&5", 5},
        {"0&&5", 0},       {"0||7", 7},       {"3||7", 3},        {"5≠3", 1},       {"5!=3", 1},
        {"5!==5", 0},      {"5=5", 1},        {"5===5", 1},       {"5＝＝5", 1},     {"5＞＝3", 1},
        {"5＜＝3", 0},     {"5≥5", 1},        {"5≤4", 0},         {"5>=6", 0},      {"2<=2", 1},
        {"1 2", 12},       {"(1+2", 3},       {" 1 +\t2 ", 3},    {"1/0>1000", 1},  {"0.5*.5", 0.25f},
        {"1－3", -2},      {"3<2<1", 1},      {"2*3~2*3", 6},
        // White space goes before the runs of "=" are joined.
        {"5 = = 5", 1},    {"5 > = = 3", 1},  {"3 < =\t= 5", 1},  {"5 ＝ = 5", 1},  {"5 ! = = 3", 1},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(eval(c.exps), c.want) << c.exps;
    EXPECT_EQ(eval("1/0"), 1e30f) << "an infinity is clamped to the bound";
    // NaN passes through the clamp unchanged. It equals nothing, itself included, which is why the
    // two comparisons below give 0 and 1.
    EXPECT_TRUE(std::isnan(eval("0/0")));
    EXPECT_EQ(eval("0/0==0/0"), 0.f);
    EXPECT_EQ(eval("0/0!==0/0"), 1.f);
}

TEST(Formulas, TheRangeOperatorDrawsBetweenItsEndsAndBindsLoosest) {
    // A fixed seed makes the draws the same on every run.
    platform::Random::seed(7);
    for (int i = 0; i < 200; ++i) {
        // Both sums are finished before the draw, so the range is 2 to 6. If "~" bound tighter
        // than "*", this would be 1+(1~2)*3 and reach 7.
        const float v = eval("1+1~2*3");
        EXPECT_GE(v, 2.f);
        EXPECT_LE(v, 6.f);
        const float r = eval("随机数");
        EXPECT_GE(r, 0.f);
        EXPECT_LE(r, 0.9999f);
    }
    // A property with the name of the built-in random number wins over the draw.
    const Gongshis::Props a{{"随机数", 5}};
    EXPECT_EQ(eval("随机数", &a), 5.f);
}

// Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
TEST(Formulas, BoundsAndRounding) {
    const struct {
        const char* exps;
        IntType intType;
        float min, max, want;
    } cases[] = {
        {"1-5", IntType::无, 0, 0, 0},        {"1-5", IntType::无, -10, 0, -4},
        {"1000000*1000000", IntType::无, 0, 0, 1e12f},
        {"50", IntType::无, 0, 40, 40},       {"2.5", IntType::四舍五入, 0, 0, 2},
        {"3.5", IntType::四舍五入, 0, 0, 4},  {"0-2.5", IntType::四舍五入, -10, 0, -2},
        {"2.7", IntType::向下, 0, 0, 2},      {"2.1", IntType::向上, 0, 0, 3},
        {"2.7", IntType::无, 0, 0, 2.7f},
    };
    for (const auto& c : cases) {
        Gongshis g({row("f", c.exps, c.intType, c.min, c.max)});
        EXPECT_FLOAT_EQ(g.jisuan("f", nullptr), c.want) << c.exps;
    }
    // The bounds are checked while the evaluator is being built, so the capture has to exist
    // first.
    LogCapture log;
    Gongshis g({row("bad", "1", IntType::无, 5, 5)});
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"下限必须小于上限！5 5\n"}));
    EXPECT_EQ(g.jisuan("bad", nullptr), 5.f) << "the formula is used all the same";
}

TEST(Formulas, NamesComeFromTheirSideThenFormulasThenNothing) {
    // For the first row this is 10-4+10 = 16: the trailing letter picks the side and is not part
    // of the property's name.
    Gongshis g({row("攻防", "攻击A-防御B+攻击A", IntType::无, -1e9f, 1e9f), row("double", "x*2", IntType::无, -1e9f, 1e9f),
                row("swap", "doubleB-doubleA", IntType::无, -1e9f, 1e9f), row("未定义", "x+1")});
    const Gongshis::Props a{{"攻击", 10}, {"防御", 100}, {"x", 3}};
    const Gongshis::Props b{{"攻击", 1}, {"防御", 4}, {"x", 5}};
    // In the "swap" check below, doubleB reads its plain x from side B, giving 5*2 - 3*2 = 4.
    EXPECT_EQ(g.jisuan("攻防", &a, &b), 16.f);
    // The side letter swaps the sides for the nested formula.
    EXPECT_EQ(g.jisuan("swap", &a, &b), 4.f);
    LogCapture log;
    const Gongshis::Props none;
    // A name that is neither property nor formula is logged and counts as 0, leaving 0+1.
    EXPECT_EQ(g.jisuan("未定义", &none), 1.f);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"木有属性或公式：x\n"}));
    // A side that was not given counts as empty.
    EXPECT_EQ(g.jisuan("攻防", &a), 20.f);
    EXPECT_EQ(g.jisuan("nowhere", &a), 0.f);
    EXPECT_TRUE(log.contains("木有公式：nowhere\n"));
    // Single letters name side A; a stray "=" or "&" is a name of its own.
    const Gongshis::Props ab{{"A", 2}, {"B", 3}};
    // A lone "B" is not split into an empty name plus a side letter; both names are looked up in
    // the first set, giving 2*3.
    EXPECT_EQ(eval("A*B", &ab), 6.f);
}

// There is no unary minus, so "-5" lacks an operand. A surplus right bracket is an error although
// a missing one is not.
TEST(Formulas, MalformedFormulasAreLoggedAndGiveZero) {
    const struct {
        const char* exps;
        const char* reason;  // after "f 公式格式错误！"
    } cases[] = {
        {"", "\nexps=[]\ncodes=[]"},
        {"2(3)", "\nexps="},
        {"-5", "缺少运算数\nexps="},
        {"1+", "缺少运算数\nexps="},
        {"1+2)", "右括号没有对应的左括号\nexps="},
        {"1.2.3+1", "数字格式错误\nexps="},
        {".", "数字格式错误\nexps="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exps);
        LogCapture log;
        EXPECT_EQ(eval(c.exps), 0.f);
        ASSERT_EQ(log.errors().size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and the token dump that follows is left open.
        EXPECT_EQ(log.errors()[0].rfind(std::string("f 公式格式错误！") + c.reason, 0), 0u) << log.errors()[0];
    }
    LogCapture log;
    eval("1&2");
    EXPECT_TRUE(log.contains("木有属性或公式：&\n"));
}

// The dump shows the tokens as read and then the postfix order, which helps to see where a formula
// went wrong. "2(3)" fails because no operator joins the two numbers.
TEST(Formulas, TheFormatErrorListsTokensAndPostfixAsJson) {
    LogCapture log;
    eval("2(3)");
    const std::string msg = log.errors().at(0);
    EXPECT_NE(msg.find("exps=[\n\t{\n\t\t\"type\": \"数值\",\n\t\t\"value\": 2,\n\t\t\"isB\": false\n\t},\n\t{\n\t\t\"type\": "
                       "\"运算符\",\n\t\t\"op\": \"(\",\n\t\t\"value\": 0,\n\t\t\"isB\": false\n\t}"),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("\ncodes=[\n\t{\n\t\t\"type\": \"数值\""), std::string::npos);
}

TEST(Formulas, AFormulaThatUsesItselfGivesZeroInsteadOfRecursing) {
    // The first three rows form a ring. "safe" checks that ordinary nesting, here 2+1, is not
    // mistaken for one.
    Gongshis g({row("a", "b+1"), row("b", "c+1"), row("c", "a+1"), row("self", "self*2"), row("safe", "c0+1"),
                row("c0", "2")});
    LogCapture log;
    // The whole result is 0, not only the inner use of "a"; otherwise the three additions would
    // give 3.
    EXPECT_EQ(g.jisuan("a", nullptr), 0.f);
    EXPECT_EQ(g.jisuan("self", nullptr), 0.f);
    EXPECT_EQ(g.jisuan("safe", nullptr), 3.f);
    // One message for each failed call, not one for each formula in the ring.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errors()[0], "a 公式格式错误！公式循环引用：a → b → c → a\n");
    // A property of that name is not a use of the formula.
    const Gongshis::Props p{{"self", 4}};
    // Properties are looked up before formulas, so this is 4*2 and no loop arises.
    EXPECT_EQ(g.jisuan("self", &p), 8.f);
}

TEST(Formulas, TraceLinesShowTokensAndValuesNestedFirst) {
    Gongshis g({row("伤害", "战力*2+加成"), row("加成", "战力/10")});
    // Filling this list turns collection on. The nested formula finishes first, so its line
    // precedes the one that uses its value: 10/10 = 1, then 10*2+1 = 21.
    g.debugInfos.emplace();
    const Gongshis::Props a{{"战力", 10}};
    EXPECT_EQ(g.jisuan("伤害", &a), 21.f);
    EXPECT_EQ(*g.debugInfos, (std::vector<std::string>{"加成[1] = 战力[10] / 10", "伤害[21] = 战力[10] * 2 + 加成[1]"}));
    g.debugInfos.reset();
    LogCapture log;
    // The last argument asks for a trace of this call, which goes to the info log now that the
    // list is gone.
    g.jisuan("加成", &a, nullptr, true);
    EXPECT_EQ(log.infos(), (std::vector<std::string>{"加成[1] = 战力[10] / 10\n"}));
}

TEST(Formulas, TheSaveRecordSwitchesTracingOn) {
    Gongshis g({row("f", "1")});
    UserStorage us;
    Const::userStorage = &us;
    LogCapture log;
    g.jisuan("f", nullptr);
    EXPECT_TRUE(log.infos().empty());
    // The flag is read at evaluation time, so switching it affects an evaluator that already
    // exists.
    us.gongshiDebug = true;
    g.jisuan("f", nullptr);
    EXPECT_EQ(log.infos(), (std::vector<std::string>{"f[1] = 1\n"}));
    // The record is a local variable; a pointer left behind would dangle in later tests.
    Const::userStorage = nullptr;
}

TEST(Formulas, TheLaterOfTwoRowsWithOneNameIsTheFormula) {
    Gongshis g({row("f", "1"), row("f", "2")});
    EXPECT_EQ(g.jisuan("f", nullptr), 2.f);
}

TEST(Formulas, TheGamesDamageGrowsWithPowerWithinItsBounds) {
    // The folder must be known before the tables are loaded.
    platform::AssetsDir::set(SG_SOURCE_DIR "/assets");
    DatasManager::Init();
    Gongshis g(DatasManager::GongshiDatas);
    LogCapture log;
    auto damage = [&](float power) {
        const Gongshis::Props a{{"战力", power}};
        return g.jisuan("伤害", &a);
    };
    EXPECT_EQ(damage(0), 10.f);
    float last = 0;
    int32_t total = 0;
    // The combined power of all generals stands for a full collection and ends the sweep below.
    for (const auto& w : DatasManager::WujiangDatas) total += w->zhandouli;
    for (float p = 0; p <= static_cast<float>(total); p += 250) {
        const float d = damage(p);
        EXPECT_EQ(d, std::floor(d));
        // Damage may stay level between steps of 250 power but must not fall.
        EXPECT_GE(d, last);
        EXPECT_GE(d, 10.f);
        EXPECT_LE(d, 18.f);
        last = d;
    }
    // Progress pays: a full collection kills roles 1.7 times as fast as none.
    // Not much faster: every role killed pours its coins onto the board, and
    // every coin on the board costs the frame its share of the physics.
    EXPECT_GE(damage(static_cast<float>(total)), 17.f);
    EXPECT_LE(damage(1e9f), 18.f);
    // A role pays about one coin for every 12 blood it has; a role that died of
    // fewer than five hits would pay more coins than the board can carry away,
    // and the roles that replace it would flood the board.
    for (const auto& r : DatasManager::RoleDatas) {
        SCOPED_TRACE(r->Name);
        // Uses damage at its cap: at 18 a hit, a role needs at least 90 health.
        EXPECT_GE(static_cast<float>(r->HP) / damage(1e9f), 5.f);
    }
    EXPECT_TRUE(log.errors().empty());
}
