/*
 * Opens the spectrum window on a test application and lets a test drive it by mouse, keys and a
 * callback run in each wait. SetUp fills the context and installs the delay waiter before open()
 * makes the window; tests then read the sweep through s, the context's own state. A sweep queues
 * its work on the limits dialog first and clicks Start afterwards. TearDown drops the callback
 * before it deletes the window.
 */
#pragma once
// The spectrum window with a scripted receiver, a stand-in main window and
// a hook that acts during each Delay (the user clicking while the sweep
// waits).

#include "level_channel.h"
#include "spectrum/limits_dialog.h"
#include "widgets/spectrum_canvas.h"
#include "spectrum/spectrum_window.h"
#include "support/app_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

struct SpectrumWindowTest : ::testing::Test {
    TestApp app;
    LevelChannel levels;
    QWidget mainWindow;
    // A reference into app, so app must stay declared above it.
    spectrum::SweepState& s = app.ctx.spectrum;
    QPointer<SpectrumWindow> w;
    int delayCount = 0;
    std::function<void(int)> onDelay;

    void SetUp() override {
        app.ctx.link.setChannel(&levels);
        app.ctx.panel.RfGainStep = 1;
        app.ctx.mainWindow = &mainWindow;
        app.ctx.UtcText = "21 Dec 2026  11:00";
        mainWindow.show();
        // The requested length is ignored, so no real time passes. The callback gets the running
        // count, starting at 1, and pending events are handled after it, before the sweep goes on.
        app.ctx.link.setDelayWaiter([this](int) {
            ++delayCount;
            if (onDelay) onDelay(delayCount);
            QCoreApplication::processEvents();
        });
        open();
    }
    void TearDown() override {
        onDelay = nullptr;
        // The QPointer is null if the window has already gone, and deleting null does nothing.
        delete w.data();
        // Objects handed to deleteLater are destroyed here, while app still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open() {
        openSpectrumWindow(app.ctx, &mainWindow);
        w = qobject_cast<SpectrumWindow*>(s.window.data());
    }

    QPushButton* button(spectrum::Button b) { return w->button(b); }
    void click(spectrum::Button b) { QTest::mouseClick(button(b), Qt::LeftButton); }
    QString label(const char* name) { return w->findChild<QLabel*>(name)->text(); }
    QColor pixel(int x, int y) { return w->canvas()->image().pixelColor(x, y); }
    bool isFg(int x, int y) { return pixel(x, y) == SpectrumWindow::foregroundColour(); }
    bool isBg(int x, int y) { return pixel(x, y) == SpectrumWindow::backgroundColour(); }

    // The enabled state of the nine buttons as a string of 1 and 0.
    QString enabled() {
        QString r;
        for (int i = 0; i < spectrum::ButtonCount; ++i) r += button(spectrum::Button(i))->isEnabled() ? '1' : '0';
        return r;
    }

    static LimitsDialog* limitsDialog() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<LimitsDialog*>(t); d && d->isVisible()) return d;
        return nullptr;
    }
    // Acts on the limits dialog once Start has shown it.
    void whenLimitsShown(std::function<void(LimitsDialog*)> act) {
        // A zero timer fires once an event loop runs, so it must be set before the click. A failed
        // ASSERT leaves only this lambda, not the test.
        QTimer::singleShot(0, [act] {
            LimitsDialog* d = limitsDialog();
            ASSERT_NE(d, nullptr);
            act(d);
        });
    }
    static void fill(LimitsDialog* d, const char* lo, const char* hi, const char* step, const char* delay) {
        const char* texts[4] = {lo, hi, step, delay};
        for (int i = 0; i < 4; ++i) d->field(i)->setText(QString::fromLatin1(texts[i]));
    }
    // Start, the limits typed and Enter pressed in the step field.
    void sweep(const char* lo, const char* hi, const char* step, const char* delay = "1") {
        whenLimitsShown([=](LimitsDialog* d) {
            fill(d, lo, hi, step, delay);
            QTest::keyClick(d->field(2), Qt::Key_Return);
        });
        click(spectrum::Button::Start);
    }
};
