#pragma once
// What the model needs from the window layer above it: a way to show a message and to ask. The main window implements it; tests pass a recording double.

#include <string>
#include <vector>

namespace corvex {

// The kinds are in model/MessageKind.h: the host only passes a kind along, so most units that
// see the host never need them.
enum class MessageKind;

class ModelHost {
public:
    virtual ~ModelHost() = default;

    // Shows a modal message with an OK button.
    virtual void showMessage(MessageKind kind, const std::string& text) = 0;
    // Asks a yes/no question; true for yes.
    virtual bool confirm(const std::string& text) = 0;
    // Shows a list of lines under a message in the information list window, with only its
    // Close button.
    virtual void showLines(const std::string& message, const std::vector<std::string>& lines) = 0;
};

// A host without windows: answers every question with `answer` and
// remembers every message shown. Used where no window exists yet, and by tests.
class SilentModelHost : public ModelHost {
public:
    void showMessage(MessageKind kind, const std::string& text) override
    {
        messages.push_back({kind, text});
    }
    bool confirm(const std::string& text) override;
    void showLines(const std::string& message, const std::vector<std::string>& lines) override
    {
        lists.push_back({message, lines});
    }

    struct Shown {
        MessageKind kind;
        std::string text;
    };
    std::vector<Shown> messages;
    struct ShownLines {
        std::string message;
        std::vector<std::string> lines;
    };
    std::vector<ShownLines> lists;
    bool answer = true;
};

} // namespace corvex
