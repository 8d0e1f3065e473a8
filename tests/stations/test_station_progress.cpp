// A station list of thousands of lines shows how far its load is: the
// window's bar rises to the lines put into the table while the file is
// read, and goes away before the selection box and the grid.
#include "stations/bdxc_window.h"
#include "stations/own_window.h"
#include "stations/station_grid_model.h"

#include "common/text_file.h"
#include "support/app_fixture.h"
#include "support/progress_watch.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kLines = 2613;  // not a multiple of the report step

template <typename W>
void loadAndWatch(const char* sub, const char* file, const char* button, int capacityIndex) {
    TestApp app;
    app.ctx.UtcText = "21 Dec 2026  12:34";
    app.ctx.settings.Values[capacityIndex] = 5;  // 5,000 records
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << textfile::padTo(QString("Radio %1").arg(i), 17) + textfile::padTo("English", 18) + "0000-2400    " +
                     QString::number(3000 + i);
    ASSERT_TRUE(textfile::writeLines(app.path(sub, file), lines));
    app.prompter.answerInput(QString("all"));
    app.chooser.chooseOpen(file);

    auto w = std::make_unique<W>(app.ctx);
    w->show();
    ProgressWatch watch(w.get());
    ASSERT_TRUE(watch.bar);
    EXPECT_FALSE(watch.bar->isVisible());
    QTest::mouseClick(w->template findChild<QPushButton*>(button), Qt::LeftButton);

    EXPECT_EQ(w->model()->rowCount(), kLines + 1) << file;  // below the empty first row
    ASSERT_GE(watch.values.size(), 10) << file;
    EXPECT_TRUE(watch.rising()) << file;
    EXPECT_TRUE(watch.shownThroughout()) << file;
    EXPECT_EQ(watch.values.last(), kLines) << file;
    EXPECT_EQ(watch.bar->maximum(), kLines) << file;
    EXPECT_FALSE(watch.bar->isVisible()) << file;
}

}  // namespace

TEST(StationProgress, BdxcAndOwnLoadsRiseToTheLinesRead) {
    loadAndWatch<BdxcWindow>("BDXC", "BDX1TOE.TXT", "cmd_load", Settings::DimBdxIndex);
    loadAndWatch<OwnWindow>("OWN", "OWN_A.TXT", "cmd_Load", Settings::DimOwnIndex);
}
