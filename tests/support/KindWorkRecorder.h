#pragma once
// A unit running a kind's Delete or Edit for the tests: it gives the general pieces (KindWork)
// over a network of the test's own, answers the questions and the input box as told, and writes
// down, in order, what the kind's work asked of it.

#include <optional>
#include <string>
#include <vector>

#include "app/navigator/KindContext.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"

namespace corvex::testing {

template <class Context>
class KindWorkRecorder : public Context {
public:
    // The network the work reads and writes (an empty one with no table open unless set).
    TNetwork* network = &m_empty;
    // The answer to every question, and what the input box answers (no value: Cancel).
    bool yes = true;
    std::optional<std::string> typed;
    // "Ask <question>", "Tell <text>", "AskText <title>|<label>|<text>", then one word for each
    // other piece asked for.
    std::vector<std::string> asked;

    TNetwork& Network() override { return *network; }
    bool Ask(const std::string& question) override
    {
        asked.push_back("Ask " + question);
        return yes;
    }
    void Tell(MessageKind, const std::string& text) override { asked.push_back("Tell " + text); }
    std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                       const std::string& text) override
    {
        asked.push_back("AskText " + title + "|" + label + "|" + text);
        return typed;
    }
    void RebuildTree() override { asked.push_back("RebuildTree"); }
    void RefreshList() override { asked.push_back("RefreshList"); }
    void MarkModified() override { asked.push_back("MarkModified"); }
    void ShowWriteError() override { asked.push_back("ShowWriteError"); }

private:
    TNetwork m_empty;
};

} // namespace corvex::testing
