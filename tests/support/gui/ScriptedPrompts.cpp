/*
 * Stands in as the program's prompt service. Each prompt appends a Shown record, runs onShow, then
 * takes its answer from the front of its own queue. An empty queue counts one unscripted prompt
 * and gives unscriptedAnswer for questions, or nullopt for the other prompts. Open and save
 * dialogs draw from the same files queue, so their answers have to be queued in the order the
 * program asks.
 */
#include "model/MessageKind.h"
#include "support/gui/ScriptedPrompts.h"

namespace corvex::testing {

// Hands this object to the override, which installs it for as long as the object lives.
ScriptedPrompts::ScriptedPrompts() : m_override(*this)
{
}

ScriptedPrompts::~ScriptedPrompts() = default;

MessageKind ScriptedPrompts::PlainIcon()
{
    return MessageKind::Plain;
}

void ScriptedPrompts::message(MessageKind kind, const QString& text)
{
    shown.push_back({Kind::Message, kind, text, PromptButtons::Ok, {}});
    // onShow runs before the queue is checked, so a handler that queues an answer supplies it for
    // this very prompt.
    if (onShow)
        onShow(shown.back());
}

PromptAnswer ScriptedPrompts::ask(MessageKind kind, const QString& text, PromptButtons buttons)
{
    shown.push_back({Kind::Question, kind, text, buttons, {}});
    if (onShow)
        onShow(shown.back());
    if (answers.empty()) {
        ++unscripted;
        // Only questions use unscriptedAnswer, which is Cancel by default.
        return unscriptedAnswer;
    }
    const PromptAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::inputText(const QString& title, const QString& label, const QString& text)
{
    // Records the label as the text, not the title. The prefilled text is ignored.
    shown.push_back({Kind::Input, MessageKind::Plain, label, PromptButtons::Ok, {}});
    if (onShow)
        onShow(shown.back());
    if (inputs.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    // A queued nullopt answers as a cancelled input and is not counted as unscripted.
    std::optional<QString> answer = inputs.front();
    inputs.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompts::openFileName(const FileDialogRequest& request)
{
    // Records the filter as the text and keeps a copy of the whole request for checks.
    shown.push_back({Kind::OpenFile, MessageKind::Plain, request.Filter, PromptButtons::Ok, request});
    if (onShow)
        onShow(shown.back());
    if (files.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    // Same queue as saveFileName, so one deque covers both kinds of dialog in call order.
    std::optional<std::string> answer = files.front();
    files.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompts::saveFileName(const FileDialogRequest& request)
{
    shown.push_back({Kind::SaveFile, MessageKind::Plain, request.Filter, PromptButtons::Ok, request});
    if (onShow)
        onShow(shown.back());
    if (files.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    std::optional<std::string> answer = files.front();
    files.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompts::folderName(const QString& title, const QString& folder)
{
    FileDialogRequest request;
    request.Title = title;
    request.Folder = folder;
    shown.push_back({Kind::Folder, MessageKind::Plain, title, PromptButtons::Ok, request});
    if (onShow)
        onShow(shown.back());
    if (folders.empty()) {
        ++unscripted;
        return std::nullopt;
    }
    std::optional<std::string> answer = folders.front();
    folders.pop_front();
    return answer;
}

std::vector<QString> ScriptedPrompts::texts() const
{
    std::vector<QString> all;
    for (const Shown& s : shown)
        all.push_back(s.text);
    return all;
}

std::vector<QString> ScriptedPrompts::messages(MessageKind icon) const
{
    std::vector<QString> selected;
    for (const Shown& s : shown)
        if (s.kind == Kind::Message && s.icon == icon)
            selected.push_back(s.text);
    return selected;
}

QString ScriptedPrompts::last() const
{
    return shown.empty() ? QString() : shown.back().text;
}

} // namespace corvex::testing
