/*
 * Compiles the formula text of table rows into postfix steps once, then evaluates those steps on a
 * stack of floats whenever a result is asked for. Text passes through normalize, tokenize and
 * getCode, and an operator stack puts the codes in evaluation order. After all rows are built,
 * link ties variables to the formulas they name, so one evaluation can run others nested inside
 * it. Those nested runs share an Evaluation, which carries the trace and detects formulas that use
 * themselves. Malformed formulas are logged and give 0.
 */
#include "formula/gongshis.h"

#include <cmath>
#include <limits>

#include "context/const.h"
#include "data/json.h"
#include "data/number_text.h"
#include "data/user_storage.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using platform::Log;

// The state of one evaluation by name, shared by the formulas it nests.
struct Gongshis::Evaluation {
    const Dict<std::string, std::shared_ptr<Gongshi>>& s;
    std::vector<std::string>* debugInfos;
    bool debug;
    // The formulas being evaluated, innermost first (a chain through the C++ stack).
    struct Frame {
        // Points at the Name of the row being evaluated; a frame lives only as long as the jisuan
        // call that made it.
        const std::string* name;
        const Frame* outer;
    };
    const Frame* innermost = nullptr;
    bool cycle = false;  // a formula used itself: the whole result is 0
};

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

// White space as the expression language knows it (removed by normalize): the
// ASCII blanks and the Unicode space characters, by code point.
size_t spaceAt(std::string_view s, size_t i) {
    // Returns the byte length of the white space at i, or 0 when there is none, so callers can
    // skip by the result.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    static constexpr uint32_t spaces[] = {0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                          0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                          0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    uint32_t cp = 0;
    size_t n = 0;
    // Decodes just the two- and three-byte UTF-8 forms, which cover the whole table: C2 A0 gives
    // 0xA0 and E3 80 80 gives 0x3000. A sequence cut off by the end of the text leaves n at 0 and
    // is no space.
    if (c >= 0xC2 && c < 0xE0 && i + 1 < s.size()) {
        cp = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        n = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < s.size()) {
        cp = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
             (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        n = 3;
    }
    for (uint32_t sp : spaces)
        if (n && cp == sp) return n;
    return 0;
}

// Works in one pass and does not search the inserted text again. `from` must not be empty, or the
// position would never advance.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (true) {
        const size_t k = s.find(from, i);
        if (k == std::string::npos) break;
        out.append(s, i, k - i);
        out += to;
        i = k + from.size();
    }
    out.append(s, i, std::string::npos);
    s = std::move(out);
}

bool isOperatorChar(char c) {
    switch (c) {
        case '&': case '|': case '>': case '<': case '=': case '!':
        case '+': case '-': case '*': case '/': case '~': case '(': case ')': return true;
        default: return false;
    }
}

Gongshis::Gongshi* lookUp(const Dict<std::string, std::shared_ptr<Gongshis::Gongshi>>& s, const std::string& name) {
    const auto* g = s.find(name);
    return g ? g->get() : nullptr;
}

std::string formulaJson(const std::vector<std::shared_ptr<Code>>& list) {
    return JSON::Encode(list, nullptr, EncodeOption::EncodeFields | EncodeOption::IgnoreNullField);
}

}  // namespace

const Dict<std::string, OpType>& Gongshis::opTypes() {
    static const Dict<std::string, OpType> d = [] {
        Dict<std::string, OpType> m;
        m.set(左括号, OpType::括号);
        m.set(右括号, OpType::括号);
        for (const char* op : {乘, 除, 加, 减, 大于, 大于等于, 小于, 小于等于, 等于, 不等于, 与, 或, 范围})
            m.set(op, OpType::二目);
        return m;
    }();
    return d;
}

// A smaller number binds tighter: 乘 (2) is applied before 加 (3), and 范围 (8) comes last, so both of
// its ends may be whole expressions.
const Dict<std::string, int32_t>& Gongshis::opPriorities() {
    static const Dict<std::string, int32_t> d = {{乘, 2},     {除, 2},       {加, 3},   {减, 3},     {大于, 4},
                                                 {大于等于, 4}, {小于, 4},       {小于等于, 4}, {等于, 5},   {不等于, 5},
                                                 {与, 6},     {或, 7},        {范围, 8}};
    return d;
}

std::string Gongshis::normalize(std::string_view codes) {
    std::string s;
    s.reserve(codes.size());
    // 1. No white space at all; 2. every run of "=" or "＝" is "==".
    for (size_t i = 0; i < codes.size();) {
        if (size_t n = spaceAt(codes, i)) {
            i += n;
            continue;
        }
        // Doubling every run lets a single "=" serve as a comparison. It also turns ">=" into
        // ">==" and "!=" into "!==", which is why the steps below shorten the first and why "!=="
        // is the spelling of not-equal.
        if (codes[i] == '=' || codes.substr(i, 3) == "＝") {
            // The run goes on across white space, which step 1 has removed first.
            while (i < codes.size()) {
                if (codes[i] == '=') ++i;
                else if (codes.substr(i, 3) == "＝") i += 3;
                else if (size_t n = spaceAt(codes, i)) i += n;
                else break;
            }
            s += "==";
            continue;
        }
        s += codes[i++];
    }
    // The order matters: full-width signs become ASCII before the ">==" and "<==" entries run.
    // "＞=" is "＞==" after the loop above, then ">==", and finally ">=".
    static const std::pair<std::string_view, std::string_view> steps[] = {
        {"（", "("}, {"[", "("}, {"【", "("}, {"{", "("}, {"）", ")"}, {"]", ")"}, {"】", ")"}, {"}", ")"},
        {"＋", "+"}, {"－", "-"}, {"×", "*"},  {"／", "/"}, {"÷", "/"},  {"～", "~"}, {"＞", ">"}, {"＜", "<"},
        {">==", ">="}, {"<==", "<="}, {"≥", ">="}, {"≤", "<="}, {"≠", "!=="}};
    for (const auto& [from, to] : steps) replaceAll(s, from, to);
    return s;
}

std::vector<std::string> Gongshis::tokenize(std::string_view s) {
    static const std::string_view multi[] = {"&&", "||", ">=", "<=", "==", "!=="};
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < s.size()) {
        bool matched = false;
        // Longer operators are tried before single characters, so "a>=10" gives "a", ">=", "10"
        // and not a separate ">" and "=".
        for (std::string_view m : multi)
            if (s.substr(i, m.size()) == m) {
                tokens.emplace_back(m);
                i += m.size();
                matched = true;
                break;
            }
        if (matched) continue;
        if (isOperatorChar(s[i])) {
            tokens.emplace_back(1, s[i++]);
            continue;
        }
        // An operand is everything up to the next operator character. Operator characters are
        // ASCII and never occur inside a multi-byte UTF-8 character, so Chinese names stay whole.
        const size_t start = i;
        while (i < s.size() && !isOperatorChar(s[i])) ++i;
        tokens.emplace_back(s.substr(start, i - start));
    }
    return tokens;
}

std::shared_ptr<Code> Gongshis::getCode(const std::string& str, bool* malformed) {
    auto code = std::make_shared<Code>();
    // Operators are tested first, because "+" and "-" alone would also pass the character test for
    // numbers below.
    if (opTypes().containsKey(str)) {
        code->type = CodeType::运算符;
        code->op = str;
        return code;
    }
    if (!str.empty() && str.find_first_not_of("0123456789.+-") == std::string::npos) {
        code->type = CodeType::数值;
        const auto v = numtext::parseFloat(str);
        // A number that cannot be parsed counts as 0 here and raises `malformed`, which makes the
        // formula give 0 later. The flag is only ever set, never cleared, so one variable can
        // serve all tokens of a formula.
        code->value = v.value_or(0);
        if (!v && malformed) *malformed = true;
        return code;
    }
    code->type = CodeType::变量;
    code->name0 = str;
    const char last = str.empty() ? '\0' : str.back();
    // The last letter picks the side: "攻击B" becomes the name "攻击" read from side B, while "攻击A"
    // and plain "攻击" read from side A. A lone "A" or "B" is a name of its own. Lookups use the
    // shortened name, and name0 keeps the full text for the trace.
    if (str.size() > 1 && (last == 'A' || last == 'B')) {
        code->name = str.substr(0, str.size() - 1);
        code->isB = last == 'B';
    } else {
        code->name = str;
    }
    return code;
}

Gongshis::Gongshi::Gongshi(std::shared_ptr<GongshiData> row) : data(std::move(row)) {
    min = data->Min;
    // With Max at 0 the largest float takes its place, so the clamp in jisuan needs no special
    // case.
    max = data->Max == 0 ? kFloatMax : data->Max;
    if (!(min < max))
        Log::error("下限必须小于上限！" + numtext::ofFloat(min) + " " + numtext::ofFloat(max) + "\n");

    bool badNumber = false;
    // exps keeps the written order for traces and error texts. codes, filled below, holds the same
    // Code objects in postfix order.
    for (const std::string& token : tokenize(normalize(data->Exps))) exps.push_back(getCode(token, &badNumber));
    if (badNumber) problem_ = "数字格式错误";

    // Postfix by an operator stack; operators of equal precedence go left to right.
    std::vector<std::shared_ptr<Code>> stack;
    const auto& prio = opPriorities();
    for (const auto& c : exps) {
        if (c->type != CodeType::运算符) {
            codes.push_back(c);
        } else if (*c->op == 左括号) {
            stack.push_back(c);
        } else if (*c->op == 右括号) {
            // The closing bracket releases the operators gathered since its opening one, then
            // drops that bracket, so neither of a matched pair reaches codes.
            while (!stack.empty() && *stack.back()->op != 左括号) {
                codes.push_back(stack.back());
                stack.pop_back();
            }
            if (stack.empty()) problem_ = "右括号没有对应的左括号";
            else stack.pop_back();
        } else {
            const int32_t p = prio[*c->op];
            // Operators that bind at least as tightly go out first: "1+2*3" becomes 1 2 3 * +, and
            // "8-3-2" becomes 8 3 - 2 -, which is 3 and not 7. An opening bracket stops the
            // release, since what stands before it has to wait.
            while (!stack.empty() && *stack.back()->op != 左括号 && prio[*stack.back()->op] <= p) {
                codes.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(c);
        }
    }
    // An unmatched "(" lands in codes too and is skipped when evaluating.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) codes.push_back(*it);

    static const std::pair<const char*, Op> ops[] = {
        {乘, Op::Mul}, {除, Op::Div},   {加, Op::Add},   {减, Op::Sub}, {大于, Op::Gt},   {大于等于, Op::Ge},
        {小于, Op::Lt}, {小于等于, Op::Le}, {等于, Op::Eq}, {不等于, Op::Ne}, {与, Op::And}, {或, Op::Or},
        {范围, Op::Range}, {左括号, Op::Paren}, {右括号, Op::Paren}};
    for (const auto& c : codes) {
        // A step borrows its Code from codes, which must therefore stay unchanged while the steps
        // are in use. Operator texts are turned into Op values here, so evaluation compares no
        // operator strings.
        Step step{c.get()};
        if (c->type == CodeType::运算符)
            for (const auto& [text, op] : ops)
                if (*c->op == text) step.op = op;
        if (c->type == CodeType::变量) step.random = *c->name == "随机数";
        steps_.push_back(step);
    }
    // A step adds at most one value, so the stack never outgrows this reserve.
    stack_.reserve(codes.size());
}

// Stores plain pointers into the dictionary's formulas, so link has to run again after formulas
// are added or replaced. A variable that names no formula gets null and is left to the properties
// or the random number.
void Gongshis::Gongshi::link(const Dict<std::string, std::shared_ptr<Gongshi>>& s) {
    linkedTo_ = &s;
    for (Step& step : steps_)
        if (step.code->type == CodeType::变量) {
            const auto* g = s.find(*step.code->name);
            step.formula = g ? g->get() : nullptr;
        }
}

// Accepts any dictionary; when it is not the one given to link, nested formulas are looked up by
// name during the evaluation.
float Gongshis::Gongshi::jisuan(const Props* propsA, const Props* propsB,
                                const Dict<std::string, std::shared_ptr<Gongshi>>& s,
                                std::vector<std::string>* debugInfos, bool _debug) {
    Evaluation ev{s, debugInfos, _debug};
    return jisuan(ev, propsA, propsB);
}

float Gongshis::Gongshi::jisuan(Evaluation& ev, const Props* propsA, const Props* propsB) {
    // stack_ belongs to the formula and not to the call, so a second run of the same formula
    // inside the first would overwrite its values. This flag lets the variable case below refuse
    // such a run.
    evaluating_ = true;
    const Evaluation::Frame frame{&data->Name, ev.innermost};
    ev.innermost = &frame;
    const bool linked = linkedTo_ == &ev.s;
    std::vector<float>& stack = stack_;
    stack.clear();
    bool missingOperand = false;
    for (const Step& step : steps_) {
        Code& c = *step.code;
        switch (c.type) {
            case CodeType::数值: stack.push_back(c.value); break;
            case CodeType::变量: {
                // For a B variable the sides swap, and they stay swapped in the nested call. If
                // "攻击" is the formula "力量*2", then "攻击B" reads 力量 from propsB.
                const Props* own = c.isB ? propsB : propsA;
                const Props* other = c.isB ? propsA : propsB;
                const std::string& name = *c.name;
                float v = 0;
                Gongshi* nested = nullptr;
                // A property hides a formula of the same name, and a formula named 随机数 hides the
                // random number. A null property set simply has no properties.
                if (const float* p = own ? own->find(name) : nullptr) {
                    v = *p;
                } else if ((nested = linked ? step.formula : nullptr) || (!linked && (nested = lookUp(ev.s, name)))) {
                    if (nested->evaluating_) {
                        std::string path;
                        // Frames run from the innermost outwards, so each name is put in front.
                        // When 甲 uses 乙 and 乙 uses 甲, the text reads 甲 → 乙 → 甲.
                        for (const Evaluation::Frame* f = ev.innermost; f; f = f->outer) path = *f->name + " → " + path;
                        if (!ev.cycle) Log::error(name + " 公式格式错误！公式循环引用：" + path + name + "\n");
                        // The evaluation goes on with 0 instead of leaving at once, so that each
                        // formula on the chain still resets its own state. The cycle is logged
                        // only the first time.
                        ev.cycle = true;
                    } else {
                        v = nested->jisuan(ev, own, other);
                    }
                } else if (step.random) {
                    // Drawn in steps of 0.0001 and anew for each occurrence, so two uses in one
                    // formula may differ.
                    v = static_cast<float>(platform::Random::range(0, 10000)) * 0.0001f;
                } else {
                    // An unknown name is logged but does not void the formula: its value is 0 and
                    // the rest is still computed.
                    Log::error("木有属性或公式：" + name + "\n");
                }
                // The same Code sits in exps, which is how the trace below can show the value
                // beside the name.
                c.value = v;
                stack.push_back(v);
                break;
            }
            case CodeType::运算符: {
                if (step.op == Op::Paren) break;
                if (stack.size() < 2) {  // "-5", "1+": not enough operands
                    missingOperand = true;
                    // Leaves one value so that later operators can go on. For "-5" the postfix
                    // form is 5 -, which finds a single operand; the flag makes the final result
                    // 0.
                    stack.assign(1, 0.f);
                    break;
                }
                // The right operand was pushed last: "8-3" leaves 3 on top and 8 below it. The
                // result then overwrites the left one's place.
                const float r = stack.back();
                stack.pop_back();
                const float l = stack.back();
                float v;
                switch (step.op) {
                    case Op::Mul: v = l * r; break;
                    case Op::Div: v = l / r; break;
                    case Op::Add: v = l + r; break;
                    case Op::Sub: v = l - r; break;
                    case Op::Gt: v = l > r ? 1.f : 0.f; break;
                    case Op::Ge: v = l >= r ? 1.f : 0.f; break;
                    case Op::Lt: v = l < r ? 1.f : 0.f; break;
                    case Op::Le: v = l <= r ? 1.f : 0.f; break;
                    case Op::Eq: v = l == r ? 1.f : 0.f; break;
                    case Op::Ne: v = l == r ? 0.f : 1.f; break;
                    // Gives one of the operands, not 1 or 0: 2 and 5 give 5 here, while 或 gives 2.
                    // Both sides have already been computed, so their log messages and random
                    // draws happen whichever is chosen.
                    case Op::And: v = l == 0 ? l : r; break;
                    case Op::Or: v = l == 0 ? r : l; break;
                    case Op::Range: v = platform::Random::range(l, r); break;
                    default:
                        Log::error("未知code：" + JSON::Encode(*step.code, nullptr, EncodeOption::EncodeFields));
                        v = 0;
                        break;
                }
                stack.back() = v;
                break;
            }
        }
    }
    // The trace shows this value as it was before clamping and rounding. Nested formulas finish
    // first, so their lines stand before the line of the formula using them.
    const float raw = stack.empty() ? 0.f : stack.front();
    if (ev.debugInfos || ev.debug) {
        std::string line = data->Name + "[" + numtext::ofFloat(raw) + "] =";
        for (const auto& c : exps) {
            line += ' ';
            if (c->type == CodeType::运算符) line += *c->op;
            else if (c->type == CodeType::数值) line += numtext::ofFloat(c->value);
            else line += *c->name0 + "[" + numtext::ofFloat(c->value) + "]";
        }
        if (ev.debug) Log::info(line + "\n");
        else ev.debugInfos->push_back(line);
    }
    // Has to come before the returns below. A flag left set would make the next use of this
    // formula look like a cycle.
    ev.innermost = frame.outer;
    evaluating_ = false;
    // Every formula on the way out returns 0 as well, without adding a format error to the cycle
    // message.
    if (ev.cycle) return 0;
    // A well-formed formula leaves exactly one value. Empty text leaves none, and "2(3)" leaves
    // two because no operator joins them.
    if (stack.size() != 1 || missingOperand || !problem_.empty()) {
        const char* reason = missingOperand ? "缺少运算数" : problem_.c_str();
        Log::error(data->Name + " 公式格式错误！" + reason + "\nexps=" + formulaJson(exps) + "\ncodes=" + formulaJson(codes));
        return 0;
    }
    float v = stack.front();
    // The bounds apply before rounding: 2.7 with a Max of 2.5 becomes 2.5, and 向上 then makes it 3.
    if (v < min) v = min;
    else if (v > max) v = max;
    switch (data->IntType) {
        case IntType::向下: v = std::floor(v); break;
        case IntType::向上: v = std::ceil(v); break;
        case IntType::四舍五入: v = std::nearbyint(v); break;  // halves to the even neighbour
        default: break;
    }
    return v;
}

Gongshis::Gongshis(const std::vector<std::shared_ptr<GongshiData>>& datas) {
    for (const auto& row : datas)
        if (row) s.set(row->Name, std::make_shared<Gongshi>(row));
    // Runs after the loop above because a formula may name one from a later row.
    for (auto& [name, g] : s) g->link(s);
}

float Gongshis::jisuan(const std::string& name, const Props* propsA, const Props* propsB, bool _debug) {
    const auto* g = s.find(name);
    if (!g) {
        Log::error("木有公式：" + name + "\n");
        return 0;
    }
    // When debugInfos exists the lines are collected there and not logged, even if _debug or the
    // saved gongshiDebug setting asks for a trace.
    const bool trace = !debugInfos && (_debug || (Const::userStorage && Const::userStorage->gongshiDebug));
    Evaluation ev{s, debugInfos ? &*debugInfos : nullptr, trace};
    return (*g)->jisuan(ev, propsA, propsB);
}
