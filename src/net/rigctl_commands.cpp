#include "net/rigctl_commands.h"

#include "common/clock.h"
#include "common/numtext.h"
#include "common/prompter.h"
#include "link/command_table.h"
#include "link/conversions.h"
#include "link/receiver.h"
#include "link/tables.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <vector>
#include <cmath>

namespace rigctl {

namespace {

// --- the receiver commands of the one command table ---
//
// What lumivale-ctl runs for "tune", "mode", "volume" and the others is
// what a request runs here: the table's check refuses the same words (a
// request gets RPRT -1 where the command line gets a usage error) and its
// operation sends the same bytes. The rigctld values are written from the
// records by the entries' rigctlReply.

const commands::CommandTable& receiverTable() {
    static const commands::CommandTable table = [] {
        commands::CommandTable t;
        commands::addReceiverCommands(t);
        // Frequencies in whole Hz, as the panel shows them (kHz to two
        // decimals).
        auto hz = [](const char* field) {
            return [field](const commands::Args&, const std::vector<commands::Record>& r) {
                return hzText(r.empty() ? 0 : r.front().fields.value(QLatin1String(field)).toDouble());
            };
        };
        t.find(QStringLiteral("freq"))->rigctlReply = hz("freq");
        t.find(QStringLiteral("vfob"))->rigctlReply = hz("vfob");
        // STRENGTH: dB relative to S9, 6 dB an S-unit.
        t.find(QStringLiteral("signal"))->rigctlReply = [](const commands::Args&,
                                                           const std::vector<commands::Record>& r) {
            const double s = r.empty() ? 0 : r.front().fields.value(QLatin1String("signal")).toDouble();
            return QString::number(std::lround((s - 9.0) * 6.0));
        };
        return t;
    }();
    return table;
}

// Ok when the table's command takes these words.
int tableCheck(const QString& name, const QStringList& words) {
    try {
        receiverTable().find(name)->check(words);
        return Ok;
    } catch (const commands::UsageError&) {
        return InvalidParam;
    }
}

struct TableResult {
    commands::Args args;
    std::vector<commands::Record> records;
};

// Runs the table's command on the receiver (inside the request's action).
TableResult tableRun(Receiver& rx, const QString& name, const QStringList& words = {}) {
    static QueuedPrompter prompter;  // receiver commands show no message
    static const SystemClock clock;
    const commands::Command* c = receiverTable().find(name);
    TableResult r{c->check(words), {}};
    commands::CommandContext ctx{[&rx]() -> Receiver& { return rx; }, prompter, clock, 0};
    commands::CollectReply reply;
    c->run(ctx, r.args, reply);
    r.records = std::move(reply.records);
    return r;
}

// The table command's rigctld value.
QString tableValue(Receiver& rx, const QString& name) {
    const TableResult r = tableRun(rx, name);
    return receiverTable().find(name)->rigctlReply(r.args, r.records);
}

// One value the receiver holds, through the table's "read".
int tableRead(Receiver& rx, const char* what) {
    const TableResult r = tableRun(rx, QStringLiteral("read"), {QLatin1String(what)});
    return r.records.front().fields.value(QLatin1String(what)).toInt();
}

// --- value texts as the client reads them ---

QString levelText(double v) { return QString::asprintf("%f", v); }
QString intText(qint64 v) { return QString::number(v); }

// Number arguments follow the table's rule for a number's text.
bool readNumber(const QString& text, double* v) {
    const std::optional<double> n = commands::strictNumber(text);
    if (n) *v = *n;
    return n.has_value();
}

bool readWhole(const QString& text, int* v) {
    const std::optional<int> n = commands::strictInteger(text);
    if (n) *v = *n;
    return n.has_value();
}

// --- the receiver's filters ---

// The six filter widths in Hz, read from the receiver the first time they
// are needed (the desktop has read them at its start already).
std::array<int, 6> filterWidths(Receiver& rx) {
    if (rx.FilterBandwidths()[0].isEmpty()) tableRun(rx, QStringLiteral("bandwidths"));
    std::array<int, 6> hz{};
    for (int i = 0; i < 6; ++i) hz[i] = int(std::lround(rx.FilterBandwidths()[i].toDouble() * 1000));
    return hz;
}

// Mode name and passband of the receiver's current mode and filter.
Result readMode(Receiver& rx) {
    const std::array<int, 6> widths = filterWidths(rx);
    const int mode = tableRead(rx, "mode");
    const int filter = tableRead(rx, "filter");
    if (!Receiver::ValidMode(mode)) return Result::fail(Unavailable);
    const int width = Receiver::ValidFilter(filter) ? widths[filter - 1] : 0;
    return Result::of({modeName(mode), intText(width)});
}


// --- modes ---

// The receiver's modes under Hamlib's names and bits, with the width each
// normally has. In the order \dump_state lists their filters: modes of
// one usual width form a group, the groups in the order they first come.
struct Mode {
    int number;  // the receiver's mode 1..7: AM, Syn, NFM, Data, CW, LSB, USB
    const char* name;
    quint64 bit;  // RIG_MODE_
    int usualHz;
};
constexpr Mode kModes[] = {
    {1, "AM", 0x1, 6000},  {2, "SAM", 0x10000, 6000}, {7, "USB", 0x4, 2400}, {6, "LSB", 0x8, 2400},
    {4, "PKTUSB", 0x800, 2400}, {5, "CW", 0x2, 500}, {3, "FM", 0x20, 12000},
};

const Mode* modeOf(int number) {
    for (const Mode& m : kModes)
        if (m.number == number) return &m;
    return nullptr;
}

quint64 allModeBits() {
    quint64 bits = 0;
    for (const Mode& m : kModes) bits |= m.bit;
    return bits;
}

QByteArray hex(quint64 bits) { return "0x" + QByteArray::number(bits, 16); }

// --- levels ---

// A value a client sets, as the command table's command and word that set
// it ("volume", "80"); nothing for a value the client may not send.
struct TableWord {
    QString command;
    QString word;
};
using ToTable = std::function<std::optional<TableWord>(const QString& value)>;

// The level names taken, with how each is read and set. Float levels go
// 0..1; AGC takes Hamlib's AGC numbers; the signal levels are read only. A
// set is the table's command for it, so the table's check holds too.
struct Level {
    const char* name;
    quint64 bit;  // Hamlib's RIG_LEVEL_ bit, for \dump_state and "l ?"
    bool isFloat;
    std::function<Result(Receiver&)> read;
    ToTable set;  // null: read only
};

// Hamlib's AGC numbers and names for the receiver's AGC speeds (0 Fst,
// 1 Med, 2 Slw, 3 Off), in the order \dump_state lists them.
struct Agc {
    int hamlib;
    const char* name;
    int speed;
};
constexpr Agc kAgc[] = {{0, "OFF", 3}, {2, "FAST", 0}, {5, "MEDIUM", 1}, {3, "SLOW", 2}};

int agcSpeedFor(int hamlibAgc) {
    for (const Agc& a : kAgc)
        if (a.hamlib == hamlibAgc) return a.speed;
    return -1;
}

int agcNumberOf(int speed) {
    for (const Agc& a : kAgc)
        if (a.speed == speed) return a.hamlib;
    return -1;
}

// The grid caption (99 80 60 40 20 0) nearest to a level 0..1, as the
// table's level argument takes it.
template <typename CaptionOf>
QString nearestCaption(double level, CaptionOf caption) {
    int best = 0;
    double bestGap = 1e9;
    for (int row = 0; row < 6; ++row) {
        const double gap = std::abs(numtext::leadingNumber(QString::fromLatin1(caption(row))) - level * 100);
        if (gap < bestGap) {
            bestGap = gap;
            best = row;
        }
    }
    return QString::fromLatin1(caption(best)).trimmed();
}

// A level 0..1 as the table's word for `command`.
ToTable unitLevel(const char* command, std::function<QString(double)> word) {
    return [command, word](const QString& text) -> std::optional<TableWord> {
        double v = 0;
        if (!readNumber(text, &v) || v < 0 || v > 1) return std::nullopt;
        return TableWord{QLatin1String(command), word(v)};
    };
}

double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

// In the order of their bits, as Hamlib lists levels.
const std::vector<Level>& levels() {
    static const std::vector<Level> table = {
        {"AF", 0x8, true,
         // Volume register 15..63 as the panel shows it, 0..100, over 100.
         [](Receiver& rx) { return Result::of({levelText(clampUnit((tableRead(rx, "volume") - 15) / 48.0))}); },
         unitLevel("volume",
                   [](double v) { return nearestCaption(v, [](int row) { return tables::AfTable[row][1]; }); })},
        {"RF", 0x10, true,
         // RF gain step 0 (+10 dB) is the whole gain, step 5 (-40 dB) none.
         [](Receiver& rx) {
             const int step = tableRead(rx, "rfgain");
             if (!Receiver::ValidRfGain(step)) return Result::fail(Unavailable);
             return Result::of({levelText((5 - step) / 5.0)});
         },
         unitLevel("rfgain", [](double v) { return QString::number(std::lround((1.0 - v) * 5)); })},
        {"SQL", 0x20, true,
         // Squelch register 0..150.
         [](Receiver& rx) { return Result::of({levelText(clampUnit(tableRead(rx, "squelch") / 150.0))}); },
         unitLevel("squelch",
                   [](double v) { return nearestCaption(v, [](int row) { return tables::LevelCaptions[row]; }); })},
        {"AGC", 0x20000, false,
         [](Receiver& rx) {
             const int a = tableRead(rx, "agc");
             if (!Receiver::ValidAgcSpeed(a)) return Result::fail(Unavailable);
             return Result::of({intText(agcNumberOf(a))});
         },
         [](const QString& text) -> std::optional<TableWord> {
             int v = 0;
             if (!readWhole(text, &v) || agcSpeedFor(v) < 0) return std::nullopt;
             return TableWord{QStringLiteral("agc"), QString::number(agcSpeedFor(v))};
         }},
        {"RAWSTR", 0x4000000, false,
         [](Receiver& rx) {
             const TableResult r = tableRun(rx, QStringLiteral("read"), {QStringLiteral("signal-bytes")});
             return Result::of({intText(r.records.front().fields.value(QLatin1String("signal_bytes")).toArray()[0].toInt())});
         },
         nullptr},
        {"STRENGTH", 0x40000000, false,
         // The signal level the CLI's "signal" reads (corrected for the RF
         // gain step), in dB relative to S9.
         [](Receiver& rx) { return Result::of({tableValue(rx, "signal")}); },
         nullptr},
    };
    return table;
}

const Level* findLevel(const QString& name) {
    for (const Level& l : levels())
        if (name == QLatin1String(l.name)) return &l;
    return nullptr;
}

// The levels read, or set, as Hamlib writes a level list: "AF RF ".
QString levelList(bool settable) {
    QString t;
    for (const Level& l : levels())
        if (!settable || l.set) t += QLatin1String(l.name) + u' ';
    return t;
}

quint64 levelBits(bool settable) {
    quint64 bits = 0;
    for (const Level& l : levels())
        if (!settable || l.set) bits |= l.bit;
    return bits;
}

bool asksForList(const QStringList& args) { return args.value(0) == QLatin1String("?"); }

// --- checks ---

int checkFrequency(const QStringList& a) {
    const std::optional<QString> kHz = kHzWordOfHz(a[0]);
    return kHz ? tableCheck(QStringLiteral("tune"), {*kHz}) : InvalidParam;
}

int checkMode(const QStringList& a) {
    const int mode = modeNumber(a[0]);
    if (mode == 0 || tableCheck(QStringLiteral("mode"), {QString::number(mode)}) != Ok) return InvalidParam;
    if (a.size() < 2) return Ok;
    int width = 0;
    return readWhole(a[1], &width) && width >= -1 ? Ok : InvalidParam;
}

bool readVfo(const QString& name, bool current, bool* vfoB) {
    if (name == QLatin1String("VFOA") || name == QLatin1String("Main")) *vfoB = false;
    else if (name == QLatin1String("VFOB") || name == QLatin1String("Sub")) *vfoB = true;
    else if (name == QLatin1String("currVFO")) *vfoB = current;
    else return false;
    return true;
}

int checkVfo(const QStringList& a) {
    bool b = false;
    return readVfo(a[0], false, &b) ? Ok : InvalidParam;
}

int checkGetLevel(const QStringList& a) { return asksForList(a) || findLevel(a[0]) ? Ok : InvalidParam; }

int checkSetLevel(const QStringList& a) {
    if (asksForList(a)) return Ok;
    if (a.size() < 2) return InvalidParam;
    const Level* l = findLevel(a[0]);
    if (!l) return InvalidParam;
    if (!l->set) return Unavailable;
    const std::optional<TableWord> t = l->set(a[1]);
    return t ? tableCheck(t->command, {t->word}) : InvalidParam;
}

int checkPtt(const QStringList& a) {
    int v = 0;
    if (!readWhole(a[0], &v) || v < 0) return InvalidParam;
    return v == 0 ? Ok : Unavailable;  // receive only
}

int checkPower(const QStringList& a) {
    int v = 0;
    return readWhole(a[0], &v) && (v == 0 || v == 1) ? Ok : InvalidParam;
}

// --- the table ---

ReplyForm getForm(const char* name, QStringList labels) { return ReplyForm{name, false, std::move(labels)}; }
ReplyForm setForm(const char* name) { return ReplyForm{name, true, {}}; }

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"f", "get_freq", 0, 0, getForm("get_freq", {"Frequency"}), true, nullptr,
         [](Call& c) { return Result::of({tableValue(*c.rx, c.session.vfoB ? "vfob" : "freq")}); }},
        {"F", "set_freq", 1, 1, setForm("set_freq"), true, checkFrequency,
         [](Call& c) {
             // As the panel's frequency box does it: tune, then show what
             // the receiver reads back.
             const bool b = c.session.vfoB;
             tableRun(*c.rx, b ? "set-vfob" : "tune", {*kHzWordOfHz(c.args[0])});
             const ReadBack* readBack = c.session.readBack;
             const qint64 begun = readBack ? readBack->now() : 0;
             const TableResult back = tableRun(*c.rx, b ? "vfob" : "freq");
             c.rx->panel().setText(b ? PanelControl::FreqB : PanelControl::FreqA, back.records.front().text);
             if (readBack) readBack->frequency(b, receiverTable().find(b ? "vfob" : "freq")->rigctlReply(back.args, back.records), begun);
             return Result{};
         }},
        {"m", "get_mode", 0, 0, getForm("get_mode", {"Mode", "Passband"}), true, nullptr,
         [](Call& c) { return readMode(*c.rx); }},
        {"M", "set_mode", 1, 2, setForm("set_mode"), true, checkMode,
         [](Call& c) {
             const int mode = modeNumber(c.args[0]);
             const int width = c.args.size() > 1 ? c.args[1].toInt() : -1;
             // The filter first, so the refresh that ends SetMode shows it.
             if (width >= 0) {
                 const int filter = nearestFilter(filterWidths(*c.rx), width == 0 ? usualWidthHz(mode) : width);
                 if (filter > 0) tableRun(*c.rx, "filter", {QString::number(filter)});
             }
             tableRun(*c.rx, "mode", {QString::number(mode)});
             return Result{};
         }},
        {"v", "get_vfo", 0, 0, getForm("get_vfo", {"VFO"}), false, nullptr,
         [](Call& c) { return Result::of({c.session.vfoB ? "VFOB" : "VFOA"}); }},
        {"V", "set_vfo", 1, 1, setForm("set_vfo"), false, checkVfo,
         [](Call& c) {
             readVfo(c.args[0], c.session.vfoB, &c.session.vfoB);
             return Result{};
         }},
        // "l ?" and "L ?" list the levels instead.
        {"l", "get_level", 1, 1, getForm("get_level", {""}), true, checkGetLevel,
         [](Call& c) {
             if (asksForList(c.args)) return Result::of({levelList(false)});
             return findLevel(c.args[0])->read(*c.rx);
         },
         [](Receiver*, const QStringList& args) { return !asksForList(args); }},
        {"L", "set_level", 1, 2, setForm("set_level"), true, checkSetLevel,
         [](Call& c) {
             if (asksForList(c.args)) {
                 Result listed = Result::of({levelList(true)});
                 listed.setWithValues = true;
                 return listed;
             }
             const TableWord t = *findLevel(c.args[0])->set(c.args[1]);
             tableRun(*c.rx, t.command, {t.word});
             return Result{};
         },
         [](Receiver*, const QStringList& args) { return !asksForList(args); }},
        {"s", "get_split_vfo", 0, 0, getForm("get_split_vfo", {"Split", "TX VFO"}), false, nullptr,
         [](Call&) { return Result::of({"0", "VFOA"}); }},
        {"t", "get_ptt", 0, 0, getForm("get_ptt", {"PTT"}), false, nullptr, [](Call&) { return Result::of({"0"}); }},
        {"T", "set_ptt", 1, 1, setForm("set_ptt"), false, checkPtt, [](Call&) { return Result{}; }},
        {"", "get_powerstat", 0, 0, getForm("get_powerstat", {"Power Status"}), true, nullptr,
         [](Call& c) { return Result::of({intText(tableRead(*c.rx, "power"))}); }},
        {"", "set_powerstat", 1, 1, setForm("set_powerstat"), true, checkPower,
         [](Call& c) {
             tableRun(*c.rx, c.args[0].toInt() == 1 ? "power-on" : "power-off");
             return Result{};
         }},
        // Before every M the client asks whether the mode is locked, and it
        // needs a bare number.
        {"", "get_lock_mode", 0, 0, getForm("get_lock_mode", {"Locked"}), false, nullptr,
         [](Call&) { return Result::of({"0"}); }},
        {"", "get_vfo_info", 0, 1, getForm("get_vfo_info", {"Freq", "Mode", "Width", "Split", "SatMode"}), true,
         [](const QStringList& a) { return a.isEmpty() ? Ok : checkVfo(a); },
         [](Call& c) {
             bool vfoB = c.session.vfoB;
             if (!c.args.isEmpty()) readVfo(c.args[0], c.session.vfoB, &vfoB);
             const QString hz = tableValue(*c.rx, vfoB ? "vfob" : "freq");
             Result mode = readMode(*c.rx);
             if (mode.code != Ok) return mode;
             return Result::of({hz, mode.values[0], mode.values[1], "0", "0"});
         }},
        // VFO mode off: commands carry no VFO.
        {"", "chk_vfo", 0, 0, getForm("chk_vfo", {}), false, nullptr, [](Call&) { return Result::of({"0"}); }},
        {"", "dump_state", 0, 0, getForm("dump_state", {}), true, nullptr,
         [](Call& c) { return Result::of({QString::fromLatin1(dumpStateText(filterWidths(*c.rx)))}); },
         [](Receiver* rx, const QStringList&) { return !rx || rx->FilterBandwidths()[0].isEmpty(); }},
        {"_", "get_info", 0, 0, getForm("get_info", {"Info"}), false, nullptr,
         [](Call&) { return Result::of({QStringLiteral("AOR AR7030")}); }},
        {"q", "quit", 0, 0, setForm("quit"), false, nullptr, [](Call&) { return Result{}; }},
        // Acquisition and loss of signal: start and stop a recording.
        {"", "AOS", 0, 0, setForm("AOS"), false, nullptr,
         [](Call& c) {
             const RecordingControl* r = c.session.recording;
             return r && r->aos ? Result::fail(r->aos()) : Result::fail(Unavailable);
         }},
        {"", "LOS", 0, 0, setForm("LOS"), false, nullptr,
         [](Call& c) {
             const RecordingControl* r = c.session.recording;
             return r && r->los ? Result::fail(r->los()) : Result::fail(Unavailable);
         }},
    };
    return table;
}

}  // namespace

const Command* findCommand(const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (const Command& c : commands())
        if (name == c.letter || name == c.longName) return &c;
    return nullptr;
}

namespace {

// Hamlib's commands for what this receiver does not have, with the words
// each takes from its line, so the commands after it on the line still
// run: RIT, XIT, transmitting, split, repeaters, tones, functions,
// parameters, memory and bank selection, scanning, VFO operations,
// antennas, tuning steps, transceive, raw commands, the capability and
// configuration dumps, the clock, the lock, reset.
constexpr LackingCommand kLacking[] = {
    {"J", "set_rit", 1, false},         {"j", "get_rit", 0, false},
    {"Z", "set_xit", 1, false},         {"z", "get_xit", 0, false},
    {"I", "set_split_freq", 1, false},  {"i", "get_split_freq", 0, false},
    {"X", "set_split_mode", 2, false},  {"x", "get_split_mode", 0, false},
    {"K", "set_split_freq_mode", 3, false}, {"k", "get_split_freq_mode", 0, false},
    {"S", "set_split_vfo", 2, false},
    {"N", "set_ts", 1, false},          {"n", "get_ts", 0, false},
    {"U", "set_func", 2, false},        {"u", "get_func", 1, false},
    {"P", "set_parm", 2, false},        {"p", "get_parm", 1, false},
    {"G", "vfo_op", 1, false},          {"g", "scan", 2, false},
    {"A", "set_trn", 1, false},         {"a", "get_trn", 0, false},
    {"R", "set_rptr_shift", 1, false},  {"r", "get_rptr_shift", 0, false},
    {"O", "set_rptr_offs", 1, false},   {"o", "get_rptr_offs", 0, false},
    {"C", "set_ctcss_tone", 1, false},  {"c", "get_ctcss_tone", 0, false},
    {"D", "set_dcs_code", 1, false},    {"d", "get_dcs_code", 0, false},
    {"", "set_ctcss_sql", 1, false},    {"", "get_ctcss_sql", 0, false},
    {"", "set_dcs_sql", 1, false},      {"", "get_dcs_sql", 0, false},
    {"E", "set_mem", 1, false},         {"e", "get_mem", 0, false},
    {"H", "set_channel", 1, false},     {"h", "get_channel", 1, false},
    {"B", "set_bank", 1, false},
    {"Y", "set_ant", 2, false},         {"y", "get_ant", 1, false},
    {"b", "send_morse", 1, true},       {"w", "send_cmd", 1, true},
    {"W", "send_cmd_rx", 1, true},
    {"", "send_dtmf", 1, false},        {"", "recv_dtmf", 0, false},
    {"", "send_voice_mem", 1, false},   {"", "get_dcd", 0, false},
    {"1", "dump_caps", 0, false},       {"3", "dump_conf", 0, false},
    {"2", "power2mW", 3, false},        {"4", "mW2power", 3, false},
    {"", "set_clock", 1, false},        {"", "get_clock", 0, false},
    {"", "set_lock_mode", 1, false},    {"", "get_rig_info", 0, false},
    {"", "set_vfo_opt", 1, false},      {"", "get_vfo_list", 0, false},
    // Resetting the receiver is the listener's business at the receiver.
    {"*", "reset", 1, false},
};

}  // namespace

const LackingCommand* findLacking(const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (const LackingCommand& c : kLacking)
        if (name == QLatin1String(c.letter) || name == QLatin1String(c.longName)) return &c;
    return nullptr;
}

std::optional<ArgCount> argCountOf(const QString& name) {
    if (const Command* c = findCommand(name)) return ArgCount{c->maxArgs, false};
    if (const LackingCommand* l = findLacking(name)) return ArgCount{l->args, l->restOfLine};
    return std::nullopt;
}

QByteArray dumpStateText(const std::array<int, 6>& filterHz) {
    QByteArray t;
    auto line = [&t](const QByteArray& l) { t += l + '\n'; };
    line("1");  // protocol version: key=value lines follow, up to "done"
    line("2");  // model: NET rigctl
    line("0");  // ITU region
    const QByteArray modes = hex(allModeBits());
    // Receive range, 10 kHz to 32 MHz, every mode, VFO A and B; no transmit.
    line("10000.000000 32000000.000000 " + modes + " -1 -1 0x3 0x1");
    line("0 0 0 0 0 0 0");
    line("0 0 0 0 0 0 0");
    line(modes + " 1");  // tuning step
    line("0 0");
    // Filters: per group of modes of one usual width the filter nearest to
    // it comes first (Hamlib takes that as the modes' normal passband),
    // then every fitted filter for every mode.
    std::vector<int> widths;  // the groups' usual widths, in order
    for (const Mode& m : kModes)
        if (std::find(widths.begin(), widths.end(), m.usualHz) == widths.end()) widths.push_back(m.usualHz);
    for (int usual : widths) {
        quint64 group = 0;
        for (const Mode& m : kModes)
            if (m.usualHz == usual) group |= m.bit;
        const int f = nearestFilter(filterHz, usual);
        if (f > 0) line(hex(group) + ' ' + QByteArray::number(filterHz[f - 1]));
    }
    for (int w : filterHz)
        if (w > 0) line(modes + ' ' + QByteArray::number(w));
    line("0 0");
    line("0");  // max RIT
    line("0");  // max XIT
    line("0");  // max IF shift
    line("0");  // announces
    line("");   // preamps
    line("");   // attenuators
    line("0x0");         // get functions
    line("0x0");         // set functions
    line(hex(levelBits(false)));  // levels read
    line(hex(levelBits(true)));   // levels set
    line("0x0");         // get parameters
    line("0x0");         // set parameters
    line("vfo_ops=0x0");
    line("ptt_type=0x0");
    // Without this every client swaps VFOs to read VFO B.
    line("targetable_vfo=0x3");
    line("has_set_vfo=1");
    line("has_get_vfo=1");
    line("has_set_freq=1");
    line("has_get_freq=1");
    line("has_set_conf=0");
    line("has_get_conf=0");
    line("has_power2mW=0");
    line("has_mW2power=0");
    line("timeout=1000");
    line("rig_model=2");
    line("rigctld_version=lumivale");
    QByteArray agc = "agc_levels=";
    for (const Agc& a : kAgc) agc += QByteArray::number(a.hamlib) + '=' + a.name + (&a == std::end(kAgc) - 1 ? "" : " ");
    line(agc);
    line("done");
    return t;
}

QString modeName(int mode) {
    const Mode* m = modeOf(mode);
    return m ? QString::fromLatin1(m->name) : QString();
}

int modeNumber(const QString& name) {
    for (const Mode& m : kModes)
        if (name == QLatin1String(m.name)) return m.number;
    if (name == QLatin1String("AMS")) return 2;
    if (name == QLatin1String("RTTY")) return 4;
    return 0;
}

int usualWidthHz(int mode) {
    const Mode* m = modeOf(mode);
    return m ? m->usualHz : 0;
}

int nearestFilter(const std::array<int, 6>& filterHz, int hz) {
    int best = 0;
    for (int i = 0; i < 6; ++i) {
        if (filterHz[i] <= 0) continue;
        if (best == 0 || std::abs(filterHz[i] - hz) < std::abs(filterHz[best - 1] - hz)) best = i + 1;
    }
    return best;
}

qint64 frequencyHz(double kHz) { return std::llround(numtext::frequencyText(kHz).toDouble() * 1000.0); }

QString hzText(double kHz) { return QString::number(frequencyHz(kHz)); }

std::optional<QString> kHzWordOfHz(const QString& hz) {
    // The table's rule for a number's text (no exponent, no comma, no
    // "nan"), on the Hz with the blanks around it gone.
    const std::optional<double> v = commands::strictNumber(hz.trimmed());
    if (!v) return std::nullopt;
    return QString::number(*v / 1000.0, 'f', 6);
}

}  // namespace rigctl
