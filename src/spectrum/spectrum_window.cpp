#include "spectrum/spectrum_window.h"
#include "widgets/screen_fit.h"

#include "widgets/accessibility.h"
#include "widgets/busy_notice.h"

#include "context/context.h"
#include "common/numtext.h"
#include "widgets/progress_bar.h"
#include "common/ui_guards.h"
#include "spectrum/frequency_axis.h"
#include "spectrum/limits_dialog.h"
#include "widgets/spectrum_canvas.h"
#include "spectrum/spectrum_export.h"
#include "spectrum/spectrum_file.h"
#include "common/export_file.h"
#include "widgets/plot_export.h"
#include "spectrum/sweep.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <optional>

using namespace spectrum;

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry, Qt::Alignment align, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(align | Qt::AlignVCenter);
    // Labels sit on the drawing; the mouse goes through them to it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QColor rgb(quint32 v) { return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }

}  // namespace

QColor SpectrumWindow::backgroundColour() { return rgb(PlotBackground); }
QColor SpectrumWindow::foregroundColour() { return rgb(PlotForeground); }
QColor SpectrumWindow::markerColour() { return QColor(255, 140, 0); }

SpectrumWindow::Running::Running(SpectrumWindow* w) : w_(w) { ++w->running_; }

SpectrumWindow::Running::~Running() {
    if (!w_) return;
    if (--w_->running_ == 0 && w_->closed_) w_->deleteLater();
}

SpectrumWindow::SpectrumWindow(AppContext& ctx, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx),
      s_(ctx.spectrum),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("spectrum"));
    setWindowTitle(QStringLiteral("Spectrum"));
    setFixedSize(Width, Height);

    canvas_ = new SpectrumCanvas(QSize(Width, Height), backgroundColour(), this);
    canvas_->move(0, 0);
    connect(canvas_, &SpectrumCanvas::pressed, this, &SpectrumWindow::mousePressed);
    // The drawing, for a screen reader: the point measured last.
    a11y::makeReading(canvas_, QStringLiteral("Spectrum"), [this] { return pointReading_; });
    connect(canvas_, &SpectrumCanvas::moved, this, &SpectrumWindow::mouseMoved);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, backgroundColour());
    pal.setColor(QPalette::WindowText, foregroundColour());
    setPalette(pal);

    const auto box = [](LabelBox b, int dy = 0) { return QRect(b.x, b.y + dy, b.w, b.h); };
    lblTida_ = makeLabel(this, "lbl_tida", box(TidaBox), Qt::AlignLeft);
    lblFst_ = makeLabel(this, "lbl_fst", box(FstBox), Qt::AlignRight, QStringLiteral("Step:   kHz"));
    for (int i = 0; i < 4; ++i)
        legends_[size_t(i)] = makeLabel(this, QStringLiteral("lbl_fn%1").arg(i), box(LegendBox, LegendPitch * i),
                                        Qt::AlignLeft);
    // Under the plot: the marker strip (413-423), the axis labels drawn at
    // 425, then the limits and frequencies, the progress bar and the notice.
    lblFlo_ = makeLabel(this, "lbl_flo", box(FloBox), Qt::AlignLeft);
    lblFre_ = makeLabel(this, "lbl_fre", box(FreBox), Qt::AlignHCenter);
    lblFre1_ = makeLabel(this, "lbl_fre1", QRect(220, 464, 200, 20), Qt::AlignHCenter);
    lblFhi_ = makeLabel(this, "lbl_fhi", box(FhiBox), Qt::AlignRight);
    progress_ = makeProgressBar(this);
    progress_->setGeometry(440, 467, 130, 14);
    notice_ = makeLabel(this, "lbl_notice", QRect(20, 484, 600, 32), Qt::AlignHCenter);
    a11y::makeNotice(notice_, a11y::Notice::Alert);
    QPalette noticePal = notice_->palette();
    noticePal.setColor(QPalette::WindowText, markerColour());
    notice_->setPalette(noticePal);

    using Handler = void (SpectrumWindow::*)();
    static constexpr std::array<Handler, ButtonCount> handlers{
        &SpectrumWindow::start,  &SpectrumWindow::clearScreen, &SpectrumWindow::stop,
        &SpectrumWindow::continueSweep, &SpectrumWindow::tuneRx, &SpectrumWindow::saveAs,
        &SpectrumWindow::load,   &SpectrumWindow::rxCtrl,      &SpectrumWindow::exitWindow};
    const int width = 64, gap = 4, left = (Width - ButtonCount * width - (ButtonCount - 1) * gap) / 2;
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QPushButton(QLatin1String(buttonCaption(Button(i))), this);
        b->setObjectName(QLatin1String(buttonName(Button(i))));
        b->setGeometry(left + i * (width + gap), Height - 34, width, 26);
        b->setAutoFillBackground(true);
        connect(b, &QPushButton::clicked, this, handlers[size_t(i)]);
        buttons_[size_t(i)] = b;
    }
    export_ = makeExportButton(this, [this] { exportPicture(); }, [this] { exportPoints(); });
    export_->setGeometry(Width - 66, 6, 60, 24);
    export_->setEnabled(false);
    // The highlighted caption of "Tune Rx" while the pick mode runs.
    buttons_[size_t(Button::TuneRx)]->setStyleSheet(
        QStringLiteral("QPushButton[highlighted=\"true\"] { background: #ffd000; color: black; font-weight: bold; }"));
    // On a small screen the window shrinks and the picture scrolls.
    moveIntoScrollingBody(this);
}

SpectrumWindow::~SpectrumWindow() {
    if (s_.window == this) s_.window = nullptr;
}

QWidget* SpectrumWindow::mainWindow() const {
    if (auto* m = qobject_cast<QWidget*>(ctx_.mainWindow.data())) return m;
    return mainWindow_.data();
}

bool SpectrumWindow::drawing() const { return !closed_ && !s_.SpectrumClosed; }

bool SpectrumWindow::mayStart(int stops) const {
    // A sweep or pick that waited for the receiver starts unless Stop or
    // Exit came meanwhile, or the program is ending: it would clear the
    // stop the ending set and go on after the exit's power-off.
    return drawing() && stops_ == stops && !ctx_.ProgramEnding;
}

void SpectrumWindow::openWindow() {
    s_.PickMode = false;
    drawFrame();
    applyPhase(Phase::Opened);
    s_.SpectrumClosed = false;
    show();
}

void SpectrumWindow::closeEvent(QCloseEvent* e) {
    if (closed_) {
        e->accept();
        return;
    }
    // The close box and Escape leave as Exit does; during a sweep the
    // listener is asked first, and No lets the sweep run on.
    e->ignore();
    if (phase_ == Phase::Sweeping &&
        ctx_.prompter.ask({QStringLiteral("Spectrum"),
                           QStringLiteral("A sweep is running.\nStop the sweep and close the Spectrum window?"),
                           PromptIcon::Question, PromptButtons::YesNo}) != Answer::Yes)
        return;
    exitWindow();
}

void SpectrumWindow::applyPhase(Phase p) {
    phase_ = p;
    const auto& row = buttonStates(p);
    for (int i = 0; i < ButtonCount; ++i) {
        if (row[size_t(i)] == Enable::Kept) continue;
        buttons_[size_t(i)]->setEnabled(row[size_t(i)] == Enable::On);
    }
    export_->setEnabled(buttons_[size_t(Button::SaveAs)]->isEnabled());
}

void SpectrumWindow::drawFrame() {
    const QColor fg = foregroundColour();
    for (const Segment& seg : frameSegments()) canvas_->line(seg.x1, seg.y1, seg.x2, seg.y2, fg);
    for (const ScaleText& t : scaleTexts()) canvas_->text(t.x, t.y, QLatin1String(t.text), fg);
}

void SpectrumWindow::drawAxisLabels() {
    // The strip under the marker strip, cleared and labelled afresh.
    constexpr int top = AxisLabelTop, bottom = AxisLabelBottom;
    canvas_->fill(0, top, Width - 1, bottom, backgroundColour());
    const QFontMetrics metrics(canvas_->font());
    const auto labels = frequencyTickLabels(s_.LowerLimit, s_.UpperLimit,
                                            [&](const QString& t) { return metrics.horizontalAdvance(t); });
    for (const TickLabel& l : labels)
        canvas_->text(l.x - metrics.horizontalAdvance(l.text) / 2, top, l.text, foregroundColour());
}

void SpectrumWindow::clearPlot() { canvas_->fill(PlotLeft, PlotTop, PlotRight, PlotBase, backgroundColour()); }

void SpectrumWindow::clearLegends() {
    for (QLabel* l : legends_) l->clear();
}

void SpectrumWindow::setTuneRxHighlighted(bool on) {
    QPushButton* b = buttons_[size_t(Button::TuneRx)];
    b->setProperty("highlighted", on);
    b->style()->unpolish(b);
    b->style()->polish(b);
}

// ---- Start and the limits dialog ---------------------------------------

bool SpectrumWindow::takeLimits(const LimitsEntry& e) {
    lblTida_->setText(ctx_.UtcText + QStringLiteral(" UTC"));
    const bool valid = spectrum::takeLimits(s_, e);
    clearPlot();
    clearLegends();
    if (valid) {
        lblFlo_->setText(e.lower);
        lblFhi_->setText(e.upper);
        lblFst_->setText(QStringLiteral("Step: ") + e.step + QStringLiteral(" kHz"));
        drawAxisLabels();
    }
    return valid;
}

void SpectrumWindow::start() {
    Running running(this);
    LimitsDialog dialog(ctx_.prompter, [this](const LimitsEntry& e) { return takeLimits(e); }, this);
    if (dialog.exec() != QDialog::Accepted) return;
    runSweep();
}

void SpectrumWindow::runSweep() {
    // The sweeping phase first, before any byte or wait: Start and Continue
    // stay disabled until the sweep has run (or was refused).
    QWidget* m = mainWindow();
    if (m) m->hide();
    applyPhase(Phase::Sweeping);
    // Where the front panel went, and how to bring it back.
    if (m) notice_->setText(frontPanelHiddenText(QStringLiteral("sweep")));
    else notice_->clear();
    // A long operation: the gate is held one point at a time. Asked for
    // while a short action holds the receiver (a refresh, a network
    // request), it starts once the receiver is free; refused while another
    // long operation runs, told here. Stop or Exit while it waits for its
    // turn, or the program ending: it does not start.
    QPointer<SpectrumWindow> self(this);
    GateAction sweep = gate::longOperation(QStringLiteral("Spectrum sweep"));
    sweep.owner = this;
    sweep.tell = [self](const QString& text) {
        if (!self) return;
        showBusyNotice(self, text);
        if (self->drawing()) self->applyPhase(Phase::Stopped);
    };
    const int stops = stops_;
    guardReceiver(ctx_.link, sweep, [self, stops] {
        if (self && self->mayStart(stops)) self->sweepRun();
    });
}

void SpectrumWindow::sweepRun() {
    Running running(this);
    const QColor fg = foregroundColour();
    SweepHooks hooks{[this](double f) {
                         if (drawing()) lblFre_->setText(numtext::plain(f));
                     },
                     [this, fg](double f, float level) {
                         if (!drawing()) return;
                         pointReading_ = numtext::plain(f) + QStringLiteral(" kHz, level ") +
                                         QString::number(level, 'f', 0);
                         const double x = plotX(s_, f);
                         canvas_->line(x, PlotBase, x, plotY(level), fg);
                     }};
    hooks.progress = progressInto(progress_);
    // A sweep continued after a stop shows the points it already has.
    hooks.progress(s_.PointCount, lastPointIndex(s_) + 1);
    std::optional<ShowProgress> showProgress(std::in_place, progress_, false);
    SweepResult result;
    {
        WorkingCursor working;
        result = spectrum::runSweep(s_, ctx_.rx, hooks);
    }
    showProgress.reset();
    // The main window's status line reports it too, as for every action.
    if (result.silent) ctx_.link.reportSilent(QString());
    if (!drawing()) return;
    if (result.silent) {
        // The points measured stay on screen; lbl_fre still shows the point
        // under way, which Continue measures again.
        applyPhase(Phase::Stopped);
        notice_->setText(silentSweepText(result));
        return;
    }
    if (result.reachedEnd) applyPhase(Phase::Finished);
}

// ---- Stop, Continue, Cls -----------------------------------------------

void SpectrumWindow::stop() {
    s_.PickMode = false;
    lblFre1_->clear();
    lblTida_->clear();
    applyPhase(Phase::Stopped);
    s_.StopRequested = true;
    ++stops_;
    endPropagationRecording(s_, ctx_.prompter);
}

void SpectrumWindow::continueSweep() {
    Running running(this);
    lblTida_->setText(ctx_.UtcText + QStringLiteral("UTC"));
    runSweep();
}

void SpectrumWindow::clearScreen() {
    clearPlot();
    clearLegends();
}

// ---- Tune Rx: the pick mode --------------------------------------------

void SpectrumWindow::tuneRx() {
    // Tune Rx again while the pick runs starts the pick afresh: the loop
    // sees the cleared pick at its next step. A second loop inside the
    // first would only wait for the receiver behind it.
    if (picking_) {
        s_.PickedX = 0;
        return;
    }
    applyPhase(Phase::Picking);
    setTuneRxHighlighted(true);
    picking_ = true;
    // A long operation: each tune of the pick is one step. It waits behind
    // a short action and is refused during another long operation (told
    // here), as a sweep is; Stop or Exit while it waits, or the program
    // ending: it does not start.
    QPointer<SpectrumWindow> self(this);
    GateAction pick = gate::longOperation(QStringLiteral("Tune Rx"));
    pick.owner = this;
    pick.tell = [self](const QString& text) {
        if (!self) return;
        showBusyNotice(self, text);
        self->endPick();
        if (self->drawing()) self->applyPhase(Phase::Stopped);
    };
    const int stops = stops_;
    guardReceiver(ctx_.link, pick, [self, stops] {
        if (!self) return;
        struct End {
            SpectrumWindow* w;
            ~End() { w->endPick(); }
        } end{self};
        if (self->mayStart(stops)) self->pickRun();
    });
}

void SpectrumWindow::pickRun() {
    Running running(this);
    const QColor marker = markerColour();
    PickHooks hooks{[this, marker](double f, int x) {
        if (!drawing()) return;
        lblFre_->setText(numtext::plain(f));
        canvas_->fill(PlotLeft, MarkerTop, PlotRight, MarkerBottom, backgroundColour());
        canvas_->line(x, MarkerTop, x, MarkerBottom, marker);
    }};
    runPickLoop(s_, ctx_.rx, hooks);
}

void SpectrumWindow::endPick() {
    picking_ = false;
    if (drawing()) setTuneRxHighlighted(false);
}

void SpectrumWindow::mousePressed(QPointF at) {
    if (inPressArea(at.x(), at.y())) s_.PickedX = qint16(qRound(at.x()));
}

void SpectrumWindow::mouseMoved(QPointF at) {
    if (closed_) return;
    if (s_.PickMode && inReadoutArea(at.x(), at.y())) {
        const auto f = pointAtX(s_, at.x());
        lblFre1_->setText(f ? numtext::plain(*f) : QString());
    } else {
        lblFre1_->clear();
    }
}

// ---- files -------------------------------------------------------------

void SpectrumWindow::saveAs() {
    Running running(this);
    ctx_.files.current = FileKind::Spectrum;
    ctx_.files.setFolder(FileKind::Spectrum, kindFolder(ctx_.settings.DirPath, FileKind::Spectrum));
    ctx_.chooser.saveFile(
        FileKind::Spectrum, [this](const QString& folder, const QString& name) { saveSpectrumFile(folder, name); },
        this);
}

void SpectrumWindow::exportPicture() { exportFile(true); }

void SpectrumWindow::exportPoints() { exportFile(false); }

void SpectrumWindow::exportFile(bool picture) {
    Running running(this);
    SaveChooserExtras extras;
    extras.proposedName = exportName(fileKindInfo(FileKind::Spectrum).defaultSaveName, picture);
    extras.isExport = true;
    QPointer<SpectrumWindow> self(this);
    ctx_.chooser.saveFile(
        FileKind::Spectrum,
        [self, picture](const QString& folder, const QString& name) {
            if (!self) return;
            // The plot with its labels, above the button row.
            const QByteArray bytes =
                picture ? windowPicture(self, {QRect(0, 0, PictureWidth, PictureHeight)}, {self->export_, self->progress_})
                        : pointsCsv(self->s_);
            ExportToFile(folder, name, bytes, self->ctx_.prompter,
                         (picture ? QStringLiteral("The spectrum plot is exported to the file ")
                                  : QStringLiteral("The spectrum points are exported to the file ")) +
                             name);
        },
        this, extras);
}

void SpectrumWindow::saveSpectrumFile(const QString& folder, const QString& name) {
    BusyCursor busy;
    SaveSpectrumFile(folder, name, lblTida_->text(), s_, ctx_.prompter);
}

void SpectrumWindow::load() {
    Running running(this);
    ctx_.files.setFolder(FileKind::Spectrum, kindFolder(ctx_.settings.DirPath, FileKind::Spectrum));
    ctx_.chooser.openFile(
        FileKind::Spectrum, [this](const QString& folder, const QString& name) { loadSpectrumFile(folder, name); },
        this);
}

void SpectrumWindow::loadSpectrumFile(const QString& folder, const QString& name) {
    Running running(this);
    const SpectrumFileRead read = readSpectrumFile(QDir(folder).filePath(name));
    if (!read.ok) {
        ctx_.prompter.tell(QStringLiteral("Spectrum"),
                           QStringLiteral("The file ") + name + QStringLiteral(" cannot be read:\n") + read.error,
                           PromptIcon::Warning);
        return;
    }
    const int slot = s_.advanceOverlaySlot();
    const QColor colour = rgb(overlayColour(slot));
    QLabel* legendLabel = legends_[size_t(slot - 1)];
    QPalette pal = legendLabel->palette();
    pal.setColor(QPalette::WindowText, colour);
    legendLabel->setPalette(pal);

    applySpectrumFile(s_, read.data);
    legendLabel->setText(legendText(name, read.data.dateText));
    notice_->clear();
    // lbl_fre belongs to the sweep data on screen: the loaded sweep's last
    // point, not the receiver's frequency of an earlier pick.
    const std::optional<double> last = lastMeasuredKhz(s_);
    lblFre_->setText(last ? numtext::plain(*last) : QString());
    lblFre1_->clear();
    if (limitsValid(s_)) {
        lblFlo_->setText(numtext::plain(s_.LowerLimit));
        lblFhi_->setText(numtext::plain(s_.UpperLimit));
        lblFst_->setText(QStringLiteral("Step: ") + numtext::plain(s_.StepSize) + QStringLiteral(" kHz"));
        drawAxisLabels();
    } else {
        ctx_.prompter.tell(QStringLiteral("Error"), QStringLiteral("Input ERROR"), PromptIcon::Warning);
    }

    // The curve, from the left end of the base line; points outside the
    // band's x range are passed over but still lead the next line.
    double prevX = CurveStartX, prevY = CurveStartY;
    const int n = read.data.pointCount;
    for (int i = 0; i <= n; ++i) {
        s_.ScanFrequency = s_.LowerLimit + s_.StepSize * i;
        const double x = plotX(s_, s_.ScanFrequency);
        const double y = plotY(s_.Levels[size_t(i)]);
        QCoreApplication::processEvents();
        if (drawing() && x >= PlotLeft && x <= PlotRight) canvas_->line(prevX, prevY, x, y, colour);
        prevX = x;
        prevY = y;
    }
    if (!drawing()) return;
    applyPhase(Phase::AfterLoad);
    if (!read.data.problem.isEmpty())
        ctx_.prompter.tell(QStringLiteral("Spectrum"), incompleteFileMessage(name, read.data.problem),
                           PromptIcon::Warning);
}

// ---- Rx Ctrl and Exit --------------------------------------------------

void SpectrumWindow::rxCtrl() {
    if (QWidget* m = mainWindow()) m->show();
    if (notice_->text() == frontPanelHiddenText(QStringLiteral("sweep"))) notice_->clear();
}

void SpectrumWindow::exitWindow() {
    Running running(this);
    s_.PickMode = false;
    s_.StopRequested = true;
    s_.SpectrumClosed = true;
    ++stops_;
    endPropagationRecording(s_, ctx_.prompter);
    closed_ = true;
    hide();
    if (QWidget* m = mainWindow()) m->show();
}

void openSpectrumWindow(AppContext& ctx, QWidget* mainWindow) {
    if (auto* open = qobject_cast<SpectrumWindow*>(ctx.spectrum.window.data()); open && !open->isClosed()) return;
    auto* w = new SpectrumWindow(ctx, mainWindow);
    ctx.spectrum.window = w;
    w->openWindow();
}
