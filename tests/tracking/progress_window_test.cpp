// The conversion and the tracking-file load show how far they are: the
// bar of each window rises to its total while the work runs and goes away
// after it.
#include "common/numtext.h"
#include "common/text_file.h"
#include "tracking/ilg_find_dialog.h"
#include "tracking/ilg_fixture.h"
#include "tracking/ilg_window.h"
#include "tracking/tracking_window.h"
#include "support/app_fixture.h"
#include "support/progress_watch.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// More records than one report step, and not a multiple of it.
constexpr int kRecords = 613;

// Clicks at most 8 pixels from the left edge, where a radio button has its circle; the middle of a
// wide one may lie beyond its caption and get no answer.
void clickNearLeft(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

}  // namespace

TEST(ProgressTest, ConversionBarRisesToTheTablesRecordsAndHidesAfter) {
    TestApp app;
    QTemporaryDir ilgDir;
    std::vector<IlgFixtureRecord> recs;
    // The highest frequency is 2300 + 612 * 5 = 5360, well inside the column, so no record is
    // skipped for it.
    for (int i = 0; i < kRecords; ++i) recs.push_back(ilgRecord(2300 + i * 5, "0100-0200", QString("Station %1").arg(i)));
    // A record the conversion skips still counts as gone through.
    recs[100].utc = "x";
    ASSERT_TRUE(writeIlgTable(ilgDir.path() + "/ILGSDATA.DBF", recs));

    QPointer<IlgWindow> w = new IlgWindow(app.ctx);
    w->openWindow();
    // Queued before the click on cmd_locate, which does not return while the modal dialog is open.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<IlgFindDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->setFolder(ilgDir.path());
        d->findChild<QPushButton*>("cmd_OK")->click();
    });
    clickNearLeft(w->findChild<QPushButton*>("cmd_locate"));
    clickNearLeft(w->findChild<QRadioButton*>("opt_db2"));

    // Created after the table is connected and before the conversion starts, so that the values it
    // collects belong to this run.
    ProgressWatch watch(w);
    ASSERT_TRUE(watch.bar);
    EXPECT_FALSE(watch.bar->isVisible());
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_convert"), Qt::LeftButton);

    // One line fewer than there are records, because the time "x" is skipped.
    EXPECT_EQ(textfile::readLines(app.path("ZU2DA", "ILGSDATA.ftl")).lines.size(), kRecords - 1);
    ASSERT_GE(watch.values.size(), 3);  // 0, steps on the way, the end
    EXPECT_TRUE(watch.rising());
    EXPECT_TRUE(watch.shownThroughout());
    // The bar counts records gone through, not lines written, so it ends at 613 although the file
    // has 612 lines.
    EXPECT_EQ(watch.values.last(), kRecords);
    EXPECT_EQ(watch.bar->maximum(), kRecords);
    EXPECT_FALSE(watch.bar->isVisible());
    // Deleted here, while the application object that the window was built on still exists.
    delete w.data();
}

TEST(ProgressTest, ConversionStoppedHalfWayDoesNotClaimTheEnd) {
    TestApp app;
    QTemporaryDir ilgDir;
    std::vector<IlgFixtureRecord> recs;
    for (int i = 0; i < kRecords; ++i) recs.push_back(ilgRecord(2300 + i * 5, "0100-0200"));
    ASSERT_TRUE(writeIlgTable(ilgDir.path() + "/ILGSDATA.DBF", recs));
    QPointer<IlgWindow> w = new IlgWindow(app.ctx);
    w->openWindow();
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<IlgFindDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->setFolder(ilgDir.path());
        d->findChild<QPushButton*>("cmd_OK")->click();
    });
    clickNearLeft(w->findChild<QPushButton*>("cmd_locate"));
    clickNearLeft(w->findChild<QRadioButton*>("opt_db2"));
    QObject::connect(w.data(), &IlgWindow::recordConverted, [&](int n) {
        // Stops straight from the signal. No record is skipped in this table, so 300 converted
        // records are also 300 gone through.
        if (n == 300) w->stop();
    });
    ProgressWatch watch(w);
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_convert"), Qt::LeftButton);
    ASSERT_FALSE(watch.values.isEmpty());
    // The bar moves in steps and 250 is the last one before the stop. Jumping to 613 at the end
    // would claim a finished conversion.
    EXPECT_EQ(watch.values.last(), 250);
    EXPECT_FALSE(watch.bar->isVisible());
    delete w.data();
}

TEST(ProgressTest, TrackingLoadBarRisesToTheRecordsRead) {
    TestApp app;
    QStringList lines;
    // Builds lines of 8 + 11 + 22 = 41 characters that end after the station; the load has to
    // count these shorter lines too.
    for (int i = 0; i < kRecords; ++i)
        lines << numtext::format(2300 + i * 5, u"00000.00") + " 0000-2400 " + textfile::padTo("Station", 22);
    ASSERT_TRUE(textfile::writeLines(app.path("ZU2DA", "ILGSDATA.ftl"), lines));
    app.sim().setFrequencyWord(0, 0x1A, 2400);

    QPointer<TrackingWindow> w = new TrackingWindow(app.ctx);
    w->openWindow();
    ProgressWatch watch(w);
    ASSERT_TRUE(watch.bar);
    // The answer to the file dialog has to be in place before the click, because the load asks for
    // it at once.
    app.chooser.chooseOpen("ILGSDATA.ftl");
    QTest::mouseClick(w->findChild<QPushButton*>("cmd_Load"), Qt::LeftButton);

    // Ties the bar's expected total below to what was really read into the table.
    EXPECT_EQ(app.ctx.tracking.table.recordsRead(), kRecords);
    ASSERT_GE(watch.values.size(), 3);
    EXPECT_TRUE(watch.rising());
    EXPECT_TRUE(watch.shownThroughout());
    // The end value has to be reached even though 613 is not a whole number of steps.
    EXPECT_EQ(watch.values.last(), kRecords);
    EXPECT_EQ(watch.bar->maximum(), kRecords);
    EXPECT_FALSE(watch.bar->isVisible());
    delete w.data();
}
