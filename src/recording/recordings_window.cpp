/*
 * Shows the recording folder as a table and hands files to whatever opens them. A refresh lists
 * the folder, gives the entries to the model and selects the first row; playing goes back from the
 * selected row to its entry and passes the path as a URL to one opener shared by the whole
 * process. One window is kept between uses: closing hides it, and opening it again reads the
 * folder afresh.
 */
#include "recording/recordings_window.h"

#include "context/context.h"
#include "recording/duration_text.h"
#include "recording/recording_name.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Built at the first call, so it does not depend on the order in which globals start; the
// reference lets setOpener replace the stored function for later calls.
RecordingsWindow::Opener& opener() {
    static RecordingsWindow::Opener o = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return o;
}
}  // namespace

// The reset tells the view that all rows change, which drops its selection, and pointers got from
// entry() before this call no longer hold.
void RecordingsModel::setEntries(std::vector<RecordingEntry> e) {
    beginResetModel();
    entries_ = std::move(e);
    endResetModel();
}

// A row outside the list, such as the -1 of an invalid index, gives null, so callers test the
// pointer instead of the range.
const RecordingEntry* RecordingsModel::entry(int row) const {
    return row >= 0 && row < int(entries_.size()) ? &entries_[size_t(row)] : nullptr;
}

QVariant RecordingsModel::data(const QModelIndex& index, int role) const {
    const RecordingEntry* e = entry(index.row());
    if (!e) return {};
    if (role == Qt::TextAlignmentRole && (index.column() == KHz || index.column() == Length || index.column() == Size))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole) return QDir::toNativeSeparators(e->path);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Date: return e->startUtc.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Utc: return e->startUtc.time().toString(QStringLiteral("HH:mm"));
    case KHz: return e->kHz > 0 ? recname::kHzText(e->kHz) : QString();
    case Mode: return e->mode;
    case Station: return e->station;
    // A length of 0 still shows as a time; only a negative one means the file could not be read.
    case Length: return e->lengthMs >= 0 ? durationtext::clock(e->lengthMs) : QStringLiteral("unreadable");
    case Size: return recname::sizeText(e->bytes);
    case File: return QFileInfo(e->path).fileName();
    default: return {};
    }
}

QVariant RecordingsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The order must follow the Column enum, since the section number is the index.
    static const char* const names[ColumnCount] = {"Date", "UTC", "kHz", "Mode", "Station", "Length", "Size", "File"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

RecordingsWindow::RecordingsWindow(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("Recordings"));
    setWindowTitle(QStringLiteral("Recordings"));
    // Closing only hides the window, so openRecordingsWindow can show the same one again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    view_ = new QTableView;
    view_->setObjectName(QStringLiteral("grd_Recordings"));
    view_->setAccessibleName(QStringLiteral("Recordings, newest first"));
    view_->setModel(&model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folder_ = new QLabel;
    folder_->setObjectName(QStringLiteral("lbl_RecFolder"));
    folder_->setAccessibleName(QStringLiteral("Recording folder"));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    play_ = new QPushButton(QStringLiteral("Play"));
    play_->setObjectName(QStringLiteral("cmd_Play"));
    play_->setAccessibleName(QStringLiteral("Play the chosen recording"));
    auto* showFolderButton = new QPushButton(QStringLiteral("Show Folder"));
    showFolderButton->setObjectName(QStringLiteral("cmd_ShowFolder"));
    showFolderButton->setAccessibleName(QStringLiteral("Show the recording folder"));
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh"));
    refreshButton->setObjectName(QStringLiteral("cmd_Refresh"));
    refreshButton->setAccessibleName(QStringLiteral("Read the recording folder again"));
    for (QPushButton* b : {play_, showFolderButton, refreshButton}) b->setAutoDefault(false);
    connect(play_, &QPushButton::clicked, this, &RecordingsWindow::play);
    connect(view_, &QTableView::doubleClicked, this, &RecordingsWindow::play);
    connect(showFolderButton, &QPushButton::clicked, this, &RecordingsWindow::showFolder);
    connect(refreshButton, &QPushButton::clicked, this, &RecordingsWindow::refresh);
    // A recording that ends shows at once.
    connect(&ctx_.recording, &RecordingSession::stopped, this, [this] {
        // A hidden window skips the read; openRecordingsWindow refreshes it before showing it.
        if (isVisible()) refresh();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(play_);
    buttons->addWidget(showFolderButton);
    buttons->addWidget(refreshButton);
    buttons->addStretch(1);
    auto* col = new QVBoxLayout(this);
    col->addWidget(folder_);
    col->addWidget(view_, 1);
    col->addLayout(buttons);
    resize(760, 380);
    // Comes last because refresh uses the view, the label and the Play button.
    refresh();
}

void RecordingsWindow::refresh() {
    const QString folder = ctx_.settings.recordingFolder();
    // The model is filled first: the label, the selection and the Play button all follow from its
    // row count.
    model_.setEntries(listRecordings(folder));
    folder_->setText(QDir::toNativeSeparators(folder) +
                     (model_.rowCount() == 0 ? QStringLiteral("  (no recordings yet)") : QString()));
    view_->resizeColumnsToContents();
    if (model_.rowCount() > 0) view_->selectRow(0);
    play_->setEnabled(model_.rowCount() > 0);
}

void RecordingsWindow::setOpener(Opener o) { opener() = std::move(o); }

void RecordingsWindow::play() {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    // No selected row, as in an empty list, does nothing. The path is copied into the URL and the
    // text before open() runs, so a refresh meanwhile does not touch them.
    const RecordingEntry* e = rows.isEmpty() ? nullptr : model_.entry(rows.first().row());
    if (!e) return;
    open(QUrl::fromLocalFile(e->path), QDir::toNativeSeparators(e->path));
}

void RecordingsWindow::showFolder() {
    const QString folder = ctx_.settings.recordingFolder();
    // The folder may not exist before the first recording, so this case gets its own message
    // instead of going to the opener.
    if (!QFileInfo(folder).isDir()) {
        ctx_.prompter.tell(QStringLiteral("Recordings"),
                           QStringLiteral("The recording folder %1 does not exist yet; it is made at the first "
                                          "recording.")
                               .arg(QDir::toNativeSeparators(folder)),
                           PromptIcon::Information);
        return;
    }
    open(QUrl::fromLocalFile(folder), QDir::toNativeSeparators(folder));
}

void RecordingsWindow::open(const QUrl& url, const QString& what) {
    if (!opener()(url))
        ctx_.prompter.tell(QStringLiteral("Recordings"),
                           QStringLiteral("No program on this computer opens %1.").arg(what), PromptIcon::Warning);
}

void openRecordingsWindow(AppContext& ctx, QWidget* mainWindow) {
    // The main window owns this one as its parent; the QPointer turns null when it is deleted, and
    // the next call builds a new one.
    static QPointer<RecordingsWindow> window;
    // The constructor has already read the folder, so only a kept window needs the refresh.
    if (!window) window = new RecordingsWindow(ctx, mainWindow);
    else window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
}
