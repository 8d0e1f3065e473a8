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

bool RxCtrlWindow::act(const std::function<void()>& operation) {
    // A new action clears the last report of a silent receiver.
    status_->clear();
    return guardReceiver(ctx_.link, operation);
}

void RxCtrlWindow::pickRf(int row, int) {
    // The seventh row is empty: there is no step to set.
    if (row < 0 || row > 5) return;
    act([this, row] {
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
    switch (column) {
    case 0: act([this, row] { ctx_.rx.SetFilter(row + 1); }); break;
    case 1:
        if (row > 3) AboutWindow::showAbout();
        else act([this, row] { ctx_.rx.SetAgcSpeed(row); });
        break;
    case 2: act([this, row] { ctx_.rx.SetIfGain(row); }); break;
    case 3: act([this, row] { ctx_.rx.SetSquelch(row); }); break;
    case 4:
    case 5: shiftPick(false, row, column); break;
    default: shiftPick(true, row, column); break;
    }
}

void RxCtrlWindow::shiftPick(bool bfo, int row, int column) {
    FrontPanel& panel = ctx_.panel;
    const PanelControl label = mfLabel(bfo ? 5 : 4);
    const bool allowed = bfo ? (panel.ModeNumber == 4 || panel.ModeNumber == 5) : panel.ModeNumber != 3;
    if (!allowed) {
        panel.setLook(label, LabelLook::Greyed);
        return;
    }
    panel.setLook(label, LabelLook::Normal);
    // The caption's number: "+.5" is 0.5, "- 2" is -2.
    const QString caption = grdMF_->caption(row, column);
    const double sign = caption.startsWith(u'-') ? -1.0 : 1.0;
    const double step = sign * numtext::leadingNumber(QStringView(caption).mid(1));
    act([this, bfo, step] {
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
        act([this, setup] { ctx_.rx.RecallSetup(setup); });
        return;
    }
    const int mode = (row >= 0 && row < 6 && column >= 0 && column < 2) ? modes[row][column] : 0;
    if (mode == 0) {
        AboutWindow::showAbout();
        return;
    }
    act([this, mode] { ctx_.rx.SetMode(mode); });
}

void RxCtrlWindow::pickAf(int row, int column) {
    act([this, row, column] {
        if (column == 0) ctx_.rx.SetBass(row);
        else if (column == 1) ctx_.rx.SetVolume(row);
        else ctx_.rx.SetTreble(row);
    });
}

void RxCtrlWindow::squelchDoubleClicked() {
    squelchSwitch_ = !squelchSwitch_;
    const bool on = squelchSwitch_;
    act([this, on] { ctx_.rx.SetSquelchSwitch(on); });
}

void RxCtrlWindow::enterFrequency(bool boxA) {
    FreqBox* box = boxA ? freqA_ : freqB_;
    const PanelControl control = boxA ? PanelControl::FreqA : PanelControl::FreqB;
    const double kHz = numtext::leadingNumber(box->text());
    if (!Receiver::InTunableRange(kHz)) {
        emptyBox(boxA);
        ctx_.prompter.tell(QStringLiteral("Error"), QStringLiteral("Freqyency outside range"), PromptIcon::Warning);
        return;
    }
    act([this, boxA, kHz, control] {
        double read;
        if (boxA) {
            ctx_.rx.TuneTo(kHz);
            read = ctx_.rx.ReadFrequency();
        } else {
            ctx_.rx.SetVfoBFrequency(kHz);
            read = ctx_.rx.ReadVfoBFrequency();
        }
        ctx_.panel.setText(control, numtext::frequencyText(read));
    });
    box->setText(ctx_.panel.text(control));
}

void RxCtrlWindow::emptyBox(bool boxA) {
    (boxA ? freqA_ : freqB_)->clear();
    // The panel follows, so the next reading shows again even when it is
    // the same as before.
    ctx_.panel.setText(boxA ? PanelControl::FreqA : PanelControl::FreqB, QString());
}

void RxCtrlWindow::spinFrequency(int direction) {
    DisableWhile off(spnFreq_);
    act([this, direction] {
        const double f = ctx_.rx.ReadFrequency();
        const double target =
            std::clamp(f + direction * double(frequencyStep_), Receiver::MinKHz, Receiver::MaxKHz);
        ctx_.rx.TuneTo(target);
        ctx_.panel.setText(PanelControl::FreqA, numtext::frequencyText(ctx_.rx.ReadFrequency()));
    });
    freqA_->setText(ctx_.panel.text(PanelControl::FreqA));
}

void RxCtrlWindow::spinSwap(bool copy) {
    DisableWhile off(spnSwap_);
    act([this, copy] {
        if (copy) ctx_.rx.CopyVfoAToB();
        else ctx_.rx.SwapVfos();
    });
}

void RxCtrlWindow::backgroundClicked() {
    if (ctx_.NoRx()) return;
    act([this] { ctx_.rx.RefreshStatus(); });
}

void RxCtrlWindow::noteResize() {
    ++resizeCount_;
    if (!ctx_.NoRx() && resizeCount_ > 1) act([this] { ctx_.rx.RefreshStatus(); });
}

void RxCtrlWindow::menuExit() { endProgram(true); }

void RxCtrlWindow::endProgram(bool fromMenu) {
    if (ending_) return;
    ending_ = true;
    // From the menu the receiver is switched off whatever NO RX says; from
    // the close box only when there is a receiver.
    if (ctx_.settings.PowerOffAtExit() && (fromMenu || !ctx_.NoRx())) act([this] { ctx_.rx.PowerOff(); });
    // A sweep, a pick or the propagation monitor running in another window
    // stops too: once the program ends no event loop waits any more, and
    // those loops would run on instead of returning to let it end.
    ctx_.ProgramEnding = true;
    ctx_.spectrum.StopRequested = true;
    shell_.quit();
}

void RxCtrlWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    endProgram(false);
}
