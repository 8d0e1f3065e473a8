// The memory manager window driven through its widgets, against the
// simulated receiver, with the scripted prompter and chooser.
#include "common/text_file.h"
#include "memory/memman_window.h"
#include "memory/memory_transfer.h"
#include "widgets/spin_arrows.h"
#include "support/app_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QFile>
#include <QLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Widgets that stay disabled until a fetch or a load has filled the list. They are of different
// kinds, so they are looked up as plain QWidget. Of the eight frequency digits, the lowest and the
// highest stand for the rest.
const char* const kEditing[] = {"cmd_Change", "cmd_Del", "cmd_SetRx", "cmd_Dump", "cmd_VfoB", "cmd_Save",
                                "lst_mem",    "spn_Cell", "spn_mod",  "spn_bwi",  "spn_pbs",  "spn_sql",
                                "spn_scn",    "spn_frq0", "spn_frq7"};

// Drives a window built directly on app.ctx; w is declared after app and so destroyed before it. A
// fetch or load runs to its end inside the button click, so tests that need to act in the middle
// hook the list's rowsInserted signal, which comes once a line is added.
struct MemManTest : ::testing::Test {
    TestApp app;
    std::unique_ptr<MemManWindow> w;

    void SetUp() override {
        w = std::make_unique<MemManWindow>(app.ctx);
        w->show();
    }
    // T defaults to QWidget, which is enough for enabled and visible checks. An unknown name is
    // reported but still returns null, and the callers use the result at once.
    template <typename T = QWidget>
    T* get(const char* name) {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString text(const char* label) { return get<QLabel>(label)->text(); }
    // Sends a real mouse press, which a disabled button ignores without any failure here; such a
    // case shows only in the checks that follow.
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    void spin(const char* name, bool up) {
        // A SpinArrows holds two tool buttons named "up" and "down", and one click is one step.
        QTest::mouseClick(get<SpinArrows>(name)->findChild<QToolButton*>(up ? "up" : "down"), Qt::LeftButton);
    }
    QListWidget* list() { return get<QListWidget>("lst_mem"); }
    void pickLine(int row, bool twice = false) {
        QListWidget* l = list();
        // A line outside the visible part has its rectangle outside the viewport, and a click
        // there would miss it, so the list is scrolled first.
        l->scrollToItem(l->item(row));
        const QPoint at = l->visualItemRect(l->item(row)).center();
        if (twice) QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        else QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    // Goes through the whole list and reports each widget that differs by name. The failures come
    // from the EXPECT inside, so tests can call it without looking at the result.
    bool editingEnabled(bool expected) {
        bool same = true;
        for (const char* n : kEditing) {
            const bool on = get(n)->isEnabled();
            EXPECT_EQ(on, expected) << n;
            same = same && on == expected;
        }
        return same;
    }
    // Brings the window to its filled state and then drops the bytes and prompts of the transfer,
    // so that a test counts only its own. The count is checked at once because the click returns
    // after the last channel.
    void fetch() {
        click("cmd_Fetch");
        ASSERT_EQ(list()->count(), 100);
        app.takeSent();
        app.prompter.clear();
    }
    QString digits() {
        QString s;
        // lbl_frq7 is the leading digit, so counting down gives the reading order. The last three
        // digits are Hz: "05975000" is 5975.000 kHz.
        for (int i = 7; i >= 0; --i) s += text(qPrintable(QStringLiteral("lbl_frq%1").arg(i)));
        return s;
    }
};

}  // namespace

TEST_F(MemManTest, OpensEmptyWithOnlyFetchLoadAndCancel) {
    EXPECT_EQ(w->windowTitle(), "Memory Management");
    // The window frame offers no close button, so leaving goes through cmd_Cancel and its
    // question.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(text("lbl_Cell"), "000");
    editingEnabled(false);
    for (const char* n : {"cmd_Fetch", "cmd_Load", "cmd_Cancel"}) EXPECT_TRUE(get(n)->isEnabled()) << n;
}

TEST_F(MemManTest, FetchAllShowsTheTransferAndThenChannelZero) {
    // What the window shows while the first line comes in.
    QStringList during;
    bool fetchOff = false, progressShown = false;
    // Connected before the click, since the signal comes while the fetch is still running. With w
    // as the context the connection ends with the window.
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(), [&](const QModelIndex&, int first) {
        // Looks at the window once, at the first line; the later lines would only repeat it.
        if (first != 0) return;
        for (const char* l : {"lbl_mod", "lbl_bwi", "lbl_pbs", "lbl_sql", "lbl_scn", "lbl_frq3", "lbl_Cell"}) during << text(l);
        // Noted in a variable and checked after the fetch, so the test also fails if the first
        // line never came.
        fetchOff = !get("cmd_Fetch")->isEnabled() && !get("cmd_Load")->isEnabled() && !get("cmd_Change")->isEnabled();
        progressShown = get("prg_mem")->isVisible();
        EXPECT_TRUE(w->MemManActive());
    });
    click("cmd_Fetch");
    // The field labels together spell " Fetching" and "Rx mem" during a transfer, and the digits
    // are blank, so no old channel contents can be taken for current ones.
    EXPECT_EQ(during, (QStringList{"<<==", " Fetc", "hing  ", "Rx", "mem", "", "000"}));
    EXPECT_TRUE(fetchOff);
    EXPECT_TRUE(progressShown);

    ASSERT_EQ(list()->count(), 100);
    // The line gives number, mode, bandwidth, shift, squelch, scan and frequency, each in a fixed
    // width.
    EXPECT_EQ(list()->item(5)->text(), "  005 Syn 6.0k +0.1k  33   incl  09650.000");
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_FALSE(get("prg_mem")->isVisible());
    // The editing widgets come on only now; before the fetch they were off.
    editingEnabled(true);
    EXPECT_TRUE(get("cmd_Fetch")->isEnabled());
    EXPECT_EQ(text("lbl_Cell"), "000");
    EXPECT_EQ(text("lbl_mod"), "AM");
    EXPECT_EQ(digits(), "05975000");  // the word reads back as 5974.9993 kHz: 10 Hz, as the receiver shows it
    // The last channel shows that the table was filled to its end. The receiver's frequency word
    // has its own step, so the value is compared within 0.01 kHz.
    EXPECT_NEAR(app.ctx.memoryTable[99].FrequencyKhz, 21650.0, 0.01);
}

TEST_F(MemManTest, CancelAnsweredNoKeepsARunningFetch) {
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(), [&](const QModelIndex&, int first) {
        if (first == 10) {
            app.prompter.answer(Answer::No);
            click("cmd_Cancel");
        }
    });
    click("cmd_Fetch");
    EXPECT_EQ(app.prompter.last().title, "Memory management");
    EXPECT_EQ(app.prompter.last().text, "You are sure you want\nleave memory management");
    EXPECT_TRUE(w->isVisible());
    // The fetch goes on after the No and still ends with the full list.
    EXPECT_EQ(list()->count(), 100);
    editingEnabled(true);
}

TEST_F(MemManTest, LeavingDuringAFetchStopsItAndLeavesTheWindowAlone) {
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(), [&](const QModelIndex&, int first) {
        if (first == 10) {
            // The window is left while its own fetch is on the stack, so the fetch must notice
            // this when the nested click returns and touch no widget afterwards.
            app.prompter.answer(Answer::Yes);
            click("cmd_Cancel");
        }
    });
    click("cmd_Fetch");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->MemManActive());
    EXPECT_EQ(list()->count(), 11);
    EXPECT_EQ(text("lbl_Cell"), "010");
    EXPECT_EQ(text("lbl_mod"), "<<==") << "the stopped fetch did not show channel 0";
    // Channel 11 was never read: the receiver got no byte after channel 10's.
    const QString sent = app.takeSent();
    EXPECT_TRUE(sent.endsWith("52 39 4A 11 71")) << qPrintable(sent.right(40));
}

TEST_F(MemManTest, ASilentReceiverEndsTheFetchAndTheButtonsComeBack) {
    // Counts how often the link reports silence. The expected 1 shows that the fetch gives up at
    // once and does not wait again for each remaining channel.
    QSignalSpy silent(&app.ctx.link, &ReceiverLink::receiverSilent);
    app.channel.setSilent(true);
    click("cmd_Fetch");
    EXPECT_EQ(silent.count(), 1);
    EXPECT_TRUE(get("cmd_Fetch")->isEnabled());
    EXPECT_TRUE(get("cmd_Load")->isEnabled());
    EXPECT_FALSE(get("prg_mem")->isVisible());
    EXPECT_EQ(text("lbl_notice"), "Fetched 0 of 100 channels: the receiver stopped answering");
    // The list still gets its 100 lines, with the unread channels marked as unknown, so line n
    // remains channel n.
    ASSERT_EQ(list()->count(), 100);
    EXPECT_EQ(list()->item(0)->text(), "  000  unknown");
}

// A fetch the receiver stops answering part way through: the window says
// how far it got, the channels not read are marked unknown (not shown with
// what the table held before), and a save right after asks first and
// writes them as empty channels.
TEST_F(MemManTest, AFetchCutShortIsToldAndItsUnreadChannelsAreUnknown) {
    fetch();  // every channel known, from an earlier fetch
    const auto silenceAt37 = QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(),
                                              [&](const QModelIndex&, int first) {
                                                  if (first == 36) app.channel.setSilent(true);
                                              });
    QSignalSpy silent(&app.ctx.link, &ReceiverLink::receiverSilent);
    click("cmd_Fetch");
    EXPECT_EQ(silent.count(), 1);
    EXPECT_EQ(text("lbl_notice"), "Fetched 37 of 100 channels: the receiver stopped answering");
    EXPECT_TRUE(get("lbl_notice")->isVisible());
    // A fetch cut short is told in the notice label alone, whereas a load cut short also puts up a
    // message.
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    // The bytes end with channel 37's squelch address and its one
    // unanswered read.
    EXPECT_TRUE(app.takeSent().endsWith("51 3C 41 71"));
    ASSERT_EQ(list()->count(), 100);
    EXPECT_EQ(list()->item(5)->text(), "  005 Syn 6.0k +0.1k  33   incl  09650.000");
    // The first unread channel, one in the middle and the last one.
    for (int n : {37, 60, 99}) EXPECT_EQ(list()->item(n)->text(), QStringLiteral("  %1  unknown").arg(n, 3, 10, QChar('0')));
    // 100 channels less the 37 that were read.
    EXPECT_EQ(app.ctx.memoryTable.unknownCount(), 63);
    editingEnabled(true);

    // Picked, an unknown channel shows nothing of its old contents, and
    // "Set Rx" sends nothing.
    app.channel.setSilent(false);
    // Channel 99 was known after the first fetch, so its old frequency would show here if the
    // table had kept it.
    pickLine(99);
    EXPECT_EQ(digits(), "00000000");
    click("cmd_SetRx");
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_EQ(text("lbl_notice"), "Channel 099 is unknown: fetch or load it first");

    // Saving asks, naming how many; "No" writes nothing, "Yes" the file
    // with an empty channel for each unknown one.
    app.chooser.chooseSave(QStringLiteral("mem_cut.txt"));
    app.prompter.answer(Answer::No);
    click("cmd_Save");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text,
              "63 of the 100 channels are unknown: the last fetch or load did not reach them.\n"
              "They are saved as empty channels.\nYou want to save all the same ?");
    // The question comes before the chooser, so No leaves the chooser unopened and the queued file
    // name is still there for the second try.
    EXPECT_EQ(app.chooser.saved, 0);
    EXPECT_FALSE(QFile::exists(app.path("MEM", "mem_cut.txt")));
    app.prompter.answer(Answer::Yes);
    click("cmd_Save");
    const auto r = textfile::readLines(app.path("MEM", "mem_cut.txt"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.lines.size(), 100);
    // Number, mode, bandwidth, shift, squelch, scan and frequency. The squelch is stored as 050,
    // where the list shows 33.
    EXPECT_EQ(r.lines[5], "005 2 3 003 050 0 09650.000");
    // An empty channel is written with the top frequency, 32016.000, and zeros for the rest, just
    // as channel 50 is in the save test.
    EXPECT_EQ(r.lines[37], "037 0 0 000 000 0 32016.000");
    EXPECT_EQ(r.lines[99], "099 0 0 000 000 0 32016.000");

    // A fetch that runs through makes every channel known again.
    QObject::disconnect(silenceAt37);
    click("cmd_Fetch");
    EXPECT_EQ(text("lbl_notice"), "");
    EXPECT_EQ(app.ctx.memoryTable.unknownCount(), 0);
    EXPECT_NEAR(app.ctx.memoryTable[99].FrequencyKhz, 21650.0, 0.01);
}

// The progress bar's row keeps its height whether it shows or not: the
// panel and the buttons stay where they are during a transfer.
TEST_F(MemManTest, TheButtonsDoNotMoveWhileTheProgressBarShows) {
    QWidget* fetchButton = get("cmd_Fetch");
    QWidget* cell = get("lbl_Cell");
    // Measured in window coordinates, so the place of the window on the screen does not matter.
    const int buttonY = fetchButton->mapTo(w.get(), QPoint()).y();
    const int cellY = cell->mapTo(w.get(), QPoint()).y();
    // -1 is no position the widgets have, so the checks fail if the handler never ran.
    int buttonDuring = -1, cellDuring = -1;
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(), [&](const QModelIndex&, int first) {
        if (first != 3) return;
        EXPECT_TRUE(get("prg_mem")->isVisible());
        // A widget shown or hidden moves its neighbours only when the layout is next worked out.
        // This forces it now; otherwise the old positions would be measured and the test would
        // pass without proving anything.
        w->layout()->activate();
        buttonDuring = fetchButton->mapTo(w.get(), QPoint()).y();
        cellDuring = cell->mapTo(w.get(), QPoint()).y();
    });
    click("cmd_Fetch");
    EXPECT_EQ(buttonDuring, buttonY);
    EXPECT_EQ(cellDuring, cellY);
    // The bar has been hidden again, so the layout is brought up to date once more before
    // measuring.
    w->layout()->activate();
    EXPECT_EQ(fetchButton->mapTo(w.get(), QPoint()).y(), buttonY);
}

// "Set Rx" (and its double-click) and "Set vfo B" on an empty channel
// would tune to 0 kHz: refused with a notice, nothing sent, no question.
TEST_F(MemManTest, SetRxAndVfoBOnAnEmptyChannelAreRefusedInTheWindow) {
    fetch();
    // Makes sure the simulator really holds an empty channel here, as the rest of the test has no
    // meaning otherwise.
    ASSERT_EQ(app.ctx.memoryTable[50], MemoryChannel{});
    pickLine(50);
    click("cmd_SetRx");
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_EQ(text("lbl_notice"), "Channel 050 is empty: nothing to tune to");
    // Emptied so that the next notice can only come from the double-click.
    get<QLabel>("lbl_notice")->clear();
    pickLine(50, true);
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_EQ(text("lbl_notice"), "Channel 050 is empty: nothing to tune to");
    click("cmd_VfoB");
    EXPECT_EQ(app.takeSent(), "");
    // The refusal comes before the question that "Set vfo B" asks for a channel with a frequency.
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    EXPECT_TRUE(w->isEnabled());

    // A channel with a frequency still goes.
    pickLine(12);
    click("cmd_SetRx");
    EXPECT_TRUE(app.takeSent().startsWith("50 34 4D 30 6C 24"));
}

TEST_F(MemManTest, ChangeRightAfterAPickWritesTheChannelBackUnchanged) {
    fetch();
    pickLine(5);
    EXPECT_EQ(text("lbl_Cell"), "005");
    // The bytes to expect come from a second, separate application that writes the same channel
    // with WriteMemoryChannel. Its receiver is not the one under test, so nothing gets mixed into
    // the bytes taken below.
    const QString expected = [&] {
        CoreTestApp other;
        MemoryTable t;
        t[5] = app.ctx.memoryTable[5];
        WriteMemoryChannel(other.ctx.rx, t, 5);
        return other.takeSent();
    }();
    app.prompter.answer(Answer::Yes);
    click("cmd_Change");
    EXPECT_EQ(app.prompter.last().title, "Change");
    EXPECT_EQ(app.prompter.last().text, "You are sure you want \nto change the contents \nof memory cell   005");
    EXPECT_EQ(app.takeSent(), expected);
    // The register holds 50, which the list shows as 33. Writing back the shown number instead of
    // the stored one would change the squelch.
    EXPECT_EQ(app.sim().reg(1, 0x9C + 5), 50) << "squelch kept";
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(MemManTest, EditedPanelIsMarkedAndChangeStoresIt) {
    fetch();
    pickLine(0);
    // The marker is a property of the cell label, set when the shown values differ from the stored
    // channel by an edit.
    EXPECT_FALSE(get("lbl_Cell")->property("edited").toBool());
    spin("spn_mod", true);  // AM -> Syn
    spin("spn_scn", true);  // incl -> excl
    EXPECT_EQ(text("lbl_mod"), "Syn");
    EXPECT_EQ(text("lbl_scn"), "excl");
    EXPECT_TRUE(get("lbl_Cell")->property("edited").toBool());
    app.prompter.answer(Answer::Yes);
    click("cmd_Change");
    // The three parts of the control byte: 0x80 for the excluded channel, 0x30 for bandwidth 3
    // (6.0k) and 2 for Syn, together 0xB2.
    EXPECT_EQ(app.sim().reg(2, 3), 0x80 | 0x30 | 2);
    EXPECT_EQ(list()->item(0)->text().toStdString(), "  000 Syn 6.0k +0.0k  00   excl  05975.000");
    EXPECT_EQ(list()->currentRow(), 0);
    // Storing the edits clears the marker, since panel and channel agree again.
    EXPECT_FALSE(get("lbl_Cell")->property("edited").toBool());

    // The cell spin shows another channel and clears the marker; it wraps.
    spin("spn_bwi", false);
    spin("spn_Cell", false);
    EXPECT_EQ(text("lbl_Cell"), "099");
    // The list follows the cell arrows, so the selected line and the shown channel stay the same
    // one.
    EXPECT_EQ(list()->currentRow(), 99);
    EXPECT_FALSE(get("lbl_Cell")->property("edited").toBool());
    spin("spn_Cell", true);
    EXPECT_EQ(text("lbl_Cell"), "000");
}

TEST_F(MemManTest, FrequencyDigitsClampThroughTheWidgets) {
    fetch();
    // The values stand in the order frequency, mode, bandwidth, shift, squelch, scan. They go
    // straight into the table, so the panel has to be told to show the channel.
    app.ctx.memoryTable[30] = {29999.999, 1, 1, 0, 0, 0};
    w->ShowMemoryChannel(30);
    EXPECT_EQ(digits(), "29999999");
    // The leading digit counts 10,000 kHz: 2 to 3 would give 39,999.999, above the top, so the
    // whole frequency is set to 32,016.000.
    spin("spn_frq7", true);
    EXPECT_EQ(digits(), "32016000");
    spin("spn_frq0", true);  // 32,016.001 is above the top again
    EXPECT_EQ(digits(), "32016000");
    spin("spn_frq7", true);  // 3 -> 0: 02,016.000
    EXPECT_EQ(digits(), "02016000");
}

TEST_F(MemManTest, ModeChangeToCwTurnsTheSquelchColumnIntoTheBfo) {
    fetch();
    // Mode 4 is Data, where the squelch place holds a signed offset: 253 stands for 253 - 256 = -3
    // steps and shows as -0.1k.
    app.ctx.memoryTable[40] = {7010.0, 4, 1, 0, 253, 0};
    w->ShowMemoryChannel(40);
    EXPECT_EQ(get<QLabel>("cap_sql")->text(), "Bfo");
    EXPECT_EQ(text("lbl_sql"), "-0.1k");
    spin("spn_mod", false);  // Data -> NFM: 253 held at 150
    EXPECT_EQ(get<QLabel>("cap_sql")->text(), "Sql");
    // 99 is how the largest squelch, 150, is shown.
    EXPECT_EQ(text("lbl_sql"), "99");
}

TEST_F(MemManTest, DeleteEmptiesTheChannelAfterItsQuestion) {
    fetch();
    pickLine(20);
    click("cmd_Del");  // no answer: "No"
    // The question alone sends nothing; the bytes go out only after the Yes.
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_EQ(app.prompter.last().title, "Delete");
    EXPECT_EQ(app.prompter.last().text, "You really want to empty\nmemory cell   020");
    app.prompter.answer(Answer::Yes);
    click("cmd_Del");
    EXPECT_EQ(app.takeSent(), "52 35 40 10 30 60 30 6E 3B 66 52 3A 44 11 30 60");
    // An emptied channel is listed with 10 kHz, the lowest frequency a channel can show.
    EXPECT_TRUE(list()->item(20)->text().endsWith("  00010.000"));
    // The line is replaced in its place, so the selection must still be on channel 20.
    EXPECT_EQ(list()->currentRow(), 20);
}

TEST_F(MemManTest, QuestionsAnsweredNoChangeNothing) {
    fetch();
    pickLine(5);
    // Leaves an edit in the panel, so that a Change carried out in spite of the answer would alter
    // the channel.
    spin("spn_mod", true);
    // A copy, not a reference, so that a change in the table can be seen against it.
    const MemoryChannel before = app.ctx.memoryTable[5];
    const struct {
        const char* button;
        const char* title;
        const char* text;
    } cases[] = {
        {"cmd_Change", "Change", "You are sure you want \nto change the contents \nof memory cell   005"},
        {"cmd_Dump", "Dump", "You want to dump the current receiver\nstatus in memory cell   005"},
        {"cmd_VfoB", "Load VFO B", "You want to load VFO B with the \ncontents of memory cell   005"},
        {"cmd_Del", "Delete", "You really want to empty\nmemory cell   005"},
    };
    for (const auto& c : cases) {
        // Cancel must count as No: only a Yes may go on.
        for (Answer a : {Answer::No, Answer::Cancel}) {
            app.prompter.answer(a);
            click(c.button);
            EXPECT_EQ(app.prompter.last().title, c.title);
            EXPECT_EQ(app.prompter.last().text, c.text);
            EXPECT_EQ(app.prompter.last().icon, PromptIcon::Question);
            // Covers Dump as well, which may not even read the receiver before it has its answer.
            EXPECT_EQ(app.takeSent(), "") << c.button;
        }
    }
    EXPECT_EQ(app.ctx.memoryTable[5], before);
    EXPECT_EQ(list()->item(5)->text(), "  005 Syn 6.0k +0.1k  33   incl  09650.000");
}

TEST_F(MemManTest, DoubleClickRecallsTheStoredChannelNotTheEdits) {
    fetch();
    pickLine(12);
    spin("spn_frq5", true);  // an edit not stored with "Change"
    pickLine(12, true);
    // Picking a line and turning a digit send nothing, so the bytes begin with the recall itself.
    const QString sent = app.takeSent();
    EXPECT_TRUE(sent.startsWith("50 34 4D 30 6C 24")) << qPrintable(sent);
    // The stored 4840 kHz is tuned, not the frequency with the raised digit.
    EXPECT_NEAR(app.sim().tunedKhz(), 4840.0, 0.01);
}

TEST_F(MemManTest, DumpAndVfoBActOnTheShownChannel) {
    fetch();
    // Set in the simulator directly, so that the receiver holds something other than channel 9 and
    // the dump has a visible effect.
    app.sim().setFrequencyWord(0, 0x1A, 7030.0);
    app.sim().setReg(0, 0x1D, 7);
    pickLine(9);  // an excluded channel
    app.prompter.answer(Answer::Yes);
    click("cmd_Dump");
    EXPECT_NEAR(app.ctx.memoryTable[9].FrequencyKhz, 7030.0, 0.01);
    EXPECT_TRUE(list()->item(9)->text().contains("incl")) << "the list shows the scan bit the receiver got";
    EXPECT_TRUE(w->isEnabled());

    app.takeSent();
    app.prompter.answer(Answer::Yes);
    click("cmd_VfoB");
    // Only the first bytes are compared, enough to tell that writing began.
    EXPECT_TRUE(app.takeSent().startsWith("50 3A 41"));
}

TEST_F(MemManTest, SaveAsWritesTheFileThroughTheChooser) {
    fetch();
    app.chooser.chooseSave(QStringLiteral("mem_w.txt"));
    click("cmd_Save");
    const auto r = textfile::readLines(app.path("MEM", "mem_w.txt"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.lines.size(), 100);
    // Channel 50 is empty; its frequency of 0 is written as the top of the range.
    EXPECT_EQ(r.lines[50], "050 0 0 000 000 0 32016.000");
    // Saving takes over the chosen name as the current memory file, which an export does not do.
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Memory), "mem_w.txt");
    EXPECT_EQ(app.prompter.last().title, "Memory Management");
}

TEST_F(MemManTest, AShortFileLoadsAndItsLastChannelIsStillShownAndEdited) {
    QStringList lines;
    // Writes 99 lines, for channels 0 to 98, so channel 99 has none. The frequency 6000 + n tells
    // which channel a value came from.
    for (int i = 0; i < 99; ++i) lines << MemoryFileLine(i, {6000.0 + i, 1, 3, 0, 10, 0});
    ASSERT_TRUE(textfile::writeLines(app.path("MEM", "MEM_99.TXT"), lines));
    QStringList during;
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(), [&](const QModelIndex&, int first) {
        if (first == 0)
            for (const char* l : {"lbl_mod", "lbl_bwi", "lbl_pbs", "lbl_sql", "lbl_scn"}) during << text(l);
    });
    app.chooser.chooseOpen(QStringLiteral("MEM_99.TXT"));
    click("cmd_Load");
    // The same labels as in a fetch, now spelling " Loading" and "Rx mem".
    EXPECT_EQ(during, (QStringList{"<<==", " Load", "ing   ", "Rx", "mem"}));
    ASSERT_EQ(list()->count(), 100);
    EXPECT_EQ(list()->item(99)->text(), "  099  unknown") << "the receiver keeps its old channel 99";
    EXPECT_EQ(text("lbl_notice"), "Loaded 99 of 100 channels: the file ends there");
    // Two messages: that the file ends early, and the closing one. The closing one still comes
    // because all the lines of the file reached the receiver.
    ASSERT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.prompts[0].text, "Unexpected end of fileat memory cell 99");
    EXPECT_EQ(app.prompter.prompts[1].text, "The file MEM_99.TXT is now\nloaded in the AR7030 memory\nand the program is updated");
    editingEnabled(true);
    EXPECT_EQ(text("lbl_Cell"), "000");

    spin("spn_Cell", false);  // channel 99, unknown
    EXPECT_EQ(text("lbl_Cell"), "099");
    EXPECT_EQ(list()->currentRow(), 99);
    // An unknown channel shows zeros, and digit 4 counts 10 kHz, so one step gives the lowest
    // frequency allowed.
    spin("spn_frq4", true);  // 00,010.000
    EXPECT_EQ(digits(), "00010000");
    spin("spn_mod", true);
    app.prompter.answer(Answer::Yes);
    // Drops the bytes of the load, so that the write by Change stands at the start of the next
    // ones.
    app.takeSent();
    click("cmd_Change");
    EXPECT_EQ(app.ctx.memoryTable[99].Mode, 1);
    EXPECT_EQ(app.ctx.memoryTable[99].FrequencyKhz, 10.0);
    // The start of what Change sends for channel 99; the rest is left open.
    EXPECT_TRUE(app.takeSent().startsWith("52 38 4C 11"));
    EXPECT_TRUE(app.ctx.memoryTable.known(99)) << "written with Change, the channel is known";
    EXPECT_EQ(list()->count(), 100);
    // The bandwidth was never set and is still 0, which the list shows as blanks.
    EXPECT_EQ(list()->item(99)->text(), "  099  AM      +0.0k  00   incl  00010.000");
}

TEST_F(MemManTest, ASilentReceiverEndsALoadAndTheWindowGoesBackToBrowsing) {
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines << MemoryFileLine(i, {6000.0 + i, 1, 3, 0, 10, 0});
    ASSERT_TRUE(textfile::writeLines(app.path("MEM", "mem_s.txt"), lines));
    QSignalSpy silent(&app.ctx.link, &ReceiverLink::receiverSilent);
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, w.get(), [&](const QModelIndex&, int first) {
        if (first == 4) app.channel.setSilent(true);
    });
    app.chooser.chooseOpen(QStringLiteral("mem_s.txt"));
    click("cmd_Load");
    EXPECT_EQ(silent.count(), 1);
    ASSERT_EQ(list()->count(), 100);
    // The squelch of 10 from the file is listed as 07.
    EXPECT_EQ(list()->item(4)->text(), "  004  AM 6.0k +0.0k  07   incl  06004.000");
    EXPECT_EQ(list()->item(5)->text(), "  005  unknown");
    // Told how far it got; nothing claims the file is in the receiver.
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text,
              "Loaded 5 of 100 channels: the receiver stopped answering\nChannels 005 to 099 are unknown.");
    EXPECT_EQ(text("lbl_notice"), "Loaded 5 of 100 channels: the receiver stopped answering");
    // After the cut the window works as after a full load: the channels that did arrive can be
    // picked and edited.
    editingEnabled(true);
    EXPECT_TRUE(get("cmd_Load")->isEnabled());
    EXPECT_EQ(text("lbl_Cell"), "000");
}

namespace {
// Notes, at each message, whether Fetch All and Load are enabled.
class WatchingPrompter final : public Prompter {
public:
    // Gives the answers; this class only looks on.
    QueuedPrompter inner;
    // Must be set before the first message, because calling an empty std::function throws.
    std::function<QString()> state;
    QStringList seen;
    Answer ask(const Prompt& p) override {
        // Noted before the answer is given, so it is the state the user would see while the
        // message is up.
        seen << state();
        return inner.ask(p);
    }
    std::optional<QString> inputText(const QString& t, const QString& p, const QString& d) override {
        return inner.inputText(t, p, d);
    }
};
}  // namespace

// The closing messages of a load come once Fetch All and Load are back.
TEST(MemManMessages, FetchAndLoadAreEnabledBeforeTheClosingMessages) {
    TestApp app;
    WatchingPrompter prompter;
    // An own context, since the prompter is handed over when the context is built. It borrows the
    // clock, chooser, settings and simulated receiver of app, and prompter is declared earlier so
    // that it outlives the context.
    AppContext ctx(prompter, app.clock, app.chooser);
    ctx.settings = app.ctx.settings;
    ctx.link.setChannel(&app.channel);
    // Waits run the event loop and do not sleep, which keeps the transfers short.
    ctx.link.setDelayWaiter([](int) { QCoreApplication::processEvents(); });
    ctx.link.setTimeoutMs(200);
    // Ties the chooser to the files of this context and no longer to those of app, since the
    // window under test works with ctx.
    app.chooser.attach(&ctx.files, &app.dataFolder);
    MemManWindow w(ctx);
    w.show();
    auto* fetch = w.findChild<QPushButton*>("cmd_Fetch");
    auto* load = w.findChild<QPushButton*>("cmd_Load");
    // Set after both buttons are found and before the first load, which is when the first message
    // can come.
    prompter.state = [&] {
        return QStringLiteral("%1 %2").arg(fetch->isEnabled() ? "fetch" : "-", load->isEnabled() ? "load" : "-");
    };
    QStringList full, cut;
    for (int i = 0; i < 100; ++i) full << MemoryFileLine(i, {6000.0 + i, 1, 3, 0, 10, 0});
    ASSERT_TRUE(textfile::writeLines(app.path("MEM", "mem_full.txt"), full));
    // The first 50 lines only, which brings the message about the early end in addition to the
    // closing one.
    ASSERT_TRUE(textfile::writeLines(app.path("MEM", "mem_half.txt"), full.mid(0, 50)));
    const struct {
        const char* file;
        int messages;
    } cases[] = {{"mem_full.txt", 1}, {"mem_half.txt", 2}};
    for (const auto& c : cases) {
        prompter.seen.clear();
        app.chooser.chooseOpen(QLatin1String(c.file));
        QTest::mouseClick(load, Qt::LeftButton);
        // Compares with a list of that many equal texts, so one check covers both the number of
        // messages and the state at each.
        EXPECT_EQ(prompter.seen, QStringList(c.messages, QStringLiteral("fetch load"))) << c.file;
    }
}

namespace {
// A save chooser that presses a sort button before it saves, as a user
// would in the save chooser of memory files.
class SortingChooser final : public FileChooser {
public:
    bool sortOnMode = false;
    // Loading is not part of the sort test, so opening a file is always declined.
    bool openFile(FileKind, const FileLoader&, QWidget*, const OpenChooserExtras&) override { return false; }
    bool saveFile(FileKind kind, const FileSaver& saver, QWidget*, const SaveChooserExtras& extras) override {
        // Gives up without saving if a callback is missing; the test then notices that there is no
        // file to read.
        if (kind != FileKind::Memory || !extras.takeSaveCopy || !extras.sortFreq || !extras.sortMode) return false;
        // The copy has to be taken first, since the sort works on it, and so does the saver after
        // that. The table itself keeps its order.
        extras.takeSaveCopy();
        (sortOnMode ? extras.sortMode : extras.sortFreq)();
        // Runs after the sort, so the file gets the sorted copy.
        saver(folder, QStringLiteral("mem_sorted.txt"));
        return true;
    }
    QString folder;
};
}  // namespace

TEST(MemManSort, TheSaveChoosersSortButtonsSortTheCopyThatIsSaved) {
    TestApp app;
    SortingChooser chooser;
    chooser.folder = app.dataFolder + "MEM/";
    AppContext ctx(app.prompter, app.clock, chooser);
    ctx.settings = app.ctx.settings;
    ctx.link.setChannel(&app.channel);
    ctx.link.setDelayWaiter([](int) { QCoreApplication::processEvents(); });
    MemManWindow w(ctx);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton*>("cmd_Fetch"), Qt::LeftButton);
    ASSERT_EQ(w.findChild<QListWidget*>("lst_mem")->count(), 100);

    // Both rounds write the same file name, so the second finds the first one's file and has one
    // more question to answer.
    for (const bool onMode : {false, true}) {
        chooser.sortOnMode = onMode;
        app.prompter.clear();
        app.prompter.answer(Answer::Yes);  // sort
        app.prompter.answer(Answer::Ok);   // sorted
        app.prompter.answer(Answer::Yes);  // replace (second round)
        QTest::mouseClick(w.findChild<QPushButton*>("cmd_Save"), Qt::LeftButton);
        EXPECT_EQ(app.prompter.prompts[0].text,
                  onMode ? "You want to sort the memory\nfile on Mode, before saving"
                         : "You want to sort the memory\nfile on Frequency, before saving");
        const QStringList lines = textfile::readLines(chooser.folder + "mem_sorted.txt").lines;
        ASSERT_EQ(lines.size(), 100);
        for (int i = 0; i + 1 < 100; ++i) {
            // In a file line the mode stands at position 4 and the frequency starts at 18, as in
            // "005 2 3 003 050 0 09650.000". The other value is added as the second key. The
            // frequency has leading zeros, so comparing texts gives the order of the numbers.
            auto key = [&](const QString& l) { return onMode ? l.mid(4, 1) + l.mid(18) : l.mid(18) + l.mid(4, 1); };
            // Less or equal, because the empty channels have the same mode and frequency.
            EXPECT_LE(key(lines[i]), key(lines[i + 1])) << i;
        }
        // Last: the one USB channel on mode, an empty channel on frequency.
        EXPECT_TRUE(lines[99].endsWith(onMode ? "7 1 015 030 0 14230.000" : "32016.000")) << qPrintable(lines[99]);
    }
    EXPECT_NEAR(ctx.memoryTable[0].FrequencyKhz, 5975.0, 0.01) << "the table keeps its order";
}

TEST(MemManOpen, OpeningAgainBringsTheWindowBackEmpty) {
    TestApp app;
    // open() hands out one window and keeps it, so the test checks pointers and not just contents.
    MemManWindow* w = MemManWindow::open(app.ctx, nullptr);
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_Fetch"), Qt::LeftButton);
    EXPECT_EQ(MemManWindow::open(app.ctx, nullptr), w) << "open: brought to the front, nothing reset";
    EXPECT_EQ(w->findChild<QListWidget*>("lst_mem")->count(), 100);
    app.prompter.answer(Answer::Yes);
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_Cancel"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // Leaving has only hidden the window: the same object comes back, but with its list emptied
    // and its editing buttons off.
    EXPECT_EQ(MemManWindow::open(app.ctx, nullptr), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->findChild<QListWidget*>("lst_mem")->count(), 0);
    EXPECT_FALSE(w->findChild<QPushButton*>("cmd_Change")->isEnabled());
    EXPECT_NEAR(app.ctx.memoryTable[5].FrequencyKhz, 9650.0, 0.01) << "the table outlives the window";
    // Leaving does not delete the window, so the test has to, and must do it while app is still
    // there.
    delete w;
}

// Export writes the table as CSV through the save chooser; Import writes
// the channels a CSV names into the receiver, after telling what it cannot
// keep and asking whether the other channels keep what they hold.
TEST_F(MemManTest, ExportAndImportGoThroughCsv) {
    fetch();
    app.chooser.chooseSave(QStringLiteral("mem_x.csv"));
    click("cmd_Export");
    QFile out(app.path("MEM", "mem_x.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Each row ends with a line feed, so splitting leaves one empty piece after the last one.
    const QList<QByteArray> rows = out.readAll().split('\n');
    ASSERT_EQ(rows.size(), 102);  // header, 100 channels, the end
    EXPECT_TRUE(rows[0].startsWith("Location,Name,Frequency,Mode,"));
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Memory), QString()) << "an export keeps the kind's file name";

    const MemoryChannel before1 = app.ctx.memoryTable[1];
    // The frequencies are in MHz: 6.215 becomes 6215 kHz, while 145.5 would be 145500 kHz, above
    // the 32016 the receiver takes.
    ASSERT_TRUE(textfile::writeBytes(app.path("MEM", "chan.csv"),
                                     "Location,Name,Frequency,Mode\r\n2,Coast,6.215,USB\r\n3,Far,145.5,FM\r\n"));
    // The same file is imported twice. The cancelled round comes first, so the second still starts
    // from the fetched table.
    for (const Answer keep : {Answer::Cancel, Answer::Yes}) {
        app.takeSent();
        app.prompter.clear();
        app.chooser.chooseOpen(QStringLiteral("chan.csv"));
        app.prompter.answer(Answer::Ok);  // what is not taken
        app.prompter.answer(keep);        // keep the other channels?
        click("cmd_Import");
        // At least two: a cancelled import stops after them, while one that runs goes on to a
        // closing message.
        ASSERT_GE(app.prompter.prompts.size(), 2);
        // The heading counts as row 1, so Coast is row 2 and Far is row 3.
        EXPECT_EQ(app.prompter.prompts[0].text,
                  "1 row has no frequency from 10 to 32016 kHz and was not taken: row 3\n"
                  "The receiver keeps no names: the names of 1 row are not kept (row 2)");
        // One usable row leaves 99 channels to decide about; the row that was dropped does not
        // count as named.
        EXPECT_EQ(app.prompter.prompts[1].text,
                  "The file names 1 of the 100 channels.\nKeep what the other 99 channels hold now?\n"
                  "Yes: keep them    No: empty them");
        if (keep == Answer::Cancel) {
            EXPECT_EQ(app.takeSent(), "") << "cancelled: nothing sent";
            EXPECT_EQ(app.prompter.prompts.size(), 2);
        }
    }
    // One channel written: its frequency word and control byte, shift, squelch, and a read.
    const QString sent = app.takeSent();
    EXPECT_TRUE(sent.startsWith("52 30 48 10") && sent.endsWith(" 71")) << qPrintable(sent);
    // Mode 7 is USB. The file gives no bandwidth, shift or squelch, and the channel gets 1, 0 and
    // 0 for them.
    EXPECT_EQ(app.ctx.memoryTable[2], (MemoryChannel{6215.0, 7, 1, 0, 0, 0}));
    EXPECT_EQ(app.ctx.memoryTable[1], before1) << "kept";
    EXPECT_EQ(app.prompter.last().text, "The channels of chan.csv are now\nin the AR7030 memory: 1 written, 99 kept");
    ASSERT_EQ(list()->count(), 100);
    // Compared with the text the list formatter makes from the same channel and the receiver's
    // filter table, so the test need not know how the bandwidth is shown.
    EXPECT_EQ(list()->item(2)->text(), MemoryListLine(2, app.ctx.memoryTable[2], app.ctx.rx.IfTable()));
    editingEnabled(true);
    for (const char* n : {"cmd_Fetch", "cmd_Load", "cmd_Import"}) EXPECT_TRUE(get(n)->isEnabled()) << n;
}
