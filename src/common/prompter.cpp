/*
 * Both helpers go through ask(), so a message or a question takes the same path as any other
 * prompt. The queued prompter records the prompt first, then takes the oldest queued reply, or a
 * fixed one when none is waiting. Answers and input texts wait in separate queues, so their order
 * relative to each other does not matter.
 */
#include "common/prompter.h"

bool Prompter::confirm(const QString& title, const QString& text) {
    return ask({title, text, PromptIcon::Question, PromptButtons::YesNoCancel}) == Answer::Yes;
}

void Prompter::tell(const QString& title, const QString& text, PromptIcon icon) {
    ask({title, text, icon, PromptButtons::Ok});
}

Answer QueuedPrompter::ask(const Prompt& p) {
    prompts.append(p);
    // A plain message uses up a queued answer too, so answers must be queued for messages shown
    // before the question they are meant for.
    if (!answers_.empty()) {
        Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (p.buttons) {
    case PromptButtons::Ok: return Answer::Ok;
    case PromptButtons::OkCancel: return Answer::Cancel;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return Answer::No;
    }
    return Answer::Cancel;
}

std::optional<QString> QueuedPrompter::inputText(const QString& title, const QString& prompt,
                                                   const QString& defaultText) {
    Prompt p{title, prompt, PromptIcon::None, PromptButtons::OkCancel, true, defaultText};
    prompts.append(p);
    if (!inputs_.empty()) {
        // Taken apart rather than copied whole: g++ 12 takes a copied
        // optional<QString> for one that may be used uninitialised.
        const bool cancelled = !inputs_.front().has_value();
        QString text = cancelled ? QString() : *inputs_.front();
        inputs_.pop_front();
        if (cancelled) return std::nullopt;
        return text;
    }
    return defaultText;
}
