// Reading propagation files and laying them over the panels: records,
// the order of the drawing, the next-hour question, the overlay colours.
#include "propagation/propagation_file.h"
#include "propagation/propagation_state.h"
#include "support/app_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace propagation;

namespace {

// Keeps what was drawn, in order.
struct Op {
    char kind;  // 'l' line, 'f' fill
    double x1, y1, x2, y2;
    quint32 rgb;
};
class RecordingSurface final : public PlotSurface {
public:
    std::vector<Op> ops;
    void line(double x1, double y1, double x2, double y2, quint32 rgb) override { ops.push_back({'l', x1, y1, x2, y2, rgb}); }
    void fill(const Rect& r, quint32 rgb) override { ops.push_back({'f', double(r.x1), double(r.y1), double(r.x2), double(r.y2), rgb}); }
    void text(int, int, const QString&, quint32) override {}
    // Index of the first op matching, or -1.
    int find(const std::function<bool(const Op&)>& f) const {
        for (size_t i = 0; i < ops.size(); ++i)
            if (f(ops[i])) return int(i);
        return -1;
    }
};

QString record(int hh, int mm, int base) {
    QString r = QString("%1:%2").arg(hh, 2, 10, QChar('0')).arg(mm, 2, 10, QChar('0'));
    for (int q = 0; q < 4; ++q) r += QString(" %1 %2").arg(base + q, 3, 10, QChar('0')).arg(base + 10 + q, 3, 10, QChar('0'));
    return r;
}

}  // namespace

TEST(PropagationFile, RecordsReadTheLeadingNumberOfEachPiece) {
    const MinuteRecordData full = parseMinuteRecord("14:05 087 095 088 091 090 094 085 089");
    EXPECT_EQ(full.hh, 14);
    EXPECT_EQ(full.mm, 5);
    EXPECT_DOUBLE_EQ(full.mn[0], 8.7);
    EXPECT_DOUBLE_EQ(full.mx[0], 9.5);
    EXPECT_DOUBLE_EQ(full.mn[3], 8.5);
    EXPECT_DOUBLE_EQ(full.mx[3], 8.9);
    // A short or damaged record reads its missing pieces as 0.
    const MinuteRecordData bad = parseMinuteRecord("07:x5 0x7 abc 12");
    EXPECT_EQ(bad.hh, 7);
    EXPECT_EQ(bad.mm, 0);
    EXPECT_DOUBLE_EQ(bad.mn[0], 0.0);
    EXPECT_DOUBLE_EQ(bad.mx[0], 0.0);
    EXPECT_DOUBLE_EQ(bad.mn[1], 1.2);
    EXPECT_DOUBLE_EQ(bad.mx[3], 0.0);
    EXPECT_EQ(parseMinuteRecord("").mm, 0);
}

TEST(PropagationFile, AFileFrom1458To1503AsksTheNextHourQuestionAfter1459) {
    QStringList records;
    for (int m = 58; m <= 63; ++m) records << record(14 + m / 60, m % 60, 50);
    for (NextHour answer : {NextHour::AddNextHour, NextHour::NextHourOnly, NextHour::StopLoading}) {
        RecordingSurface s;
        int asked = 0;
        size_t opsWhenAsked = 0;
        drawOverlay(s, records, Yellow, [&] {
            ++asked;
            opsWhenAsked = s.ops.size();
            return answer;
        });
        EXPECT_EQ(asked, 1);
        // Before the question: the lines of 14:58 and 14:59 (two per quarter),
        // the last one ending at 80 + 8 x 59 + 6 = 558.
        EXPECT_EQ(opsWhenAsked, 16u);
        EXPECT_EQ(s.ops[15].x2, 558);
        const int clear = s.find([](const Op& o) { return o.kind == 'f'; });
        const int at15 = s.find([](const Op& o) { return o.kind == 'l' && o.x1 == 80 && o.y1 >= 179 && o.y1 <= 279; });
        if (answer == NextHour::StopLoading) {
            EXPECT_EQ(s.ops.size(), 16u);
            continue;
        }
        // 15:00 starts again at the left edge of the hour panel.
        ASSERT_GE(at15, 16);
        if (answer == NextHour::NextHourOnly) {
            ASSERT_EQ(clear, 16);
            EXPECT_EQ(s.ops[16].x1, 80);
            EXPECT_EQ(s.ops[16].y1, 179);
            EXPECT_EQ(s.ops[16].x2, 560);
            EXPECT_EQ(s.ops[16].y2, 279);
            EXPECT_EQ(s.ops[16].rgb, Blue);
        } else {
            EXPECT_EQ(clear, -1);
        }
        // 15:01 gives the day panel its point (four times, at one x).
        const int day = s.find([](const Op& o) { return o.y1 >= 309; });
        ASSERT_GE(day, 0);
        EXPECT_NEAR(s.ops[size_t(day)].x2, 80 + 20 * 15 + 1 / 3.0, 1e-9);
    }
}

TEST(PropagationFile, TheDayPanelJoinsSixMinutePointsFromTheFirstRecord) {
    // 10:01 (first record) and 10:07: the day line runs from the first
    // record's quarter-0 extremes to the extremes of the records after it.
    const QStringList records{"10:01 050 060 050 060 050 060 050 060", "10:04 040 070 045 065 045 065 045 065",
                              "10:07 055 058 055 058 055 058 055 058"};
    RecordingSurface s;
    drawOverlay(s, records, LightCyan, {});
    std::vector<Op> day;
    for (const Op& o : s.ops)
        if (o.y1 > 300) day.push_back(o);
    ASSERT_EQ(day.size(), 8u);  // two lines for each of the four quarters of 10:07
    const double x1 = 80 + 200 + 1 / 3.0, x2 = 80 + 200 + 7 / 3.0;
    EXPECT_NEAR(day[0].x1, x1, 1e-9);
    EXPECT_NEAR(day[0].x2, x2, 1e-9);
    EXPECT_NEAR(day[0].y1, 409 - 4 * 5.0, 1e-9);  // dMin: 10:01 quarter 0
    EXPECT_NEAR(day[0].y2, 409 - 4 * 4.0, 1e-9);  // DMin over 10:04 and 10:07 quarter 0
    EXPECT_NEAR(day[1].y2, 409 - 4 * 7.0, 1e-9);  // DMax
    // The later quarters of 10:07: short strokes at the same x.
    EXPECT_NEAR(day[2].x1, x2, 1e-9);
    EXPECT_NEAR(day[2].y1, 409 - 4 * 4.0, 1e-9);
    EXPECT_NEAR(day[2].y2, 409 - 4 * 5.5, 1e-9);
}

namespace {
struct LoadFixture : ::testing::Test {
    TestApp app;
    PropagationState& st = app.ctx.propagation;
    RecordingSurface surface;
    std::vector<std::pair<int, quint32>> legends;
    QStringList header;
    QString folder() const { return app.dataFolder + "PAN/"; }
    void write(const QString& name, const QStringList& lines) {
        QFile f(folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n").toLatin1() + "\r\n");
    }
    void load(const QString& name) {
        OverlayLabels l;
        l.legend = [this, name](int i, const QString& t, quint32 c) {
            legends.push_back({i, c});
            EXPECT_EQ(t, name.mid(4, 4));
        };
        l.header = [this](const QString& d, const QString& f, const QString& s, quint32) { header = {d, f, s}; };
        LoadPropagationFile(st, folder(), name, app.prompter, surface, l);
    }
};
}  // namespace

TEST_F(LoadFixture, EachLoadTakesTheNextColourAndTheFifthIsYellowAgain) {
    write("PAN_HDR1.TXT", {"21 Dec 2026  10:00 UTC", "09410.00", "Test"});
    for (int i = 0; i < 5; ++i) load("pan_hdr1.txt");  // found without regard to case
    const std::vector<std::pair<int, quint32>> expected{
        {0, 0xFFFF00}, {1, 0x00FFFF}, {2, 0xFF0000}, {3, 0xFF00FF}, {0, 0xFFFF00}};
    EXPECT_EQ(legends, expected);
    EXPECT_EQ(st.OverlayCount, 1);
    EXPECT_EQ(header, (QStringList{"21 Dec 2026  10:00 UTC", "09410.00", "Test"}));
    // Only the header: nothing drawn.
    EXPECT_TRUE(surface.ops.empty());
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
}

TEST_F(LoadFixture, AFileThatCannotBeReadIsToldAndTakesNoColour) {
    load("pan_none.txt");
    EXPECT_EQ(st.OverlayCount, 0);
    EXPECT_TRUE(legends.empty());
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_TRUE(app.prompter.last().text.startsWith("The file pan_none.txt cannot be read:\n"));
}

TEST_F(LoadFixture, TheNextHourQuestionAndItsAnswers) {
    QStringList lines{"d", "f", "s"};
    for (int m = 58; m <= 63; ++m) lines << record(14 + m / 60, m % 60, 50);
    write("pan_hour.txt", lines);
    app.prompter.answer(Answer::Cancel);
    load("pan_hour.txt");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    const Prompt& p = app.prompter.last();
    EXPECT_EQ(p.title, "Next hour");
    EXPECT_EQ(p.text, "Click in YES to add data of next hour\nClick in NO to get data of next hour only");
    EXPECT_EQ(p.icon, PromptIcon::Information);
    EXPECT_EQ(p.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(surface.ops.size(), 16u);
}
