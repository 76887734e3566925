#pragma once
// Gongshis: the formula engine. Every row of the formula table is compiled once
// into postfix form; a formula is then evaluated by name against up to two
// property maps, side A and side B. A formula may use other formulas by name;
// the side letter on such a use swaps the sides for the nested formula, so one
// formula written for an attacker against a defender serves either side.
//
// Evaluation never throws: a malformed formula, an unknown name or a formula
// that uses itself is logged and counts as 0.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dict.h"
#include "data/refl_macros.h"
#include "data/table_records.h"

enum class CodeType : int32_t { 运算符 = 0, 数值 = 1, 变量 = 2 };
SG_ENUM(CodeType, 运算符, 数值, 变量)

enum class OpType : int32_t { 括号 = 0, 二目 = 1 };
SG_ENUM(OpType, 括号, 二目)

// One token of a formula.
class Code : public Object {
public:
    CodeType type = CodeType::运算符;
    std::optional<std::string> op;     // operators
    float value = 0;                   // numbers; variables: the value of the last evaluation
    std::optional<std::string> name0;  // variables: as written, side letter included
    std::optional<std::string> name;   // variables: without the side letter
    bool isB = false;                  // variables: names side B
    SG_REFLECT(Code, Object, type, op, value, name0, name, isB)
};

class Gongshis {
public:
    using Props = Dict<std::string, float>;

    static constexpr const char* 乘 = "*";
    static constexpr const char* 除 = "/";
    static constexpr const char* 加 = "+";
    static constexpr const char* 减 = "-";
    static constexpr const char* 大于 = ">";
    static constexpr const char* 大于等于 = ">=";
    static constexpr const char* 小于 = "<";
    static constexpr const char* 小于等于 = "<=";
    static constexpr const char* 等于 = "==";
    static constexpr const char* 不等于 = "!==";
    static constexpr const char* 与 = "&&";
    static constexpr const char* 或 = "||";
    static constexpr const char* 范围 = "~";
    static constexpr const char* 左括号 = "(";
    static constexpr const char* 右括号 = ")";

    struct Evaluation;

    // One compiled formula.
    class Gongshi {
    public:
        explicit Gongshi(std::shared_ptr<GongshiData> row);

        std::shared_ptr<GongshiData> data;
        std::vector<std::shared_ptr<Code>> exps;   // every token in source order
        std::vector<std::shared_ptr<Code>> codes;  // postfix order
        float min = 0;
        float max = 0;

        float jisuan(const Props* propsA, const Props* propsB, const Dict<std::string, std::shared_ptr<Gongshi>>& s,
                     std::vector<std::string>* debugInfos, bool _debug);
        float jisuan(Evaluation& ev, const Props* propsA, const Props* propsB);

        // Why compilation found the formula unusable ("" when it is sound).
        const std::string& problem() const { return problem_; }

        // Binds the names of the postfix list to the formulas of `s` (done by
        // Gongshis once every row is compiled; a different dictionary is looked
        // up by name).
        void link(const Dict<std::string, std::shared_ptr<Gongshi>>& s);

    private:
        enum class Op : uint8_t { Mul, Div, Add, Sub, Gt, Ge, Lt, Le, Eq, Ne, And, Or, Range, Paren, Unknown };
        // One postfix entry, decoded once so that evaluating does no text work.
        struct Step {
            Code* code;
            Op op = Op::Unknown;
            Gongshi* formula = nullptr;  // a variable that names a formula of the linked dictionary
            bool random = false;         // a variable named "随机数"
        };
        std::vector<Step> steps_;
        const void* linkedTo_ = nullptr;
        std::vector<float> stack_;
        std::string problem_;
        bool evaluating_ = false;
    };

    explicit Gongshis(const std::vector<std::shared_ptr<GongshiData>>& datas);

    Dict<std::string, std::shared_ptr<Gongshi>> s;
    // When present, trace lines are collected here instead of being logged.
    std::optional<std::vector<std::string>> debugInfos;

    // Evaluates the formula called `name`; either side may be absent.
    float jisuan(const std::string& name, const Props* propsA, const Props* propsB = nullptr, bool _debug = false);

    static const Dict<std::string, OpType>& opTypes();
    static const Dict<std::string, int32_t>& opPriorities();
    static std::string normalize(std::string_view codes);
    // The tokens of a normalised expression.
    static std::vector<std::string> tokenize(std::string_view normalized);
    // Classifies one token; sets `malformed` for a number that does not parse.
    static std::shared_ptr<Code> getCode(const std::string& str, bool* malformed = nullptr);
};
