// The command table's argument checks and the splitting of a command line
// into checked steps.
#include "link/command_table.h"

#include "common/numtext.h"
#include "link/receiver.h"

#include <QRegularExpression>
#include <cmath>

namespace commands {

std::optional<double> strictNumber(const QString& text) {
    // Digits with an optional sign and one decimal point; nothing else, so
    // "100abc", "10,5", "", " 5", "\t5", "5\n", "1e3", "nan" and "inf" are
    // refused. (\z: "$" would also match before a final line feed.)
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\z"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // A run of digits too long for a double passes the pattern but is refused here, so callers
    // only get finite numbers.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A number outside the range of int, such as "3000000000", passes the pattern but fails in toInt
// and is refused, not cut down. "7.0" already fails the pattern.
std::optional<int> strictInteger(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[+-]?\\d+\\z"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

Argument frequencyArg(const QString& name) {
    return decimalArg(name, Receiver::MinKHz, Receiver::MaxKHz,
                      QStringLiteral("a frequency in kHz from %1 to %2").arg(Receiver::MinKHz).arg(Receiver::MaxKHz));
}

// Both limits are accepted values. The check outlives this call, so it captures them by copy. The
// result keeps the word as typed beside the number, and index stays -1 because there is no list to
// pick from.
Argument decimalArg(const QString& name, double low, double high, const QString& accepts) {
    Argument a{name, accepts, [low, high](const QString& w) -> std::optional<ArgValue> {
                  const auto v = strictNumber(w);
                  if (!v || *v < low || *v > high) return std::nullopt;
                  return ArgValue{w, *v, -1};
              }};
    return a;
}

Argument integerArg(const QString& name, int low, int high) {
    return {name, QStringLiteral("a whole number from %1 to %2").arg(low).arg(high),
            [low, high](const QString& w) -> std::optional<ArgValue> {
                const auto v = strictInteger(w);
                if (!v || *v < low || *v > high) return std::nullopt;
                return ArgValue{w, double(*v), -1};
            }};
}

namespace {

// "a, b or c".
QString oneOf(const QStringList& words) {
    // With fewer than two words there is no "or": one word gives itself and an empty list gives an
    // empty text.
    if (words.size() < 2) return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.last();
}

}  // namespace

// The result carries the spelling from the list, not the typed one: with the words "AM" and "FM",
// "fm" gives text "FM", number 1 and index 1. The usage shows "AM|FM".
Argument wordArg(const QString& name, const QStringList& words) {
    Argument a{name, oneOf(words), [words](const QString& w) -> std::optional<ArgValue> {
                  for (int i = 0; i < words.size(); ++i)
                      if (w.compare(words[i], Qt::CaseInsensitive) == 0) return ArgValue{words[i], double(i), i};
                  return std::nullopt;
              }};
    a.usageName = words.join(u'|');
    return a;
}

// Captions are trimmed and turned into numbers once, and words are then compared by value, so "8"
// and "+8" pick the same caption. The result's text is the trimmed caption. If two captions have
// the same number, the first one wins.
Argument levelArg(const QString& name, const QStringList& captions) {
    QStringList shown;
    std::vector<int> values;
    for (const QString& c : captions) {
        const QString t = c.trimmed();
        shown << t;
        values.push_back(int(numtext::leadingNumber(t)));
    }
    Argument a{name, oneOf(shown), [values, shown](const QString& w) -> std::optional<ArgValue> {
                  const auto v = strictInteger(w);
                  if (!v) return std::nullopt;
                  for (size_t i = 0; i < values.size(); ++i)
                      if (values[i] == *v) return ArgValue{shown[int(i)], double(*v), int(i)};
                  return std::nullopt;
              }};
    a.usageName = shown.join(u'|');
    return a;
}

Argument textArg(const QString& name) {
    return {name, QStringLiteral("a name"), [](const QString& w) -> std::optional<ArgValue> {
                if (w.isEmpty()) return std::nullopt;
                return ArgValue{w, 0, -1};
            }};
}

Argument flagArg(const QString& name) {
    Argument a{name, QString(), [](const QString& w) -> std::optional<ArgValue> { return ArgValue{w, 1, -1}; }};
    a.flag = true;
    a.optional = true;
    return a;
}

// The usage text must be built before the name is overwritten: a value named "KHZ" with the flag
// "--range" shows as "--range KHZ". The value's own check and accepts text stay in place, and the
// result is stored under the flag's name.
Argument flagWithValue(const QString& flag, Argument value) {
    Argument a = std::move(value);
    a.usageName = flag + u' ' + (a.usageName.isEmpty() ? a.name : a.usageName);
    a.name = flag;
    a.flag = true;
    a.flagValue = true;
    a.optional = true;
    return a;
}

Argument optionalArg(Argument arg) {
    arg.optional = true;
    return arg;
}

// An absent argument gives an empty text, number 0 and index -1, so integer() returns 0 for it.
// Use has() where 0 is also a possible value.
const ArgValue& Args::value(const QString& name) const {
    static const ArgValue none;
    const auto it = values_.find(name);
    return it == values_.end() ? none : it->second;
}

QString Command::usage() const {
    QString u = name;
    for (const Argument& a : args) {
        const QString shown = a.usageName.isEmpty() ? a.name : a.usageName;
        // "[ADDR:]PORT" shows its own optional part.
        const bool bracketed = shown.startsWith(u'[');
        u += a.optional && !bracketed ? QStringLiteral(" [%1]").arg(shown) : u' ' + shown;
    }
    return u;
}

// Flags count in neither limit, and optional arguments count only in the upper one. parseLine and
// check both rely on these two counts to decide where a command's words end.
int Command::minPositional() const {
    int n = 0;
    for (const Argument& a : args)
        if (!a.flag && !a.optional) ++n;
    return n;
}

int Command::maxPositional() const {
    int n = 0;
    for (const Argument& a : args)
        if (!a.flag) ++n;
    return n;
}

// The word must equal the flag exactly, including case; "--range=5" is not taken as "--range".
bool Command::takesFlag(const QString& word) const {
    for (const Argument& a : args)
        if (a.flag && a.name == word) return true;
    return false;
}

namespace {

// "mode takes ..." for a command with one argument, "scan STEP takes ..."
// where there are several.
QString refusal(const Command& c, const Argument& a) {
    const bool alone = c.args.size() == 1;
    return (alone ? c.name : c.name + u' ' + a.name) + QStringLiteral(" takes ") + a.accepts;
}

}  // namespace

// First separates flags from positional words, then gives the positional words to the arguments in
// order. Flags may therefore stand before, between or after them. A flag given twice keeps its
// last value.
Args Command::check(const QStringList& words) const {
    Args result;
    QStringList positional;
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        const Argument* flag = nullptr;
        for (const Argument& a : args)
            if (a.flag && a.name == w) flag = &a;
        if (flag) {
            if (!flag->flagValue) {
                result.set(w, ArgValue{w, 1, -1});
                continue;
            }
            if (i + 1 >= words.size())
                throw UsageError{QStringLiteral("%1 %2 needs a value: %3").arg(name, w, flag->accepts)};
            // The next word is taken as the value whatever it looks like, even if it starts with
            // dashes. parseLine keeps the same two words together.
            const auto v = flag->take(words[++i]);
            if (!v) throw UsageError{QStringLiteral("%1 %2 takes %3").arg(name, w, flag->accepts)};
            result.set(w, *v);
            continue;
        }
        // Negative numbers such as "-5" start with a single dash and so stay positional.
        if (w.startsWith(QLatin1String("--")) && !strictNumber(w))
            throw UsageError{QStringLiteral("%1 has no option %2 (usage: %3)").arg(name, w, usage())};
        positional << w;
    }
    const int minN = minPositional();
    const int maxN = maxPositional();
    if (positional.size() > maxN)
        throw UsageError{QStringLiteral("%1: unexpected \"%2\" (usage: %3)").arg(name, positional[maxN], usage())};
    // Optional positional arguments are filled from the first on.
    int spare = int(positional.size()) - minN;
    // spare is the number of words left over for optional arguments. With an optional A before a
    // required B, one word gives spare 0, so A is skipped and B gets the word; two words give
    // spare 1 and fill both. With too few words spare is negative, and the first required argument
    // without a word is reported.
    int next = 0;
    for (const Argument& a : args) {
        if (a.flag) continue;
        if (a.optional) {
            if (spare <= 0) continue;
            --spare;
        }
        if (next >= positional.size())
            throw UsageError{QStringLiteral("%1 needs %2: %3 (usage: %4)").arg(name, a.name, a.accepts, usage())};
        const auto v = a.take(positional[next]);
        if (!v) throw UsageError{refusal(*this, a)};
        result.set(a.name, *v);
        ++next;
    }
    if (validate) validate(result);
    return result;
}

// A command with a known name replaces the old entry in place, so the order of commands() is kept.
// A new one may move the whole vector, which makes pointers from find() and in parsed steps
// invalid.
void CommandTable::add(Command c) {
    for (auto& existing : commands_)
        if (existing.name == c.name) {
            existing = std::move(c);
            return;
        }
    commands_.push_back(std::move(c));
}

// Names are compared exactly, with case; a two-word name is stored with one space between the
// words.
const Command* CommandTable::find(const QString& name) const {
    for (const auto& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

Command* CommandTable::find(const QString& name) {
    for (auto& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

// Nothing is run here: a bad word late in the line throws before any step is returned. With
// one-argument commands "tune" and "mode", "tune 7000 mode AM" gives two steps, because "mode"
// comes once "tune" has its one word. The steps point into this table, so it must outlive them
// unchanged.
std::vector<CommandTable::Step> CommandTable::parseLine(const QStringList& words) const {
    // A command named by one word ("tune") or two ("schedule add").
    auto commandAt = [&](int at, int* taken) -> const Command* {
        *taken = 1;
        // The two-word name is tried first; otherwise a command "schedule" would hide "schedule
        // add".
        if (at + 1 < words.size())
            if (const Command* two = find(words[at] + u' ' + words[at + 1])) {
                *taken = 2;
                return two;
            }
        return find(words[at]);
    };
    std::vector<Step> steps;
    int i = 0;
    while (i < words.size()) {
        int taken = 1;
        const Command* c = commandAt(i, &taken);
        // Three cases: the word begins known two-word names, so the possible second words are
        // listed; it opens the line and is unknown; or it follows a complete command and is
        // reported as one word too many for that command.
        if (!c) {
            QStringList seconds;
            for (const Command& known : commands_)
                if (known.name.startsWith(words[i] + u' ')) seconds << known.name.mid(words[i].size() + 1);
            if (!seconds.isEmpty())
                throw UsageError{QStringLiteral("%1 is followed by %2 (see --help)")
                                     .arg(words[i], seconds.join(QStringLiteral(", ")))};
            if (steps.empty())
                throw UsageError{QStringLiteral("unknown command \"%1\" (see --help)").arg(words[i])};
            const Command* last = steps.back().command;
            throw UsageError{
                QStringLiteral("%1: unexpected \"%2\" (usage: %3)").arg(last->name, words[i], last->usage())};
        }
        i += taken;
        QStringList own;
        int positional = 0;
        const int minN = c->minPositional();
        const int maxN = c->maxPositional();
        while (i < words.size()) {
            const QString& w = words[i];
            if (c->takesFlag(w)) {
                own << w;
                ++i;
                const Argument* taken = nullptr;
                for (const Argument& a : c->args)
                    if (a.flag && a.name == w) taken = &a;
                // If the value is missing, the flag is passed on alone and check() reports it.
                if (taken->flagValue && i < words.size()) own << words[i++];
                continue;
            }
            // Until the command has its fewest words, a word is an argument even when it is also a
            // command's name, so a required file name may be "tune".
            if (positional >= minN && commandAt(i, &taken)) break;
            // An unknown word with two dashes stays with this command, so that check() can name it
            // as an option the command does not have.
            if (positional >= maxN && !w.startsWith(QLatin1String("--"))) break;
            own << w;
            ++i;
            if (!w.startsWith(QLatin1String("--")) || strictNumber(w)) ++positional;
        }
        steps.push_back(Step{c, c->check(own)});
    }
    return steps;
}

QJsonValue numberOrNull(const QString& text) {
    static const QRegularExpression number(QStringLiteral("[+-]?\\s*(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return QJsonValue(QJsonValue::Null);
    QString t = m.captured(0);
    t.remove(u' ');
    return QJsonValue(t.toDouble());
}

}  // namespace commands
