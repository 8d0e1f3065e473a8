#include "propagation/propagat_window.h"
#include "widgets/screen_fit.h"

#include "widgets/accessibility.h"
#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/numtext.h"
#include "common/ui_guards.h"
#include "propagation/propagation_file.h"
#include "propagation/recording.h"
#include "common/export_file.h"
#include "widgets/plot_export.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace propagation;

namespace {

struct ButtonInfo {
    const char* name;
    const char* caption;
};
constexpr std::array<ButtonInfo, PropagatWindow::ButtonCount> kButtons{{{"cmd_Start", "Start"},
                                                                        {"cmd_cls", "Cls"},
                                                                        {"cmd_Stop", "Stop"},
                                                                        {"cmd_savez", "SaveAs"},
                                                                        {"cmd_Load", "Load"},
                                                                        {"cmd_RX", "Rx Ctrl"},
                                                                        {"cmd_Exit", "Exit"}}};

void setTextColour(QWidget* w, quint32 rgb) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toColour(rgb));
    pal.setColor(QPalette::Text, toColour(rgb));
    w->setPalette(pal);
}

QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(l, LightCyan);
    return l;
}

// The default wait between two clock readings: up to 20 ms, serving the
// event queue, in a loop of its own so that waits can nest.
void shortWait() {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

constexpr int ButtonWidth = 64, ButtonHeight = 26, ButtonTop = 440;

}  // namespace

PropagatWindow::PropagatWindow(AppContext& ctx, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx),
      st_(ctx.propagation),
      mainWindow_(mainWindow),
      life_(this),
      idle_(shortWait) {
    setObjectName(QStringLiteral("Propagat"));
    setWindowTitle(QStringLiteral("Propagation Impression"));
    setFixedSize(WindowWidth, WindowHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toColour(DarkBlue));
    pal.setColor(QPalette::WindowText, toColour(LightCyan));
    setPalette(pal);

    canvas_ = new SpectrumCanvas(QSize(WindowWidth, WindowHeight), toColour(DarkBlue), this);
    canvas_->setObjectName(QStringLiteral("Propagat_canvas"));
    // The drawing, for a screen reader: the level read last.
    a11y::makeReading(canvas_, QStringLiteral("Signal level"), [this] { return levelReading_; });
    QFont small = canvas_->font();
    small.setPointSize(8);
    canvas_->setFont(small);
    canvas_->move(0, 0);
    surface_ = std::make_unique<CanvasSurface>(*canvas_);

    using Handler = void (PropagatWindow::*)();
    static constexpr std::array<Handler, ButtonCount> handlers{
        &PropagatWindow::start, &PropagatWindow::clearScreen, &PropagatWindow::stop, &PropagatWindow::saveAs,
        &PropagatWindow::load,  &PropagatWindow::rxCtrl,      &PropagatWindow::exitWindow};
    // Left to right; the legend of loaded files sits between Load and Rx Ctrl.
    static constexpr std::array<int, ButtonCount> left{20, 90, 160, 230, 300, 470, 540};
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QPushButton(QLatin1String(kButtons[size_t(i)].caption), this);
        b->setObjectName(QLatin1String(kButtons[size_t(i)].name));
        b->setGeometry(left[size_t(i)], ButtonTop, ButtonWidth, ButtonHeight);
        connect(b, &QPushButton::clicked, this, handlers[size_t(i)]);
        buttons_[size_t(i)] = b;
    }
    export_ = makeExportButton(this, [this] { exportPicture(); }, [this] { exportPoints(); });
    export_->setGeometry(WindowWidth - 72, 8, ButtonWidth, ButtonHeight);
    lblSavez_ = makeLabel(this, QStringLiteral("lbl_savez"), QRect(230, ButtonTop + 28, ButtonWidth, 18));
    lblSavez_->setAlignment(Qt::AlignCenter);
    // Two columns of two: 0 and 1 on the left, 2 and 3 on the right.
    for (int i = 0; i < 4; ++i)
        legends_[size_t(i)] = makeLabel(this, QStringLiteral("lbl_fn%1").arg(i),
                                        QRect(372 + 46 * (i / 2), ButtonTop + 18 * (i % 2), 44, 18));

    // The window's notice, above the panels and left of Export: a receiver
    // that stopped answering while the monitor runs.
    notice_ = makeLabel(this, QStringLiteral("lbl_notice"), QRect(20, 4, WindowWidth - 72 - 28, 38));
    a11y::makeNotice(notice_, a11y::Notice::Alert);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setFont(canvas_->font());
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColour(notice_, Yellow);

    const int bottom = 496;
    makeLabel(this, QStringLiteral("lbl_freqcap"), QRect(20, bottom, 66, 22), QStringLiteral("Freqency:"));
    lblFreq_ = makeLabel(this, QStringLiteral("lbl_freq"), QRect(88, bottom, 80, 22));
    makeLabel(this, QStringLiteral("lbl_stationcap"), QRect(180, bottom, 54, 22), QStringLiteral("Station:"));
    txtStation_ = new QLineEdit(this);
    txtStation_->setObjectName(QStringLiteral("txt_station"));
    txtStation_->setAccessibleName(QStringLiteral("Station"));
    txtStation_->setGeometry(236, bottom, 180, 22);
    makeLabel(this, QStringLiteral("lbl_startcap"), QRect(428, bottom, 40, 22), QStringLiteral("Start:"));
    lblDate_ = makeLabel(this, QStringLiteral("lbl_date"), QRect(470, bottom, 180, 22));

    // A recording ended anywhere (here, or by the spectrum window) takes
    // its id off the label.
    QPointer<QLabel> savez = lblSavez_;
    st_.recordingEnded = [savez] {
        if (savez) savez->clear();
    };
    // On a small screen the window shrinks and the picture scrolls.
    moveIntoScrollingBody(this);
}

PropagatWindow::~PropagatWindow() {
    if (st_.window == this) {
        st_.window = nullptr;
        st_.recordingEnded = nullptr;
    }
}

QWidget* PropagatWindow::mainWindow() const {
    if (auto* m = qobject_cast<QWidget*>(ctx_.mainWindow.data())) return m;
    return mainWindow_.data();
}

void PropagatWindow::openWindow() {
    drawFrames(*surface_);
    setMonitoring(false);
    show();
}

void PropagatWindow::closeEvent(QCloseEvent* e) {
    if (life_.closed()) {
        e->accept();
        return;
    }
    // The close box and Escape leave as Exit does; while the monitor runs
    // the listener is asked first, and No lets it run on.
    e->ignore();
    if (st_.monitor.running &&
        ctx_.prompter.ask({QStringLiteral("Propagation"),
                           QStringLiteral("The monitor is running.\nStop it and close the Propagation window?"),
                           PromptIcon::Question, PromptButtons::YesNo}) != Answer::Yes)
        return;
    exitWindow();
}

void PropagatWindow::setMonitoring(bool on) {
    for (Button b : {Button::Start, Button::Cls, Button::SaveAs, Button::Load, Button::RxCtrl})
        button(b)->setEnabled(!on);
    button(Button::Stop)->setEnabled(true);
    button(Button::Exit)->setEnabled(true);
    export_->setEnabled(!on);
}

void PropagatWindow::clearLegends() {
    for (QLabel* l : legends_) l->clear();
}

// ---- Start: the monitor --------------------------------------------------

void PropagatWindow::start() {
    // First, before any byte or wait: a double click starts one monitor.
    // Start stays disabled until the monitor has run (or was refused).
    auto startOff = std::make_shared<DisableWhile>(button(Button::Start));
    // A long operation: each sample holds the gate, the wait for the next
    // second holds nothing. Pressed while a short action holds the receiver
    // (a refresh, a network request), it starts once the receiver is free;
    // refused while another long operation runs (told in this window).
    GateAction monitor = gate::longOperation(QStringLiteral("the propagation monitor"));
    monitor.owner = this;
    monitor.tell = busyNoticeIn(this);
    QPointer<PropagatWindow> self(this);
    // Stop or Exit pressed, or the program ending, while it waits for its
    // turn: it does not start.
    const int stops = stopCount_;
    guardReceiver(ctx_.link, monitor, [self, startOff, stops] {
        if (self && !self->life_.closed() && self->stopCount_ == stops && !self->ctx_.ProgramEnding)
            self->monitorRun();
    });
}

void PropagatWindow::monitorRun() {
    WindowLife::Scope scope(life_);
    // However the loop ends (Stop here or in the spectrum window, a silent
    // receiver), the buttons of a stopped monitor come back.
    struct Restore {
        PropagatWindow* w;
        ~Restore() {
            if (!w->life_.closed() && !w->st_.monitor.running) w->setMonitoring(false);
        }
    } restore{this};
    ReceiverGate& gate = ctx_.link.gate();
    double kHz = 0;
    gate.step([&] { kHz = ctx_.rx.ReadFrequency(); });
    if (life_.closed()) return;
    setTextColour(lblFreq_, LightCyan);
    setTextColour(lblDate_, LightCyan);
    setTextColour(txtStation_, LightCyan);
    lblFreq_->setText(numtext::format(kHz, u"00000.00"));
    lblDate_->setText(ctx_.UtcText + QStringLiteral(" UTC"));
    setMonitoring(true);
    QWidget* hidden = mainWindow();
    if (hidden) hidden->hide();
    clearPlots(*surface_);
    clearLegends();
    const int stops = stopCount_;
    gate.step([&] { ctx_.rx.RefreshStatus(); });
    // Stop or Exit while the status was read: the monitor does not start.
    if (life_.closed() || stopCount_ != stops) return;
    MonitorHooks hooks;
    samples_.clear();
    hooks.readLevel = [this, &gate] {
        float level = 0;
        gate.step([&] { level = ctx_.rx.ReadSignalLevel(); });
        samples_.add(ctx_.clock.now(), level);
        levelReading_ = QString::number(level, 'f', 0);
        return level;
    };
    hooks.serveEvents = [] { QCoreApplication::processEvents(); };
    hooks.idle = [this] {
        if (idle_) idle_();
    };
    hooks.surface = [this]() -> PlotSurface* { return life_.closed() ? nullptr : surface_.get(); };
    bool reported = false;
    hooks.gap = [this, &reported](const MonitorGap& gap) {
        if (!life_.closed()) notice_->setText(gapNotice(gap));
        // The main window's status line tells it too, once a run.
        if (!reported) ctx_.link.reportSilent(QString());
        reported = true;
    };
    // Where the front panel went, and how to bring it back.
    if (hidden) notice_->setText(frontPanelHiddenText(QStringLiteral("monitor")));
    else notice_->clear();
    hooks.recordFailed = [this](const QString& error) {
        ctx_.prompter.tell(QStringLiteral("Propagation"),
                           QStringLiteral("The Propagation data could not be written to the file:\n") + error +
                               QStringLiteral("\nThe recording has ended."),
                           PromptIcon::Warning);
    };
    runMonitor(st_.monitor, ctx_.spectrum.StopRequested, ctx_.clock, st_.recording, hooks);
}

// ---- the other buttons ---------------------------------------------------

void PropagatWindow::stop() {
    WindowLife::Scope scope(life_);
    setMonitoring(false);
    ctx_.spectrum.StopRequested = true;
    ++stopCount_;
    if (st_.recording.on()) {
        lblSavez_->clear();
        EndRecordingWithMessage(st_, ctx_.prompter);
    }
}

void PropagatWindow::exitWindow() {
    WindowLife::Scope scope(life_);
    ctx_.spectrum.StopRequested = true;
    ++stopCount_;
    EndRecordingWithMessage(st_, ctx_.prompter);
    life_.close();
    hide();
    if (QWidget* m = mainWindow()) m->show();
}

void PropagatWindow::clearScreen() {
    samples_.clear();
    clearPlots(*surface_);
    clearLegends();
    lblDate_->clear();
    lblFreq_->clear();
    txtStation_->clear();
}

void PropagatWindow::exportPicture() { exportFile(true); }

void PropagatWindow::exportPoints() { exportFile(false); }

void PropagatWindow::exportFile(bool picture) {
    WindowLife::Scope scope(life_);
    SaveChooserExtras extras;
    extras.proposedName = exportName(fileKindInfo(FileKind::Propagation).defaultSaveName, picture);
    extras.isExport = true;
    ctx_.chooser.saveFile(
        FileKind::Propagation,
        [this, picture](const QString& folder, const QString& name) {
            // The three panels, and the line below the buttons that names
            // the frequency, the station and the start.
            const QByteArray bytes =
                picture ? windowPicture(this, {QRect(0, 0, WindowWidth, ButtonTop - 4), QRect(0, 492, WindowWidth, 30)},
                                        {export_})
                        : samples_.csv(ctx_.settings.LtUtc());
            ExportToFile(folder, name, bytes, ctx_.prompter,
                         (picture ? QStringLiteral("The propagation plot is exported to the file ")
                                  : QStringLiteral("The propagation levels are exported to the file ")) +
                             name);
        },
        this, extras);
}

void PropagatWindow::rxCtrl() {
    if (QWidget* m = mainWindow()) m->show();
    if (notice_->text() == frontPanelHiddenText(QStringLiteral("monitor"))) notice_->clear();
}

void PropagatWindow::saveAs() {
    WindowLife::Scope scope(life_);
    ctx_.files.current = FileKind::Propagation;
    ctx_.files.setFolder(FileKind::Propagation, kindFolder(ctx_.settings.DirPath, FileKind::Propagation));
    ctx_.chooser.saveFile(
        FileKind::Propagation, [this](const QString& folder, const QString& name) { startRecording(folder, name); },
        this);
}

void PropagatWindow::startRecording(const QString& folder, const QString& name) {
    // The question about an existing file is asked first: the listener may
    // take their time over it, and meanwhile the receiver is free for
    // others (a network client, a due timer event).
    if (!ConfirmRecordingFile(folder, name, ctx_.prompter)) return;
    // Deferred: chosen while another action holds the receiver, the
    // recording starts (reading the frequency for its header) once the
    // receiver is free. Dropped if the window is gone by then.
    QPointer<PropagatWindow> self(this);
    GateAction record = gate::deferred(QStringLiteral("SaveAs"), QStringLiteral("recording"));
    record.owner = this;
    record.tell = busyNoticeIn(this);
    guardReceiver(ctx_.link, record, [self, folder, name] {
        if (!self || self->life_.closed()) return;
        self->recordTo(folder, name);
    });
}

void PropagatWindow::recordTo(const QString& folder, const QString& name) {
    WindowLife::Scope scope(life_);
    BusyCursor busy;
    RecordingLabels labels;
    labels.savez = [this](const QString& t) {
        if (!life_.closed()) lblSavez_->setText(t);
    };
    labels.freq = [this](const QString& t) {
        if (life_.closed()) return;
        setTextColour(lblFreq_, LightCyan);
        lblFreq_->setText(t);
    };
    labels.date = [this](const QString& t) {
        if (life_.closed()) return;
        setTextColour(lblDate_, LightCyan);
        lblDate_->setText(t);
    };
    labels.utcText = [this] { return ctx_.UtcText; };
    labels.station = [this] { return txtStation_->text(); };
    labels.abandoned = [this] { return life_.closed(); };
    try {
        BeginPropagationRecording(st_, folder, name, ctx_.prompter, ctx_.rx, labels);
    } catch (const ReceiverSilent&) {
        // No file was created: the window shows no file name.
        if (!st_.recording.on() && !life_.closed()) lblSavez_->clear();
        throw;
    }
}

void PropagatWindow::load() {
    WindowLife::Scope scope(life_);
    ctx_.files.setFolder(FileKind::Propagation, kindFolder(ctx_.settings.DirPath, FileKind::Propagation));
    ctx_.chooser.openFile(
        FileKind::Propagation, [this](const QString& folder, const QString& name) { loadFile(folder, name); }, this);
}

void PropagatWindow::loadFile(const QString& folder, const QString& name) {
    WindowLife::Scope scope(life_);
    BusyCursor busy;
    OverlayLabels labels;
    labels.legend = [this](int i, const QString& text, quint32 colour) {
        QLabel* l = legends_[size_t(std::clamp(i, 0, 3))];
        setTextColour(l, colour);
        l->setText(text);
    };
    labels.header = [this](const QString& date, const QString& freq, const QString& station, quint32 colour) {
        setTextColour(lblDate_, colour);
        setTextColour(lblFreq_, colour);
        setTextColour(txtStation_, colour);
        lblDate_->setText(date);
        lblFreq_->setText(freq);
        txtStation_->setText(station);
    };
    LoadPropagationFile(st_, folder, name, ctx_.prompter, *surface_, labels);
}

void openPropagatWindow(AppContext& ctx, QWidget* mainWindow) {
    if (auto* open = qobject_cast<PropagatWindow*>(ctx.propagation.window.data()); open && !open->isClosed()) return;
    auto* w = new PropagatWindow(ctx, mainWindow);
    ctx.propagation.window = w;
    connectSpectrum(ctx.propagation, ctx.spectrum);
    w->openWindow();
}
