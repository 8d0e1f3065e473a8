// The main window: layout, menus, clock caption, busy state and the
// window's lifecycle. The handlers are in rxctrl_actions.cpp.
#include "app/rxctrl_window.h"

#include "app/about_window.h"
#include "app/app_shell.h"
#include "app/clock_texts.h"
#include "app/desktop_launch.h"
#include "app/net_control.h"
#include "app/web_control.h"
#include "app/web_widgets.h"
#include "app/panel_speech.h"
#include "app/schedule_control.h"
#include "app/panel_widgets.h"
#include "app/setup_dialog.h"
#include "app/smeter_view.h"
#include "app/window_registry.h"
#include "widgets/accessibility.h"
#include "widgets/screen_fit.h"
#include "widgets/spin_arrows.h"
#include "common/ui_guards.h"
#include "link/tables.h"
#include "recording/record_strip.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The window's body: a click that reaches it hit no control.
class PanelBody : public QWidget {
public:
    // Runs on a left click only, and may be empty: the press is then taken and nothing happens.
    // The window's constructor sets it to backgroundClicked.
    std::function<void()> onClick;
    PanelBody() { setObjectName(QStringLiteral("panelBody")); }

protected:
    // Accepting the press ends its way up the widget tree, so the scroll area around the body
    // never sees it. Presses that the frames ignore arrive here as well, which makes their empty
    // parts count as background.
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton && onClick) onClick();
    }
};

// A frame whose empty parts belong to the window's background.
class PanelFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // An ignored press is offered by Qt to the parent widget. The frames sit directly in the body,
    // so the click ends in PanelBody's handler and refreshes the panel.
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
};

// A width of 0 leaves the size to the layout; the frames pass the column width where a caption
// must stand exactly above its keys. The label is made without a parent and gets one from the
// layout it is put in.
QLabel* caption(const QString& text, int width = 0) {
    auto* l = new QLabel(text);
    l->setProperty("role", "caption");
    l->setAlignment(Qt::AlignCenter);
    if (width > 0) l->setFixedWidth(width);
    return l;
}

// One key height for all five grids, so that keys in neighbouring frames have the same size. The
// cell widths differ from grid to grid.
constexpr int KeyH = 26;

// A grid's names for a screen reader: the grid, its columns, its keys.
void speak(PanelGrid* grid, panelspeech::Grid kind) {
    // This can run before the captions are filled in, as every builder here does: the grid keeps
    // the naming function and calls it again for each caption that changes later.
    grid->setAccessibleName(panelspeech::gridName(kind));
    grid->setColumnNames(panelspeech::columnNames(kind));
    // The kind is captured by value because the grid keeps this function long after speak has
    // returned.
    grid->nameKeys([kind](int row, int column, const QString& caption) {
        return panelspeech::keyName(kind, row, column, caption);
    });
}

}  // namespace

// The widgets are built first and the signals connected afterwards, because the slots use the
// frequency boxes, the status label and the central widget without testing them for null. Talking
// to the receiver is left to load, which needs the finished window.
RxCtrlWindow::RxCtrlWindow(AppShell& shell, QWidget* parent)
    : QMainWindow(parent), shell_(shell), ctx_(shell.ctx), meter_(shell.ctx.rx) {
    setObjectName(QStringLiteral("rxctrl"));
    setWindowTitle(QString::fromLatin1(DesignCaption));
    setStyleSheet(panelstyle::windowSheet());

    auto* body = new PanelBody;
    body->onClick = [this] { backgroundClicked(); };
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(8);
    col->addWidget(buildFrequencyFrame());
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(buildRfFrame());
    row->addWidget(buildIfFrame());
    row->addWidget(buildModeFrame());
    row->addWidget(buildAfFrame());
    col->addLayout(row);
    // On a screen too small for the panel the window shrinks and the panel
    // scrolls; where it fits nothing scrolls.
    auto* scroll = new BodyScrollArea;
    // From here centralWidget() is the scroll area with the whole panel inside it. setBusy
    // disables all keys and boxes through that one widget, while menu bar and status line stay
    // outside it.
    scroll->setWidget(body);
    setCentralWidget(scroll);

    // The strip must exist before buildMenus runs: the Record entry connects to its
    // recordingChanged signal there. It gets its place in the status line further down.
    recordStrip_ = new RecordStrip(ctx_);
    buildMenus();
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lbl_status"));
    a11y::makeNotice(status_, a11y::Notice::Alert);
    statusBar()->addWidget(status_, 1);
    // Network control: whether other programs reach the receiver through
    // this one, and how many are connected.
    net_ = new QLabel;
    net_->setObjectName(QStringLiteral("lbl_net"));
    a11y::makeNotice(net_, a11y::Notice::Status);
    net_->setContentsMargins(0, 0, 8, 0);
    // Record/Stop, its meter, time and size: in the status line, which
    // stays usable while the panel waits for the receiver.
    statusBar()->addPermanentWidget(recordStrip_);
    statusBar()->addPermanentWidget(net_);
    // The network service may be absent. Then there is no signal to follow, and the call of
    // showNetControl below finds no text and hides the label.
    if (shell_.net) connect(shell_.net, &NetControl::changed, this, &RxCtrlWindow::showNetControl);
    showNetControl();
    web_ = new WebStatusStrip(shell_.web);
    statusBar()->addPermanentWidget(web_);
    statusBar()->setSizeGripEnabled(false);

    connect(&ctx_.panel, &FrontPanel::busyChanged, this, &RxCtrlWindow::setBusy);
    // The signal only tells of later changes, so the state the panel already has is applied once
    // by hand.
    setBusy(ctx_.panel.busy());
    connect(&ctx_.link, &ReceiverLink::receiverSilent, this, &RxCtrlWindow::showSilence);
    // A refused action that names no window of its own is told here.
    connect(&ctx_.link.gate(), &ReceiverGate::busyNotice, this, &RxCtrlWindow::showSilence);
    connect(&ctx_.panel, &FrontPanel::staleChanged, this, &RxCtrlWindow::showStale);
    // The first good reading after a silent receiver reads the whole panel
    // again, so its readings are true and no longer greyed.
    meter_.onAnswerAgain = [this] { refresh(); };
    // This only passes on the setting. The readings are started by applyMeterSetting, which holds
    // them back until load has set receiverReady_.
    meter_.setOn(ctx_.settings.SMeter);
    // Only the two frequency boxes need this copying, as each PanelLabel follows its own control
    // of the panel. showReceiverText leaves a text being typed in place, so a refresh in the
    // middle of typing does not wipe it out.
    connect(&ctx_.panel, &FrontPanel::changed, this, [this](PanelControl c) {
        if (c == PanelControl::FreqA) freqA_->showReceiverText(ctx_.panel.text(c));
        if (c == PanelControl::FreqB) freqB_->showReceiverText(ctx_.panel.text(c));
    });

    showtime_.setObjectName(QStringLiteral("Showtime"));
    // The interval is in milliseconds, so the clock texts can be up to five seconds behind. The
    // first tick comes one interval after the start; until Showtime runs the clocks show "--" and
    // the title is the design caption.
    showtime_.setInterval(5000);
    connect(&showtime_, &QTimer::timeout, this, &RxCtrlWindow::Showtime);
    showtime_.start();

    // The panel's designed size, with the style sheet's fonts applied (a
    // window's adjustSize would hold it to two thirds of the screen). On a
    // smaller screen the window placement shrinks it and the panel scrolls.
    fitDesignedSize(this);
    // The window is made known through the shared context only now, when its widgets and
    // connections are complete, so code that reaches it there finds nothing half built.
    ctx_.mainWindow = this;
    installWindowHooks(ctx_);
}

QWidget* RxCtrlWindow::buildFrequencyFrame() {
    // The title shows the tuning step in force, and pickStep rewrites it together with
    // frequencyStep_. This first text is fixed, so a change of the member's starting value needs
    // the same change here.
    fraFreq_ = new PanelFrame(QStringLiteral("Frequency/Step=5"));
    fraFreq_->setObjectName(QStringLiteral("fra_freq"));
    auto* row = new QHBoxLayout(fraFreq_);
    row->setSpacing(12);

    // The two boxes: A (working frequency) large, B below it.
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(6);
    boxes->setVerticalSpacing(4);
    freqA_ = new FreqBox(QStringLiteral("txt_freqa"));
    freqA_->setFixedSize(250, 50);
    freqB_ = new FreqBox(QStringLiteral("txt_freqb"));
    freqB_->setFixedSize(250, 34);
    // The boxes start with what the panel holds already. The constructor connects the panel's
    // changed signal after the frames are built, so an earlier value would not reach them by that
    // way.
    freqA_->showReceiverText(ctx_.panel.text(PanelControl::FreqA));
    freqB_->showReceiverText(ctx_.panel.text(PanelControl::FreqB));
    freqA_->setAccessibleName(QStringLiteral("VFO A frequency, kHz"));
    freqB_->setAccessibleName(QStringLiteral("VFO B frequency, kHz"));
    QFont bold = freqA_->font();
    bold.setBold(true);
    freqA_->setFont(bold);
    boxes->addWidget(caption(QStringLiteral("VFO A  kHz")), 0, 0, Qt::AlignLeft);
    boxes->addWidget(freqA_, 1, 0);
    boxes->addWidget(caption(QStringLiteral("VFO B  kHz")), 2, 0, Qt::AlignLeft);
    boxes->addWidget(freqB_, 3, 0);
    spnSwap_ = new SpinArrows(QStringLiteral("spn_swap"), nullptr, SpinArrows::Look::Panel);
    spnSwap_->describe(QStringLiteral("Copy A=>B"), QStringLiteral("Swap A and B"));
    // The button starts at grid row 1 and spans three rows, which centres it beside both boxes: A
    // is in row 1 and B in row 3, with B's caption between them.
    boxes->addWidget(spnSwap_, 1, 1, 3, 1, Qt::AlignVCenter);
    boxes->addWidget(caption(QStringLiteral("A=>B\nA<>B")), 1, 2, 3, 1, Qt::AlignVCenter);
    row->addLayout(boxes);
    row->addStretch(1);

    // The clocks the listener logs by, kept by the clock tick.
    auto* clocks = new QVBoxLayout;
    clocks->setSpacing(3);
    clocks->addStretch(1);
    clocks->addWidget(caption(QStringLiteral("S-METER")), 0, Qt::AlignLeft);
    clocks->addWidget(new SMeterView(meter_));
    // The loop runs over the addresses of the two members, so one pass both creates a label and
    // stores it where Showtime will write. The address also tells which clock is being built.
    for (QLabel** slot : {&clockLt_, &clockUtc_}) {
        const bool utc = slot == &clockUtc_;
        clocks->addWidget(caption(utc ? QStringLiteral("UTC") : QStringLiteral("LOCAL TIME")), 0, Qt::AlignLeft);
        *slot = new QLabel(QStringLiteral("--"));
        (*slot)->setObjectName(utc ? QStringLiteral("lbl_clockUTC") : QStringLiteral("lbl_clockLT"));
        (*slot)->setFixedWidth(190);
        a11y::makeReading(*slot, utc ? QStringLiteral("UTC") : QStringLiteral("Local time"));
        (*slot)->setStyleSheet(QStringLiteral("color: #ffb347; background: #0a120e; font-family: monospace;"
                                              "font-size: 15px; border: 1px solid #11181a; border-radius: 3px;"
                                              "padding: 3px 8px;"));
        clocks->addWidget(*slot);
    }
    clocks->addStretch(1);
    row->addLayout(clocks);
    row->addStretch(1);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(2);
    steps->addWidget(caption(QStringLiteral("TUNING STEP  kHz")));
    grdCS_ = new PanelGrid(QStringLiteral("grd_CS"), 4, 4, 56, KeyH);
    // The names are set up before the captions; each setCaption below then names its key.
    speak(grdCS_, panelspeech::Grid::Step);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) grdCS_->setCaption(r, c, QString::fromLatin1(tables::StepCaption(r, c)));
    steps->addWidget(grdCS_);
    row->addLayout(steps);
    auto* spin = new QVBoxLayout;
    spin->addWidget(caption(QStringLiteral("TUNE")));
    spnFreq_ = new SpinArrows(QStringLiteral("spn_freq"), nullptr, SpinArrows::Look::Panel);
    spnFreq_->describe(QStringLiteral("Tune up by the step"), QStringLiteral("Tune down by the step"));
    spin->addWidget(spnFreq_, 0, Qt::AlignHCenter);
    spin->addStretch(1);
    row->addLayout(spin);

    // pickStep reads the step back out of the picked key's caption, so the caption is the value: a
    // key saying "5" sets a step of 5 kHz. Each caption must therefore hold a number that
    // leadingNumber can read.
    connect(grdCS_, &PanelGrid::picked, this, &RxCtrlWindow::pickStep);
    connect(freqA_, &QLineEdit::returnPressed, this, [this] { enterFrequency(true); });
    connect(freqB_, &QLineEdit::returnPressed, this, [this] { enterFrequency(false); });
    connect(freqA_, &FreqBox::emptied, this, [this] { emptyBox(true); });
    connect(freqB_, &FreqBox::emptied, this, [this] { emptyBox(false); });
    // The sign is multiplied by the step in spinFrequency. With a step of 5 and the receiver at
    // 7200 kHz, up tunes to 7205 and down to 7195; the result is held within the receiver's range.
    connect(spnFreq_, &SpinArrows::up, this, [this] { spinFrequency(+1); });
    connect(spnFreq_, &SpinArrows::down, this, [this] { spinFrequency(-1); });
    // Up copies A to B and down exchanges them. The spoken descriptions given to describe and the
    // two lines of the caption beside the button keep the same order, and must change with it.
    connect(spnSwap_, &SpinArrows::up, this, [this] { spinSwap(true); });
    connect(spnSwap_, &SpinArrows::down, this, [this] { spinSwap(false); });
    return fraFreq_;
}

QWidget* RxCtrlWindow::buildRfFrame() {
    auto* frame = new PanelFrame(QStringLiteral("RF"));
    frame->setObjectName(QStringLiteral("fra_RF"));
    auto* col = new QVBoxLayout(frame);
    col->setSpacing(3);
    col->addWidget(caption(QStringLiteral("RF GAIN")));
    auto* label = new PanelLabel(ctx_.panel, PanelControl::HF);
    label->setFixedWidth(60);
    label->setCaption(QStringLiteral("RF gain"));
    col->addWidget(label, 0, Qt::AlignHCenter);
    // The grid has seven rows but only six captions. The last slot stays blank, and pickRf drops
    // any row above 5, so a click on it sends nothing.
    grdHF_ = new PanelGrid(QStringLiteral("grd_HF"), 7, 1, 60, KeyH);
    speak(grdHF_, panelspeech::Grid::RfGain);
    for (int r = 0; r < 6; ++r) grdHF_->setCaption(r, 0, QString::fromLatin1(tables::RfGainTexts[r]));
    col->addWidget(grdHF_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(grdHF_, &PanelGrid::picked, this, &RxCtrlWindow::pickRf);
    return frame;
}

// Runs twice: while the IF frame is built, with the table as it is then, and again in load after
// the bandwidths have been read from the receiver. Setting a caption also renews the key's spoken
// name.
void RxCtrlWindow::fillFilterColumn() {
    for (int r = 0; r < 6; ++r) grdMF_->setCaption(r, 0, ctx_.rx.IfTable().at(r, 0));
}

QWidget* RxCtrlWindow::buildIfFrame() {
    constexpr int W = 46;
    auto* frame = new PanelFrame(QStringLiteral("IF"));
    frame->setObjectName(QStringLiteral("fra_IF"));
    auto* col = new QVBoxLayout(frame);
    col->setSpacing(3);
    auto* captions = new QHBoxLayout;
    auto* labels = new QHBoxLayout;
    captions->setSpacing(0);
    labels->setSpacing(0);
    const char* names[] = {"FILTER", "AGC", "IF GAIN", "SQUELCH", "PASSBAND", "BFO"};
    const char* spoken[] = {"Filter", "AGC", "IF gain", "Squelch", "Passband shift", "BFO"};
    for (int i = 0; i < 6; ++i) {
        // Six labels stand over eight key columns: the first four cover one column each, passband
        // and BFO two each. The widths add up to the grid, 4 x 46 + 2 x 92 = 368 = 8 x 46.
        const int width = i < 4 ? W : 2 * W;
        captions->addWidget(caption(QString::fromLatin1(names[i]), width));
        auto* label = new PanelLabel(ctx_.panel, mfLabel(i));
        // The label gives up 4 pixels for the 2 of space on each side, so a 46-wide column holds 2
        // + 42 + 2 and the labels stay in line with the keys.
        label->setFixedWidth(width - 4);
        label->setCaption(QString::fromLatin1(spoken[i]));
        labels->addSpacing(2);
        labels->addWidget(label);
        labels->addSpacing(2);
        if (i == 3) {
            label->setToolTip(QStringLiteral("Double-click: squelch switch on or off"));
            // The function reads the flag each time it is asked. squelchSwitch_ flips when the
            // command runs, not at the double-click, so a switch still waiting or refused is
            // spoken as unchanged.
            label->makeSwitch(QStringLiteral("Squelch switch"), [this] { return squelchSwitch_; });
            connect(label, &PanelLabel::doubleClicked, this, &RxCtrlWindow::squelchDoubleClicked);
        }
    }
    col->addLayout(captions);
    col->addLayout(labels);
    grdMF_ = new PanelGrid(QStringLiteral("grd_MF"), 6, 8, W, KeyH);
    speak(grdMF_, panelspeech::Grid::If);
    fillFilterColumn();
    for (int r = 0; r < 6; ++r) {
        grdMF_->setCaption(r, 1, ctx_.rx.IfTable().at(r, 1));
        grdMF_->setCaption(r, 2, ctx_.rx.IfTable().at(r, 2));
        grdMF_->setCaption(r, 3, ctx_.rx.IfTable().at(r, 2));
        // Columns 4 and 5 shift the passband, 6 and 7 the BFO, as pickIf divides them; the table
        // counts its columns from 0. shiftPick takes the step from the caption, with the first
        // character as its sign, so every caption here must begin with one.
        for (int c = 4; c < 8; ++c) grdMF_->setCaption(r, c, tables::ShiftStep(r, c - 4));
    }
    col->addWidget(grdMF_);
    col->addStretch(1);
    connect(grdMF_, &PanelGrid::picked, this, &RxCtrlWindow::pickIf);
    return frame;
}

QWidget* RxCtrlWindow::buildModeFrame() {
    auto* frame = new PanelFrame(QStringLiteral("Mode"));
    frame->setObjectName(QStringLiteral("fra_Mode"));
    auto* col = new QVBoxLayout(frame);
    col->setSpacing(3);
    auto* captions = new QHBoxLayout;
    captions->setSpacing(0);
    captions->addWidget(caption(QStringLiteral("MODE"), 60));
    captions->addWidget(caption(QStringLiteral("SET-UP"), 60));
    col->addLayout(captions);
    auto* labels = new QHBoxLayout;
    labels->setSpacing(4);
    auto* md = new PanelLabel(ctx_.panel, PanelControl::Md);
    md->setFixedWidth(56);
    md->setCaption(QStringLiteral("Mode"));
    auto* abc = new PanelLabel(ctx_.panel, PanelControl::ABC);
    abc->setFixedWidth(56);
    abc->setCaption(QStringLiteral("Set-up"));
    labels->addWidget(md);
    labels->addWidget(abc);
    col->addLayout(labels);
    grdMd_ = new PanelGrid(QStringLiteral("grd_md"), 6, 2, 60, KeyH);
    speak(grdMd_, panelspeech::Grid::Mode);
    // pickMode goes by a key's position and not by its caption. Rows 0 to 3 hold the modes, row 4
    // and the left key of row 5 recall the set-ups 0, 1 and 2. Moving a caption in the table
    // therefore needs the same move in pickMode.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c) grdMd_->setCaption(r, c, QString::fromLatin1(tables::ModeGridCaptions[r][c]));
    col->addWidget(grdMd_);
    col->addStretch(1);
    connect(grdMd_, &PanelGrid::picked, this, &RxCtrlWindow::pickMode);
    return frame;
}

QWidget* RxCtrlWindow::buildAfFrame() {
    // The labels take their widest text, "V  100" (volume 63 read back),
    // in the label font, with the border and some air; the keys follow.
    const PanelLabel probe(ctx_.panel, lfLabel(1));
    // The text width gets 14 pixels more, of which the label later gives 4 to the gaps beside it.
    // A text 60 wide makes columns of 74 and labels of 70; a text of 30 would give 44 and is
    // raised to the minimum of 50.
    const int W = std::max(50, probe.fontMetrics().horizontalAdvance(QStringLiteral("V  100")) + 14);
    auto* frame = new PanelFrame(QStringLiteral("AF"));
    frame->setObjectName(QStringLiteral("fra_AF"));
    auto* col = new QVBoxLayout(frame);
    col->setSpacing(3);
    auto* captions = new QHBoxLayout;
    auto* labels = new QHBoxLayout;
    captions->setSpacing(0);
    labels->setSpacing(0);
    const char* names[] = {"BASS", "VOLUME", "TREBLE"};
    const char* spoken[] = {"Bass", "Volume", "Treble"};
    for (int i = 0; i < 3; ++i) {
        captions->addWidget(caption(QString::fromLatin1(names[i]), W));
        auto* label = new PanelLabel(ctx_.panel, lfLabel(i));
        label->setFixedWidth(W - 4);
        label->setCaption(QString::fromLatin1(spoken[i]));
        labels->addSpacing(2);
        labels->addWidget(label);
        labels->addSpacing(2);
    }
    col->addLayout(captions);
    col->addLayout(labels);
    grdLF_ = new PanelGrid(QStringLiteral("grd_LF"), 6, 3, W, KeyH);
    speak(grdLF_, panelspeech::Grid::Af);
    // The row is the level itself: pickAf sends it unchanged as bass, volume or treble, so the
    // order of the rows in the table matters. Volume row 2, for instance, is sent as SetVolume(2).
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) grdLF_->setCaption(r, c, QString::fromLatin1(tables::AfTable[r][c]));
    col->addWidget(grdLF_);
    col->addStretch(1);
    connect(grdLF_, &PanelGrid::picked, this, &RxCtrlWindow::pickAf);
    return frame;
}

// Adds a menu entry that opens a window known to the registry by name. The look-up happens once,
// while the menu is built, so an opener registered after this window was made would leave its
// entry disabled.
QAction* RxCtrlWindow::windowEntry(QMenu* menu, const QString& text, const QString& name, const QString& window) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    const WindowOpener opener = windowOpener(window);
    a->setEnabled(bool(opener));
    // The opener is copied into the slot because the local one is gone when the entry is chosen.
    // The context and this window are passed at each opening.
    if (opener) connect(a, &QAction::triggered, this, [this, opener] { opener(ctx_, this); });
    else a->setToolTip(QStringLiteral("Not available in this version"));
    return a;
}

void RxCtrlWindow::buildMenus() {
    // Every menu and entry has its Alt-key letter (the "&" in its caption,
    // one letter per menu); an entry with a shortcut shows it.
    QMenuBar* bar = menuBar();
    // Adds an entry whose action is a piece of code here, where windowEntry serves those that open
    // a registered window. With the window as context object the connection ends when the window
    // is destroyed.
    auto entry = [this](QMenu* m, const QString& text, const QString& name, auto&& slot) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto menu = [bar](const QString& text, const QString& name) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(name);
        // The menu and the action that stands for it in the bar are two objects. Both get the
        // name, so a search by object name finds either one.
        m->menuAction()->setObjectName(name);
        return m;
    };

    QMenu* direct = menu(QStringLiteral("&Direct"), QStringLiteral("mnu_Direct"));
    QAction* update = entry(direct, QStringLiteral("&Update "), QStringLiteral("mnu_Update"),
                            [this] { refresh(); });
    update->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(update);  // F5 works while the menu is closed
    QAction* reset = entry(direct, QStringLiteral("&Reset Rx"), QStringLiteral("mnu_ResetRx"),
                           // command, key "reset".
                           [this] {
                               act(gate::command(QStringLiteral("Reset Rx"), QStringLiteral("reset")),
                                   [this] { ctx_.rx.ResetReceiver(); });
                           });
    direct->addSeparator();
    QMenu* doc = direct->addMenu(QStringLiteral("See &Doc"));
    doc->setObjectName(QStringLiteral("mnu_SeeDoc"));
    entry(doc, QStringLiteral("&English"), QStringLiteral("mnu_English"),
          [this] { desktop::openManual(ctx_.settings.DirPath, true, ctx_.prompter); });
    entry(doc, QStringLiteral("&Nederlands"), QStringLiteral("mnu_Nederlands"),
          [this] { desktop::openManual(ctx_.settings.DirPath, false, ctx_.prompter); });
    entry(direct, QStringLiteral("&SetUp"), QStringLiteral("mnu_SetUp"), [this] {
        // The dialog lives on the stack and exec returns only when it is closed. The S-meter
        // setting is applied after that whatever the result, which does no harm when nothing was
        // changed.
        SetupDialog dialog(shell_, this);
        dialog.exec();
        applyMeterSetting();
    });
    entry(direct, QStringLiteral("&About"), QStringLiteral("mnu_About"), [] { AboutWindow::showAbout(); });
    direct->addSeparator();
    QAction* on = entry(direct, QStringLiteral("Power O&n"), QStringLiteral("mnu_PowerOn"),
                        // command, key "power": on and off join, the latest wins.
                        [this] {
                            act(gate::command(QStringLiteral("Power On"), QStringLiteral("power")),
                                [this] { ctx_.rx.PowerOn(); });
                        });
    QAction* off = entry(direct, QStringLiteral("Power O&ff"), QStringLiteral("mnu_PowerOff"), [this] {
        act(gate::command(QStringLiteral("Power Off"), QStringLiteral("power")), [this] { ctx_.rx.PowerOff(); });
    });
    entry(direct, QStringLiteral("E&xit"), QStringLiteral("mnu_Exit"), [this] { menuExit(); });
    // These entries need a receiver; load disables them when the settings say NO RX. SetUp and
    // Exit are left out of the list and stay usable then.
    receiverEntries_ = {update, reset, on, off};

    QMenu* db = menu(QStringLiteral("D&b2Rx"), QStringLiteral("mnu_Db2Rx"));
    windowEntry(db, QStringLiteral("&BDXC"), QStringLiteral("mnu_BDXC"), QStringLiteral("bdxc"));
    windowEntry(db, QStringLiteral("&Own"), QStringLiteral("mnu_Own"), QStringLiteral("own"));
    windowEntry(db, QStringLiteral("&EiBi schedule"), QStringLiteral("mnu_EiBi"), QStringLiteral("eibi"));
    QMenu* zu = menu(QStringLiteral("&Zu2Da"), QStringLiteral("mnu_Zu2Da"));
    windowEntry(zu, QStringLiteral("&Logging"), QStringLiteral("mnu_Logging"), QStringLiteral("log"));
    windowEntry(zu, QStringLiteral("&Tracking"), QStringLiteral("mnu_Tracking"), QStringLiteral("tracking"));
    windowEntry(zu, QStringLiteral("&Convert ILGRadio"), QStringLiteral("mnu_ILG"), QStringLiteral("ILG"));
    QMenu* mem = menu(QStringLiteral("&MemMan"), QStringLiteral("mnu_MemMan"));
    windowEntry(mem, QStringLiteral("&Memory Management"), QStringLiteral("mnu_MemoryManagement"),
                QStringLiteral("MemMan"));
    QMenu* sig = menu(QStringLiteral("&SignalAn"), QStringLiteral("mnu_SignalAn"));
    windowEntry(sig, QStringLiteral("&Spectrum"), QStringLiteral("mnu_Spectrum"), QStringLiteral("spectrum"));
    windowEntry(sig, QStringLiteral("&Propagation"), QStringLiteral("mnu_Propagation"), QStringLiteral("Propagat"));
    QMenu* timers = menu(QStringLiteral("&Timers"), QStringLiteral("mnu_Timers"));
    entry(timers, QStringLiteral("Set P&C Clock"), QStringLiteral("mnu_SetPCClock"),
          [this] { desktop::openPcClockSettings(ctx_.prompter); });
    windowEntry(timers, QStringLiteral("Set &RX Clock"), QStringLiteral("mnu_SetRXClock"), QStringLiteral("RxClock"));
    windowEntry(timers, QStringLiteral("&Programming"), QStringLiteral("mnu_Programming"), QStringLiteral("RxTimer"));
    windowEntry(timers, QStringLiteral("Recording &schedule"), QStringLiteral("mnu_RecSchedule"),
                QStringLiteral("RecSched"));

    // The receiver's sound: Record/Stop (Ctrl+R) and the recordings made.
    QMenu* rec = menu(QStringLiteral("&Record"), QStringLiteral("mnu_Rec"));
    QAction* record = entry(rec, QStringLiteral("&Record"), QStringLiteral("mnu_Record"),
                            [this] { recordStrip_->toggle(); });
    record->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(record);  // Ctrl+R works while the menu is closed
    // The caption follows the strip's signal and not the click on this entry, so it is also right
    // when recording starts or stops from the strip itself. The action is the context object, so
    // the connection cannot outlive it.
    connect(recordStrip_, &RecordStrip::recordingChanged, record,
            [record](bool on) { record->setText(on ? QStringLiteral("&Stop Recording") : QStringLiteral("&Record")); });
    windowEntry(rec, QStringLiteral("Recor&dings"), QStringLiteral("mnu_Recordings"), QStringLiteral("recordings"));

    // The caption is nothing but spaces, a blank area to click in the menu bar. It has no text to
    // read out, so the name for a screen reader is given separately below.
    QAction* logo = bar->addAction(QString(53, u' '));
    logo->setObjectName(QStringLiteral("mnu_Logo"));
    logo->setToolTip(QStringLiteral("The Lumivale logo"));
    a11y::nameMenuEntry(logo, bar, QStringLiteral("Logo"));
    connect(logo, &QAction::triggered, this, [] { LogoWindow::showLogo(); });
    QAction* about = bar->addAction(QStringLiteral("?"));
    about->setObjectName(QStringLiteral("mnu_Info"));
    about->setToolTip(QStringLiteral("About Lumivale"));
    connect(about, &QAction::triggered, this, [] { AboutWindow::showAbout(); });
}

void RxCtrlWindow::setBusy(bool busy) {
    // Disabling the panel takes the keyboard focus from it; the control
    // that had it (a frequency box being typed into) gets it back after.
    if (busy) {
        // The focus has to be noted before the panel is disabled, as Qt takes it away from a
        // disabled widget. A widget of another window is not remembered, so the end of a busy
        // spell does not pull the keyboard back from there.
        QWidget* f = QApplication::focusWidget();
        focusBeforeBusy_ = (f && isAncestorOf(f)) ? f : nullptr;
    }
    // The status line is not disabled, so Record/Stop can still be used during a long read.
    centralWidget()->setEnabled(!busy);
    menuBar()->setEnabled(!busy);
    if (!busy && focusBeforeBusy_) {
        // This comes after the enabling above, because a disabled widget does not take the focus.
        // The pointer is then cleared so that a later call cannot move the focus a second time.
        focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
        focusBeforeBusy_ = nullptr;
    }
}

// Shows a notice from the link, from the gate or from an action of this window. It stays until the
// next action that runs clears the line in act. The text is set before announce, so that the new
// message is the one spoken.
void RxCtrlWindow::showSilence(const QString& message) {
    status_->setText(message);
    a11y::announce(status_);
}

void RxCtrlWindow::applyMeterSetting() {
    meter_.setOn(ctx_.settings.SMeter);
    // All conditions must hold at once, and any of them may have changed since the last call, so
    // the meter is started or stopped from the whole state each time. load, the SetUp entry and
    // changeEvent can therefore call this in any order; before load has set receiverReady_ the
    // meter stays stopped.
    if (meter_.on() && receiverReady_ && !ctx_.NoRx() && shell_.meterTimer && !minimised_) meter_.start();
    else meter_.stop();
}

void RxCtrlWindow::showStale(bool stale) {
    // What the panel shows was read before the receiver stopped answering:
    // greyed until the next whole refresh.
    const QString tip = stale ? QStringLiteral("Read before the receiver stopped answering; "
                                               "Update (F5) reads it again")
                              : QString();
    for (FreqBox* box : {freqA_, freqB_}) {
        // Qt does not apply the style sheet again by itself when a dynamic property changes.
        // Taking the style off and putting it on again makes a rule that depends on "stale" take
        // effect; the empty tip removes the old one when the readings are good again.
        box->setProperty("stale", stale);
        box->style()->unpolish(box);
        box->style()->polish(box);
        box->setToolTip(tip);
    }
}

void RxCtrlWindow::showNetControl() {
    // Without a network service, or when it has nothing to say, the text is empty and the label is
    // hidden, so it takes no room in the status line.
    const QString text = shell_.net ? shell_.net->statusText() : QString();
    net_->setText(text);
    net_->setVisible(!text.isEmpty());
}

QString RxCtrlWindow::netText() const { return net_->text(); }

QString RxCtrlWindow::webText() const { return web_->text(); }

QString RxCtrlWindow::statusText() const { return status_->text(); }

void RxCtrlWindow::Showtime() {
    // The clock is read once for all the texts, so local time, UTC and the stamp belong to the
    // same moment even when a minute or a day ends just then.
    const ClockTexts t = clockTexts(ctx_.clock.now(), ctx_.settings.LtUtc());
    // The texts are also kept in the shared context, where code outside this window can use the
    // same time as the clocks show.
    ctx_.LocalTimeText = t.LocalTimeText;
    ctx_.UtcText = t.UtcText;
    ctx_.UtcStamp = t.UtcStamp;
    setWindowTitle(clockCaption(t));
    clockLt_->setText(t.LocalTimeText);
    clockUtc_->setText(t.UtcText);
}

void RxCtrlWindow::load() {
    // The start-up in order: port, NO RX, first reading, S-meter. Each of the three ways out of
    // this method passes through the destructor of serveAfter, so the services get their settings
    // even without a port.
    BusyCursor pointer;
    // Network control listens from the program's start; here it follows
    // the settings again, whichever way the start-up ends.
    struct ServeAfter {
        AppShell& shell;
        // Each of the three services may be absent and is tested on its own.
        ~ServeAfter() {
            if (shell.net) shell.net->apply(shell.ctx.settings);
            if (shell.web) shell.web->apply(shell.ctx.settings);
            if (shell.schedule) shell.schedule->apply(shell.ctx.settings);
        }
    } serveAfter{shell_};
    QString error;
    // The start-up window may have opened the port already; the call then returns true at once.
    // After an earlier failure it does not try again but fills error with the same reason.
    const bool portOpen = shell_.port.ensureOpen(ctx_.settings.CommPort(), &error);
    if (!portOpen) {
        ctx_.prompter.tell(QStringLiteral("Serial port"),
                           error + u'\n' + shell_.port.advice(),
                           PromptIcon::Warning);
        // The message box is gone once answered; this line keeps the reason in view afterwards.
        status_->setText(QStringLiteral("No receiver port: ") + error);
    }
    if (ctx_.NoRx()) {
        for (QAction* a : receiverEntries_) a->setEnabled(false);
        return;
    }
    // receiverReady_ stays false on this way out, so neither SetUp nor a restored window can start
    // the S-meter without a port.
    if (!portOpen) return;
    // deferred: the start-up reading.
    act(gate::deferred(QStringLiteral("Start-up")), [this] {
        // Network requests are served once the start-up reading has run,
        // whether the receiver answered or not.
        struct ReadyAfter {
            AppShell& shell;
            // As a destructor this runs whichever way the block is left, so no failed read can
            // keep network requests waiting for good.
            ~ReadyAfter() {
                if (shell.net) shell.net->setReady(true);
            }
        } readyAfter{shell_};
        // Declared after readyAfter and so destroyed before it: the busy spell is over by the time
        // network requests are let in.
        FrontPanel::BusyScope busy(ctx_.panel);
        if (ctx_.settings.PowerOnAtStart()) ctx_.rx.PowerOn();
        // The order matters: fillFilterColumn copies its captions from the table, so it must
        // follow the reading and applying of the bandwidths. The full refresh comes last, after
        // the power has been switched on if the settings ask for it.
        ctx_.rx.ReadFilterBandwidths();
        ctx_.rx.ApplyFilterBandwidths();
        fillFilterColumn();
        ctx_.rx.RefreshStatus();
    });
    // The S-meter reads from now on, also when the start-up found the
    // receiver silent: its first answer brings the panel back.
    receiverReady_ = true;
    // This must follow the setting of receiverReady_, which applyMeterSetting tests; before it the
    // call would only stop the meter.
    applyMeterSetting();
}

void RxCtrlWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first showing is counted. noteResize refreshes from its second call on, so this one
    // brings the count to 1 and reads nothing, load having its own first reading; the first
    // restore makes it 2 and refreshes.
    if (!shownOnce_) {
        shownOnce_ = true;
        noteResize();
    }
}

void RxCtrlWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Qt reports many other changes here, such as a new title or font; without this test each
    // would restart or stop the S-meter.
    if (e->type() != QEvent::WindowStateChange) return;
    // Restored from minimised; a change reported twice (by the program and
    // by the window system) counts once.
    const bool minimised = windowState() & Qt::WindowMinimized;
    // The old state must be compared before it is overwritten. Going from minimised to normal
    // gives true once; a second report of the same change finds minimised_ already false and gives
    // false.
    const bool restored = minimised_ && !minimised;
    minimised_ = minimised;
    // A minimised panel shows no S-meter: it reads nothing meanwhile.
    applyMeterSetting();
    // The panel may be out of date after its time in the taskbar, so it is read again; noteResize
    // leaves this out with NO RX.
    if (restored) noteResize();
}
