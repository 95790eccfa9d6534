#pragma once
// A prompt service for tests: records every message, question and file dialog, answers
// questions and dialogs from scripted queues and never waits. A question nobody scripted is
// answered with `unscriptedAnswer` and counted, so a test can insist there was none.

#include "widgets/PromptService.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvex::testing {

class ScriptedPrompts final : public PromptService {
public:
    enum class Kind { Message, Question, Input, OpenFile, SaveFile, Folder };
    // MessageKind::Plain, answered out of line so that this header needs only the kind's
    // declaration.
    static MessageKind PlainIcon();
    struct Shown {
        Kind kind;
        MessageKind icon = PlainIcon();
        QString text; // the message or question; the dialog's filter for file dialogs
        PromptButtons buttons = PromptButtons::Ok;
        FileDialogRequest request;
    };

    // Installs itself as the program's prompt service until destroyed.
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void message(MessageKind kind, const QString& text) override;
    PromptAnswer ask(MessageKind kind, const QString& text, PromptButtons buttons) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    std::optional<std::string> openFileName(const FileDialogRequest& request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest& request) override;
    // Records the title as the text and the start folder as the request's folder.
    std::optional<std::string> folderName(const QString& title, const QString& folder) override;

    // Texts of everything shown, in order, with "\r" line breaks as given.
    std::vector<QString> texts() const;
    std::vector<QString> messages(MessageKind icon) const;
    // The last text shown (empty when none).
    QString last() const;
    void clear() { shown.clear(); unscripted = 0; }

    std::vector<Shown> shown;
    std::deque<PromptAnswer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::string>> folders;
    PromptAnswer unscriptedAnswer = PromptAnswer::Cancel;
    int unscripted = 0;
    // Runs at every prompt, before it is answered (a test looks at the program's state there).
    std::function<void(const Shown&)> onShow;

private:
    PromptOverride m_override;
};

} // namespace corvex::testing
