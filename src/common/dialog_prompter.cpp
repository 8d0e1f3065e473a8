/*
 * Shows prompts as modal Qt boxes and turns the button pressed into an Answer. ask() sends its
 * text through promptHtml(), because rich text gives control over where lines break; inputText()
 * passes its prompt on unchanged. Both block until the user has answered, and both use the active
 * window as parent when none was set.
 */
#include "common/dialog_prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QMessageBox::Icon iconOf(PromptIcon i) {
    switch (i) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

QString promptHtml(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        QStringList words;
        // Empty words between neighbouring spaces are kept, so the join below restores each run of
        // spaces.
        for (const QString& word : line.split(u' ')) {
            // Escaped before any tag is put round it, so a "<" in a message is shown and not read
            // as markup.
            const QString shown = word.toHtmlEscaped();
            const bool keepWhole = word.contains(u'-') || word.contains(u'/') || word.contains(u'\\');
            words << (keepWhole ? QStringLiteral("<nobr>") + shown + QStringLiteral("</nobr>") : shown);
        }
        lines << words.join(u' ');
    }
    // pre-wrap: runs of spaces (an indented path) stay as wide as written.
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + lines.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

Answer DialogPrompter::ask(const Prompt& p) {
    QWidget* parent = parent_ ? parent_ : QApplication::activeWindow();
    // The text stays empty here and is set after the format, so Qt never has to guess whether it
    // is HTML.
    QMessageBox box(iconOf(p.icon), p.title, QString(), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::RichText);
    box.setText(promptHtml(p.text));
    switch (p.buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Any result besides these three buttons counts as Cancel. Closing a box that has only an Ok
    // button still gives Ok, since Qt takes a sole button as the escape button.
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::optional<QString> DialogPrompter::inputText(const QString& title, const QString& prompt,
                                                 const QString& defaultText) {
    QWidget* parent = parent_ ? parent_ : QApplication::activeWindow();
    bool ok = false;
    QString t = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives nullopt, while an empty text confirmed with OK comes back as an empty
    // string; callers can tell the two apart.
    if (!ok) return std::nullopt;
    return t;
}
