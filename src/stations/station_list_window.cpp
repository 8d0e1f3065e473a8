#include "stations/station_list_window.h"
#include "widgets/screen_fit.h"

#include "recording/schedule_sources.h"
#include "widgets/row_actions.h"

#include "context/context.h"
#include "common/grid_widths.h"
#include "common/numtext.h"
#include "widgets/accessibility.h"
#include "widgets/progress_bar.h"
#include "common/ui_guards.h"
#include "stations/station_grid_model.h"
#include "widgets/busy_notice.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

StationListWindow::StationListWindow(AppContext& ctx, const StationListLook& look, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx), look_(look) {
    setWindowTitle(look_.caption);

    model_ = new StationGridModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(look_.gridName);
    grid_->setModel(model_);
    grid_->setAccessibleName(QStringLiteral("Stations"));
    model_->setColumnNames(look_.columnNames);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    grid_->setFont(fixed);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setWordWrap(false);
    // Rows of one height: a long list scrolls without measuring its rows.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    fitColumns();

    auto* art = new QLabel(QStringLiteral("AR7030 Freq (kHz) :"), this);
    art->setObjectName(QStringLiteral("lbl_art"));
    arf_ = new QLabel(QStringLiteral("0.00"), this);
    arf_->setObjectName(QStringLiteral("lbl_arf"));
    arf_->setMinimumWidth(90);
    load_ = new QPushButton(look_.loadCaption, this);
    load_->setObjectName(look_.loadName);
    top_ = new QPushButton(QStringLiteral("RX Control"), this);
    top_->setObjectName(QStringLiteral("cmd_Top"));
    exit_ = new QPushButton(QStringLiteral("Exit"), this);
    exit_->setObjectName(QStringLiteral("cmd_Exit"));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lbl_note"));
    a11y::makeNotice(note_, a11y::Notice::Alert);
    note_->setWordWrap(true);
    // The note line keeps its room (two lines) whether it says something or
    // not, so the grid above never moves under the pointer.
    note_->setFixedHeight(2 * note_->fontMetrics().lineSpacing() + 4);
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(art);
    bottom->addWidget(arf_);
    bottom->addStretch();
    bottom->addWidget(load_);
    bottom->addWidget(top_);
    bottom->addWidget(exit_);
    // What a row can be used for, as buttons and in the grid's context menu.
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowActions_ = new RowActions(grid_, rowButtons, this);
    if (ctx_.recordBroadcast) rowActions_->addRecordThisBroadcast([this](int row) { recordRow(row); });
    if (ctx_.storeInMemory) rowActions_->addStoreInMemoryChannel([this](int row) { storeRow(row); });
    auto* layout = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    layout->addWidget(grid_);
    layout->addLayout(rowButtons);
    progress_ = makeProgressBar(this);
    layout->addWidget(progress_);
    layout->addWidget(note_);
    layout->addLayout(bottom);

    timer_ = new QTimer(this);
    timer_->setObjectName(look_.timerName);
    timer_->setInterval(look_.timerMs);
    connect(timer_, &QTimer::timeout, this, &StationListWindow::captionTick);
    timer_->start();

    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { pickCell(i.row(), i.column()); });
    connect(load_, &QPushButton::clicked, this, &StationListWindow::load);
    connect(top_, &QPushButton::clicked, this, &StationListWindow::showMainWindow);
    connect(exit_, &QPushButton::clicked, this, &StationListWindow::exitWindow);

    resize(780, 480);
    setFixedSize(size());
}

void StationListWindow::fitColumns() {
    for (int c = 0; c < StationGridModel::Columns; ++c) {
        const int chars = look_.chars[size_t(c)];
        grid_->setColumnHidden(c, chars == StationListLook::Hidden);
        if (chars != StationListLook::Hidden)
            grid_->setColumnWidth(c, gridColumnWidth(grid_, std::max(chars, model_->longestText(c))));
    }
}

StationTable& StationListWindow::table() const {
    return look_.kind == FileKind::Bdxc ? ctx_.stations.BdxcTable : ctx_.stations.OwnTable;
}

int StationListWindow::capacity() const {
    return look_.kind == FileKind::Bdxc ? ctx_.settings.BdxCapacity() : ctx_.settings.OwnCapacity();
}

void StationListWindow::showFrequencyAtOpen() {
    if (ctx_.NoRx()) {
        arf_->setText(QStringLiteral("0.00"));
        return;
    }
    // Deferred: opened while the receiver is busy, the box shows the
    // frequency once the receiver is free.
    QPointer<QLabel> arf(arf_);
    GateAction read = gate::deferred(QStringLiteral("Reading the frequency"), QStringLiteral("open ") + look_.gridName);
    read.owner = this;
    read.tell = noticeInLabel(note_);
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, read, [arf, &ctx] {
        if (!arf) return;
        const QString text = numtext::frequencyText(ctx.rx.ReadFrequency());
        if (arf) arf->setText(text);
    });
}

void StationListWindow::pickCell(int row, int column) {
    const QString cell = model_->cellText(row, column);
    // The code is taken from the picked row; the picked cell stays the
    // current one, so the grid does not scroll under the mouse.
    const QString code = model_->cellText(row, look_.settingsColumn);
    const bool tunes = column >= look_.tuneFirst && column <= look_.tuneLast;
    QPointer<StationListWindow> self(this);
    // command, one key per window: a pick made while the receiver is busy
    // with a short action (a refresh, the Dial's read) runs after it, the
    // latest pick winning; during a long operation (a sweep, Fetch All) it
    // is refused, and the refusal is told in the list window.
    GateAction pick = gate::command(QStringLiteral("Pick"), QStringLiteral("pick ") + look_.gridName);
    pick.owner = this;
    pick.tell = noticeInLabel(note_);
    // The window may go while the receiver is talked to: past the first
    // wait only the context (which outlives it) is used until self says the
    // window is still there.
    AppContext& ctx = ctx_;
    guardReceiver(ctx.link, pick, [self, &ctx, cell, code, tunes] {
        if (!self) return;
        // The grid and the buttons that would end or reload the window wait
        // for the receiver; the caption timer keeps running.
        DisableWhile noGrid(self->grid_), noLoad(self->load_), noExit(self->exit_);
        bool tuned = false;
        QString shown;
        try {
            if (tunes) {
                const double kHz = numtext::leadingNumber(cell);
                if (Receiver::InTunableRange(kHz)) {
                    ctx.rx.TuneTo(kHz);
                    tuned = true;
                }
            }
            shown = numtext::frequencyText(ctx.rx.ReadFrequency());
            ctx.panel.setText(PanelControl::FreqA, shown);
            if (!self) return;
            self->arf_->setText(shown);
            ctx.rx.ApplySettingsCode(code);
        } catch (const ReceiverSilent&) {
            // Told here too; the gate reports it as for every action.
            if (self) self->note_->setText(receiverSilentMessage());
            throw;
        }
        if (!self) return;
        if (!tuned) {
            QString note = QStringLiteral("No frequency in this cell: the receiver stays on %1 kHz.").arg(shown.trimmed());
            if (!code.trimmed().isEmpty()) note += QStringLiteral(" Settings %1 applied.").arg(code);
            self->note_->setText(note);
        } else {
            self->note_->clear();
        }
    });
}

void StationListWindow::captionTick() {
    setWindowTitle(ctx_.files.fileName(look_.kind) + QStringLiteral("      UTC :  ") + ctx_.UtcText);
}

void StationListWindow::load() {
    DisableWhile noLoad(load_);
    QPointer<StationListWindow> self(this);
    ctx_.chooser.openFile(
        look_.kind,
        [self](const QString& folder, const QString& name) {
            if (self) self->loadFile(folder, name);
        },
        this);
}

void StationListWindow::loadFile(const QString& folder, const QString& name) {
    std::unique_ptr<BusyCursor> busy;
    // The bar shows while the file's lines go into the table (the first
    // busy stretch), not over the selection box after it.
    std::unique_ptr<ShowProgress> showProgress;
    bool shown = false;
    const BusyHook hook = [&](bool on) {
        if (on && !busy) busy = std::make_unique<BusyCursor>();
        if (on && !shown) {
            showProgress = std::make_unique<ShowProgress>(progress_);
            shown = true;
        }
        if (!on) {
            busy.reset();
            showProgress.reset();
        }
    };
    const auto rows = runLoader({folder, name, capacity(), ctx_.UtcText, progressInto(progress_)}, hook);
    if (!rows) return;
    BusyCursor filling;
    model_->setRows(*rows);
    fitColumns();
    note_->clear();
}

void StationListWindow::exitWindow() {
    ctx_.files.setFileName(look_.kind, QString());
    table().clear();
    model_->clearRows();
    note_->clear();
    timer_->stop();
    hide();
    deleteLater();
}

void StationListWindow::showMainWindow() {
    if (auto* w = qobject_cast<QWidget*>(ctx_.mainWindow.data())) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void StationListWindow::recordRow(int row) {
    if (!ctx_.recordBroadcast || row < 1) return;  // row 0 is the empty first row
    recsched::StationRow r;
    if (look_.timesColumn >= 0) r.times = model_->cellText(row, look_.timesColumn);
    r.station = model_->cellText(row, look_.stationColumn);
    r.settingsCode = model_->cellText(row, look_.settingsColumn);
    r.kHz = rowFrequencyText(row);
    ctx_.recordBroadcast(recsched::entryTextsFromStationRow(r), this);
}

QString StationListWindow::rowFrequencyText(int row) const {
    // The frequency the listener picked, else the row's first.
    const int picked = grid_->currentIndex().column();
    if (picked >= look_.tuneFirst && picked <= look_.tuneLast && !model_->cellText(row, picked).trimmed().isEmpty())
        return model_->cellText(row, picked);
    QString kHz;
    for (int c = look_.tuneFirst; c <= look_.tuneLast && kHz.trimmed().isEmpty(); ++c) kHz = model_->cellText(row, c);
    return kHz;
}

void StationListWindow::storeRow(int row) {
    if (!ctx_.storeInMemory || row < 1) return;  // row 0 is the empty first row
    ctx_.storeInMemory(OfferFromRow(rowFrequencyText(row), model_->cellText(row, look_.settingsColumn),
                                    model_->cellText(row, look_.stationColumn)),
                       this, noticeInLabel(note_));
}
