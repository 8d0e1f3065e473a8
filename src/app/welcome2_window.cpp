#include "app/welcome2_window.h"

#include "app/about_window.h"
#include "app/app_shell.h"
#include "app/panel_art.h"
#include "app/panel_widgets.h"
#include "app/setup_dialog.h"
#include "widgets/screen_fit.h"
#include "common/ui_guards.h"
#include "widgets/accessibility.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <memory>

namespace {
const QSize PictureSize(760, 470);
const QRectF ReceiverRect(70, 112, 620, 188);
QRectF keyRect(int i) { return QRectF(70 + i * 165, 352, 125, 52); }

// The picture's scale on this screen: 1 where it fits, else as much
// smaller as the screen needs, so every key of it is in reach.
qreal pictureScale(const QWidget* w) {
    const QRect area = usableArea(w);
    if (!area.isValid()) return 1.0;
    // Room for a window manager's title bar.
    constexpr int Frame = 40;
    return std::min({1.0, qreal(area.width()) / PictureSize.width(),
                     qreal(area.height() - Frame) / PictureSize.height()});
}
}  // namespace

Welcome2Window::Welcome2Window(AppShell& shell, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), shell_(shell) {
    setObjectName(QStringLiteral("welcome2"));
    setWindowTitle(QStringLiteral("Lumivale"));
    // Escape here would end the program: only Exit and the close box do.
    setProperty("lumivale_keepOnEscape", true);
    scale_ = pictureScale(this);
    setFixedSize((QSizeF(PictureSize) * scale_).toSize());
    auto scaled = [this](const QRectF& r) {
        return QRectF(r.topLeft() * scale_, r.size() * scale_).toRect();
    };

    auto* receiver = new ClickArea(QStringLiteral("img_ar7030"), QStringLiteral("Switch the receiver on or off"), this);
    receiver->setGeometry(scaled(ReceiverRect));
    // The drawn receiver is its power switch: a toggle for a screen reader.
    receiver->setAccessibleName(QStringLiteral("Receiver power"));
    a11y::makePressable(receiver, [receiver] { emit receiver->clicked(); }, [this] { return switchedOn_; });
    connect(receiver, &ClickArea::clicked, this, &Welcome2Window::toggleReceiver);

    const struct {
        const char* name;
        const char* spoken;
        const char* tip;
        void (Welcome2Window::*slot)();
    } keys[] = {
        {"img_go", "GO", "Open the receiver's control panel", &Welcome2Window::go},
        {"img_setup", "SET UP", "Serial port, position, time zone and options", &Welcome2Window::setup},
        {"img_about", "ABOUT", "About the program and the receiver", nullptr},
        {"img_exit", "EXIT", "End the program", &Welcome2Window::exitProgram},
    };
    QWidget* previous = receiver;
    for (int i = 0; i < 4; ++i) {
        auto* area = new ClickArea(QString::fromLatin1(keys[i].name), QString::fromLatin1(keys[i].tip), this);
        area->setAccessibleName(QString::fromLatin1(keys[i].spoken));
        area->setGeometry(scaled(keyRect(i).adjusted(-2, -2, 2, 2)));
        // Tab goes from the receiver along the keys, left to right.
        setTabOrder(previous, area);
        previous = area;
        if (i == 0) go_ = area;
        if (keys[i].slot) connect(area, &ClickArea::clicked, this, keys[i].slot);
        else connect(area, &ClickArea::clicked, this, [] { AboutWindow::showAbout(); });
    }

    go_->setFocus(Qt::OtherFocusReason);

    // Lit in the receiver's display while it is switched on from here.
    lblAr7030_ = new QLabel(QStringLiteral("AR7030"), this);
    lblAr7030_->setObjectName(QStringLiteral("lbl_ar7030"));
    lblAr7030_->setAlignment(Qt::AlignCenter);
    lblAr7030_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(std::max(8, int(34 * scale_)));
    f.setBold(true);
    lblAr7030_->setFont(f);
    lblAr7030_->setStyleSheet(QStringLiteral("color: #ffb347; background: transparent;"));
    lblAr7030_->setGeometry(scaled(panelart::receiverDisplayRect(ReceiverRect).adjusted(6, 18, -6, -10)));
    lblAr7030_->hide();

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbl_status"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setStyleSheet(QStringLiteral("color: #ffb347; background: transparent;"));
    status_->setGeometry(scaled(QRectF(20, 436, PictureSize.width() - 40, 24)));
    a11y::makeNotice(status_, a11y::Notice::Alert);

    connect(&shell_.ctx.link, &ReceiverLink::receiverSilent, this, &Welcome2Window::showStatus);
    centreOnScreen(this);
}

void Welcome2Window::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at the picture's own size, scaled to the window.
    p.scale(scale_, scale_);
    const int width = PictureSize.width();
    const int height = PictureSize.height();
    const QRect rect(QPoint(0, 0), PictureSize);
    QLinearGradient bg(0, 0, 0, height);
    bg.setColorAt(0, QColor(0x0d, 0x11, 0x16));
    bg.setColorAt(1, QColor(0x26, 0x2b, 0x31));
    p.fillRect(rect, bg);
    // A faint glow behind the receiver, like a lamp on the listening desk.
    QRadialGradient halo(ReceiverRect.center(), 420);
    halo.setColorAt(0, QColor(0xff, 0xb3, 0x47, 38));
    halo.setColorAt(1, QColor(0xff, 0xb3, 0x47, 0));
    p.fillRect(rect, halo);

    QFont title(QStringLiteral("sans-serif"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(panelstyle::Glow);
    p.drawText(QRectF(0, 18, width, 50), Qt::AlignCenter, QStringLiteral("Lumivale"));
    QFont sub(QStringLiteral("sans-serif"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(panelstyle::FrameText);
    p.drawText(QRectF(0, 66, width, 24), Qt::AlignCenter,
               QStringLiteral("shortwave listening with the AR7030 receiver"));

    panelart::drawReceiver(p, ReceiverRect, switchedOn_, QString());

    const char* captions[] = {"GO", "SET UP", "ABOUT", "EXIT"};
    const char* notes[] = {"to the control panel", "port, position, options", "the program", "end the program"};
    for (int i = 0; i < 4; ++i)
        panelart::drawKey(p, keyRect(i), QString::fromLatin1(captions[i]), QString::fromLatin1(notes[i]));

    p.setFont(sub);
    p.setPen(QColor(0x8d, 0x98, 0xa3));
    if (status_->text().isEmpty())
        p.drawText(QRectF(0, 436, width, 24), Qt::AlignCenter,
                   shell_.ctx.NoRx() ? QStringLiteral("NO RX is set: the program works without the receiver")
                                     : QStringLiteral("click the receiver to switch it on or off"));
}

void Welcome2Window::go() {
    leaving_ = true;
    close();
    emit goRequested();
}

void Welcome2Window::setup() {
    SetupDialog dialog(shell_, this);
    dialog.exec();
    update();  // NO RX may have changed
}

void Welcome2Window::exitProgram() {
    leaving_ = true;
    close();
    shell_.quit();
}

void Welcome2Window::closeEvent(QCloseEvent* e) {
    e->accept();
    // The window's close box ends the program like "exit".
    if (!leaving_) {
        leaving_ = true;
        shell_.quit();
    }
}

void Welcome2Window::showStatus(const QString& text) {
    status_->setText(text);
    a11y::announce(status_);
    update();
}

void Welcome2Window::toggleReceiver() {
    AppContext& ctx = shell_.ctx;
    if (ctx.NoRx()) return;
    QString error;
    if (!shell_.port.ensureOpen(ctx.settings.CommPort(), &error)) {
        ctx.prompter.tell(QStringLiteral("Serial port"), error, PromptIcon::Warning);
        return;
    }
    showStatus(QString());
    // A command, key "power": a click while the receiver is busy with a
    // short action switches once it is free (a second click joins the
    // first); during a long operation it is refused, told in this window.
    // The window stays disabled until the switch has run.
    auto busy = std::make_shared<DisableWhile>(this);
    QPointer<Welcome2Window> self(this);
    GateAction power = gate::command(QStringLiteral("Power"), QStringLiteral("power"));
    power.owner = this;
    power.tell = [self](const QString& text) {
        if (self) self->showStatus(text);
    };
    guardReceiver(ctx.link, power, [self, &ctx, busy] {
        if (!self) return;
        if (!self->switchedOn_) {
            ctx.rx.PowerOn();
            if (!self) return;
            self->lblAr7030_->show();
            self->switchedOn_ = true;
        } else {
            ctx.rx.PowerOff();
            if (!self) return;
            self->lblAr7030_->hide();
            self->switchedOn_ = false;
        }
        self->update();
    });
    update();
}
