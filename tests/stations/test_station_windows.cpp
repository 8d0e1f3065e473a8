// The bdxc and own windows: opening, loading through the chooser, picks
// that tune and apply the settings code, caption timer, Exit and reopen.
#include "stations/bdxc_window.h"
#include "stations/own_window.h"
#include "stations/station_grid_model.h"

#include "common/numtext.h"
#include "common/text_file.h"
#include "support/app_fixture.h"
#include "support/grid_fit.h"
#include "support/qstring_print.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString bdxLine(const QString& first, const QString& start, const QString& end, const QString& freqs) {
    return textfile::padTo(first, 17) + textfile::padTo("English", 18) + start + "-" + end + "    " + freqs;
}

QString ownLine(const QString& name, const QString& code, const QString& freqs) {
    return textfile::padTo(name, 19) + " GER USB Evening   " + textfile::padTo(code, 4) + "        " + freqs;
}

// The bytes a pick should send, found by running the same operations on a
// receiver of their own.
QString expectedBytes(double tuneKHz, const QString& code) {
    CoreTestApp ref;
    if (tuneKHz > 0) ref.ctx.rx.TuneTo(tuneKHz);
    ref.ctx.rx.ReadFrequency();
    ref.ctx.rx.ApplySettingsCode(code);
    return ref.takeSent();
}

template <typename W>
struct WindowTest {
    TestApp app;
    std::unique_ptr<W> w;
    WindowTest() {
        app.ctx.UtcText = "21 Dec 2026  12:34";
        w = std::make_unique<W>(app.ctx);
        w->show();
    }
    template <typename T>
    T* child(const char* name) {
        return w->template findChild<T*>(QString::fromLatin1(name));
    }
    QString label(const char* name) { return child<QLabel>(name)->text(); }
    void load(const QString& sub, const QString& name, const QStringList& lines, const char* button) {
        ASSERT_TRUE(textfile::writeLines(app.path(sub, name), lines));
        app.chooser.chooseOpen(name);
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        app.takeSent();
    }
};

// The bdxc window the opener showed.
BdxcWindow* shownBdxcWindow() {
    for (QWidget* tl : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<BdxcWindow*>(tl); b && b->isVisible()) return b;
    return nullptr;
}

}  // namespace

TEST(BdxcWindow, OpensWithItsControlsAndReadsTheFrequency) {
    WindowTest<BdxcWindow> t;
    t.app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    EXPECT_EQ(t.w->windowTitle(), "BDXC");
    EXPECT_EQ(t.label("lbl_art"), "AR7030 Freq (kHz) :");
    EXPECT_EQ(t.label("lbl_arf"), "0.00");
    EXPECT_EQ(t.child<QPushButton>("cmd_load")->text(), "Load BDX/ADX File");
    EXPECT_EQ(t.child<QPushButton>("cmd_Top")->text(), "RX Control");
    EXPECT_EQ(t.child<QPushButton>("cmd_Exit")->text(), "Exit");
    auto* grid = t.child<QTableView>("grd_bdx");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->columnCount(), 14);
    EXPECT_EQ(grid->model()->rowCount(), 1);  // the empty first row
    EXPECT_TRUE(grid->font().fixedPitch());  // what the system resolves depends on its fonts
    EXPECT_TRUE(grid->isColumnHidden(10));
    EXPECT_FALSE(grid->isColumnHidden(11));
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));  // 90 against 70 points
    EXPECT_FALSE(t.w->windowFlags() & Qt::WindowCloseButtonHint);

    const double kHz = t.app.ctx.rx.ReadFrequency();
    t.app.takeSent();
    t.w->showFrequencyAtOpen();
    EXPECT_EQ(t.label("lbl_arf"), numtext::frequencyText(kHz));
    EXPECT_EQ(t.app.takeSent(), "50 31 4A 71 71 71");
}

// A note after a pick (a name cell tunes nothing) and none after the next
// pick: the grid stays where it is, so the next click lands where aimed.
TEST(BdxcWindow, TheNoteLineKeepsItsRoomSoTheGridNeverMoves) {
    WindowTest<BdxcWindow> t;
    QApplication::processEvents();
    QWidget* grid = t.w->grid();
    auto* note = t.child<QLabel>("lbl_note");
    const QRect before = grid->geometry();
    for (const QString& text : {QString("No frequency in this cell: the receiver stays on 9410.00 kHz. Settings 1210 applied."),
                                QString("A note of many words ").repeated(12), QString()}) {
        note->setText(text);
        QApplication::processEvents();
        EXPECT_EQ(grid->geometry(), before) << text.size();
    }
}

TEST(BdxcWindow, NoRxOpensWithoutSending) {
    WindowTest<BdxcWindow> t;
    t.app.ctx.settings.Values[Settings::NoRxIndex] = 1;
    t.app.takeSent();
    t.w->showFrequencyAtOpen();
    EXPECT_EQ(t.label("lbl_arf"), "0.00");
    EXPECT_EQ(t.app.takeSent(), "");
}

TEST(BdxcWindow, LoadsWithTheSelectionAndKeepsTheGridOnAnUnusableAnswer) {
    WindowTest<BdxcWindow> t;
    const QStringList lines = {bdxLine("Radio A", "1200", "1300", "9400,11750"),
                               bdxLine(".", "1100", "1200", "6000")};
    t.app.prompter.answerInput(QString("1200"));
    t.load("BDXC", "BDX1TOE.TXT", lines, "cmd_load");
    auto* m = t.w->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->cellText(1, 0), "Radio A         ");
    EXPECT_EQ(m->cellText(1, 3), " 9400");
    EXPECT_EQ(m->cellText(1, 4), "11750");
    EXPECT_EQ(m->cellText(1, 10), "1210");
    EXPECT_EQ(t.app.ctx.files.fileName(FileKind::Bdxc), "BDX1TOE.TXT");
    EXPECT_EQ(t.app.ctx.stations.BdxcTable.count(), 2);

    t.app.prompter.answerInput(QString("0000"));
    t.load("BDXC", "BDX2TOE.TXT", {bdxLine("Other", "0000", "2400", "7000")}, "cmd_load");
    EXPECT_EQ(m->rowCount(), 2);  // the grid kept its rows
    EXPECT_EQ(m->cellText(1, 0), "Radio A         ");
    EXPECT_EQ(t.app.ctx.stations.BdxcTable.count(), 1);  // the table holds the new file

    t.app.prompter.answerInput(QString("ALL"));
    t.load("BDXC", "BDX1TOE.TXT", lines, "cmd_load");
    EXPECT_EQ(m->rowCount(), 3);

    t.w->captionTick();
    EXPECT_EQ(t.w->windowTitle(), "BDX1TOE.TXT      UTC :  21 Dec 2026  12:34");
}

TEST(BdxcWindow, PicksTuneInRangeAndAlwaysApply1210) {
    WindowTest<BdxcWindow> t;
    t.app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    t.app.prompter.answerInput(QString("all"));
    t.load("BDXC", "BDX1TOE.TXT", {bdxLine("Radio A", "1200", "1300", "9400,32017,10,5")}, "cmd_load");
    const struct {
        int column;
        double tunes;  // 0: no tuning
    } picks[] = {
        {3, 9400},  // a frequency cell in range
        {4, 0},     // 32017 is shown blank and tunes nothing
        {5, 10},    // the lowest tunable frequency
        {6, 0},     // 5 kHz: blank
        {0, 0},     // the first column sets 1210 without retuning
        {10, 0},    // the hidden code column itself
    };
    for (const auto& p : picks) {
        t.w->pickCell(1, p.column);
        EXPECT_EQ(t.app.takeSent(), expectedBytes(p.tunes, "1210")) << "column " << p.column;
        EXPECT_EQ(t.w->grid()->horizontalScrollBar()->value(), 0);
    }
    const QString shown = numtext::frequencyText(t.app.ctx.rx.ReadFrequency());
    EXPECT_EQ(t.label("lbl_arf"), shown);
    EXPECT_EQ(t.app.ctx.panel.text(PanelControl::FreqA), shown);
    EXPECT_EQ(t.app.ctx.panel.ModeNumber, 1);
}

TEST(BdxcWindow, PickOnTheEmptyFirstRowSendsNoSettings) {
    WindowTest<BdxcWindow> t;
    t.app.takeSent();
    t.w->pickCell(0, 3);
    EXPECT_EQ(t.app.takeSent(), expectedBytes(0, ""));
}

TEST(BdxcWindow, SilentReceiverLeavesTheWindowUsable) {
    WindowTest<BdxcWindow> t;
    int reports = 0;
    QObject::connect(&t.app.ctx.link, &ReceiverLink::receiverSilent, [&] { ++reports; });
    t.app.ctx.link.setTimeoutMs(1);  // no answer comes: do not wait for it
    t.app.channel.setSilent(true);
    t.w->pickCell(0, 0);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(t.w->grid()->isEnabled());
    EXPECT_TRUE(t.child<QPushButton>("cmd_Exit")->isEnabled());
    EXPECT_TRUE(t.child<QPushButton>("cmd_load")->isEnabled());
}

TEST(BdxcWindow, ExitForgetsTheListAndReopensEmpty) {
    TestApp app;
    openBdxcWindow(app.ctx, nullptr);
    BdxcWindow* w = shownBdxcWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(textfile::writeLines(app.path("BDXC", "BDX1TOE.TXT"), {bdxLine("Radio A", "1200", "1300", "9400")}));
    app.chooser.chooseOpen(QString("BDX1TOE.TXT"));
    app.prompter.answerInput(QString("all"));
    w->load();
    ASSERT_EQ(w->model()->rowCount(), 2);

    QPointer<BdxcWindow> old(w);
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_Exit"), Qt::LeftButton);
    EXPECT_TRUE(app.ctx.files.fileName(FileKind::Bdxc).isEmpty());
    EXPECT_EQ(app.ctx.stations.BdxcTable.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    openBdxcWindow(app.ctx, nullptr);
    BdxcWindow* again = shownBdxcWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->model()->rowCount(), 1);
    EXPECT_EQ(again->windowTitle(), "BDXC");
    again->captionTick();
    EXPECT_EQ(again->windowTitle(), "      UTC :  ");
    delete again;
}

TEST(OwnWindow, LoadsAllRowsAndPicksApplyTheRowsCode) {
    WindowTest<OwnWindow> t;
    EXPECT_EQ(t.w->windowTitle(), "Own");
    EXPECT_EQ(t.child<QPushButton>("cmd_Load")->text(), "Load Own File");
    auto* grid = t.child<QTableView>("grd_own");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isColumnHidden(11));
    EXPECT_FALSE(grid->isColumnHidden(13));

    t.load("OWN", "OWN_A.TXT",
           {ownLine("Station One", "2320", "1001,1002,1003,1004,1005,1006,1007,1008"),
            ownLine("No Code", "", "7100"), ownLine("Bad Digits", "9099", "7200")},
           "cmd_Load");
    EXPECT_TRUE(t.app.prompter.prompts.isEmpty());  // no selection for own lists
    auto* m = t.w->model();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->cellText(1, 11), " 1008");
    EXPECT_EQ(m->cellText(1, 13), "2320");

    const struct {
        int row, column;
        double tunes;
        const char* code;
    } picks[] = {
        {1, 4, 1001, "2320"},  // first frequency column
        {1, 10, 1007, "2320"}, // last tunable column
        {1, 11, 0, "2320"},    // the hidden eighth frequency doesn't tune
        {1, 0, 0, "2320"},     // a text column applies the code only
        {2, 4, 7100, "    "},  // no code: nothing applied
        {3, 4, 7200, "9099"},  // digits outside their ranges are skipped
    };
    for (const auto& p : picks) {
        t.w->pickCell(p.row, p.column);
        EXPECT_EQ(t.app.takeSent(), expectedBytes(p.tunes, p.code)) << p.row << "," << p.column;
        EXPECT_EQ(t.w->grid()->horizontalScrollBar()->value(), 0);
    }
    EXPECT_EQ(t.app.ctx.panel.ModeNumber, 2);  // from "2320", the last valid mode picked

    t.w->captionTick();
    EXPECT_EQ(t.w->windowTitle(), "OWN_A.TXT      UTC :  21 Dec 2026  12:34");
}

TEST(OwnWindow, ClickOnACellPicksIt) {
    WindowTest<OwnWindow> t;
    t.load("OWN", "OWN_A.TXT", {ownLine("Station One", "1210", "9400")}, "cmd_Load");
    QTableView* grid = t.w->grid();
    const QRect r = grid->visualRect(grid->model()->index(1, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(t.app.takeSent(), expectedBytes(9400, "1210"));
}

TEST(OwnWindow, RxControlBringsTheMainWindowBackAndTheListStays) {
    WindowTest<OwnWindow> t;
    QWidget main;
    t.app.ctx.mainWindow = &main;
    QTest::mouseClick(t.child<QPushButton>("cmd_Top"), Qt::LeftButton);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(t.w->isVisible());
}

TEST(OwnWindow, OpeningTwiceKeepsOneWindow) {
    TestApp app;
    openOwnWindow(app.ctx, nullptr);
    openOwnWindow(app.ctx, nullptr);
    int shown = 0;
    OwnWindow* w = nullptr;
    for (QWidget* tl : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<OwnWindow*>(tl); o && o->isVisible()) ++shown, w = o;
    EXPECT_EQ(shown, 1);
    delete w;
}

TEST(StationWindows, ColumnsShowTheirTextsWholeAndEveryFrequencyFitsTheWindow) {
    // Fields at their full length and a frequency with decimals.
    {
        WindowTest<BdxcWindow> t;
        t.app.prompter.answerInput(QString("all"));
        t.load("BDXC", "BDX1TOE.TXT",
               {textfile::padTo("Radio Veldhaven Intl", 17) + textfile::padTo("Western Europe and Asia", 18) +
                "0000-2400    5955,9410,11730,13882.5,15120,17770,21500"},
               "cmd_load");
        QTableView* grid = t.w->grid();
        EXPECT_EQ(cutCells(grid), "");
        EXPECT_LE(grid->columnViewportPosition(9) + grid->columnWidth(9), grid->viewport()->width());
    }
    {
        WindowTest<OwnWindow> t;
        t.load("OWN", "OWN_A.TXT",
               {ownLine("Nordmark Weatherfax", "2320", "3855,7880,13882.5,10100.8,15000,17770,21500,25000")},
               "cmd_Load");
        QTableView* grid = t.w->grid();
        EXPECT_EQ(cutCells(grid), "");
        // The seventh frequency and the settings code are on screen.
        EXPECT_LE(grid->columnViewportPosition(10) + grid->columnWidth(10), grid->viewport()->width());
        EXPECT_LE(grid->columnViewportPosition(13) + grid->columnWidth(13), grid->viewport()->width());
    }
}

TEST(OwnWindow, APickLeavesTheGridWhereItIsAndTheNextClickActsUnderTheMouse) {
    WindowTest<OwnWindow> t;
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << ownLine(QString("Station %1").arg(i), QString::number(i % 6) + "210", QString("%1,%2").arg(5900 + i).arg(7200 + i));
    t.load("OWN", "OWN_A.TXT", lines, "cmd_Load");
    QApplication::processEvents();  // the grid lays out its new rows
    QTableView* grid = t.w->grid();
    // Where the rows happen to end exactly at the edge, a pixel more a row.
    for (int i = 0; i < 4; ++i) {
        const int last = grid->rowAt(grid->viewport()->height() - 2);
        if (grid->visualRect(grid->model()->index(last, 4)).bottom() > grid->viewport()->height()) break;
        grid->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize() + 1);
        QApplication::processEvents();
    }
    auto centre = [&](int row, int column) { return grid->visualRect(grid->model()->index(row, column)).center(); };
    const QPoint second = centre(3, 5);
    const int h = grid->horizontalScrollBar()->value(), v = grid->verticalScrollBar()->value();

    // The row the viewport's lower edge cuts through: the pick must not
    // scroll it into view under the mouse.
    const int cut = grid->rowAt(grid->viewport()->height() - 2);
    ASSERT_GT(cut, 3);
    const QRect r = grid->visualRect(grid->model()->index(cut, 4));
    ASSERT_GT(r.bottom(), grid->viewport()->height());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(r.center().x(), r.top() + 2));
    EXPECT_EQ(t.app.takeSent(), expectedBytes(5900 + cut - 1, QString::number((cut - 1) % 6) + "210"));
    EXPECT_EQ(grid->horizontalScrollBar()->value(), h);
    EXPECT_EQ(grid->verticalScrollBar()->value(), v);

    // The place the listener saw row 3's second frequency still is row 3's
    // second frequency.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(t.app.takeSent(), expectedBytes(7202, "2210"));
}

TEST(BdxcWindow, APickThatTunesNothingSaysSoInTheWindow) {
    WindowTest<BdxcWindow> t;
    t.app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    t.app.prompter.answerInput(QString("all"));
    t.load("BDXC", "BDX1TOE.TXT", {bdxLine("Radio A", "1200", "1300", "9400")}, "cmd_load");
    auto* note = t.child<QLabel>("lbl_note");
    ASSERT_NE(note, nullptr);

    t.w->pickCell(1, 0);  // the station's name: nothing to tune
    const QString shown = numtext::frequencyText(t.app.ctx.rx.ReadFrequency()).trimmed();
    EXPECT_EQ(note->text(), "No frequency in this cell: the receiver stays on " + shown + " kHz. Settings 1210 applied.");
    t.w->pickCell(0, 3);  // the empty first row: no settings either
    EXPECT_EQ(note->text(), "No frequency in this cell: the receiver stays on " + shown + " kHz.");
    t.w->pickCell(1, 3);  // a frequency: tuned, nothing to tell
    EXPECT_EQ(note->text(), "");

    t.app.ctx.link.setTimeoutMs(1);
    t.app.channel.setSilent(true);
    t.w->pickCell(1, 3);
    EXPECT_EQ(note->text(), receiverSilentMessage());
}
