#pragma once
// Every message box, question and input box goes through a Prompter: the
// desktop shows real dialogs; the command-line tool, the network server and
// the tests use the queued one, which records what the user would have
// seen and answers from a queue.

#include <QList>
#include <QString>
#include <deque>
#include <optional>

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Prompt {
    QString title;
    QString text;  // line breaks as "\n"
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    bool isInput = false;
    QString defaultText;  // input boxes only
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const Prompt& p) = 0;
    // An input box: the text typed, or nothing when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt,
                                             const QString& defaultText) = 0;

    // Yes/No/Cancel with a question icon; only "Yes" goes on.
    bool confirm(const QString& title, const QString& text);
    void tell(const QString& title, const QString& text, PromptIcon icon = PromptIcon::Information);
};

// Records each prompt and answers from queues. An empty answer queue gives
// the first button's negative (Cancel/No) answer for questions and Ok for a
// plain message; an empty input queue gives the default text.
class QueuedPrompter final : public Prompter {
public:
    Answer ask(const Prompt& p) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& defaultText) override;

    void answer(Answer a) { answers_.push_back(a); }
    void answerInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

    QList<Prompt> prompts;  // everything shown, in order
    const Prompt& last() const { return prompts.back(); }
    void clear() { prompts.clear(); }

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
};
