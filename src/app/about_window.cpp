/*
 * Builds two windows, one with three framed text blocks and one with a single picture, and opens
 * them on demand. Both go through showOnce(), which works on one guarded pointer per window type:
 * an empty slot gets a new window, sized and then centred, while a filled one is only brought
 * forward. Closing deletes the window and empties its slot, so the next call builds it afresh.
 */
#include "app/about_window.h"

#include "app/panel_art.h"
#include "app/panel_widgets.h"
#include "widgets/screen_fit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The screen's own origin is added, so a window on a second monitor stays on it. On a 1920 x 1080
// screen that starts at x 1920, y 0, a 600 x 400 window goes to x = 1920 + 1320 / 2 = 2580 and y =
// 680 / 2 = 340. With no screen at all the window is left where it is.
void centreOnScreen(QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize size = w->frameGeometry().size();
    w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

namespace {

// CustomizeWindowHint switches off the default title bar hints, so only the title and the close
// button are asked for.
const Qt::WindowFlags FixedWindow =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The labels start without a parent; adding them to the box's layout makes the box their owner,
// and the caller's layout takes over the box in turn.
QGroupBox* block(const QString& title, int picture, const QString& html) {
    auto* box = new QGroupBox(title);
    auto* row = new QHBoxLayout(box);
    row->setSpacing(14);
    row->setContentsMargins(8, 12, 8, 8);
    auto* pic = new QLabel;
    pic->setPixmap(panelart::aboutPicture(picture));
    pic->setAlignment(Qt::AlignTop);
    row->addWidget(pic);
    auto* text = new QLabel(html);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setOpenExternalLinks(false);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setStyleSheet(QStringLiteral("color: #d6dbe0;"));
    text->setMinimumWidth(420);
    // The stretch of 1 sends spare width to the text, while the picture keeps its own.
    row->addWidget(text, 1);
    return box;
}

// Windows made here live until they are closed (then they are deleted) or
// the program ends.
template <typename W>
W* showOnce(QPointer<W>& slot) {
    // Empty before the first call and again once the window has been closed and deleted.
    if (!slot) {
        slot = new W;
        // Without this close() would only hide the window, and the slot would stay filled.
        slot->setAttribute(Qt::WA_DeleteOnClose);
        W* w = slot;
        // With w as the context object the connection goes when the window is deleted, so a window
        // closed earlier is not deleted a second time at the end.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, [w] { delete w; });
        // Its designed size; on a small screen the placement shrinks it.
        fitDesignedSize(slot);
        centreOnScreen(slot);
    }
    // A window that is already open may lie behind others, so showing it is followed by raising it
    // and giving it the keyboard.
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

QPointer<AboutWindow> aboutSlot;
QPointer<LogoWindow> logoSlot;

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, FixedWindow) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Lumivale"));
    setStyleSheet(panelstyle::windowSheet() + QStringLiteral("AboutWindow { background: #23272c; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, panelstyle::Background);
    setPalette(pal);
    auto* col = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    col->setContentsMargins(14, 12, 14, 14);
    col->setSpacing(12);
    col->addWidget(block(
        QStringLiteral("The program"), 1,
        QStringLiteral("<b>Lumivale %1</b><br>A desktop front panel for the AR7030 receiver and the "
                       "listener's tools around it: station lists to tune from, a log book, tracking of "
                       "the stations near your frequency, the receiver's memories, a spectrum scan, a "
                       "propagation monitor and the receiver's clock and timer.<br>Free software under the GNU GPL, "
                       "version 3 or later; written in C++ with Qt.")
            .arg(QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("0.1")
                                                                 : QCoreApplication::applicationVersion())));
    col->addWidget(block(
        QStringLiteral("The receiver"), 0,
        QStringLiteral("The AR7030 is a shortwave communications receiver covering 10 kHz to 32 MHz. "
                       "Lumivale talks to it over one serial port at 1200 baud, 8 data bits, no parity, "
                       "1 stop bit: connect the receiver's remote socket to the PC, switch the receiver "
                       "on and choose the port in SetUp. Without a receiver, start the program with "
                       "<tt>--simulate</tt>, or tick NO RX in SetUp.")));
    col->addWidget(block(
        QStringLiteral("Feedback"), 2,
        QStringLiteral("Reports of faults and wishes are welcome. Please open an issue in the project's "
                       "issue tracker, and say what you did, what you saw and what you expected; the "
                       "program's version and, for receiver trouble, the receiver's firmware help. "
                       "Good listening and 73!")));
    // Close, as the close box and Escape do.
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("cmd_Close"));
    close->setAccessibleName(QStringLiteral("Close the About window"));
    // Qt defers the deletion that follows close(), so the button can close its own parent from its
    // click.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    col->addWidget(close, 0, Qt::AlignRight);
}

AboutWindow* AboutWindow::showAbout() { return showOnce(aboutSlot); }
// Null until showAbout() has run and again after the window is closed, so callers must test it.
AboutWindow* AboutWindow::instance() { return aboutSlot; }

LogoWindow::LogoWindow(QWidget* parent) : QWidget(parent, FixedWindow) {
    setObjectName(QStringLiteral("Logo"));
    setWindowTitle(QStringLiteral("Lumivale"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* pic = new QLabel;
    pic->setObjectName(QStringLiteral("img_logo"));
    const QPixmap logo = panelart::logoPicture();
    pic->setPixmap(logo);
    pic->setFixedSize(logo.size());  // the window takes the picture's size
    col->addWidget(pic);
}

LogoWindow* LogoWindow::showLogo() { return showOnce(logoSlot); }
LogoWindow* LogoWindow::instance() { return logoSlot; }
