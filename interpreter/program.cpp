#include "interpreter/program.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/turtle_state.h"
#include "interpreter/command_table.h"
#include "interpreter/dispatcher.h"
#include "interpreter/hints.h"
#include "interpreter/number_reader.h"
#include "platform/cp1252.h"
#include "platform/float_text.h"
#include "platform/texts.h"

namespace pintaluz {

// ---- the checked tree ------------------------------------------------------

namespace {

struct Op {
    enum Kind : std::uint8_t { Number, Input, Add, Sub, Mul, Div, Neg } kind;
    std::uint32_t input = 0;
    double value = 0;
};

enum class Compare : std::uint8_t { Less, Greater, Equal, LessEqual, GreaterEqual, Different };

// A command's word, or one side of a pair: as written, or computed.
struct Part {
    bool computed = false;
    std::string plain;
    std::uint32_t expr = 0;
};

struct Stmt {
    enum Kind : std::uint8_t { Command, Call, Repeat, If, Stop } kind = Command;
    // Command: the whole line when nothing is computed, else «NAME ».
    std::string line;
    bool computed = false;
    bool pair = false;
    Part first, second;
    std::uint32_t proc = 0;            // Call
    std::vector<std::uint32_t> args;   // Call: one expression per input
    std::uint32_t value = 0;           // Repeat: the count; If: the left side
    std::uint32_t right = 0;           // If
    Compare compare = Compare::Equal;  // If
    std::uint32_t block = 0;           // Repeat, If
    std::uint32_t command = 0;         // Command: its number in the program, for its hint
    // Command: the most moves and turns of the arrow it makes, or Tree: those
    // of ARVORE with its number computed, or Unknown: a figure that does not
    // say.
    enum Changes : std::uint8_t { Fixed, Tree, Unknown } changes = Fixed;
    std::uint64_t fixedChanges = 0;
};

struct Block {
    std::vector<Stmt> stmts;
};

struct Code {
    std::string name;
    std::uint32_t block = 0;
};

}  // namespace

struct Program {
    std::vector<Block> blocks;
    std::vector<std::vector<Op>> exprs;  // postfix
    std::vector<Code> procs;
    std::uint32_t top = 0;
    std::uint32_t commands = 0;  // Command statements
};

// ---- procedures ------------------------------------------------------------

const Procedures::Procedure* Procedures::find(std::string_view name) const {
    const auto it = table_.find(name);
    return it == table_.end() ? nullptr : &it->second;
}

void Procedures::define(Procedure p) {
    std::string name = p.name;
    table_.insert_or_assign(std::move(name), std::move(p));
}

// ---- words -----------------------------------------------------------------

namespace {

constexpr std::string_view kRepita = "REPITA", kAprenda = "APRENDA", kSe = "SE", kPare = "PARE";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
using cp1252::isLetter;
// A letter first, then letters, digits and _.
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

bool isName(std::string_view w) {
    if (w.empty() || !isLetter(w.front())) return false;
    for (char c : w)
        if (!isNameChar(c)) return false;
    return true;
}

std::string utf8(std::string_view w) { return cp1252::toUtf8(w); }

// Blanks separate words; [ and ] are words of their own.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '[' || text[i] == ']') {
            words.push_back(text.substr(i, 1));
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '[' && text[i] != ']') ++i;
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string_view firstWord(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && !isBlank(line[n]) && line[n] != '[' && line[n] != ']') ++n;
    return line.substr(0, n);
}

const CommandRow* rowNamed(std::string_view name) {
    for (const CommandRow& row : commandTable())
        if (row.name == name) return &row;
    return nullptr;
}

bool isKeyword(std::string_view w) { return w == kRepita || w == kAprenda || w == kSe || w == kPare; }

// A word to compute: an input, parentheses, or an operator right after a
// digit or a closing parenthesis («-20», «+5» and «1E-3» are plain words).
bool isExpression(std::string_view w) {
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        if (c == ':' || c == '(' || c == ')') return true;
        if ((c == '+' || c == '-' || c == '*' || c == '/') && i > 0 && isDigit(w[i - 1])) return true;
    }
    return false;
}

// A plain word that is a number as the number reader reads one.
bool isNumberWord(std::string_view w) {
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    if (i < w.size() && w[i] == '&') return i + 1 < w.size() && (w[i + 1] == 'H' || w[i + 1] == 'h' || w[i + 1] == 'O' || w[i + 1] == 'o');
    if (i < w.size() && isDigit(w[i])) return true;
    return i + 1 < w.size() && w[i] == '.' && isDigit(w[i + 1]);
}

// ---- expressions -----------------------------------------------------------

// One word, or the words of a comparison joined by blanks, into postfix.
class ExprReader {
public:
    ExprReader(std::string_view text, const std::vector<std::string>* inputs, std::vector<Op>& out)
        : t_(text), inputs_(inputs), out_(out) {}

    // The whole text as one expression.
    bool whole() {
        if (!expr(0)) return false;
        skip();
        return i_ == t_.size();
    }
    // expr op expr, the whole text.
    bool comparison(std::vector<Op>& right, Compare& cmp, bool& noSides) {
        noSides = true;
        if (!expr(0)) return false;
        skip();
        if (i_ >= t_.size()) return false;
        const char a = t_[i_], b = i_ + 1 < t_.size() ? t_[i_ + 1] : '\0';
        if (a == '<' && b == '=') cmp = Compare::LessEqual, i_ += 2;
        else if (a == '>' && b == '=') cmp = Compare::GreaterEqual, i_ += 2;
        else if (a == '<' && b == '>') cmp = Compare::Different, i_ += 2;
        else if (a == '<') cmp = Compare::Less, ++i_;
        else if (a == '>') cmp = Compare::Greater, ++i_;
        else if (a == '=') cmp = Compare::Equal, ++i_;
        else return false;
        skip();
        if (i_ >= t_.size()) return false;
        noSides = false;
        ExprReader r(t_.substr(i_), inputs_, right);
        r.unknownInput = std::move(unknownInput);
        const bool ok = r.whole();
        unknownInput = std::move(r.unknownInput);
        tooDeep = r.tooDeep;
        return ok;
    }

    std::string unknownInput;  // «:X» that is not an input, when that was the trouble
    bool tooDeep = false;

private:
    void skip() {
        while (i_ < t_.size() && isBlank(t_[i_])) ++i_;
    }
    bool expr(std::size_t depth) {
        if (!term(depth)) return false;
        for (;;) {
            skip();
            if (i_ >= t_.size() || (t_[i_] != '+' && t_[i_] != '-')) return true;
            const Op::Kind k = t_[i_++] == '+' ? Op::Add : Op::Sub;
            if (!term(depth)) return false;
            out_.push_back({k});
        }
    }
    bool term(std::size_t depth) {
        if (!unary(depth)) return false;
        for (;;) {
            skip();
            if (i_ >= t_.size() || (t_[i_] != '*' && t_[i_] != '/')) return true;
            const Op::Kind k = t_[i_++] == '*' ? Op::Mul : Op::Div;
            if (!unary(depth)) return false;
            out_.push_back({k});
        }
    }
    bool unary(std::size_t depth) {
        skip();
        std::size_t minus = 0;
        while (i_ < t_.size() && (t_[i_] == '-' || t_[i_] == '+')) {
            if (t_[i_] == '-') ++minus;
            ++i_;
            skip();
        }
        if (!primary(depth)) return false;
        if (minus % 2) out_.push_back({Op::Neg});
        return true;
    }
    bool primary(std::size_t depth) {
        skip();
        if (i_ >= t_.size()) return false;
        const char c = t_[i_];
        if (c == '(') {
            if (depth + 1 >= kMaxNesting) {
                tooDeep = true;
                return false;
            }
            ++i_;
            if (!expr(depth + 1)) return false;
            skip();
            if (i_ >= t_.size() || t_[i_] != ')') return false;
            ++i_;
            return true;
        }
        if (c == ':') {
            const std::size_t start = i_++;
            while (i_ < t_.size() && isNameChar(t_[i_])) ++i_;
            const std::string_view name = t_.substr(start + 1, i_ - start - 1);
            if (name.empty()) return false;
            if (inputs_)
                for (std::size_t k = 0; k < inputs_->size(); ++k)
                    if ((*inputs_)[k] == name) {
                        out_.push_back({Op::Input, std::uint32_t(k)});
                        return true;
                    }
            unknownInput = std::string(t_.substr(start, i_ - start));
            return false;
        }
        // A plain decimal number: digits, a point and digits, an exponent.
        const std::size_t start = i_;
        bool digits = false;
        while (i_ < t_.size() && isDigit(t_[i_])) ++i_, digits = true;
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            while (i_ < t_.size() && isDigit(t_[i_])) ++i_, digits = true;
        }
        if (!digits) return false;
        if (i_ < t_.size() && t_[i_] == 'E') {
            std::size_t j = i_ + 1;
            if (j < t_.size() && (t_[j] == '+' || t_[j] == '-')) ++j;
            if (j < t_.size() && isDigit(t_[j])) {
                while (j < t_.size() && isDigit(t_[j])) ++j;
                i_ = j;
            }
        }
        out_.push_back({Op::Number, 0, LerNumero(t_.substr(start, i_ - start))});
        return true;
    }

    std::string_view t_;
    const std::vector<std::string>* inputs_;
    std::vector<Op>& out_;
    std::size_t i_ = 0;
};

// ---- reading a line into the tree -------------------------------------------

// The example numbers of a procedure's hint: «POLIGONO 6 50».
std::string callExample(const Procedures::Procedure& p) {
    static constexpr std::string_view kExamples[] = {"6", "50", "10", "20", "30"};
    std::string s = utf8(p.name);
    for (std::size_t k = 0; k < p.inputs.size(); ++k) s += " " + std::string(kExamples[k < 5 ? k : 4]);
    return s;
}

std::string rowExample(const CommandRow& row) {
    if (row.kind == ParamKind::NameText) return std::string(row.name) + " CASA";
    return std::string(row.name) + " " + std::string(texts::exampleParameter(row.operation));
}

class Reader {
public:
    Reader(const Procedures& procs, const Procedures::Procedure* learning, Program& prog)
        : procs_(procs), learning_(learning), prog_(prog) {}

    // The statements of `words` from `at` into a new block, to the ] that
    // closes it (`inList`) or to the end.
    std::uint32_t block(const std::vector<std::string_view>& words, std::size_t& at, bool inList, std::size_t depth) {
        if (depth >= kMaxNesting) return refuse(texts::kHintTooNested), 0;
        const auto index = std::uint32_t(prog_.blocks.size());
        prog_.blocks.emplace_back();
        std::vector<Stmt> stmts;
        for (;;) {
            if (at >= words.size()) {
                if (inList) return refuse(texts::kHintUnclosedList), 0;
                break;
            }
            if (words[at] == "]") {
                if (!inList) return refuse(texts::kHintExtraClose), 0;
                ++at;
                break;
            }
            stmts.push_back(statement(words, at, depth, stmts.empty() ? nullptr : &stmts.back()));
            if (refusal) return 0;
        }
        prog_.blocks[index].stmts = std::move(stmts);
        return index;
    }

    // The bodies of the procedures the line can reach, each once.
    void bodies() {
        for (std::size_t k = 0; k < prog_.procs.size(); ++k) {
            const Procedures::Procedure& p = *lookup(prog_.procs[k].name);
            const std::vector<std::string_view> words(p.body.begin(), p.body.end());
            inputs_ = &p.inputs;
            procedure_ = p.name;
            std::size_t at = 0;
            const std::uint32_t b = block(words, at, false, 0);
            if (refusal) return;
            prog_.procs[k].block = b;
        }
    }

    // The first mistake found; the tree is then of no use.
    std::optional<std::string> refusal;
    void refuse(std::string_view hint) {
        if (!refusal) refusal = std::string(hint);
    }

    // Checks the words of a body being learnt, with its inputs.
    void setInputs(const std::vector<std::string>* inputs, std::string_view procedure) {
        inputs_ = inputs;
        procedure_ = std::string(procedure);
    }

private:
    const Procedures::Procedure* lookup(std::string_view name) const {
        if (learning_ && learning_->name == name) return learning_;
        return procs_.find(name);
    }

    std::uint32_t procIndex(const Procedures::Procedure& p) {
        for (std::size_t k = 0; k < prog_.procs.size(); ++k)
            if (prog_.procs[k].name == p.name) return std::uint32_t(k);
        prog_.procs.push_back({p.name, 0});
        return std::uint32_t(prog_.procs.size() - 1);
    }

    // A word that gives a number: a plain number or an expression.
    std::optional<std::uint32_t> value(std::string_view w) {
        std::vector<Op> ops;
        if (isExpression(w)) {
            ops = expression(w);
            if (refusal) return std::nullopt;
        } else if (isNumberWord(w)) {
            const double v = LerNumero(w);
            if (std::isnan(v)) return refuse(texts::kHintNotANumber), std::nullopt;
            ops.push_back({Op::Number, 0, v});
        } else {
            return std::nullopt;
        }
        prog_.exprs.push_back(std::move(ops));
        return std::uint32_t(prog_.exprs.size() - 1);
    }

    std::vector<Op> expression(std::string_view w) {
        std::vector<Op> ops;
        ExprReader r(w, inputs_, ops);
        if (!r.whole()) refuseExpression(r, w);
        return ops;
    }

    void refuseExpression(const ExprReader& r, std::string_view w) {
        if (r.tooDeep) return refuse(texts::kHintTooNested);
        if (!r.unknownInput.empty())
            return refuse(texts::hintNotAnInput(utf8(r.unknownInput), utf8(inputs_ ? procedure_ : std::string())));
        refuse(texts::hintBadExpression(utf8(w)));
    }

    Part part(std::string_view w) {
        Part p;
        if (!isExpression(w)) {
            p.plain = std::string(w);
            return p;
        }
        p.computed = true;
        prog_.exprs.push_back(expression(w));
        p.expr = std::uint32_t(prog_.exprs.size() - 1);
        return p;
    }

    bool takesNoWord(std::string_view w) const {
        return w == "[" || w == "]" || isKeyword(w) || rowNamed(w) || lookup(w);
    }

    Stmt statement(const std::vector<std::string_view>& words, std::size_t& at, std::size_t depth, const Stmt* before) {
        const std::string_view w = words[at++];
        Stmt s;
        if (w == "[") return refuse(texts::kHintListWithoutCommand), s;
        if (w == kRepita) {
            s.kind = Stmt::Repeat;
            const auto count = at < words.size() ? value(words[at]) : std::nullopt;
            if (!count || at + 1 >= words.size() || words[at + 1] != "[") return refuse(texts::kHintRepitaUsage), s;
            s.value = *count;
            at += 2;
            s.block = block(words, at, true, depth + 1);
            return s;
        }
        if (w == kSe) {
            s.kind = Stmt::If;
            std::string text;
            while (at < words.size() && words[at] != "[" && words[at] != "]") {
                if (!text.empty()) text += ' ';
                text += words[at++];
            }
            if (at >= words.size() || words[at] != "[" || text.empty()) return refuse(texts::kHintSeUsage), s;
            ++at;
            std::vector<Op> left, right;
            ExprReader r(text, inputs_, left);
            bool noSides = true;
            if (!r.comparison(right, s.compare, noSides)) {
                if (r.tooDeep || !r.unknownInput.empty() || !noSides) refuseExpression(r, text);
                return refuse(texts::kHintSeUsage), s;
            }
            prog_.exprs.push_back(std::move(left));
            s.value = std::uint32_t(prog_.exprs.size() - 1);
            prog_.exprs.push_back(std::move(right));
            s.right = std::uint32_t(prog_.exprs.size() - 1);
            s.block = block(words, at, true, depth + 1);
            return s;
        }
        if (w == kPare) {
            s.kind = Stmt::Stop;
            return s;
        }
        if (w == kAprenda) return refuse(texts::kHintAprendaAlone), s;
        if (const Procedures::Procedure* p = lookup(w)) {
            s.kind = Stmt::Call;
            s.proc = procIndex(*p);
            for (std::size_t k = 0; k < p->inputs.size(); ++k) {
                const auto v = at < words.size() ? value(words[at]) : std::nullopt;
                if (!v) return refuse(texts::hintProcedureInputs(utf8(p->name), p->inputs.size(), callExample(*p))), s;
                s.args.push_back(*v);
                ++at;
            }
            return s;
        }
        if (const CommandRow* row = rowNamed(w)) {
            s.kind = Stmt::Command;
            s.command = prog_.commands++;
            s.line = std::string(w);
            if (row->kind == ParamKind::None) return s;
            if (row->kind == ParamKind::NameText) {
                // A picture may be called anything but a bracket.
                if (at >= words.size() || words[at] == "[" || words[at] == "]")
                    return refuse(texts::hintCommandNeedsName(rowExample(*row))), s;
            } else if (at >= words.size() || takesNoWord(words[at])) {
                return refuse(texts::hintCommandNeedsNumber(rowExample(*row))), s;
            }
            const std::string_view word = words[at++];
            s.line += ' ';
            if (row->kind == ParamKind::NameText) {
                s.line += word;
                return s;
            }
            if (row->kind == ParamKind::Pair) {
                const std::size_t comma = word.find(',');
                if (comma != std::string_view::npos) {
                    s.pair = true;
                    s.first = part(word.substr(0, comma));
                    s.second = part(word.substr(comma + 1));
                } else {
                    s.first = part(word);
                }
            } else {
                s.first = part(word);
            }
            s.computed = s.first.computed || s.second.computed;
            if (!s.computed) {
                s.line += word;
                s.first = s.second = Part{};
                s.pair = false;
            }
            return s;
        }
        if (isNumberWord(w) || isExpression(w)) {
            if (before && before->kind == Stmt::Call) {
                const Procedures::Procedure& p = *lookup(prog_.procs[before->proc].name);
                return refuse(texts::hintProcedureInputs(utf8(p.name), p.inputs.size(), callExample(p))), s;
            }
            return refuse(texts::hintExtraNumber(utf8(w))), s;
        }
        const auto near = closestNames(w);
        if (near.size() >= 2) return refuse(texts::hintDidYouMean(utf8(w), near[0], near[1])), s;
        if (near.size() == 1) return refuse(texts::hintDidYouMean(utf8(w), near[0])), s;
        return refuse(texts::hintUnknownCommand(utf8(w))), s;
    }

    const Procedures& procs_;
    const Procedures::Procedure* learning_;
    Program& prog_;
    const std::vector<std::string>* inputs_ = nullptr;
    std::string procedure_;
};

// APRENDA NAME :INPUT… [BODY], nothing after it; the mistake, if any.
std::optional<std::string> readDefinition(const std::vector<std::string_view>& words, const Procedures& procs,
                                          Procedures::Procedure& p, Program& program) {
    std::size_t at = 1;
    if (at >= words.size() || words[at] == "[" || words[at] == "]") return std::string(texts::kHintAprendaUsage);
    const std::string_view name = words[at++];
    if (rowNamed(name) || isKeyword(name)) return texts::hintAlreadyACommand(utf8(name));
    if (!isName(name)) return texts::hintBadProcedureName(utf8(name));
    p.name = std::string(name);
    while (at < words.size() && words[at].size() > 1 && words[at][0] == ':' && isName(words[at].substr(1)))
        p.inputs.emplace_back(words[at++].substr(1));
    if (at >= words.size() || words[at] != "[") return std::string(texts::kHintAprendaUsage);
    const std::size_t open = ++at;
    std::size_t depth = 1;
    for (; at < words.size(); ++at) {
        if (words[at] == "[") ++depth;
        else if (words[at] == "]" && --depth == 0) break;
    }
    if (at >= words.size()) return std::string(texts::kHintUnclosedList);
    p.body.assign(words.begin() + std::ptrdiff_t(open), words.begin() + std::ptrdiff_t(at));
    if (at + 1 < words.size()) {
        if (words[at + 1] == "]") return std::string(texts::kHintExtraClose);
        return std::string(texts::kHintAprendaAlone);
    }
    // The body as it would run: the procedure itself known, with its inputs.
    Reader reader(procs, &p, program);
    reader.setInputs(&p.inputs, p.name);
    const std::vector<std::string_view> body(p.body.begin(), p.body.end());
    std::size_t b = 0;
    reader.block(body, b, false, 1);
    if (!reader.refusal) reader.bodies();
    return reader.refusal;
}

// ---- running ---------------------------------------------------------------

// The value, or 0 with `error` set to what went wrong.
double evaluate(const std::vector<Op>& ops, const double* inputs, std::vector<double>& stack, std::string_view& error) {
    stack.clear();
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::Number: stack.push_back(op.value); continue;
        case Op::Input: stack.push_back(inputs[op.input]); continue;
        case Op::Neg: stack.back() = -stack.back(); continue;
        default: break;
        }
        const double b = stack.back();
        stack.pop_back();
        double& a = stack.back();
        switch (op.kind) {
        case Op::Add: a = a + b; break;
        case Op::Sub: a = a - b; break;
        case Op::Mul: a = a * b; break;
        case Op::Div:
            if (b == 0) {
                error = texts::kHintDivisionByZero;
                return 0;
            }
            a = a / b;
            break;
        default: break;
        }
        if (std::isnan(a)) {
            error = texts::kHintNotANumber;
            return 0;
        }
    }
    return stack.back();
}

std::uint64_t turns(double v) {
    if (!(v >= 0.5)) return 0;
    if (v >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(std::nearbyint(v));
}

bool holds(Compare c, double a, double b) {
    switch (c) {
    case Compare::Less: return a < b;
    case Compare::Greater: return a > b;
    case Compare::Equal: return a == b;
    case Compare::LessEqual: return a <= b;
    case Compare::GreaterEqual: return a >= b;
    case Compare::Different: return a != b;
    }
    return false;
}

}  // namespace

struct ProgramRun::Frame {
    std::uint32_t block = 0;
    std::uint32_t pc = 0;
    std::uint64_t turnsLeft = 0;     // REPITA: turns after this one
    std::uint32_t valuesBase = 0;    // where the inputs of the procedure it belongs to begin
    std::int32_t proc = -1;          // the body of this procedure (its inputs end with it)
};

// ---- the arrow's changes -----------------------------------------------------

namespace {

// ARVORE's moves and turns in the line as the dispatcher reads it.
std::uint64_t treeChanges(const CommandRow& row, std::string_view line) {
    const auto start = std::size_t(row.textStart() - 1);
    const std::string_view text = start < line.size() ? line.substr(start, std::size_t(row.textLength)) : "";
    const auto n = convertInteger(LerNumero(text));
    return n ? treeArrowChanges(*n) : 0;
}

// What a command may do to the arrow's log. Its line is the whole line, or
// only «NAME » when its number is computed (no name holds a blank, so the
// same row begins both). An operation not named here counts as a figure
// that does not say: a line with one is not announced.
void countChanges(Stmt& s) {
    static constexpr std::pair<std::string_view, std::uint64_t> kFixed[] = {
        {"Frente", 1}, {"Voltar", 1}, {"Esquerda", 1}, {"Direita", 1}, {"GirarFace", 1}, {"Pular", 1},
        {"Inicio", 1}, {"Limpar", 1}, {"Mover", 2},  // a turn, then a move
        {"Fundo", 0}, {"Cor", 0}, {"CorAtual", 0}, {"InverterCor", 0}, {"MoverSem", 0}, {"Grossura", 0},
        {"RadianosParaGraus", 0}, {"DirecaoParaRadianos", 0}, {"Visivel", 0}, {"Invisivel", 0},
        {"LimparSem", 0}, {"Salvar", 0}, {"Abrir", 0},
    };
    const CommandRow* row = findCommand(s.line);
    if (!row) return;
    if (row->operation == "Arvore") {
        if (s.computed) s.changes = Stmt::Tree;
        else s.fixedChanges = treeChanges(*row, s.line);
        return;
    }
    for (const auto& [op, n] : kFixed)
        if (row->operation == op) {
            s.fixedChanges = n;
            return;
        }
    s.changes = Stmt::Unknown;
}

std::uint64_t addChanges(std::uint64_t a, std::uint64_t b) { return b > ~a ? ~std::uint64_t(0) : a + b; }

}  // namespace

// ---- the public face ---------------------------------------------------------

std::optional<std::string> languageSlipHint(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && isLetter(line[n])) ++n;
    const std::string_view word = line.substr(0, n);
    if (word.size() < 4 || rowNamed(word)) return std::nullopt;
    // Edits between the two, a swap of neighbours counting as one.
    auto distance = [](std::string_view a, std::string_view b) {
        std::vector<std::size_t> d((a.size() + 1) * (b.size() + 1));
        auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * (b.size() + 1) + j]; };
        for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
        for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
        for (std::size_t i = 1; i <= a.size(); ++i)
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t v = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (a[i - 1] != b[j - 1])});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, at(i - 2, j - 2) + 1);
                at(i, j) = v;
            }
        return at(a.size(), b.size());
    };
    if (word == kPare) return std::string(texts::kHintPareAlone);
    for (std::string_view meant : {kRepita, kAprenda, kPare}) {
        if (word == meant) continue;
        const bool cutShort = word.size() >= 5 && meant.substr(0, word.size()) == word;
        if (cutShort || distance(word, meant) <= (word.size() >= 5 ? 2u : 1u))
            return texts::hintDidYouMean(utf8(word), meant);
    }
    return std::nullopt;
}

bool isProgramLine(std::string_view line, const Procedures& procs) {
    if (procs.empty()) {
        // Only the three words can begin one: look for them where they stand.
        const auto begins = [&](std::string_view k) {
            if (!line.starts_with(k)) return false;
            if (line.size() == k.size()) return true;
            const char c = line[k.size()];
            return isBlank(c) || c == '[' || c == ']';
        };
        return begins(kRepita) || begins(kAprenda) || begins(kSe);
    }
    const std::string_view w = firstWord(line);
    if (w.empty()) return false;
    return w == kRepita || w == kAprenda || w == kSe || procs.find(w) != nullptr;
}

std::size_t openBrackets(std::string_view text, std::size_t open) {
    for (char c : text) {
        if (c == '[') ++open;
        else if (c == ']') {
            if (open == 0) return 0;
            --open;
        }
    }
    return open;
}

std::string numberWord(double v) {
    if (std::isinf(v)) return v < 0 ? "-1E999" : "1E999";
    const ShortestDigits d = shortestDigits(v);
    const std::string sign = d.negative ? "-" : "";
    if (d.digits == 0) return sign + "0";
    const std::string s = std::to_string(d.digits);
    const long long n = static_cast<long long>(s.size()), j = d.exponent;
    std::string fixed;
    if (j >= 0) {
        fixed = j <= 40 ? s + std::string(std::size_t(j), '0') : std::string();
    } else if (-j < n) {
        fixed = s.substr(0, std::size_t(n + j)) + "." + s.substr(std::size_t(n + j));
    } else if (-j - n <= 40) {
        fixed = "." + std::string(std::size_t(-j - n), '0') + s;
    }
    const std::string scientific = s + "E" + std::to_string(j);
    if (!fixed.empty() && fixed.size() <= scientific.size()) return sign + fixed;
    return sign + scientific;
}

ProgramRun::ProgramRun() = default;
ProgramRun::ProgramRun(ProgramRun&&) noexcept = default;
ProgramRun& ProgramRun::operator=(ProgramRun&&) noexcept = default;
ProgramRun::~ProgramRun() = default;

void ProgramRun::fail(End end, std::string hint) {
    end_ = end;
    hint_ = std::move(hint);
    frames_.clear();
    values_.clear();
    depth_ = 0;
}

ProgramRun ProgramRun::prepare(std::string_view line, Procedures& procs) {
    ProgramRun run;
    const std::vector<std::string_view> words = splitWords(line);
    auto program = std::make_shared<Program>();
    if (!words.empty() && words[0] == kAprenda) {
        Procedures::Procedure p;
        if (auto refused = readDefinition(words, procs, p, *program)) {
            run.fail(End::Refused, std::move(*refused));
            return run;
        }
        const std::string learnt = utf8(p.name);
        procs.define(std::move(p));
        run.end_ = End::Defined;
        run.hint_ = texts::hintLearnt(learnt);
        return run;
    }
    Reader reader(procs, nullptr, *program);
    std::size_t at = 0;
    program->top = reader.block(words, at, false, 0);
    if (!reader.refusal) reader.bodies();
    if (reader.refusal) {
        run.fail(End::Refused, std::move(*reader.refusal));
        return run;
    }
    for (Block& b : program->blocks)
        for (Stmt& st : b.stmts)
            if (st.kind == Stmt::Command) countChanges(st);
    run.program_ = std::move(program);
    run.end_ = End::Running;
    run.frames_.push_back(Frame{run.program_->top});
    // Walked once without the engine: a mistake that depends on the numbers
    // refuses the line before it draws anything.
    ProgramRun check;
    check.program_ = run.program_;
    check.end_ = End::Running;
    check.frames_ = run.frames_;
    for (std::uint64_t n = 0; n < kCheckSteps && check.running(); ++n)
        if (!check.step(nullptr) && check.running()) check.end_ = End::Finished;
    if (check.end_ == End::Failed) run.fail(End::Refused, *check.hint_);
    // Too long to count is as good as too many for the arrow's log.
    else if (check.running()) run.announced_ = ~std::uint64_t(0);
    else if (check.changesKnown_) run.announced_ = check.changes_;
    return run;
}

// The hint of a command's line the first time it runs: the first one any
// line had is the program's («COR 20» in a list says what it says typed).
void ProgramRun::look(std::uint32_t command, const LineReport& r) {
    if (innerHint_) return;
    if (looked_.empty()) looked_.resize(program_->commands);
    if (looked_[command]) return;
    looked_[command] = true;
    innerHint_ = hintFor(r);
}

bool ProgramRun::step(Engine* e) {
    thread_local std::vector<double> stack;
    const Program& prog = *program_;
    while (!frames_.empty()) {
        Frame& f = frames_.back();
        const Block& b = prog.blocks[f.block];
        if (f.pc == b.stmts.size()) {
            if (f.turnsLeft > 0) {
                --f.turnsLeft;
                f.pc = 0;
                continue;
            }
            if (f.proc >= 0) {
                values_.resize(f.valuesBase);
                --depth_;
            }
            frames_.pop_back();
            continue;
        }
        const Stmt& s = b.stmts[f.pc++];
        const std::uint32_t base = f.valuesBase;  // f may move below
        const double* inputs = values_.data() + base;
        std::string_view error;
        // A mistake in a number ends the line there.
        auto failed = [&] {
            if (error.empty()) return false;
            fail(End::Failed, std::string(error));
            return true;
        };
        switch (s.kind) {
        case Stmt::Command: {
            if (!e && s.changes != Stmt::Tree) {
                if (s.changes == Stmt::Unknown) changesKnown_ = false;
                changes_ = addChanges(changes_, s.fixedChanges);
            }
            if (!s.computed) {
                if (e) look(s.command, runLine(*e, s.line));
                return true;
            }
            // The walk needs the line itself only for a tree's number.
            const bool whole = e || s.changes == Stmt::Tree;
            std::string line = s.line;
            auto add = [&](const Part& p) {
                if (!p.computed) line += p.plain;
                else if (!whole) evaluate(prog.exprs[p.expr], inputs, stack, error);  // only its mistakes matter
                else line += numberWord(evaluate(prog.exprs[p.expr], inputs, stack, error));
            };
            add(s.first);
            if (s.pair) {
                line += ',';
                add(s.second);
            }
            if (failed()) return true;
            if (e) look(s.command, runLine(*e, line));
            else if (whole) changes_ = addChanges(changes_, treeChanges(*findCommand(line), line));
            return true;
        }
        case Stmt::Call: {
            if (depth_ >= kMaxCallDepth || values_.size() + s.args.size() > kMaxInputValues) {
                fail(End::TooDeep, texts::hintTooDeep(utf8(prog.procs[s.proc].name)));
                return true;
            }
            const std::size_t at = values_.size();
            for (std::uint32_t a : s.args) {
                const double v = evaluate(prog.exprs[a], values_.data() + base, stack, error);
                if (failed()) return true;
                values_.push_back(v);
            }
            ++depth_;
            frames_.push_back(Frame{prog.procs[s.proc].block, 0, 0, std::uint32_t(at), std::int32_t(s.proc)});
            return true;
        }
        case Stmt::Repeat: {
            const std::uint64_t n = turns(evaluate(prog.exprs[s.value], inputs, stack, error));
            if (failed()) return true;
            if (n > 0 && !prog.blocks[s.block].stmts.empty()) frames_.push_back(Frame{s.block, 0, n - 1, base, -1});
            return true;
        }
        case Stmt::If: {
            const double a = evaluate(prog.exprs[s.value], inputs, stack, error);
            const double c = error.empty() ? evaluate(prog.exprs[s.right], inputs, stack, error) : 0;
            if (failed()) return true;
            if (holds(s.compare, a, c) && !prog.blocks[s.block].stmts.empty())
                frames_.push_back(Frame{s.block, 0, 0, base, -1});
            return true;
        }
        case Stmt::Stop: {
            while (!frames_.empty()) {
                const Frame g = frames_.back();
                frames_.pop_back();
                if (g.proc >= 0) {
                    values_.resize(g.valuesBase);
                    --depth_;
                    break;
                }
            }
            return true;
        }
        }
    }
    return false;
}

std::uint64_t ProgramRun::run(Engine& e, std::uint64_t budget) {
    if (announced_) {
        e.expectArrowChanges(*announced_);
        announced_.reset();
    }
    std::uint64_t used = 0;
    while (used < budget) {
        if (e.figure.running()) {
            used += e.figure.run(e, budget - used);
            if (e.figure.running()) {
                if (used >= budget) break;
                e.figure.stop();  // it said it had nothing left
            }
            continue;
        }
        if (!running()) break;
        if (!step(&e)) {
            end_ = End::Finished;
            break;
        }
        ++used;
    }
    if (!e.figure.running() && end_ == End::Running && exhausted()) {
        end_ = End::Finished;
        frames_.clear();
        values_.clear();
        depth_ = 0;
    }
    return used;
}

// Every list at its end with no turn left: nothing more would run.
bool ProgramRun::exhausted() const {
    for (std::size_t i = frames_.size(); i-- > 0;) {
        const Frame& f = frames_[i];
        if (f.pc != program_->blocks[f.block].stmts.size() || f.turnsLeft != 0) return false;
    }
    return true;
}

void ProgramRun::stop(Engine& e) {
    if (e.figure.running()) e.figure.stop();
    if (running()) {
        end_ = End::Stopped;
        frames_.clear();
        values_.clear();
        depth_ = 0;
    }
}

}  // namespace pintaluz
