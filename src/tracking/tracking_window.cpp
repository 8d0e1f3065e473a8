#include "tracking/tracking_window.h"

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
    if (--w_->running_ == 0 && w_->exitPending_) {
        w_->exitPending_ = false;
        // Outside every handler of this window: finish the exit from the queue.
        QMetaObject::invokeMethod(w_, [w = w_] { w->finishExit(); }, Qt::QueuedConnection);
    }
}

namespace {

// Work of the window's own frame: runs now, or is refused while another
// action holds the receiver, told in this window.
GateAction toldIn(QWidget* window, const QString& title) {
    GateAction a;
    a.title = title;
    a.tell = busyNoticeIn(window);
    return a;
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

    auto* all = new QVBoxLayout(this);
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

        guardReceiverNow(ctx_.link, toldIn(this, QStringLiteral("Reading the frequency")), [&] {
            if (readFrequency()) showFrequencyText();
            if (closed_) return;
            searchAndShow();
        });
        if (closed_) return;

        activeCaption_ = activeCaption(name, st.table.recordsRead());
        setWindowTitle(activeCaption_);
        spin_->setEnabled(true);
        setOptionsEnabled(true);
        const QString upper = name.toUpper();
        if (upper == "ILGSDATA.FTL") fs_->setText("5");
        else if (upper == "ILGADATA.FTL") fs_->setText("9");
    }
    if (mode_ == Dial && !closed_) follow();
}

bool TrackingWindow::readFrequency() {
    // One reading at a time: a second one while the first waits is skipped.
    if (reading_ || ctx_.NoRx()) return false;
    reading_ = true;
    struct Done {
        bool& r;
        ~Done() { r = false; }
    } done{reading_};
    const double kHz = readTrackingFrequency(ctx_.link);
    // The frequency as the box shows it, so an entry at the shown frequency
    // is at it, not above it.
    frequencyText_ = numtext::frequencyText(kHz);
    ctx_.tracking.TrackingFrequency = numtext::leadingNumber(frequencyText_);
    return true;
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
}

void TrackingWindow::spinStep(int direction) {
    if (closed_ || !spin_->isEnabled()) return;
    Running running(this);
    DisableWhile disable(spin_);
    guardReceiverNow(ctx_.link, toldIn(this, QStringLiteral("Step")), [&] {
        TrackingState& st = ctx_.tracking;
        readFrequency();
        if (closed_) return;
        const double step = numtext::leadingNumber(fs_->text());
        double target = st.TrackingFrequency + direction * step;
        if (direction > 0 && target > Receiver::MaxKHz) target = Receiver::MaxKHz;
        if (direction < 0 && target < Receiver::MinKHz) target = Receiver::MinKHz;
        ctx_.rx.TuneTo(target);
        if (!readFrequency()) {
            // Without a receiver the window takes the frequency it tuned to.
            if (ctx_.NoRx()) {
                frequencyText_ = numtext::frequencyText(target);
                st.TrackingFrequency = numtext::leadingNumber(frequencyText_);
            }
        }
        if (closed_) return;
        showFrequencyText();
        searchAndShow();
    });
}

void TrackingWindow::enterFrequency() {
    if (closed_) return;
    Running running(this);
    guardReceiverNow(ctx_.link, toldIn(this, QStringLiteral("Tune")), [&] {
        double target = numtext::leadingNumber(arf_->text());
        if (target < Receiver::MinKHz) target = Receiver::MinKHz;
        if (target > Receiver::MaxKHz) target = Receiver::MaxKHz;
        ctx_.rx.TuneTo(target);
        if (!readFrequency() && ctx_.NoRx()) {
            frequencyText_ = numtext::frequencyText(target);
            ctx_.tracking.TrackingFrequency = numtext::leadingNumber(frequencyText_);
        }
        if (closed_) return;
        showFrequencyText();
        searchAndShow();
    });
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
    // A loop still on the stack (Mouse and Dial again while it waited) goes on.
    if (following_) return;
    Running running(this);
    following_ = true;
    struct Leave {
        bool& f;
        ~Leave() { f = false; }
    } leave{following_};
    // A long operation beside which others work: each frequency read is one
    // step, and a pick or a refresh asked for meanwhile runs between two.
    GateAction dial = gate::longOperation(QStringLiteral("Dial"));
    dial.exclusive = false;
    dial.tell = busyNoticeIn(this);
    ReceiverGate& gate = ctx_.link.gate();
    const bool answered = gate.runOrRefuse(dial, [&] {
        while (!stopFollowing_ && !closed_) {
            const double before = ctx_.tracking.TrackingFrequency;
            bool read = false;
            gate.step([&] { read = readFrequency(); });
            if (read && !stopFollowing_ && !closed_ && ctx_.tracking.TrackingFrequency != before) {
                showFrequencyText();
                searchAndShow();
            }
            QCoreApplication::processEvents();
        }
    });
    // A silent receiver ends following: back to Mouse.
    if (!answered && !closed_) chooseMouse();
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
    // The main window shows the receiver's state again.
    guardReceiver(ctx_.link, [&] {
        if (!ctx_.NoRx()) ctx_.rx.RefreshStatus();
        ctx_.link.send({0x20});
        if (!ctx_.NoRx()) ctx_.rx.RefreshStatus();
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
