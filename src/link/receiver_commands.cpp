// The receiver commands of the command table: tuning and the VFOs, the
// settings the main window's grids set, the status, the filter bandwidths
// and the signal level. Each one runs the receiver operation the desktop
// runs for the same pick, so its bytes are those of the pick.
#include "common/numtext.h"
#include "link/command_table.h"
#include "link/front_panel.h"
#include "link/receiver.h"
#include "link/tables.h"

#include <QJsonArray>

namespace commands {

namespace {

// The order of the table is kept, because a pick's position in this list is later passed on as the
// grid row.
QStringList levelCaptions() {
    QStringList l;
    for (const char* c : tables::LevelCaptions) l << QString::fromLatin1(c);
    return l;
}

// The callers pass column 0 for bass, 1 for volume and 2 for treble; the index is not checked
// here.
QStringList afCaptions(int column) {
    QStringList l;
    for (const auto& row : tables::AfTable) l << QString::fromLatin1(row[column]);
    return l;
}

// A frequency as the boxes show it, and as a number of kHz with the same
// two decimals.
Record frequencyRecord(const QString& field, double kHz) {
    const QString text = numtext::frequencyText(kHz).trimmed();
    return Record{text, QJsonObject{{field, text.toDouble()}}};
}

// The one short read that shows a write-only command reached a receiver
// that answers.
void confirmByRfGain(Receiver& rx) { rx.ReadRfGain(); }

Command plain(const QString& name, const QString& help, std::function<void(Receiver&)> op) {
    Command c{name, help};
    // op is captured by copy, since the stored function runs after this call's parameters are
    // gone.
    c.run = [op](CommandContext& ctx, const Args&, Reply&) { op(ctx.receiver()); };
    c.confirm = confirmByRfGain;
    return c;
}

// A command that sets one value: the argument's pick (or number) goes to op.
Command setting(const QString& name, const QString& help, Argument arg, std::function<void(Receiver&, const ArgValue&)> op) {
    Command c{name, help};
    // The name is copied out first, because arg is moved from on the next line.
    const QString argName = arg.name;
    c.args = {std::move(arg)};
    c.run = [op, argName](CommandContext& ctx, const Args& a, Reply&) { op(ctx.receiver(), a.value(argName)); };
    c.confirm = confirmByRfGain;
    return c;
}

// Sets no confirm: the command is marked as one that reads, so it gets no extra RF gain read.
// copy-ab and swap use this too, although they add nothing to the reply.
Command reading(const QString& name, const QString& help, std::function<void(Receiver&, Reply&)> op) {
    Command c{name, help};
    c.reads = true;
    c.run = [op](CommandContext& ctx, const Args&, Reply& reply) { op(ctx.receiver(), reply); };
    return c;
}

// The filter captions are the receiver's own bandwidths, as in the desktop
// after its start.
void readBandwidths(Receiver& rx) {
    // Reading comes first: applying fills column 0 of the IF table from the bandwidths just
    // stored, so the other order would show the previous ones.
    rx.ReadFilterBandwidths();
    rx.ApplyFilterBandwidths();
}

// At 4.2 kHz the step count is floor(126.55 + 0.5) = 127, the top of a signed byte, and at -4.2 it
// is -127. A limit of 4.3 would already give 130, which shiftStepsFit rejects.
Argument shiftArg() { return decimalArg(QStringLiteral("KHZ"), -4.2, 4.2, QStringLiteral("kHz from -4.2 to 4.2")); }

}  // namespace

// Sends nothing to the receiver: both forms of the record come from what the panel holds, so a
// caller that wants current values refreshes the status first. The text form has one tab-separated
// line for each control; the fields give the same state under their own names.
Record statusRecord(const FrontPanel& panel) {
    QStringList lines;
    for (int i = 0; i < PanelControlCount; ++i) {
        const auto c = PanelControl(i);
        lines << panelControlName(c) + u'\t' + panel.text(c) + u'\t' + labelLookName(panel.look(c));
    }
    auto number = [&](PanelControl c) { return numberOrNull(panel.text(c)); };
    // A "?" becomes null, while a text that was never set stays an empty string, so the two can be
    // told apart.
    auto word = [&](PanelControl c) {
        const QString t = panel.text(c).trimmed();
        return t == QLatin1String("?") ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
    };
    // FilterNumber is 0 until the first refresh, and that is reported as null instead of as a
    // filter.
    const bool filterKnown = panel.FilterNumber >= 1 && panel.FilterNumber <= 6;
    // Label Mf3 gives two fields: its text is the squelch level, and its Inverted look says that
    // the squelch is switched on.
    QJsonObject f{
        {"rfgain", number(PanelControl::HF)},
        {"freq_a", number(PanelControl::FreqA)},
        {"freq_b", number(PanelControl::FreqB)},
        {"filter", filterKnown ? QJsonValue(panel.FilterNumber) : QJsonValue(QJsonValue::Null)},
        {"bandwidth", number(PanelControl::Mf0)},
        {"agc", word(PanelControl::Mf1)},
        {"ifgain", number(PanelControl::Mf2)},
        {"squelch", number(PanelControl::Mf3)},
        {"squelch_switch", panel.look(PanelControl::Mf3) == LabelLook::Inverted},
        {"pbs", number(PanelControl::Mf4)},
        {"bfo", number(PanelControl::Mf5)},
        {"mode", word(PanelControl::Md)},
        {"setup", panel.text(PanelControl::ABC)},
        {"bass", number(PanelControl::LF0)},
        {"volume", number(PanelControl::LF1)},
        {"treble", number(PanelControl::LF2)},
    };
    return Record{lines.join(u'\n'), f};
}

// Filling the table sends nothing. The functions stored here hold no receiver; they get one from
// the context or as their argument when the command runs. The limits given to the integer
// arguments equal the Valid ranges of the operations, which send nothing for a value outside them,
// so the two must change together.
void addReceiverCommands(CommandTable& t) {
    {
        Command c{"tune", "tune VFO A to KHZ (10 to 32016)"};
        c.args = {frequencyArg("KHZ")};
        c.run = [](CommandContext& ctx, const Args& a, Reply&) { ctx.receiver().TuneTo(a.number("KHZ")); };
        // The frequency read back is dropped and not compared with KHZ; the read shows that the
        // receiver answers.
        c.confirm = [](Receiver& rx) { rx.ReadFrequency(); };
        t.add(std::move(c));
    }
    t.add(reading("freq", "print the working frequency (VFO A)",
                  [](Receiver& rx, Reply& r) { r.add(frequencyRecord("freq", rx.ReadFrequency())); }));
    {
        Command c{"set-vfob", "set VFO B to KHZ"};
        c.args = {frequencyArg("KHZ")};
        c.run = [](CommandContext& ctx, const Args& a, Reply&) {
            ctx.receiver().SetVfoBFrequency(a.number("KHZ"));
        };
        c.confirm = [](Receiver& rx) { rx.ReadVfoBFrequency(); };
        t.add(std::move(c));
    }
    t.add(reading("vfob", "print the VFO B frequency",
                  [](Receiver& rx, Reply& r) { r.add(frequencyRecord("vfob", rx.ReadVfoBFrequency())); }));
    t.add(reading("copy-ab", "copy VFO A to VFO B", [](Receiver& rx, Reply&) { rx.CopyVfoAToB(); }));
    t.add(reading("swap", "swap VFO A and VFO B", [](Receiver& rx, Reply&) { rx.SwapVfos(); }));

    t.add(reading("status", "read the filters and the status; print each front-panel control: name, text, look",
                  [](Receiver& rx, Reply& r) {
                      readBandwidths(rx);
                      rx.RefreshStatus();
                      r.add(statusRecord(rx.panel()));
                  }));
    {
        // SetMode ends with the status refresh, which reads.
        Command c = setting("mode", "set the mode (1 AM, 2 Syn, 3 NFM, 4 Data, 5 CW, 6 LSB, 7 USB)",
                            integerArg("N", 1, 7), [](Receiver& r, const ArgValue& v) { r.SetMode(int(v.number)); });
        c.reads = true;
        // Clears the RF gain read that setting() put in, which the refresh's own reads make
        // needless.
        c.confirm = nullptr;
        t.add(std::move(c));
    }
    t.add(setting("filter", "select filter N", integerArg("N", 1, 6),
                  [](Receiver& r, const ArgValue& v) { r.SetFilter(int(v.number)); }));
    t.add(setting("rfgain", "set the RF gain step (0 +10 dB .. 5 -40 dB)", integerArg("N", 0, 5),
                  [](Receiver& r, const ArgValue& v) {
                      r.panel().RfGainStep = int(v.number);  // the caller keeps the step, as the RF grid does
                      r.SetRfGain(int(v.number));
                  }));
    t.add(setting("agc", "set the AGC speed (0 Fst, 1 Med, 2 Slw, 3 Off)", integerArg("N", 0, 3),
                  [](Receiver& r, const ArgValue& v) { r.SetAgcSpeed(int(v.number)); }));
    // SetIfGain takes a grid row from 0 to 5 and not the level itself, so v.index is passed where
    // the numeric commands pass v.number.
    t.add(setting("ifgain", "set the IF gain as the IF grid shows it", levelArg("LEVEL", levelCaptions()),
                  [](Receiver& r, const ArgValue& v) { r.SetIfGain(v.index); }));
    t.add(setting("squelch", "set the squelch as the IF grid shows it", levelArg("LEVEL", levelCaptions()),
                  [](Receiver& r, const ArgValue& v) { r.SetSquelch(v.index); }));
    t.add(setting("pbs", "set the passband shift, -4.2 to 4.2 kHz", shiftArg(),
                  [](Receiver& r, const ArgValue& v) { r.SetPbs(float(v.number)); }));
    t.add(setting("bfo", "set the BFO offset, -4.2 to 4.2 kHz", shiftArg(),
                  [](Receiver& r, const ArgValue& v) { r.SetBfo(float(v.number)); }));
    t.add(setting("bass", "set the bass as the AF grid shows it", levelArg("LEVEL", afCaptions(0)),
                  [](Receiver& r, const ArgValue& v) { r.SetBass(v.index); }));
    t.add(setting("volume", "set the volume as the AF grid shows it", levelArg("LEVEL", afCaptions(1)),
                  [](Receiver& r, const ArgValue& v) { r.SetVolume(v.index); }));
    t.add(setting("treble", "set the treble as the AF grid shows it", levelArg("LEVEL", afCaptions(2)),
                  [](Receiver& r, const ArgValue& v) { r.SetTreble(v.index); }));
    {
        Command c = setting("recall", "recall stored set-up N (0 A, 1 B, 2 C)", integerArg("N", 0, 2),
                            [](Receiver& r, const ArgValue& v) { r.RecallSetup(int(v.number)); });
        c.reads = true;
        c.confirm = nullptr;
        t.add(std::move(c));
    }
    {
        // "on" stands first in the word list, so index 0 means on; reordering the words would turn
        // the switch round.
        Command c = setting("squelch-switch", "switch the squelch on or off",
                            wordArg("SWITCH", {QStringLiteral("on"), QStringLiteral("off")}),
                            [](Receiver& r, const ArgValue& v) { r.SetSquelchSwitch(v.index == 0); });
        c.reads = true;
        c.confirm = nullptr;
        t.add(std::move(c));
    }
    {
        Command c = plain("power-on", "switch the receiver on", [](Receiver& r) { r.PowerOn(); });
        // Page 1 0x16 is the power register PowerOn has just set.
        c.confirm = [](Receiver& rx) {
            // Page and address are set before the read, since ReadByte names neither. The byte's
            // value is dropped: its arrival is the confirmation.
            rx.link().selectPage(1);
            rx.link().setAddress(0x16);
            rx.link().ReadByte();
        };
        t.add(std::move(c));
    }
    t.add(plain("power-off", "switch the receiver off", [](Receiver& r) { r.PowerOff(); }));
    t.add(plain("reset", "reset the receiver (routine 0)", [](Receiver& r) { r.ResetReceiver(); }));
    t.add(reading("bandwidths", "print the six filters' bandwidths as the IF grid shows them", [](Receiver& rx, Reply& r) {
        readBandwidths(rx);
        QStringList lines;
        QJsonObject f;
        for (int i = 0; i < 6; ++i) {
            const QString caption = rx.IfTable().at(i, 0);
            // Rows count from 0 and filters from 1, so row 0 is filter1. A filter without a
            // bandwidth has an empty caption, and its line ends at the tab.
            const QString key = QStringLiteral("filter%1").arg(i + 1);
            lines << key + u'\t' + caption;
            f[key] = numberOrNull(caption);
        }
        r.add(Record{lines.join(u'\n'), f});
    }));
    {
        // One value as the receiver holds it, in the receiver's own numbers:
        // the short reads the network server's polls are made of.
        Command c{"read", "print one value the receiver holds: mode 1-7, filter 1-6, RF gain step, AGC speed, "
                          "squelch 0-150, volume 15-63, power 0/1 or the two signal bytes"};
        const QStringList what = {"mode", "filter", "rfgain", "agc", "squelch", "volume", "power", "signal-bytes"};
        c.args = {wordArg(QStringLiteral("WHAT"), what)};
        c.reads = true;
        c.run = [what](CommandContext& ctx, const Args& a, Reply& reply) {
            Receiver& rx = ctx.receiver();
            const QString w = what[a.index("WHAT")];
            if (w == QLatin1String("signal-bytes")) {
                // Handled apart because it has two numbers; its field is an array under
                // signal_bytes, while the other words serve as field names unchanged.
                const auto [b1, b2] = rx.ReadSignalBytes();
                reply.add(Record{QStringLiteral("%1 %2").arg(b1).arg(b2), QJsonObject{{"signal_bytes", QJsonArray{b1, b2}}}});
                return;
            }
            // The last branch takes whatever has no test of its own, now just "power"; a word
            // added to the list without a test here would print the power flag.
            const int v = w == QLatin1String("mode")      ? rx.ReadMode()
                          : w == QLatin1String("filter")  ? rx.ReadFilter()
                          : w == QLatin1String("rfgain")  ? rx.ReadRfGain()
                          : w == QLatin1String("agc")     ? rx.ReadAgcSpeed()
                          : w == QLatin1String("squelch") ? rx.ReadSquelch()
                          : w == QLatin1String("volume")  ? rx.ReadVolume()
                                                          : int(rx.ReadPowerFlag());
            reply.add(Record{QString::number(v), QJsonObject{{w, v}}});
        };
        t.add(std::move(c));
    }
    t.add(reading("signal", "print the signal level in S-units, corrected for the RF gain step",
                  [](Receiver& rx, Reply& r) {
                      // The correction needs the receiver's RF gain step.
                      const int step = rx.ReadRfGain();
                      // A step outside 0 to 5 is ignored and the panel keeps its earlier one. This
                      // must precede ReadSignalLevel, whose correction uses the step: step 2 adds
                      // 10 / 6 = 1.67 S-units and step 1 adds nothing.
                      if (Receiver::ValidRfGain(step)) rx.panel().RfGainStep = step;
                      // The number is parsed back from the rounded text, so a level of 8.33 is 8.3
                      // in both forms.
                      const QString text = numtext::format(rx.ReadSignalLevel(), u"0.0");
                      r.add(Record{text, QJsonObject{{"signal", text.toDouble()}}});
                  }));
}

}  // namespace commands
