#include "tracking/tracking_window.h"
#include "widgets/screen_fit.h"

#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/numtext.h"
#include "widgets/progress_bar.h"
#include "common/ui_guards.h"
#include "tracking/tracking_search.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <optional>

using namespace tracking;

TrackingSpin::TrackingSpin(QWidget* parent) : QAbstractSpinBox(parent) {
    setObjectName("spn_frtr");
    setFixedWidth(22);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void TrackingSpin::stepBy(int steps) {
    if (steps != 0) emit stepped(steps > 0 ? 1 : -1);
}

TrackingWindow::Running::Running(TrackingWindow* w) : w_(w) { ++w_->running_; }

TrackingWindow::Running::~Running() {
    // Gone only when destroyed from outside (its parent going).
    if (!w_) return;
    if (--w_->running_ == 0 && w_->exitPending_) {
        w_->exitPending_ = false;
        // Outside every handler of this window: finish the exit from the queue.
        QMetaObject::invokeMethod(w_, [w = w_] { w->finishExit(); }, Qt::QueuedConnection);
    }
}

namespace {

// This window's receiver actions: a waiting one is dropped when the window
// is gone, and a refusal is told in the window.
GateAction ownedBy(QWidget* window, GateAction a) {
    a.owner = window;
    a.tell = busyNoticeIn(window);
    return a;
}

// The receiver's frequency as the frequency box shows it; none without a
// receiver. Touches no window: the window may go while it waits.
std::optional<QString> readShownFrequency(AppContext& ctx) {
    if (ctx.NoRx()) return std::nullopt;
    return numtext::frequencyText(readTrackingFrequency(ctx.link));
}

QLineEdit* box(const char* name, const QString& text, int width, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

TrackingWindow::TrackingWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx) {
    setObjectName("tracking");
    setWindowTitle("Tracking ");

    load_ = new QPushButton("Load File", this);
    load_->setObjectName("cmd_Load");
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("cmd_Exit");
    crLabel_ = label("lbl_cr", "Catch Range (kHz) :", this);
    cr_ = box("txt_cr", "2", 50, this);
    fsLabel_ = label("lbl_fs", "Freq. Step (kHz) :", this);
    fs_ = box("txt_fs", "5", 50, this);
    arfLabel_ = label("lbl_arf", "AR7030 Freq (kHz) ", this);
    arf_ = box("txt_arf", QString(), 130, this);
    QFont big = arf_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    arf_->setFont(big);
    spin_ = new TrackingSpin(this);
    // The captions beside the boxes name them for a screen reader.
    crLabel_->setBuddy(cr_);
    fsLabel_->setBuddy(fs_);
    arfLabel_->setBuddy(arf_);
    spin_->setAccessibleName(QStringLiteral("Tune by the step"));

    auto* top = new QHBoxLayout;
    top->addWidget(load_);
    top->addWidget(exit_);
    top->addSpacing(12);
    top->addWidget(crLabel_);
    top->addWidget(cr_);
    top->addWidget(fsLabel_);
    top->addWidget(fs_);
    top->addSpacing(12);
    top->addWidget(arfLabel_);
    top->addWidget(arf_);
    top->addWidget(spin_);
    top->addSpacing(12);
    for (int p = 0; p < PageCount; ++p) {
        show_[p] = new QPushButton(this);
        show_[p]->setObjectName(QStringLiteral("cmd_show%1").arg(p));
        show_[p]->setFixedSize(16, 16);
        show_[p]->setAccessibleName(QStringLiteral("Page %1").arg(p + 1));
        show_[p]->setEnabled(false);
        top->addWidget(show_[p]);
        connect(show_[p], &QPushButton::clicked, this, [this, p] { showPage(p); });
    }
    top->addStretch();

    auto group = [this](const char* name, std::initializer_list<const char*> captions, const char* optName,
                        QRadioButton** out) {
        auto* g = new QGroupBox(this);
        g->setObjectName(name);
        auto* l = new QHBoxLayout(g);
        l->setContentsMargins(6, 2, 6, 2);
        int i = 0;
        for (const char* c : captions) {
            auto* r = new QRadioButton(c, g);
            r->setObjectName(QStringLiteral("%1%2").arg(optName).arg(i));
            l->addWidget(r);
            out[i++] = r;
        }
        out[0]->setChecked(true);
        return g;
    };
    modi_ = group("fra_modi", {"Mouse", "Dial"}, "opt_modi", optModi_.data());
    hial_ = group("fra_hial", {"Hits", "All"}, "opt_hial", optHial_.data());
    ladi_ = group("fra_ladi", {"Lat/Lon", "Dis/Dir", "Ctry"}, "opt_ladi", optLadi_.data());
    auto* options = new QHBoxLayout;
    options->addWidget(modi_);
    options->addWidget(hial_);
    options->addWidget(ladi_);
    options->addStretch();

    auto* linesBox = new QVBoxLayout;
    linesBox->setSpacing(0);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const int width = QFontMetrics(fixed).horizontalAdvance(QString(RecordLength + 2, u'0'));
    for (int i = 0; i < PageLines; ++i) {
        auto* l = new QLabel(QString::number(i), this);
        l->setObjectName(QStringLiteral("lbl_fr%1").arg(i));
        l->setFont(fixed);
        l->setAutoFillBackground(true);
        l->setMinimumWidth(width);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(QRgb(backgroundRgb(Background::DarkBlue))));
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
        linesBox->addWidget(l);
        lines_[i] = l;
    }

    auto* all = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    all->addLayout(top);
    all->addLayout(options);
    all->addLayout(linesBox);
    progress_ = makeProgressBar(this);
    all->addWidget(progress_);
    all->setSizeConstraint(QLayout::SetFixedSize);

    trackutc_ = new QTimer(this);
    trackutc_->setObjectName("trackutc");
    trackutc_->setInterval(CaptionIntervalMs);
    connect(trackutc_, &QTimer::timeout, this, &TrackingWindow::captionTick);

    connect(load_, &QPushButton::clicked, this, &TrackingWindow::loadFile);
    connect(exit_, &QPushButton::clicked, this, &TrackingWindow::exitWindow);
    connect(spin_, &TrackingSpin::stepped, this, &TrackingWindow::spinStep);
    connect(optModi_[0], &QRadioButton::clicked, this, &TrackingWindow::chooseMouse);
    connect(optModi_[1], &QRadioButton::clicked, this, &TrackingWindow::chooseDial);
    for (QRadioButton* r : optHial_) connect(r, &QRadioButton::clicked, this, &TrackingWindow::rebuild);
    for (QRadioButton* r : optLadi_) connect(r, &QRadioButton::clicked, this, &TrackingWindow::rebuild);
    for (QLineEdit* e : {arf_, cr_, fs_}) e->installEventFilter(this);
}

TrackingWindow::~TrackingWindow() = default;

void TrackingWindow::openWindow() {
    mode_ = Mouse;
    optModi_[0]->setChecked(true);
    setStepControlsVisible(true);
    spin_->setEnabled(false);
    setOptionsEnabled(false);
    trackutc_->start();
    if (const QScreen* s = screen()) move(s->availableGeometry().topLeft());
    else move(0, 0);
    show();
}

void TrackingWindow::setOptionsEnabled(bool on) {
    modi_->setEnabled(on);
    hial_->setEnabled(on);
    ladi_->setEnabled(on);
}

void TrackingWindow::setStepControlsVisible(bool on) {
    fsLabel_->setVisible(on);
    fs_->setVisible(on);
    spin_->setVisible(on);
}

void TrackingWindow::captionTick() {
    const QString utc = QStringLiteral("      UTC :  ") + ctx_.UtcText;
    if (ctx_.tracking.table.LastTrackingIndex < 2) setWindowTitle(utc);
    else setWindowTitle(activeCaption_ + utc);
}

void TrackingWindow::loadFile() {
    if (closed_) return;
    Running running(this);
    ctx_.chooser.openFile(
        FileKind::Tracking, [this](const QString& folder, const QString& name) { LoadTrackingFile(folder, name); }, this);
}

void TrackingWindow::LoadTrackingFile(const QString& folder, const QString& name) {
    Running running(this);
    TrackingState& st = ctx_.tracking;
    {
        BusyCursor busy;
        setWindowTitle("Tracking");
        clearLines();
        crLabel_->hide();
        cr_->hide();
        arfLabel_->hide();
        arf_->hide();
        // Whatever happens below, the boxes come back.
        struct ShowAgain {
            TrackingWindow* w;
            ~ShowAgain() {
                w->crLabel_->show();
                w->cr_->show();
                w->arfLabel_->show();
                w->arf_->show();
            }
        } showAgain{this};

        const int capacity = ctx_.settings.IlgCapacity() + 1;  // indices 0 .. DimIlg * 1000
        std::optional<ShowProgress> showProgress(std::in_place, progress_);
        const TrackingReadResult r = readTrackingFile(folder + name, capacity, st.table, progressInto(progress_));
        showProgress.reset();
        if (!r.ok) {
            ctx_.prompter.tell("Tracking", QStringLiteral("Could not read the tracking file\n%1\n%2").arg(folder + name, r.error),
                               PromptIcon::Warning);
            setWindowTitle("Tracking ");
            return;
        }
        if (r.truncated) ctx_.prompter.tell("Tracking", trackingCapacityMessage(r.linesInFile, capacity), PromptIcon::Warning);
    }
    if (closed_) return;
    // What needs no receiver is done now; the reading follows once the
    // receiver is free.
    activeCaption_ = activeCaption(name, st.table.recordsRead());
    setWindowTitle(activeCaption_);
    spin_->setEnabled(true);
    setOptionsEnabled(true);
    const QString upper = name.toUpper();
    if (upper == "ILGSDATA.FTL") fs_->setText("5");
    else if (upper == "ILGADATA.FTL") fs_->setText("9");
    readAndSearch();
}

void TrackingWindow::readAndSearch() {
    // deferred, key "tracking read": only reads, so it also runs between
    // the steps of a long operation; a second load while one waits joins
    // it. The search and the shown frequency follow when it runs.
    QPointer<TrackingWindow> self(this);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, ownedBy(this, gate::deferred(QStringLiteral("Reading the frequency"), QStringLiteral("tracking read"))),
                  [self, &ctx] {
                      if (!self || self->closed_) return;
                      Running running(self);
                      const std::optional<QString> shown = readShownFrequency(ctx);
                      if (!self || self->closed_) return;
                      if (shown) {
                          self->takeFrequency(*shown);
                          self->showFrequencyText();
                      }
                      self->searchAndShow();
                      // Dial follows the receiver from the list just built; it
                      // starts from the event loop, outside this action.
                      if (self->mode_ == Dial && !self->following_)
                          QMetaObject::invokeMethod(
                              self, [self] {
                                  if (self && self->mode_ == Dial && !self->closed_) self->follow();
                              },
                              Qt::QueuedConnection);
                  });
}

void TrackingWindow::takeFrequency(const QString& text) {
    // The frequency as the box shows it, so an entry at the shown frequency
    // is at it, not above it.
    frequencyText_ = text;
    ctx_.tracking.TrackingFrequency = numtext::leadingNumber(frequencyText_);
}

void TrackingWindow::showFrequencyText() {
    if (!closed_) arf_->setText(frequencyText_.right(8));
}

void TrackingWindow::clearLines() {
    for (int i = 0; i < PageLines; ++i) setLine(i, QString(), backgroundRgb(Background::DarkBlue));
}

void TrackingWindow::setLine(int i, const QString& text, unsigned rgb) {
    QLabel* l = lines_[i];
    const QColor colour{QRgb(rgb)};
    if (l->text() != text) l->setText(text);
    if (l->palette().color(QPalette::Window) != colour) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colour);
        l->setPalette(pal);
    }
}

void TrackingWindow::searchAndShow() {
    TrackingState& st = ctx_.tracking;
    if (st.table.LastTrackingIndex <= 1) return;
    st.TrackingCentre = findCentre(st.table, st.TrackingFrequency);
    clearLines();
    buildList();
    showPage(0);
}

void TrackingWindow::buildList() {
    TrackingState& st = ctx_.tracking;
    for (QPushButton* b : show_) b->setEnabled(false);
    const int hhmm = utcHhmm(ctx_.UtcText);
    const float range = float(numtext::leadingNumber(cr_->text()));
    st.hits = buildHitList(st.table, st.TrackingCentre, st.TrackingFrequency, range, hhmm, optHial_[1]->isChecked());
    for (int p = 0; p < PageCount; ++p) show_[p]->setEnabled(st.hits.pageEnabled(p));
}

void TrackingWindow::rebuild() {
    if (closed_ || ctx_.tracking.table.LastTrackingIndex <= 1 || ctx_.tracking.TrackingCentre < 0) return;
    buildList();
    showPage(0);
}

void TrackingWindow::showPage(int page) {
    if (closed_) return;
    ViewOptions v;
    v.all = optHial_[1]->isChecked();
    v.display = optLadi_[1]->isChecked() ? Display::DisDir : optLadi_[2]->isChecked() ? Display::Ctry : Display::LatLon;
    v.hhmm = utcHhmm(ctx_.UtcText);
    v.rxLatitude = ctx_.settings.RxLatitude;
    v.rxLongitude = ctx_.settings.RxLongitude;
    v.targetArea = ctx_.settings.TargetArea();
    const auto shown = tracking::showPage(ctx_.tracking.hits, page, v);
    for (int i = 0; i < PageLines; ++i) setLine(i, shown[i].text, backgroundRgb(shown[i].background));
    // An empty first page says why, instead of showing nothing at all.
    bool empty = true;
    for (int i = 0; i < PageLines; ++i) empty = empty && shown[i].text.trimmed().isEmpty();
    if (page == 0 && empty)
        setLine(0, noHitsText(cr_->text(), ctx_.tracking.TrackingFrequency), backgroundRgb(shown[0].background));
}

void TrackingWindow::spinStep(int direction) {
    if (closed_ || !spin_->isEnabled()) return;
    // command, key "tracking step": behind a short action it waits, during
    // a long operation it is refused, told here. The spin is disabled first
    // and stays so until the gate has let go of its step (run, refused or
    // dropped), so a second press cannot pile steps up behind it.
    auto spinOff = std::make_shared<DisableWhile>(spin_);
    QPointer<TrackingWindow> self(this);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, ownedBy(this, gate::command(QStringLiteral("Step"), QStringLiteral("tracking step"))),
                  [self, &ctx, direction, spinOff] {
                      if (!self || self->closed_) return;
                      Running running(self);
                      // From the frequency the receiver is on when the step runs.
                      const std::optional<QString> from = readShownFrequency(ctx);
                      if (!self || self->closed_) return;
                      if (from) self->takeFrequency(*from);
                      const double step = numtext::leadingNumber(self->fs_->text());
                      double target = ctx.tracking.TrackingFrequency + direction * step;
                      if (direction > 0 && target > Receiver::MaxKHz) target = Receiver::MaxKHz;
                      if (direction < 0 && target < Receiver::MinKHz) target = Receiver::MinKHz;
                      self->tuneAndShow(target);
                  });
}

void TrackingWindow::enterFrequency() {
    if (closed_) return;
    // command, key "tracking tune": the frequency typed when Enter was
    // pressed; a second Enter while one waits joins it, the latest wins.
    double target = numtext::leadingNumber(arf_->text());
    if (target < Receiver::MinKHz) target = Receiver::MinKHz;
    if (target > Receiver::MaxKHz) target = Receiver::MaxKHz;
    QPointer<TrackingWindow> self(this);
    guardReceiver(ctx_.link, ownedBy(this, gate::command(QStringLiteral("Tune"), QStringLiteral("tracking tune"))),
                  [self, target] {
                      if (!self || self->closed_) return;
                      self->tuneAndShow(target);
                  });
}

void TrackingWindow::tuneAndShow(double target) {
    // Inside a receiver action; the window may be exited or go while the
    // frequency is read back.
    Running running(this);
    QPointer<TrackingWindow> self(this);
    AppContext& ctx = ctx_;
    ctx.rx.TuneTo(target);
    const std::optional<QString> tuned = readShownFrequency(ctx);
    if (!self || self->closed_) return;
    // Without a receiver the window takes the frequency it tuned to.
    self->takeFrequency(tuned ? *tuned : numtext::frequencyText(target));
    self->showFrequencyText();
    self->searchAndShow();
}

void TrackingWindow::chooseMouse() {
    mode_ = Mouse;
    optModi_[0]->setChecked(true);
    stopFollowing_ = true;
    setStepControlsVisible(true);
}

void TrackingWindow::chooseDial() {
    if (closed_) return;
    mode_ = Dial;
    optModi_[1]->setChecked(true);
    setStepControlsVisible(false);
    follow();
}

void TrackingWindow::follow() {
    // Following needs a receiver to read.
    if (ctx_.NoRx()) return;
    stopFollowing_ = false;
    // A loop still on the stack, or still waiting for its turn (Mouse and
    // Dial again meanwhile), goes on.
    if (following_) return;
    following_ = true;
    // A long operation beside which others work: each frequency read is one
    // step, and a pick or a refresh asked for meanwhile runs between two.
    // Chosen while a short action holds the receiver, following starts once
    // it is free; refused during another long operation (told here), and
    // the window is back on Mouse.
    QPointer<TrackingWindow> self(this);
    GateAction dial = gate::longOperation(QStringLiteral("Dial"));
    dial.exclusive = false;
    dial.owner = this;
    dial.tell = [self](const QString& text) {
        if (!self) return;
        showBusyNotice(self, text);
        self->following_ = false;
        if (!self->closed_) self->chooseMouse();
    };
    guardReceiver(ctx_.link, dial, [self] {
        if (self) self->dialRun();
    });
}

void TrackingWindow::dialRun() {
    Running running(this);
    struct Leave {
        bool& f;
        ~Leave() { f = false; }
    } leave{following_};
    ReceiverGate& gate = ctx_.link.gate();
    try {
        // The program's end stops following too: nothing is read after the
        // exit's power-off.
        while (!stopFollowing_ && !closed_ && !ctx_.ProgramEnding) {
            const double before = ctx_.tracking.TrackingFrequency;
            bool read = false;
            gate.step([&] {
                if (const std::optional<QString> shown = readShownFrequency(ctx_)) {
                    takeFrequency(*shown);
                    read = true;
                }
            });
            if (read && !stopFollowing_ && !closed_ && ctx_.tracking.TrackingFrequency != before) {
                showFrequencyText();
                searchAndShow();
            }
            QCoreApplication::processEvents();
        }
    } catch (const ReceiverSilent&) {
        // A silent receiver ends following: back to Mouse. The gate reports
        // it as for every action.
        if (!closed_) chooseMouse();
        throw;
    }
}

void TrackingWindow::exitWindow() {
    if (closed_) return;
    chooseMouse();
    stopFollowing_ = true;
    ctx_.files.setFileName(FileKind::Tracking, QString());
    ctx_.tracking.table.clear();
    ctx_.tracking.table.LastTrackingIndex = 0;
    ctx_.tracking.hits = HitList();
    ctx_.tracking.TrackingCentre = -1;
    closed_ = true;
    trackutc_->stop();
    hide();
    if (running_ > 0) {
        exitPending_ = true;  // the last running handler finishes it
        return;
    }
    finishExit();
}

void TrackingWindow::finishExit() {
    // The main window shows the receiver's state again. deferred, key
    // "tracking exit": once the receiver is free (also between the steps of
    // a long operation), since the main panel must come back whatever holds
    // the receiver now. Owned by nobody: this window is going, and a waiting
    // action of a gone owner is dropped. Only the context is used.
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, gate::deferred(QStringLiteral("Tracking exit"), QStringLiteral("tracking exit")), [&ctx] {
        if (!ctx.NoRx()) ctx.rx.RefreshStatus();
        ctx.link.send({0x20});
        if (!ctx.NoRx()) ctx.rx.RefreshStatus();
    });
    deleteLater();
}

bool TrackingWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            edit->clear();
            return true;
        }
    }
    if (watched == arf_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterFrequency();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TrackingWindow::closeEvent(QCloseEvent* e) {
    // "Exit" is the way out; a close from the desktop does the same.
    e->ignore();
    exitWindow();
}

void openTrackingWindow(AppContext& ctx, QWidget* mainWindow) {
    if (auto* open = qobject_cast<TrackingWindow*>(ctx.tracking.trackingWindow.data()); open && !open->isClosed()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* w = new TrackingWindow(ctx, mainWindow);
    ctx.tracking.trackingWindow = w;
    w->openWindow();
}
