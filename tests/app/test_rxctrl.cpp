// The main window rxctrl driven through its widgets against the simulated
// receiver: grid picks, frequency boxes, spin buttons, start-up, NO RX,
// exits, clock caption and the silent receiver.
#include "app/about_window.h"
#include "app/clock_texts.h"
#include "app/panel_widgets.h"
#include "widgets/spin_arrows.h"
#include "app/rxctrl_window.h"
#include "app/window_registry.h"
#include "app_window_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The window is opened by the test and not in a SetUp method, because several tests must first
// change settings, registers or the clock. Afterwards takeSent() gives the bytes sent since its
// previous call, as hex text, and most checks compare that text.
class RxCtrlTest : public ::testing::Test {
protected:
    ShellApp app;
    std::unique_ptr<RxCtrlWindow> w;

    // Builds the window but neither shows nor loads it. Whatever the construction sent is dropped,
    // so that a test's first takeSent() holds only its own bytes.
    void open() {
        w = std::make_unique<RxCtrlWindow>(app.shell);
        app.takeSent();
    }
    // The About window is reached through a static instance and doesn't belong to w, so it would
    // otherwise stay open into the next test.
    void TearDown() override {
        if (auto* a = AboutWindow::instance()) delete a;
    }
    template <typename T = QWidget>
    T* child(const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    PanelGrid* grid(const char* name) { return child<PanelGrid>(QString::fromLatin1(name)); }
    QString label(const char* name) { return child<QLabel>(QString::fromLatin1(name))->text(); }
    QAction* action(const char* name) { return child<QAction>(QString::fromLatin1(name)); }
    // setText alone doesn't submit a box. The Return key does, as when a user types a frequency.
    void enter(const char* box, const QString& text) {
        auto* e = child<QLineEdit>(QString::fromLatin1(box));
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // As the window system reports it: the state changes come as events.
    void minimiseAndRestore() {
        w->setWindowState(Qt::WindowMinimized);
        // The minimise has to be delivered before the restore is asked for, so that the window
        // sees two separate changes.
        QCoreApplication::processEvents();
        w->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
    }
    // The arrow is the object name of a tool button inside the SpinArrows widget, "up" or "down".
    void spin(const char* name, const char* arrow) {
        QTest::mouseClick(child<SpinArrows>(QString::fromLatin1(name))->findChild<QToolButton*>(arrow),
                          Qt::LeftButton);
    }
};

// Samples cells of all five grids, with corners and blank cells among them. Leading blanks belong
// to the captions, so "  0" and "0" are different texts.
TEST_F(RxCtrlTest, GridsHoldTheirCaptions) {
    open();
    struct Cell {
        const char* grid;
        int row, column;
        const char* caption;
    } cells[] = {
        {"grd_HF", 0, 0, "+10"}, {"grd_HF", 1, 0, "  0"},  {"grd_HF", 5, 0, " -40"}, {"grd_HF", 6, 0, ""},
        {"grd_CS", 0, 3, "0.1"}, {"grd_CS", 3, 0, "12.5"}, {"grd_CS", 2, 1, "5"},    {"grd_md", 0, 0, "  AM"},
        {"grd_md", 2, 1, " DAT"}, {"grd_md", 3, 1, ""},     {"grd_md", 4, 1, "Set B"}, {"grd_md", 5, 0, "Set C"},
        {"grd_LF", 0, 0, " +8"}, {"grd_LF", 5, 1, "  0"},  {"grd_LF", 4, 2, " -4"},  {"grd_MF", 0, 0, "2.0k"},
        {"grd_MF", 4, 0, ""},    {"grd_MF", 3, 1, "Off"},  {"grd_MF", 5, 2, "0"},    {"grd_MF", 0, 3, "99"},
        {"grd_MF", 3, 4, "+.5"}, {"grd_MF", 0, 5, "- 4"},  {"grd_MF", 5, 7, "-.1"},  {"grd_MF", 1, 6, "+ 2"},
    };
    for (const Cell& c : cells) EXPECT_EQ(grid(c.grid)->caption(c.row, c.column), c.caption) << c.grid;
    EXPECT_EQ(grid("grd_HF")->rowCount(), 7);
    EXPECT_EQ(grid("grd_MF")->columnCount(), 8);
    EXPECT_EQ(child<QGroupBox>("fra_freq")->title(), "Frequency/Step=5");
    // No frequency shows before one was read from the receiver.
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "");
    EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), "");
    EXPECT_TRUE(child<QLineEdit>("txt_freqa")->font().bold());
}

// One pick after another on the same window. Where the whole command is known it is compared
// exactly; for modes and the A/B/C sets only its beginning is.
TEST_F(RxCtrlTest, APickInEachGridSendsItsBytesAndSetsItsLabel) {
    open();
    struct Pick {
        const char* grid;
        int row, column;
        const char* bytes;  // the exact bytes, or the first ones when prefix
        bool prefix;
        const char* label;
        const char* text;
    } picks[] = {
        {"grd_HF", 2, 0, "50 33 40 62 24", false, "lbl_HF", " -10"},
        {"grd_MF", 1, 0, "50 33 44 62 23 2B", false, "lbl_mf0", "F5.0"},
        {"grd_MF", 2, 1, "50 33 42 62 24", false, "lbl_mf1", "Slw"},
        {"grd_MF", 5, 2, "50 31 48 38 62 24", false, "lbl_mf2", "I 0"},
        {"grd_MF", 0, 3, "50 33 43 39 66 31 47 39 66 24", false, "lbl_mf3", "S 99"},
        {"grd_LF", 0, 0, "50 32 41 31 67 24", false, "lbl_LF0", "B  +8"},
        {"grd_LF", 0, 1, "50 31 4E 33 6E 24", false, "lbl_LF1", "V  99"},
        {"grd_LF", 5, 2, "50 32 42 30 62 24", false, "lbl_LF2", "T  -8"},
        {"grd_md", 2, 0, "50 31 4D 65 22 2B", true, "lbl_md", "CW"},
        {"grd_md", 1, 1, "50 31 4D 66 22 2B", true, "lbl_md", "LSB"},
        {"grd_md", 5, 0, "51 36 4A 71", true, "lbl_ABC", "C"},
    };
    // takeSent() empties the record in each round, so a pick is compared with its own bytes only.
    // On failure the first 60 characters are shown, which is 20 bytes at three characters each.
    for (const Pick& p : picks) {
        clickCell(grid(p.grid), p.row, p.column);
        const QString sent = app.takeSent();
        if (p.prefix) EXPECT_TRUE(sent.startsWith(p.bytes)) << p.grid << " " << sent.left(60).toStdString();
        else EXPECT_EQ(sent, p.bytes) << p.grid << " " << p.row << "," << p.column;
        EXPECT_EQ(label(p.label), p.text) << p.label;
    }
    // The RF gain pick sent 33 40 62, which puts 2 into register 0x30. The panel's own copy must
    // agree with the simulated receiver, also after the picks that followed.
    EXPECT_EQ(app.ctx.panel.RfGainStep, app.sim().reg(0, 0x30));
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(RxCtrlTest, StepGridSetsTheStepAndTheFrameCaption) {
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    open();
    clickCell(grid("grd_CS"), 3, 0);
    // Choosing a step concerns only the window, so the receiver gets nothing.
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_EQ(child<QGroupBox>("fra_freq")->title(), "Frequency/Step=12.5");
    EXPECT_FLOAT_EQ(w->FrequencyStep(), 12.5f);
    // Tunes past the window, so the spin has to start from the receiver's 1000 kHz: one step of
    // 12.5 up gives 1012.50.
    app.ctx.rx.TuneTo(1000);
    app.takeSent();
    spin("spn_freq", "up");
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "1012.50");
}

TEST_F(RxCtrlTest, ShiftPicksReadTheReceiverHoldTheBoundAndRespectTheMode) {
    open();
    // About +4.0 kHz on the receiver: "+.5" gives 4.5, held at 4.2 (0x7F).
    app.sim().setReg(0, 0x35, 121);
    app.ctx.panel.ModeNumber = 1;
    // 121 steps are about 4.0 kHz, at some 30 steps to the kHz. Half a kHz more would need about
    // 136, but a signed byte ends at 127, and that is 4.2 kHz.
    clickCell(grid("grd_MF"), 3, 4);
    QString sent = app.takeSent();
    // Only the end is compared because the register is read before it is written. 33 45 addresses
    // register 0x35 and 37 6F carries the value 0x7F.
    EXPECT_TRUE(sent.endsWith("50 33 45 37 6F 23 2B")) << sent.toStdString();
    EXPECT_EQ(label("lbl_mf4"), "P +4.2");
    // "- 4" from -4.0 is held at -4.2: byte 0x81.
    app.sim().setReg(0, 0x35, quint8(-121));
    // The register holds a signed byte: -121 is stored as 0x87, and the lower bound 0x81 is -127.
    clickCell(grid("grd_MF"), 0, 5);
    sent = app.takeSent();
    EXPECT_TRUE(sent.endsWith("50 33 45 38 61 23 2B")) << sent.toStdString();

    // BFO in AM and PBS in NFM: nothing is sent and the label greys.
    clickCell(grid("grd_MF"), 0, 6);
    EXPECT_EQ(app.takeSent(), "");
    // Label and column numbers part here: columns 4 and 5 of grd_MF both write register 0x35 and
    // share label 4, while column 6 belongs to label 5.
    EXPECT_EQ(app.ctx.panel.look(mfLabel(5)), LabelLook::Greyed);
    EXPECT_FALSE(child<QLabel>("lbl_mf5")->isEnabled());
    app.ctx.panel.ModeNumber = 3;
    clickCell(grid("grd_MF"), 2, 4);
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_FALSE(child<QLabel>("lbl_mf4")->isEnabled());
    // BFO in CW: "+ 1" from 0 sends 1.0 kHz (30 steps, 0x1E) and the label is normal again.
    app.ctx.panel.ModeNumber = 5;
    app.sim().setReg(0, 0x36, 0);
    // Greyed by hand, so that the check at the end depends on the pick itself making the label
    // normal again.
    app.ctx.panel.setLook(mfLabel(5), LabelLook::Greyed);
    clickCell(grid("grd_MF"), 2, 6);
    sent = app.takeSent();
    EXPECT_TRUE(sent.endsWith("50 33 46 31 6E 23 2B")) << sent.toStdString();
    EXPECT_TRUE(child<QLabel>("lbl_mf5")->isEnabled());
}

TEST_F(RxCtrlTest, EmptyCellsOpenTheAboutWindowAndSendNothing) {
    open();
    const struct {
        const char* grid;
        int row, column;
    } cells[] = {{"grd_MF", 4, 1}, {"grd_MF", 5, 1}, {"grd_md", 3, 1}, {"grd_md", 5, 1}};
    for (const auto& c : cells) {
        // A window left from the previous cell would satisfy the checks below, so each cell has to
        // open a new one.
        if (auto* a = AboutWindow::instance()) delete a;
        clickCell(grid(c.grid), c.row, c.column);
        EXPECT_EQ(app.takeSent(), "") << c.grid;
        ASSERT_NE(AboutWindow::instance(), nullptr) << c.grid << " " << c.row;
        EXPECT_TRUE(AboutWindow::instance()->isVisible());
    }
    // The RF grid's seventh row does nothing at all.
    delete AboutWindow::instance();
    clickCell(grid("grd_HF"), 6, 0);
    EXPECT_EQ(app.takeSent(), "");
    // The window was deleted just before the click, and deleting it clears instance(), so null
    // here means that the click opened none.
    EXPECT_EQ(AboutWindow::instance(), nullptr);
}

// Double-clicking the squelch label switches something on and off again, while its neighbour
// lbl_mf2 ignores the same gesture.
TEST_F(RxCtrlTest, SquelchLabelDoubleClickSwitchesAndOtherLabelsDoNothing) {
    open();
    QTest::mouseDClick(child<QLabel>("lbl_mf2"), Qt::LeftButton);
    EXPECT_EQ(app.takeSent(), "");
    auto* squelch = child<QLabel>("lbl_mf3");
    app.sim().setReg(0, 0x2D, 0x00);
    app.sim().setReg(0, 0x2F, 0x00);
    QTest::mouseDClick(squelch, Qt::LeftButton);
    // Registers 0x2D and 0x2F are each read (71) and then written. Both were set to 0, so 62 and
    // 61 show the values 2 and 1 switched on; the second double-click writes 0 to both.
    EXPECT_EQ(app.takeSent(), "50 32 4D 71 32 4D 62 32 4F 71 32 4F 61 24");
    EXPECT_EQ(app.ctx.panel.look(mfLabel(3)), LabelLook::Inverted);
    QTest::mouseDClick(squelch, Qt::LeftButton);
    EXPECT_EQ(app.takeSent(), "50 32 4D 71 32 4D 60 32 4F 71 32 4F 60 24");
    EXPECT_EQ(app.ctx.panel.look(mfLabel(3)), LabelLook::Normal);
}

TEST_F(RxCtrlTest, FrequencyBoxesTuneOrSayOutOfRange) {
    open();
    enter("txt_freqa", "12345.67");
    QString sent = app.takeSent();
    // The frequency goes out as a three-byte word, two nibbles to a byte: 34 66 3F 63 35 66 is 46
    // F3 56, written from register 0x1A on. The same address is then read.
    EXPECT_TRUE(sent.startsWith("50 31 4A 34 66 3F 63 35 66 21 2C 50 31 4A 71")) << sent.toStdString();
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "12345.67");
    // A leading blank and the unit are accepted, and the box then shows the plain form "9410.00".
    // VFO B has its word at 0xA1, hence 3A 41.
    enter("txt_freqb", " 9410 kHz");
    sent = app.takeSent();
    EXPECT_TRUE(sent.startsWith("50 3A 41")) << sent.toStdString();
    EXPECT_TRUE(sent.contains(" 24 50 3A 41 71"));
    EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), "9410.00");

    // No number, just below the range, just above it, and empty. All four end alike: nothing sent,
    // one warning and an emptied box.
    for (const char* bad : {"abc", "9.99", "32016.01", ""}) {
        // Clearing the prompts in each round lets the size check count one warning per entry.
        app.prompter.clear();
        enter("txt_freqa", bad);
        EXPECT_EQ(app.takeSent(), "") << bad;
        ASSERT_EQ(app.prompter.prompts.size(), 1) << bad;
        EXPECT_EQ(app.prompter.last().title, "Error");
        EXPECT_EQ(app.prompter.last().text, "Freqyency outside range\nThe receiver tunes from 10 to 32016 kHz.");
        EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
        EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "");
    }
    // Both ends of the range are accepted; a double-click empties a box.
    enter("txt_freqa", "10");
    EXPECT_TRUE(app.takeSent().startsWith("50 31 4A 30 60 30 6E 3B 66 21 2C"));
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "10.00");
    enter("txt_freqb", "32016");
    EXPECT_FALSE(app.takeSent().isEmpty());
    QTest::mouseDClick(child<QLineEdit>("txt_freqb"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), "");
}

TEST_F(RxCtrlTest, SpinButtonsStopAtBothEndsOfTheRange) {
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    open();
    struct Case {
        double start;
        const char* arrow;
        const char* word;  // the frequency word's six bytes sent by the tune
        const char* shown;
    } cases[] = {
        {32014, "up", "3B 67 3F 6E 3F 61", "32016.00"},
        {12, "down", "30 60 30 6E 3B 66", "10.00"},
        {1000, "up", nullptr, "1005.00"},
        {1000, "down", nullptr, "995.00"},
    };
    // The step is 5 kHz here. 32014 + 5 would be 32019 and is held at 32016; 12 - 5 would be 7 and
    // is held at 10. The two runs from 1000 take the full step.
    for (const Case& c : cases) {
        app.ctx.rx.TuneTo(c.start);
        app.takeSent();
        spin("spn_freq", c.arrow);
        const QString sent = app.takeSent();
        // The three frequency bytes are read before the new word is written: the step starts from
        // the receiver's frequency, not from the text in the box.
        EXPECT_TRUE(sent.startsWith("50 31 4A 71 71 71 50 31 4A")) << sent.toStdString();
        // Null in the cases away from the ends, where the shown frequency is the check.
        if (c.word) {
            EXPECT_TRUE(sent.contains(QStringLiteral("50 31 4A ") + c.word + " 21 2C")) << sent.toStdString();
        }
        EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), c.shown);
        EXPECT_TRUE(child<SpinArrows>("spn_freq")->isEnabled());
    }
    // An unset VFO (read as 0) steps down to 10 kHz.
    for (int a : {0x1A, 0x1B, 0x1C}) app.sim().setReg(0, a, 0);
    // 0 - 5 lies below the range and is held at 10 kHz, so the word is 00 0E B6, the same as in
    // the case from 12.
    spin("spn_freq", "down");
    EXPECT_TRUE(app.takeSent().contains("50 31 4A 30 60 30 6E 3B 66 21 2C"));
    // A word beyond the receiver's range is no frequency to step from:
    // nothing is tuned.
    for (int a : {0x1A, 0x1B, 0x1C}) app.sim().setReg(0, a, 0xFF);
    spin("spn_freq", "down");
    // FF FF FF is above B7 FE F1, the word for 32016 kHz. Only the read goes out and no write
    // follows.
    EXPECT_EQ(app.takeSent(), "50 31 4A 71 71 71");
    EXPECT_TRUE(child<SpinArrows>("spn_freq")->isEnabled());
}

// The down arrow exchanges the two VFOs and the up arrow copies A to B. From A 9410 and B 6070,
// down gives 6070 and 9410, then up gives 6070 in both.
TEST_F(RxCtrlTest, SwapSpinCopiesAndSwapsTheVfos) {
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    open();
    app.ctx.rx.TuneTo(9410);
    app.ctx.rx.SetVfoBFrequency(6070);
    app.takeSent();
    spin("spn_swap", "down");
    // The word is put together with the high byte first. One unit of it is about 0.0027 kHz, so a
    // frequency comes back only nearly exact and is compared within 0.01.
    EXPECT_NEAR(Receiver::WordToKHz((app.sim().reg(0, 0x1A) << 16) | (app.sim().reg(0, 0x1B) << 8) |
                                    app.sim().reg(0, 0x1C)),
                6070, 0.01);
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "6070.00");
    EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), "9410.00");
    spin("spn_swap", "up");
    EXPECT_EQ(app.sim().reg(0, 0xA1), app.sim().reg(0, 0x1A));
    EXPECT_EQ(child<QLineEdit>("txt_freqb")->text(), "6070.00");
    EXPECT_TRUE(child<SpinArrows>("spn_swap")->isEnabled());
    EXPECT_TRUE(w->centralWidget()->isEnabled());
}

TEST_F(RxCtrlTest, StartUpPowersOnFillsTheFilterColumnAndRefreshes) {
    app.ctx.settings.value(Settings::PowerOnAtStartIndex) = 1;
    // The filter entries on page 1 start at 0x85 and lie four bytes apart, so filter 5 is at 0x95
    // and filter 6 at 0x99. The width is read digit by digit: 0x24 becomes "2.4k", and 0xFF leaves
    // the cell blank.
    app.sim().setReg(1, 0x85 + 4 * 4, 0x24);  // filter 5: 2.4 kHz
    app.sim().setReg(1, 0x85 + 4 * 5, 0xFF);  // filter 6: none
    open();
    // The start-up traffic comes from load() and not from the constructor, whose bytes open() has
    // already dropped.
    w->load();
    const QString sent = app.takeSent();
    // The same bytes that the menu's Power On sends. They come ahead of the reads for the filters
    // and the panel.
    EXPECT_TRUE(sent.startsWith("51 31 46 61 20")) << sent.left(40).toStdString();
    EXPECT_EQ(grid("grd_MF")->caption(4, 0), "2.4k");
    EXPECT_EQ(grid("grd_MF")->caption(5, 0), "");
    EXPECT_FALSE(label("lbl_md").isEmpty());
    EXPECT_FALSE(label("lbl_HF").isEmpty());
    EXPECT_TRUE(w->centralWidget()->isEnabled());
    for (const char* a : {"mnu_Update", "mnu_ResetRx", "mnu_PowerOn", "mnu_PowerOff"}) EXPECT_TRUE(action(a)->isEnabled());

    // Without the power option the start-up begins with the bandwidths.
    ShellApp other;
    // Stands on its own ShellApp, whose settings don't have the power option switched on, so the
    // two start-ups can't mix their bytes.
    RxCtrlWindow second(other.shell);
    other.takeSent();
    second.load();
    // Page 1, address 0x85, read: the entry of the first filter.
    EXPECT_TRUE(other.takeSent().startsWith("51 38 45 71"));
}

TEST_F(RxCtrlTest, NoRxOpensWithoutSendingAndDisablesTheReceiverEntries) {
    app.ctx.settings.value(Settings::NoRxIndex) = 1;
    // Switched on as well, to show that NO RX keeps even the start-up power command from being
    // sent.
    app.ctx.settings.value(Settings::PowerOnAtStartIndex) = 1;
    open();
    // Loading, showing, a click on the background and a restore come before one common check. None
    // of them may reach the receiver.
    w->load();
    w->show();
    QTest::mouseClick(w->findChild<QWidget*>("panelBody"), Qt::LeftButton, {}, QPoint(3, 3));
    minimiseAndRestore();
    EXPECT_EQ(app.takeSent(), "");
    for (const char* a : {"mnu_Update", "mnu_ResetRx", "mnu_PowerOn", "mnu_PowerOff"}) EXPECT_FALSE(action(a)->isEnabled());
    EXPECT_TRUE(action("mnu_SetUp")->isEnabled());
    // The bandwidths aren't read in this mode, so the column keeps the captions it was built with.
    EXPECT_EQ(grid("grd_MF")->caption(0, 0), "2.0k");
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), "");
    EXPECT_EQ(label("lbl_md"), "");
    // The grids still talk to the receiver.
    clickCell(grid("grd_HF"), 0, 0);
    EXPECT_EQ(app.takeSent(), "50 33 40 60 24");
}

TEST_F(RxCtrlTest, BackgroundClickAndRestoreRefreshButTheFirstShowDoesNot) {
    open();
    w->show();
    // The first show counts as 1 and sends nothing. Minimising doesn't count, so the restore
    // brings the count to 2, and that one refreshes the panel.
    EXPECT_EQ(w->resizeCount(), 1);
    EXPECT_EQ(app.takeSent(), "");
    QTest::mouseClick(w->findChild<QWidget*>("panelBody"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(app.takeSent().startsWith("50"));
    // A click on a display label is not a background click.
    QTest::mouseClick(child<QLabel>("lbl_HF"), Qt::LeftButton);
    EXPECT_EQ(app.takeSent(), "");
    minimiseAndRestore();
    EXPECT_EQ(w->resizeCount(), 2);
    EXPECT_FALSE(app.takeSent().isEmpty());
}

// The power-off setting decides whether anything is sent at all. NO RX holds the bytes back only
// when the window is closed by its close box; the menu's Exit sends them regardless.
TEST_F(RxCtrlTest, ExitSendsPowerOffAndTheCloseBoxRespectsNoRx) {
    // The last five bytes are the Power On command with 60 in place of 61, so they write 0 instead
    // of 1 to the same address.
    const char* powerOff = "83 50 32 48 60 60 60 29 50 32 4E 60 51 31 46 60 20";
    struct Case {
        bool noRx, powerOff, fromMenu;
        const char* sent;
    } cases[] = {
        {false, true, true, powerOff}, {true, true, true, powerOff},  {false, true, false, powerOff},
        {true, true, false, ""},       {false, false, true, ""},      {false, false, false, ""},
    };
    for (const Case& c : cases) {
        // Every case ends its program, so each gets an app and window of its own.
        ShellApp a;
        a.ctx.settings.value(Settings::NoRxIndex) = c.noRx ? 1 : 0;
        a.ctx.settings.value(Settings::PowerOffAtExitIndex) = c.powerOff ? 1 : 0;
        RxCtrlWindow win(a.shell);
        win.show();
        a.takeSent();
        if (c.fromMenu) win.findChild<QAction*>("mnu_Exit")->trigger();
        else win.close();
        EXPECT_EQ(a.takeSent(), c.sent) << c.noRx << c.powerOff << c.fromMenu;
        // The program must quit exactly once by either way out, also when there was nothing to
        // send.
        EXPECT_EQ(a.quits, 1);
    }
}

TEST_F(RxCtrlTest, ClockCaptionAfterTheFirstTick) {
    // The setting is local time minus UTC in hours. At -5, 23:30 on 21 December is 04:30 UTC on
    // the 22nd, so the check also covers the change of date.
    app.ctx.settings.value(Settings::LtUtcIndex) = -5;
    app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(23, 30, 12)));
    open();
    EXPECT_EQ(w->windowTitle(), "      SWL Lumivale with AR7030   ");
    EXPECT_EQ(app.ctx.UtcText, "");
    EXPECT_EQ(app.ctx.UtcStamp, "");
    EXPECT_EQ(app.ctx.LocalTimeText, "");
    EXPECT_TRUE(w->showtimeTimer().isActive());
    EXPECT_EQ(w->showtimeTimer().interval(), 5000);
    app.clock.advanceSeconds(5);
    // Called directly with a clock moved by hand, so the test needn't wait for the 5000 ms timer.
    w->Showtime();
    EXPECT_EQ(app.ctx.LocalTimeText, "21 Dec 2026  23:30");
    EXPECT_EQ(app.ctx.UtcText, "22 Dec 2026  04:30");
    EXPECT_EQ(app.ctx.UtcStamp, "20261222 0430");
    EXPECT_EQ(w->windowTitle(), "LT : 21 Dec 2026  23:30     AR7030     UTC : 22 Dec 2026  04:30");
    // A change of the offset shows at the next tick.
    app.ctx.settings.value(Settings::LtUtcIndex) = 5.5f;
    w->Showtime();
    // 23:30 less five and a half hours is 18:00 on the same day, so fractions of an hour count
    // too.
    EXPECT_EQ(app.ctx.UtcStamp, "20261221 1800");
}

// The live S-meter shows its reading on the panel; a receiver that stops
// answering greys what the panel shows, until the first answer brings a
// whole refresh; switched off in SetUp it reads nothing.
TEST_F(RxCtrlTest, TheSMeterShowsItsReadingAndTheStalePanelIsGreyedUntilTheReceiverAnswers) {
    open();
    w->load();
    // Drops the bytes of the start-up, so that the meter's own question stands alone in the next
    // check.
    app.takeSent();
    auto* bar = child<QProgressBar>("prg_smeter");
    EXPECT_EQ(label("lbl_smeter"), "");
    EXPECT_FALSE(bar->accessibleName().isEmpty());
    w->meter().tick();
    EXPECT_EQ(app.takeSent(), "50 33 4F 71 71");
    EXPECT_TRUE(label("lbl_smeter").startsWith("S"));
    // The bar counts in tenths of the level, rounded and held within its range: a level of 5.34
    // gives 53.
    EXPECT_EQ(bar->value(), std::clamp(int(std::lround(w->meter().level() * 10)), 0, bar->maximum()));
    EXPECT_FALSE(child<QLineEdit>("txt_freqa")->property("stale").toBool());

    // Silent: the frequency and labels stay, greyed; the meter's last
    // reading too.
    const QString shown = child<QLineEdit>("txt_freqa")->text();
    app.channel.setSilent(true);
    // The panel learns of the silence only by asking and getting no answer, so an update is
    // started before the greying is checked.
    action("mnu_Update")->trigger();
    EXPECT_EQ(child<QLineEdit>("txt_freqa")->text(), shown);
    EXPECT_TRUE(child<QLineEdit>("txt_freqa")->property("stale").toBool());
    EXPECT_TRUE(child<QLineEdit>("txt_freqb")->property("stale").toBool());
    EXPECT_TRUE(child<QLabel>("lbl_md")->styleSheet().contains("#5a6168"));
    w->meter().tick();
    EXPECT_TRUE(w->meter().stale());

    // Back: after the meter's pause, its first answer reads the whole
    // panel again.
    app.channel.setSilent(false);
    // After a silence the meter lets this many ticks go by. What they sent is dropped, so the tick
    // after them is the first to count.
    for (int i = 0; i < SignalMeter::PauseAfterSilence; ++i) w->meter().tick();
    app.takeSent();
    w->meter().tick();
    // Gives a refresh that the answer has queued in the event loop time to run before the bytes
    // are read.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    // The meter's question 50 33 4F 71 71 comes first, and 50 33 40 71, a read of register 0x30,
    // begins the refresh directly after it.
    EXPECT_TRUE(app.takeSent().startsWith("50 33 4F 71 71 50 33 40 71"));
    EXPECT_FALSE(child<QLineEdit>("txt_freqa")->property("stale").toBool());
    EXPECT_FALSE(child<QLabel>("lbl_md")->styleSheet().contains("#5a6168"));
    EXPECT_FALSE(w->meter().stale());
}

// A pick without an answer must put its message into the status line, open no prompt and leave the
// window usable. The next answered command clears the line.
TEST_F(RxCtrlTest, SilentReceiverIsReportedOnceInTheStatusLine) {
    open();
    app.channel.setSilent(true);
    clickCell(grid("grd_md"), 0, 0);
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    EXPECT_EQ(w->statusText(), receiverSilentMessage());
    EXPECT_TRUE(w->centralWidget()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());
    app.channel.setSilent(false);
    // Drops what was sent during the silence, leaving only the RF gain pick for the exact
    // comparison below.
    app.takeSent();
    clickCell(grid("grd_HF"), 1, 0);
    EXPECT_EQ(app.takeSent(), "50 33 40 61 24");
    EXPECT_EQ(w->statusText(), "");
}

// Every menu and every entry in it has an Alt-key letter, none twice in
// one menu; entries with a shortcut show it in their menu.
TEST_F(RxCtrlTest, MenusHaveAltKeysOncePerMenuAndShowTheirShortcuts) {
    open();
    // A std::function because the check calls itself for submenus, which a plain lambda held in
    // auto can't do by its own name.
    std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& actions,
                                                                             const QString& where) {
        // A new set for each call, so a letter may return in another menu but not within the same
        // one.
        QSet<QChar> letters;
        for (QAction* a : actions) {
            // Separators, the blank spacer in the menu bar and "?" have no letter to check.
            if (a->isSeparator() || a->text().trimmed().isEmpty() || a->text() == "?") continue;
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(key.isEmpty()) << where.toStdString() << ": " << a->text().toStdString();
            // The letter is the one after the first "&", compared without regard to case. Without
            // an "&" indexOf gives -1 and this takes the first character, but the missing letter
            // has been reported by then.
            const QChar letter = a->text().at(a->text().indexOf(u'&') + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << where.toStdString() << ": " << a->text().toStdString();
            letters.insert(letter);
            if (a->menu()) check(a->menu()->actions(), a->text());
        }
    };
    check(w->menuBar()->actions(), "menu bar");
    EXPECT_EQ(action("mnu_Update")->text(), "&Update ");
    EXPECT_EQ(action("mnu_Update")->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(RxCtrlTest, MenusInOrderWithWindowEntriesEnabledByTheirOpeners) {
    open();
    // The captions without their Alt-key marks.
    auto caption = [](const QAction* a) { return a->isSeparator() ? QString("-") : QString(a->text()).remove(u'&'); };
    QStringList titles;
    // The menu bar also holds a spacer entry of 53 blanks, and the expected list includes it.
    for (QAction* a : w->menuBar()->actions()) titles << caption(a);
    EXPECT_EQ(titles,
              (QStringList{"Direct", "Db2Rx", "Zu2Da", "MemMan", "SignalAn", "Timers", "Record", QString(53, u' '), "?"}));
    QStringList direct;
    for (QAction* a : w->menuBar()->actions().first()->menu()->actions()) direct << caption(a);
    EXPECT_EQ(direct, (QStringList{"Update ", "Reset Rx", "-", "See Doc", "SetUp", "About", "-", "Power On",
                                   "Power Off", "Exit"}));
    EXPECT_EQ(action("mnu_Update")->shortcut(), QKeySequence(Qt::Key_F5));
    const struct {
        const char* action;
        const char* window;
    } entries[] = {{"mnu_BDXC", "bdxc"},       {"mnu_Own", "own"},
                   {"mnu_Logging", "log"},     {"mnu_Tracking", "tracking"},
                   {"mnu_ILG", "ILG"},         {"mnu_MemoryManagement", "MemMan"},
                   {"mnu_Spectrum", "spectrum"}, {"mnu_Propagation", "Propagat"},
                   {"mnu_SetRXClock", "RxClock"}, {"mnu_Programming", "RxTimer"},
                   {"mnu_Recordings", "recordings"}};
    // An entry is enabled exactly when an opener is registered under its window name. Asking
    // windowOpener keeps the test right whichever windows are registered.
    for (const auto& e : entries)
        EXPECT_EQ(action(e.action)->isEnabled(), bool(windowOpener(e.window))) << e.action;

    action("mnu_Update")->trigger();
    EXPECT_FALSE(app.takeSent().isEmpty());
    action("mnu_ResetRx")->trigger();
    EXPECT_EQ(app.takeSent(), "20");
    action("mnu_PowerOn")->trigger();
    EXPECT_EQ(app.takeSent(), "51 31 46 61 20");
}

TEST_F(RxCtrlTest, BusyPanelDisablesTheWholeWindow) {
    open();
    {
        // The scope object disables the window while it lives. Leaving the braces destroys it, and
        // the checks after them see the window enabled again.
        FrontPanel::BusyScope busy(app.ctx.panel);
        EXPECT_FALSE(w->centralWidget()->isEnabled());
        EXPECT_FALSE(w->menuBar()->isEnabled());
    }
    EXPECT_TRUE(w->centralWidget()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());
}

}  // namespace
