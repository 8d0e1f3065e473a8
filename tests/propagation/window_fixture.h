#pragma once
// The monitor window on the simulated receiver with scripted signal bytes,
// a stand-in main window, and a settable clock that each wait for the next
// second steps by one second. until decides when the "user" presses Stop
// (or does something else) while the monitor runs.

#include "propagation/propagat_window.h"
#include "signal_channel.h"
#include "support/app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

struct PropagatTest : ::testing::Test {
    TestApp app;
    SignalChannel signal{app.sim()};
    QWidget mainWindow;
    QPointer<PropagatWindow> w;
    // Called at each wait for the next second, before the clock steps.
    std::function<void()> onWait;
    int waits = 0;

    void SetUp() override {
        app.ctx.link.setChannel(&signal);
        app.ctx.mainWindow = &mainWindow;
        app.ctx.UtcText = "21 Dec 2026  11:00";
        mainWindow.show();
        open();
    }
    void TearDown() override {
        onWait = nullptr;
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open() {
        openPropagatWindow(app.ctx, &mainWindow);
        w = qobject_cast<PropagatWindow*>(app.ctx.propagation.window.data());
        ASSERT_NE(w, nullptr);
        w->setIdleWaiter([this] {
            ++waits;
            if (onWait) onWait();
            if (waits > 100000) {  // a test that forgot to stop the monitor
                ADD_FAILURE() << "the monitor did not stop";
                app.ctx.spectrum.StopRequested = true;
            }
            app.clock.advanceSeconds(1);
        });
    }
    void setTime(int h, int m, int s) { app.clock.set(QDateTime(QDate(2026, 12, 21), QTime(h, m, s))); }
    // Starts the monitor and presses Stop once the clock shows h:m:s (after
    // that second's sample).
    void runUntil(int h, int m, int s) {
        const QTime end(h, m, s);
        onWait = [this, end] {
            if (app.clock.now().time() == end) click(PropagatWindow::Button::Stop);
        };
        click(PropagatWindow::Button::Start);
        onWait = nullptr;
    }

    QPushButton* button(PropagatWindow::Button b) { return w->button(b); }
    void click(PropagatWindow::Button b) { QTest::mouseClick(button(b), Qt::LeftButton); }
    QString label(const char* name) { return w->findChild<QLabel*>(name)->text(); }
    QLineEdit* station() { return w->findChild<QLineEdit*>("txt_station"); }
    QRgb pixel(int x, int y) { return w->canvas()->image().pixel(x, y) & 0xFFFFFF; }
    QColor labelColour(const char* name) { return w->findChild<QWidget*>(name)->palette().color(QPalette::WindowText); }
    // The enabled state of the seven buttons as a string of 1 and 0.
    QString enabled() {
        QString r;
        for (int i = 0; i < PropagatWindow::ButtonCount; ++i)
            r += button(PropagatWindow::Button(i))->isEnabled() ? '1' : '0';
        return r;
    }
    // The topmost and lowest y in [y1, y2] of column x with the colour.
    std::pair<int, int> extent(int x, int y1, int y2, QRgb rgb) {
        int top = -1, bottom = -1;
        for (int y = y1; y <= y2; ++y)
            if (pixel(x, y) == rgb) {
                if (top < 0) top = y;
                bottom = y;
            }
        return {top, bottom};
    }
};
