// The "EiBi schedule" window: loading through the chooser, the count of
// skipped lines, the filters (now with the clock's minute, a typed time,
// a kHz range, a text), and a pick that tunes.
#include "schedules/eibi_window.h"
#include "schedules/eibi_grid_model.h"

#include "common/text_file.h"
#include "support/app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// These tests drive the window as a user would: they load a file through the chooser and a button
// click, type into the filters, pick a row, and read back labels, rows and the bytes sent. The
// lines below feed most of them. On Monday at 12:00 UTC only 5975 (all day) and 6005 (Mo-Fr
// 1200-1300) are on the air. The other three entries fall out by day, by hour or by having no
// readable day, so each filter change gives a different list.
const QStringList Season{
    "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;",
    "5975;0000-2400;;G;BBC World Service;E;Eu;Woofferton;1;;",
    "6005;1200-1300;Mo-Fr;D;Radio Ostfriesland;G;WEu;Kall;1;;",
    "7310;1200-1215;Sa;TUR;Voice of Turkey;T;Eu;;1;;",
    "9410;1200-1300;irr;G;BBC World Service;E;Af;;1;;",
    "not a schedule line",
    "15400;1300-1400;;ASC;BBC World Service;F;WAf;;1;;",
};

struct EibiTest {
    // Declared before the window, so it is built first and destroyed last; the window works on its
    // ctx.
    TestApp app;
    std::unique_ptr<EibiWindow> w;
    EibiTest() {
        // The fixture's clock: Monday 21 Dec 2026 12:00, LtUtc 0.
        w = std::make_unique<EibiWindow>(app.ctx);
        w->show();
    }
    template <typename T>
    T* child(const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    void load(const QStringList& lines = Season) {
        // A failed ASSERT returns from load() only, and the calling test runs on.
        ASSERT_TRUE(textfile::writeLines(app.path("EIBI", "sked-b26.csv"), lines));
        // The answer is set before the click, since the click is what asks for a file.
        app.chooser.chooseOpen("sked-b26.csv");
        QTest::mouseClick(child<QPushButton>("cmd_Load"), Qt::LeftButton);
    }
    QString shownKHz() {
        QStringList out;
        // Rows are read in grid order, so a comparison checks the sorting as well as the
        // filtering.
        for (int r = 0; r < w->model()->rowCount(); ++r) out << w->model()->cellText(r, EibiGridModel::KHz);
        return out.join(' ');
    }
};

}  // namespace

TEST(EibiWindow, LoadsFromItsFolderAndTellsTheSkippedLines) {
    EibiTest t;
    EXPECT_EQ(t.w->windowTitle(), "EiBi schedule");
    EXPECT_EQ(t.child<QLabel>("lbl_shown")->text(), "No schedule loaded");
    t.load();
    EXPECT_EQ(t.app.ctx.files.folder(FileKind::Eibi), t.app.dataFolder + "EIBI/");
    // Six lines follow the header: one cannot be read, and the "irr" one still counts among the 5
    // entries.
    EXPECT_EQ(t.child<QLabel>("lbl_file")->text(),
              "sked-b26.csv: 5 entries; 1 line could not be read and was skipped; 1 entry has days no date can "
              "be told from (as \"irr\"): it is never shown on the air");
    auto* grid = t.child<QTableView>("grd_eibi");
    ASSERT_EQ(grid->model()->columnCount(), 8);
    QStringList headers;
    for (int c = 0; c < 8; ++c) headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers.join('|'), "kHz|Time (UTC)|Days|Country|Station|Language|Target|Remarks");
    // On the air now (the default): Monday 12:00 UTC.
    EXPECT_EQ(t.shownKHz(), "5975 6005");
    EXPECT_EQ(t.w->model()->cellText(1, EibiGridModel::Remarks), "Kall");
    EXPECT_EQ(t.child<QLabel>("lbl_shown")->text(), "2 of 5 entries on the air at 12:00 UTC");
}

TEST(EibiWindow, OnTheAirNowFollowsTheClockMinute) {
    EibiTest t;
    t.load();
    EXPECT_EQ(t.shownKHz(), "5975 6005");
    t.app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(13, 0, 20)));
    t.w->clockTick();
    // At 13:00 the entry ending at 1300 is gone and the one starting at 1300 is there: the start
    // counts, the stop does not.
    EXPECT_EQ(t.shownKHz(), "5975 15400");
    // Saturday noon; with LtUtc 1 the clock's 13:05 is 12:05 UTC.
    t.app.ctx.settings.Values[2] = 1;
    t.app.clock.set(QDateTime(QDate(2026, 12, 26), QTime(13, 5, 0)));
    t.w->clockTick();
    // At 12:05 UTC on Saturday 7310 (Sa 1200-1215) is on. Without the hour's offset it would be
    // 13:05, giving 15400 instead.
    EXPECT_EQ(t.shownKHz(), "5975 7310");
}

TEST(EibiWindow, TypedTimeRangeAndText) {
    EibiTest t;
    t.load();
    QTest::keyClicks(t.child<QLineEdit>("txt_At"), "1330");
    EXPECT_TRUE(t.child<QRadioButton>("opt_At")->isChecked());
    EXPECT_EQ(t.shownKHz(), "5975 15400");
    // A clock tick leaves a typed time alone.
    t.app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(18, 0, 0)));
    t.w->clockTick();
    // At 18:00 only 5975 would be left if the clock were followed.
    EXPECT_EQ(t.shownKHz(), "5975 15400");

    QTest::mouseClick(t.child<QRadioButton>("opt_All"), Qt::LeftButton);
    // With "all" chosen even the "irr" entry appears, which no time setting shows.
    EXPECT_EQ(t.shownKHz(), "5975 6005 7310 9410 15400");
    QTest::keyClicks(t.child<QLineEdit>("txt_KHzLow"), "6000");
    QTest::keyClicks(t.child<QLineEdit>("txt_KHzHigh"), "9410");
    // Both limits are inclusive: 9410 stays with 9410 as the upper one.
    EXPECT_EQ(t.shownKHz(), "6005 7310 9410");
    QTest::keyClicks(t.child<QLineEdit>("txt_Find"), "bbc");
    // The filters combine and case is ignored. 5975 and 15400 are BBC too, but lie outside the kHz
    // range.
    EXPECT_EQ(t.shownKHz(), "9410");
    EXPECT_EQ(t.child<QLabel>("lbl_shown")->text(), "1 of 5 entries");
}

TEST(EibiWindow, APickTunesToTheEntry) {
    EibiTest t;
    t.load();
    // Drops what was sent so far, so that the comparison below sees the pick's bytes alone.
    t.app.takeSent();
    auto* grid = t.child<QTableView>("grd_eibi");
    // Row 1 of the filtered grid is 6005. visualRect() gives viewport coordinates, so the click
    // goes to the viewport.
    const QRect cell = grid->visualRect(grid->model()->index(1, EibiGridModel::Station));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // A second program core makes the expected bytes, so the test need not spell them out.
    CoreTestApp ref;
    ref.ctx.rx.TuneTo(6005);
    ref.ctx.rx.ReadFrequency();
    EXPECT_EQ(t.app.takeSent(), ref.takeSent());
    EXPECT_EQ(t.child<QLabel>("lbl_arf")->text(), "6005.00");
    EXPECT_TRUE(grid->isEnabled());
}

TEST(EibiWindow, AnUnreadableFileIsToldAndTheGridStays) {
    EibiTest t;
    t.load();
    QDir(t.app.dataFolder + "EIBI").mkpath("sked-a26.csv");  // a folder of that name
    t.app.chooser.chooseOpen("sked-a26.csv");
    QTest::mouseClick(t.child<QPushButton>("cmd_Load"), Qt::LeftButton);
    // back() on an empty list is undefined, so the test must stop here if nothing was prompted.
    ASSERT_FALSE(t.app.prompter.prompts.empty());
    EXPECT_EQ(t.app.prompter.prompts.back().title, "EiBi schedule");
    EXPECT_EQ(t.shownKHz(), "5975 6005");
}

TEST(EibiWindowNotes, APickBeyondTheRangeOrWithASilentReceiverIsTold) {
    EibiTest t;
    // Both entries run all day, every day, so both show at noon, in file order: 35000 is row 0 and
    // 6005 is row 1.
    t.load({Season[0], "35000;0000-2400;;X;Far Away;E;Eu;;1;;", "6005;0000-2400;;D;Near;G;Eu;;1;;"});
    auto* note = t.child<QLabel>("lbl_note");
    t.app.takeSent();
    t.w->pickRow(0);
    EXPECT_EQ(note->text(), "35000 kHz is outside the receiver's range (10 to 32016 kHz).");
    CoreTestApp ref;
    ref.ctx.rx.ReadFrequency();
    EXPECT_EQ(t.app.takeSent(), ref.takeSent());  // only the read-back
    t.w->pickRow(1);
    // A pick that succeeds clears the earlier note, so the text checked next can only come from
    // the silent pick.
    EXPECT_EQ(note->text(), "");
    t.app.channel.setSilent(true);
    t.w->pickRow(1);
    EXPECT_EQ(note->text(), receiverSilentMessage());
}
