// The main window's handlers: grid picks, frequency boxes, spin buttons,
// background click, resize and the two ways out of the program.
#include "app/about_window.h"
#include "app/app_shell.h"
#include "app/panel_widgets.h"
#include "app/rxctrl_window.h"
#include "common/numtext.h"
#include "widgets/spin_arrows.h"
#include "common/ui_guards.h"
#include "link/conversions.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <algorithm>
#include <memory>

// Every handler that talks to the receiver runs as one action through the
// receiver gate. Beside each: what happens when the receiver is busy.
//   deferred: waits and runs once the receiver is free (behind a short
//             action, or between two steps of a long operation);
//   command:  waits behind a short action, is refused with a notice in the
//             status line while a long operation runs (a sweep, Fetch All,
//             the monitor): running it then would spoil the operation, and
//             running it after the operation would surprise.
// The key makes a repeat join the request already waiting.

GateAction RxCtrlWindow::gateAction(GateAction a) {
    a.owner = this;
    a.tell = [this](const QString& text) { showSilence(text); };
    return a;
}

bool RxCtrlWindow::act(const GateAction& action, const std::function<void()>& operation) {
    return guardReceiver(ctx_.link, gateAction(action), [this, operation] {
        // A new action clears the last report of a silent receiver.
        status_->clear();
        operation();
    });
}

void RxCtrlWindow::refresh() {
    // deferred, key "refresh": F5, the background click and the restore
    // all read the same; one refresh serves every request waiting.
    act(gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [this] { ctx_.rx.RefreshStatus(); });
}

void RxCtrlWindow::pickRf(int row, int) {
    // The seventh row is empty: there is no step to set.
    if (row < 0 || row > 5) return;
    // command, key "rf": the latest pick wins.
    act(gate::command(QStringLiteral("RF gain"), QStringLiteral("rf")), [this, row] {
        ctx_.panel.RfGainStep = row;
        ctx_.rx.SetRfGain(row);
    });
}

void RxCtrlWindow::pickStep(int row, int column) {
    const QString text = grdCS_->caption(row, column);
    frequencyStep_ = float(numtext::leadingNumber(text));
    fraFreq_->setTitle(QStringLiteral("Frequency/Step=") + text);
}

void RxCtrlWindow::pickIf(int row, int column) {
    // command, one key per column: the latest pick in a column wins.
    const QString key = QStringLiteral("if%1").arg(column);
    switch (column) {
    case 0: act(gate::command(QStringLiteral("Filter"), key), [this, row] { ctx_.rx.SetFilter(row + 1); }); break;
    case 1:
        if (row > 3) AboutWindow::showAbout();
        else act(gate::command(QStringLiteral("AGC"), key), [this, row] { ctx_.rx.SetAgcSpeed(row); });
        break;
    case 2: act(gate::command(QStringLiteral("IF gain"), key), [this, row] { ctx_.rx.SetIfGain(row); }); break;
    case 3: act(gate::command(QStringLiteral("Squelch"), key), [this, row] { ctx_.rx.SetSquelch(row); }); break;
    case 4:
    case 5: shiftPick(false, row, column); break;
    default: shiftPick(true, row, column); break;
    }
}

void RxCtrlWindow::shiftPick(bool bfo, int row, int column) {
    // The caption's number: "+.5" is 0.5, "- 2" is -2.
    const QString caption = grdMF_->caption(row, column);
    const double sign = caption.startsWith(u'-') ? -1.0 : 1.0;
    const double step = sign * numtext::leadingNumber(QStringView(caption).mid(1));
    // command, no key: each step adds to what the receiver holds then. The
    // mode is looked at when the action runs: a mode pick waiting before it
    // counts.
    act(gate::command(bfo ? QStringLiteral("BFO") : QStringLiteral("Passband shift")), [this, bfo, step] {
        FrontPanel& panel = ctx_.panel;
        const PanelControl label = mfLabel(bfo ? 5 : 4);
        const bool allowed = bfo ? (panel.ModeNumber == 4 || panel.ModeNumber == 5) : panel.ModeNumber != 3;
        if (!allowed) {
            panel.setLook(label, LabelLook::Greyed);
            return;
        }
        panel.setLook(label, LabelLook::Normal);
        const double now = conv::shiftKHz(bfo ? ctx_.rx.ReadBfo() : ctx_.rx.ReadPbs());
        const float k = float(std::clamp(now + step, -4.2, 4.2));
        if (bfo) ctx_.rx.SetBfo(k);
        else ctx_.rx.SetPbs(k);
    });
}

void RxCtrlWindow::pickMode(int row, int column) {
    // Mode numbers by cell; 0 marks a set-up recall or an empty cell.
    static const int modes[6][2] = {{1, 2}, {7, 6}, {5, 4}, {3, 0}, {0, 0}, {0, 0}};
    if (row == 4 || (row == 5 && column == 0)) {
        const int setup = row == 4 ? column : 2;
        // command, key "recall": the latest set-up picked is recalled.
        act(gate::command(QStringLiteral("Set-up recall"), QStringLiteral("recall")),
            [this, setup] { ctx_.rx.RecallSetup(setup); });
        return;
    }
    const int mode = (row >= 0 && row < 6 && column >= 0 && column < 2) ? modes[row][column] : 0;
    if (mode == 0) {
        AboutWindow::showAbout();
        return;
    }
    // command, key "mode".
    act(gate::command(QStringLiteral("Mode"), QStringLiteral("mode")), [this, mode] { ctx_.rx.SetMode(mode); });
}

void RxCtrlWindow::pickAf(int row, int column) {
    // command, one key per column.
    static const char* titles[3] = {"Bass", "Volume", "Treble"};
    act(gate::command(QString::fromLatin1(titles[std::clamp(column, 0, 2)]), QStringLiteral("af%1").arg(column)),
        [this, row, column] {
            if (column == 0) ctx_.rx.SetBass(row);
            else if (column == 1) ctx_.rx.SetVolume(row);
            else ctx_.rx.SetTreble(row);
        });
}

void RxCtrlWindow::squelchDoubleClicked() {
    // command, no key: two double-clicks switch on and off again. The flag
    // flips when the switch is sent, so it follows what the receiver got.
    act(gate::command(QStringLiteral("Squelch switch")), [this] {
        squelchSwitch_ = !squelchSwitch_;
        ctx_.rx.SetSquelchSwitch(squelchSwitch_);
    });
}

void RxCtrlWindow::enterFrequency(bool boxA) {
    FreqBox* box = boxA ? freqA_ : freqB_;
    const PanelControl control = boxA ? PanelControl::FreqA : PanelControl::FreqB;
    const double kHz = numtext::leadingNumber(box->text());
    if (!Receiver::InTunableRange(kHz)) {
        emptyBox(boxA);
        // The first line as listeners and their scripts know it, then the range.
        ctx_.prompter.tell(QStringLiteral("Error"),
                           QStringLiteral("Freqyency outside range\nThe receiver tunes from %1 to %2 kHz.")
                               .arg(Receiver::MinKHz)
                               .arg(Receiver::MaxKHz),
                           PromptIcon::Warning);
        return;
    }
    // command, one key per box: the latest Enter wins.
    act(gate::command(QStringLiteral("Tune"), boxA ? QStringLiteral("boxA") : QStringLiteral("boxB")),
        [this, boxA, kHz, control] {
            FreqBox* box = boxA ? freqA_ : freqB_;
            // The text typed is taken: from here the box shows the receiver.
            box->setModified(false);
            double read;
            if (boxA) {
                ctx_.rx.TuneTo(kHz);
                read = ctx_.rx.ReadFrequency();
            } else {
                ctx_.rx.SetVfoBFrequency(kHz);
                read = ctx_.rx.ReadVfoBFrequency();
            }
            ctx_.panel.setText(control, numtext::frequencyText(read));
            box->showReceiverText(ctx_.panel.text(control));
        });
}

void RxCtrlWindow::emptyBox(bool boxA) {
    // Only the box: the panel keeps what the receiver holds, and the box
    // shows it again once the listener leaves it.
    FreqBox* box = boxA ? freqA_ : freqB_;
    box->clear();
    box->setModified(true);
}

void RxCtrlWindow::spinFrequency(int direction) {
    // The spin button stays disabled until its action has run (or was
    // refused); a click on it while it waits cannot add a second step.
    auto off = std::make_shared<DisableWhile>(spnFreq_);
    // command, key "spin".
    act(gate::command(QStringLiteral("Tune"), QStringLiteral("spin")), [this, direction, off] {
        const double f = ctx_.rx.ReadFrequency();
        const double target =
            std::clamp(f + direction * double(frequencyStep_), Receiver::MinKHz, Receiver::MaxKHz);
        ctx_.rx.TuneTo(target);
        ctx_.panel.setText(PanelControl::FreqA, numtext::frequencyText(ctx_.rx.ReadFrequency()));
        freqA_->setModified(false);
        freqA_->showReceiverText(ctx_.panel.text(PanelControl::FreqA));
    });
}

void RxCtrlWindow::spinSwap(bool copy) {
    auto off = std::make_shared<DisableWhile>(spnSwap_);
    // command, key "swap".
    act(gate::command(copy ? QStringLiteral("Copy A=>B") : QStringLiteral("Swap A and B"), QStringLiteral("swap")),
        [this, copy, off] {
            if (copy) ctx_.rx.CopyVfoAToB();
            else ctx_.rx.SwapVfos();
        });
}

void RxCtrlWindow::backgroundClicked() {
    if (ctx_.NoRx()) return;
    // The click takes the focus off a box: the refresh shows the receiver.
    centralWidget()->setFocus(Qt::MouseFocusReason);
    refresh();
}

void RxCtrlWindow::noteResize() {
    ++resizeCount_;
    if (!ctx_.NoRx() && resizeCount_ > 1) refresh();
}

void RxCtrlWindow::menuExit() { endProgram(true); }

void RxCtrlWindow::endProgram(bool fromMenu) {
    if (ending_) return;
    ending_ = true;
    // A sweep, a pick, Fetch All or the propagation monitor running in
    // another window stops at its next step: once the program ends no
    // event loop waits any more, and those loops would run on instead of
    // returning to let it end.
    ctx_.ProgramEnding = true;
    ctx_.spectrum.StopRequested = true;
    // From the menu the receiver is switched off whatever NO RX says; from
    // the close box only when there is a receiver.
    if (!ctx_.settings.PowerOffAtExit() || (!fromMenu && ctx_.NoRx())) {
        shell_.quit();
        return;
    }
    // deferred: runs now when the receiver is free. Behind an action under
    // way (a refresh, a network request, a step of a long operation) it
    // waits for that action's end, and the program ends once the receiver
    // has been switched off (or did not answer), never with it still
    // waiting. Its own key: a Power On or Off chosen while it waits (the
    // window is still open) must not take its place and with it the end.
    // A sweep, a pick or the monitor asked for before the exit and started
    // ahead of it cleared the stop as it began: it is asked to stop again
    // as the program ends, and ends at its next step.
    act(gate::deferred(QStringLiteral("Power Off"), QStringLiteral("exit")), [this] {
        struct EndAfter {
            RxCtrlWindow& w;
            ~EndAfter() {
                w.ctx_.spectrum.StopRequested = true;
                w.shell_.quit();
            }
        } endAfter{*this};
        ctx_.rx.PowerOff();
    });
}

void RxCtrlWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    endProgram(false);
}
