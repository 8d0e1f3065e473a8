/*
 * Runs the path from a located folder to a written tracking file. locate() stores the folder in
 * the context and unlocks the database options, chooseDatabase() opens the table there and shows
 * its first record, and ConvertIlgDatabase() hands that table to the conversion with hooks that
 * feed the labels. The conversion runs on the window's own thread and lets events in between
 * records, so handlers can be entered in the middle of it. converting_ keeps them from closing the
 * table or the window then, and closed_ marks a window that is only waiting for its deletion.
 */
#include "tracking/ilg_window.h"
#include "widgets/screen_fit.h"

#include "context/context.h"
#include "widgets/progress_bar.h"
#include "common/ui_guards.h"
#include "tracking/ilg_convert.h"
#include "tracking/ilg_find_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The fields of the stepping view, in the order of its six boxes.
const std::array<const char*, 6> kBoundFields = {"FREQ", "UTC", "STATION", "TARGET", "POWER", "COUNTRY"};

QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Qt::Window gives a separate top-level window although the parent still owns it. The controls are
// not yet in their starting state here; openWindow() sets that.
IlgWindow::IlgWindow(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName("ILG");
    setWindowTitle("ILGRadio Database conversion");

    auto* web = new QLabel(QStringLiteral("The ILGRadio station database (dBASE files ilgsdata.dbf and ilgadata.dbf) "
                                          "is available from %1")
                               .arg(QString::fromLatin1(WebSite)),
                           this);
    web->setObjectName("lbl_web");
    web->setWordWrap(true);

    auto* files = new QGroupBox(this);
    locate_ = button("cmd_locate", "Locate ILGRadio *.dbf files", files);
    exit_ = button("cmd_exit", "Exit conversion", files);
    auto* filesLayout = new QHBoxLayout(files);
    filesLayout->addWidget(locate_);
    filesLayout->addWidget(exit_);

    seldb_ = new QGroupBox(this);
    seldb_->setObjectName("fra_seldb");
    auto* selLayout = new QVBoxLayout(seldb_);
    const char* captions[] = {"No database connected", "Connect to ILG MW db", "Connect to ILG SW db"};
    for (int i = 0; i < 3; ++i) {
        opt_[i] = new QRadioButton(captions[i], seldb_);
        opt_[i]->setObjectName(QStringLiteral("opt_db%1").arg(i));
        selLayout->addWidget(opt_[i]);
        // clicked comes from the user only, not from setChecked(), so selectOption() can check a
        // button without running chooseDatabase() twice. The index is also the option number: 1
        // opens ILGADATA, 2 opens ILGSDATA.
        connect(opt_[i], &QRadioButton::clicked, this, [this, i] { chooseDatabase(i); });
    }

    auto* conv = new QGroupBox(this);
    convert_ = button("cmd_convert", "Convert", conv);
    stop_ = button("cmd_stop", "Stop", conv);
    cnr_ = new QLabel(conv);
    cnr_->setObjectName("lbl_cnr");
    cnr_->setMinimumWidth(60);
    auto* convLayout = new QHBoxLayout(conv);
    convLayout->addWidget(convert_);
    convLayout->addWidget(stop_);
    convLayout->addWidget(new QLabel("Converted records :", conv));
    convLayout->addWidget(cnr_);
    convLayout->addStretch();

    record_ = new QLabel(this);
    record_->setObjectName("lbl_record");
    record_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for 80 characters of the fixed font, so the 77-character excerpts shown while
    // converting fit without resizing the window.
    record_->setMinimumWidth(QFontMetrics(record_->font()).horizontalAdvance(QString(80, u'0')));

    auto* stepping = new QGroupBox("Stepping through database", this);
    auto* stepLayout = new QGridLayout(stepping);
    for (int i = 0; i < 6; ++i) {
        boxes_[i] = new QLineEdit(stepping);
        boxes_[i]->setObjectName(QStringLiteral("txt_db%1").arg(i));
        boxes_[i]->setReadOnly(true);
        stepLayout->addWidget(new QLabel(QString::fromLatin1(kBoundFields[i]), stepping), i, 0);
        stepLayout->addWidget(boxes_[i], i, 1);
    }
    dat_ = new QWidget(stepping);
    dat_->setObjectName("dat_ilg");
    auto* datLayout = new QHBoxLayout(dat_);
    datLayout->setContentsMargins(0, 0, 0, 0);
    auto* first = button("dat_ilg_first", "|<", dat_);
    auto* previous = button("dat_ilg_previous", "<", dat_);
    datCaption_ = new QLabel(dat_);
    datCaption_->setObjectName("dat_ilg_caption");
    datCaption_->setAlignment(Qt::AlignCenter);
    auto* next = button("dat_ilg_next", ">", dat_);
    auto* last = button("dat_ilg_last", ">|", dat_);
    datLayout->addWidget(first);
    datLayout->addWidget(previous);
    datLayout->addWidget(datCaption_, 1);
    datLayout->addWidget(next);
    datLayout->addWidget(last);
    // Row 6 lies below the six boxes in rows 0 to 5 and spans the caption and box columns.
    stepLayout->addWidget(dat_, 6, 0, 1, 2);
    connect(first, &QPushButton::clicked, this, &IlgWindow::firstRecord);
    connect(previous, &QPushButton::clicked, this, &IlgWindow::previousRecord);
    connect(next, &QPushButton::clicked, this, &IlgWindow::nextRecord);
    connect(last, &QPushButton::clicked, this, &IlgWindow::lastRecord);

    auto* all = new QVBoxLayout(scrollingBody(this));  // scrolls on a small screen
    all->addWidget(web);
    all->addWidget(files);
    all->addWidget(seldb_);
    all->addWidget(conv);
    progress_ = makeProgressBar(this);
    all->addWidget(progress_);
    all->addWidget(record_);
    all->addWidget(stepping);

    connect(locate_, &QPushButton::clicked, this, &IlgWindow::locate);
    connect(exit_, &QPushButton::clicked, this, &IlgWindow::exitConversion);
    connect(convert_, &QPushButton::clicked, this, &IlgWindow::ConvertIlgDatabase);
    connect(stop_, &QPushButton::clicked, this, &IlgWindow::stop);
}

IlgWindow::~IlgWindow() = default;

// The options stay locked until locate() has been accepted in this window, even when the context
// already holds a folder from earlier.
void IlgWindow::openWindow() {
    selectOption(0);
    seldb_->setEnabled(false);
    dat_->setEnabled(false);
    convert_->setEnabled(false);
    show();
}

// The option indexes opt_, so it must be 0 to 2. setChecked() emits no clicked signal, hence the
// direct call.
void IlgWindow::selectOption(int option) {
    opt_[option]->setChecked(true);
    chooseDatabase(option);
}

void IlgWindow::locate() {
    if (closed_ || converting_) return;
    // Disconnecting comes before the dialog, so cancelling it leaves no table connected.
    selectOption(0);
    const QString start = ctx_.tracking.IlgFolder.isEmpty() ? ctx_.settings.DirPath : ctx_.tracking.IlgFolder;
    IlgFindDialog find(start, this);
    // exec() runs an event loop of its own, so the window may have been closed by the time it
    // returns; closed_ is therefore tested again.
    if (find.exec() == QDialog::Accepted && !closed_) {
        ctx_.tracking.IlgFolder = find.folder();
        seldb_->setEnabled(true);
    }
}

void IlgWindow::chooseDatabase(int option) {
    // The conversion is reading table_, which both connecting and disconnecting would close.
    if (converting_) return;
    if (option == 0) {
        disconnectDatabase();
        return;
    }
    dat_->setEnabled(false);
    if (!connectDatabase(option)) {
        ctx_.prompter.ask(Prompt{"Error", "Could not connect to database\nCheck path and/or filename", PromptIcon::Critical,
                                 PromptButtons::Ok, false, QString()});
        // connectDatabase() has closed the previous table by now, but its record is still in the
        // boxes. Option 0 clears them, and the nested call ends there because it connects nothing.
        selectOption(0);
        return;
    }
    dat_->setEnabled(true);
    convert_->setEnabled(true);
    record_->setText(option == 1 ? "ILGRadio LW/MW database connected, conversion can be started."
                                 : "ILGRadio SW database connected, conversion can be started.");
}

void IlgWindow::disconnectDatabase() {
    dat_->setEnabled(false);
    cnr_->clear();
    table_.close();
    tableName_.clear();
    // With -1, nextRecord() would start its search at record 0.
    current_ = -1;
    clearBoxes();
    datCaption_->clear();
    convert_->setEnabled(false);
    record_->clear();
}

bool IlgWindow::connectDatabase(int option) {
    table_.close();
    const QString name = ilg::tableName(option);
    if (!table_.openInFolder(ctx_.tracking.IlgFolder, name)) return false;
    // The stepping view binds six fields: a table without them is not one
    // of the ILGRadio tables.
    for (const char* f : kBoundFields) {
        // Stricter than ilg::tableProblem(), which asks for FREQ and UTC only: a table without
        // STATION could be converted but is refused here.
        if (!table_.hasField(QString::fromLatin1(f))) {
            table_.close();
            return false;
        }
    }
    tableName_ = name;
    // Must be set before firstRecord(), because showRecord() leaves the boxes alone while bound_
    // is false.
    bound_ = true;
    firstRecord();
    return true;
}

void IlgWindow::clearBoxes() {
    for (QLineEdit* b : boxes_) b->clear();
}

void IlgWindow::showRecord(int record) {
    if (!table_.isOpen() || record < 0 || record >= table_.recordCount()) return;
    current_ = record;
    // The caption counts from 1 and includes deleted records. If the second of 250 is deleted,
    // stepping forward goes from "1 / 250" to "3 / 250".
    datCaption_->setText(QStringLiteral("%1 / %2").arg(record + 1).arg(table_.recordCount()));
    if (!bound_) return;
    for (int i = 0; i < 6; ++i) boxes_[i]->setText(table_.text(record, QString::fromLatin1(kBoundFields[i])).value_or(QString()));
}

// The four navigation methods skip deleted records. When the search finds none, nothing is called
// and the view stays where it is.
void IlgWindow::firstRecord() {
    for (int r = 0; r < table_.recordCount(); ++r)
        if (!table_.isDeleted(r)) return showRecord(r);
}

void IlgWindow::lastRecord() {
    for (int r = table_.recordCount() - 1; r >= 0; --r)
        if (!table_.isDeleted(r)) return showRecord(r);
}

void IlgWindow::nextRecord() {
    for (int r = current_ + 1; r < table_.recordCount(); ++r)
        if (!table_.isDeleted(r)) return showRecord(r);
}

void IlgWindow::previousRecord() {
    for (int r = current_ - 1; r >= 0; --r)
        if (!table_.isDeleted(r)) return showRecord(r);
}

void IlgWindow::ConvertIlgDatabase() {
    // A call can arrive through processEvents() while a conversion is running; it must not start a
    // second one on the same table.
    if (closed_ || converting_ || !table_.isOpen()) return;
    converting_ = true;
    ilg::ConversionResult result;
    const QString out = ilg::trackingOutputPath(ctx_.settings.DirPath, tableName_);
    {
        // These guards last until the end of the block, so they are gone before the result is
        // reported. stop_ is not among them, as it has to stay usable.
        DisableWhile noExit(exit_);
        DisableWhile noSelect(seldb_);
        DisableWhile noStep(dat_);
        DisableWhile noConvert(convert_);
        DisableWhile noLocate(locate_);
        ShowProgress showProgress(progress_);
        WorkingCursor working;
        // Unbinding keeps the boxes blank during the run, even if a record is shown.
        bound_ = false;
        clearBoxes();
        // Stop can be clicked with no conversion running. A flag left over from that would end
        // this run before its first record.
        stopRequested_ = false;

        ilg::ConversionHooks hooks;
        // This is what lets a click on Stop through; stop() merely sets the flag, which the
        // conversion tests before the next record.
        hooks.processEvents = [] { QCoreApplication::processEvents(); };
        hooks.stopRequested = [this] { return stopRequested_; };
        hooks.converted = [this](int count, const QString& line) {
            // The labels change at every tenth line only, and repaint() draws them at once. After
            // 1234 lines the last count shown here is 1230; the ready text gives the full number.
            if (count % 10 == 0) {
                cnr_->setText(QString::number(count));
                cnr_->repaint();
                // 77 characters reach just past the POWER column: 8+1+9+1+22+1+8+1+17+1+7+1.
                record_->setText(line.left(77));
                record_->repaint();
            }
            emit recordConverted(count);
        };
        hooks.progress = progressInto(progress_);
        result = ilg::ConvertIlgDatabase(table_, out, hooks);

        // Bind the boxes again and go back to the first record.
        const QString path = table_.path();
        table_.openFile(path);
        bound_ = true;
        firstRecord();
    }
    converting_ = false;
    // Also false when no write was attempted, for example with a damaged table or no convertible
    // record; result.error says which. A stopped run that has lines does write them, and it ends
    // with the ready text.
    if (!result.written) {
        record_->setText(QStringLiteral("CONVERSION FAILED ! ! ! The tracking file was not written."));
        ctx_.prompter.tell("Error", QStringLiteral("Could not write the tracking file\n%1\n%2").arg(out, result.error),
                           PromptIcon::Critical);
        return;
    }
    record_->setText(ilg::readyText(result.count));
    if (!result.notice.isEmpty()) ctx_.prompter.tell("Conversion", result.notice, PromptIcon::Warning);
}

void IlgWindow::exitConversion() {
    if (converting_ || closed_) return;
    // Set at once because deleteLater() only takes effect later, and openIlgWindow() must not
    // bring this window back meanwhile. Deleting directly would destroy the window inside a
    // handler of its own button.
    closed_ = true;
    hide();
    deleteLater();
}

void IlgWindow::closeEvent(QCloseEvent* e) {
    // While converting, the window stays (the conversion has no other way out
    // than "Stop").
    if (converting_) {
        e->ignore();
        return;
    }
    // The event is refused here as well, since exitConversion() does the hiding and deleting
    // itself, the same way as the exit button.
    e->ignore();
    exitConversion();
}

void openIlgWindow(AppContext& ctx, QWidget* mainWindow) {
    // A closed window may still be found here until its deletion has run, so it is passed over and
    // a new one is made.
    if (auto* open = qobject_cast<IlgWindow*>(ctx.tracking.ilgWindow.data()); open && !open->isClosed()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* w = new IlgWindow(ctx, mainWindow);
    ctx.tracking.ilgWindow = w;
    w->openWindow();
}
