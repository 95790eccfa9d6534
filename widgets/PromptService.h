#pragma once
// Every message box, question, input box and file dialog of the program goes through one
// prompt service. The program uses QtPromptService; a test installs a scripted service, so
// no test ever waits for a person.
//
// Texts are QStrings: the caller converts stored 8-bit texts with platform/StoredText and
// file paths with QFile::decodeName. A "\r" inside a text is a line break, as in the
// messages the model builds.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QMessageBox;
class QWidget;

namespace corvex {

enum class MessageKind;

enum class PromptButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
    QString Title;
    QString Folder;       // initial folder
    QString Filter;       // "Text (*.a)|*.a" pairs, '|' separated, as the program writes them
    QString DefaultExt;   // without the dot; added when the typed name has no extension
    bool ConfirmOverwrite = false; // save dialogs: ask before replacing a file
    bool MustExist = false;        // open dialogs: only existing files
    QString FileName;     // the name offered at first (empty: none)
};

class PromptService {
public:
    virtual ~PromptService() = default;

    // A modal message with an OK button (MessageKind::Plain: no icon).
    virtual void message(MessageKind kind, const QString& text) = 0;
    // A modal question; Cancel also stands for closing the box.
    virtual PromptAnswer ask(MessageKind kind, const QString& text, PromptButtons buttons) = 0;
    // A line of text; nothing when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) = 0;
    // File dialogs: the chosen path as the file system's bytes; nothing when cancelled.
    virtual std::optional<std::string> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogRequest& request) = 0;
    // A folder chooser offering file-system folders only: the chosen folder as the file
    // system's bytes; nothing when cancelled. Services that offer no folders answer nothing.
    virtual std::optional<std::string> folderName(const QString& title, const QString& folder)
    {
        (void)title;
        (void)folder;
        return std::nullopt;
    }
};

// The real dialogs. Each runs modally through the show-modal hook's bookkeeping, so the
// auto-save timer knows a dialog is open.
class QtPromptService final : public PromptService {
public:
    void message(MessageKind kind, const QString& text) override;
    PromptAnswer ask(MessageKind kind, const QString& text, PromptButtons buttons) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    std::optional<std::string> openFileName(const FileDialogRequest& request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> folderName(const QString& title, const QString& folder) override;
};

// The program's prompt service: QtPromptService unless a PromptOverride is alive.
PromptService& Prompts();

// Installs another prompt service for the lifetime of this object, then puts the previous
// one back.
class PromptOverride {
public:
    explicit PromptOverride(PromptService& service);
    ~PromptOverride();
    PromptOverride(const PromptOverride&) = delete;
    PromptOverride& operator=(const PromptOverride&) = delete;

private:
    PromptService* m_previous;
};

// While one lives, every box, input box and file dialog opens parented to window, so a
// window that stays on top keeps its boxes above it instead of hiding them. Nested ones
// stack; the innermost wins.
class PromptParent {
public:
    explicit PromptParent(QWidget* window);
    ~PromptParent();
    PromptParent(const PromptParent&) = delete;
    PromptParent& operator=(const PromptParent&) = delete;

private:
    QWidget* m_previous;
};

// The window boxes open over: the innermost PromptParent's window, or null when none lives
// (then the active window).
QWidget* PromptParentWindow();

// "\r" line breaks to "\n" (CR LF and LF stay one break).
QString PromptText(const QString& text);
// The box of a message or a question, with the program's title, not yet shown: never
// narrower than its title, so a short text does not leave the title cut by the frame.
std::unique_ptr<QMessageBox> MakePromptBox(MessageKind kind, const QString& text, QWidget* parent);
// "Name (*.a)|*.a|Other (*.b)|*.b" to Qt's ";;" filter list.
QString QtFileFilter(const QString& filter);
// The path with defaultExt added when its file name has no extension.
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

// A ModelHost's message and question through the prompt service, with stored 8-bit texts.
void ShowStoredMessage(MessageKind kind, const std::string& storedText);
bool ConfirmStored(const std::string& storedText);

} // namespace corvex
