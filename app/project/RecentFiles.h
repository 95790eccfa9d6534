#pragma once
// The recent-file lists: which paths the Reopen menu and the start page offer, the captions
// of the Reopen items, the summary text kept per project, and the lists the start dialog
// shows. Plain functions over the settings store; the main window puts them on screen.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvex {

class SettingsStore;
class TNetwork;
struct ProjectKind;

using FileExists = std::function<bool(const std::string&)>;

// "Zarvon Network", "Primo" for a single-panel project, "Zarvon Lite" for a lite one.
std::string ProjectTypeText(const ProjectKind& kind);

// The summary of the project stored beside its path: lines ending in "\r"; the test-mode and
// last-opened lines only for network projects. lastOpened is the stored text of the date and
// time.
std::string RecentSummaryText(TNetwork& network, const std::string& lastOpened);
// The current date (short form) and time (long form) of the user's locale, as stored text.
std::string LastOpenedNow();

// Paths of the Recent list, newest first, that still exist.
std::vector<std::string> ExistingRecentPaths(const SettingsStore& store, const FileExists& exists = {});

// ".qsn", ".prm" and ".qsv" projects are offered in the Reopen menu and on the start page.
bool IsReopenListed(const std::string& path);

// The file filter of the dialogs that open a project: first every kind the program opens at
// once, then each kind on its own ("Name (*.a)|*.a" pairs).
QString ProjectOpenFilter();

// The Reopen menu's paths: the project kinds it lists, in the order of the paths given, so that
// it lists the newest first as the start page does (both take ExistingRecentPaths' order).
std::vector<std::string> ReopenMenuPaths(const std::vector<std::string>& existingPaths);

// A menu caption showing path as it is: "&" doubled, so that it is not taken for an accelerator
// mark. The menu item keeps the path's own bytes besides.
QString ReopenCaption(const std::string& path);

// The item key of a start-page row: the pound sign (character 163) and the path's index.
std::string RecentRowKey(int32_t index);

// What the start dialog offers: every recent file that exists (".qsv" too) once, at its
// latest place, and the summaries of those that have one. A path listed twice loses its
// later Recent value; the summary of a path that no longer exists is removed.
struct StartDialogLists {
    std::vector<std::string> Files;
    std::vector<std::string> Summaries;
    std::vector<std::string> SummaryFiles;
};
StartDialogLists CollectStartDialogLists(SettingsStore& store, const FileExists& exists = {});

} // namespace corvex
