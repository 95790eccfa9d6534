/*
 * Builds the texts and lists that the start dialog and the reopen menu show from the stored recent
 * files: project type and summary lines, the open dialog's filter and menu captions. Existence
 * tests take an optional FileExists callback and otherwise use FileExistsOrNetworkPath, so callers
 * can test without a file system. CollectStartDialogLists also tidies the store, dropping
 * duplicate slots and the summaries of files that no longer exist.
 */
#include "app/project/RecentFiles.h"

#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VNetwork.h"
#include "platform/SettingsStore.h"
#include "platform/StoredText.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace corvex {

namespace {

bool exists(const FileExists& test, const std::string& path)
{
    // An empty callback falls back to the real existence check.
    return test ? test(path) : FileExistsOrNetworkPath(path);
}

} // namespace

std::string ProjectTypeText(const ProjectKind& kind)
{
    std::string text = "Zarvon Network";
    // Lite is tested last and so wins: a kind that is both single-panel and lite reads "Zarvon
    // Lite"; neither flag gives "Zarvon Network".
    if (kind.SinglePanel)
        text = "Primo";
    if (kind.Lite)
        text = "Zarvon Lite";
    return text;
}

std::string RecentSummaryText(TNetwork& network, const std::string& lastOpened)
{
    std::string text;
    text += "Type              : " + ProjectTypeText(network.Kind()) + "\r";
    text += "Site Name      : " + network.SiteName + "\r";
    text += "Nodes            : " + std::to_string(network.CountNodes()) + "\r";
    text += "Actions          : " + std::to_string(network.GetActionCount()) + "\r";
    text += "Disablements : " + std::to_string(network.GetDisablementCount()) + "\r";
    // Single-panel projects end after the disablement count, without test modes or the last-opened
    // line.
    if (!network.SinglePanelProject()) {
        text += "Test Modes    : " + std::to_string(network.GetTestCount()) + "\r";
        text += "Last Opened  : " + lastOpened + "\r";
    }
    return text;
}

std::string LastOpenedNow()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // The short-format date and the long-format time in the current locale, joined by one space.
    return qStringToStored(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                           locale.toString(now.time(), QLocale::LongFormat));
}

std::vector<std::string> ExistingRecentPaths(const SettingsStore& store, const FileExists& test)
{
    std::vector<std::string> paths;
    for (const RecentFile& file : store.recentFiles()) {
        if (exists(test, file.Path))
            paths.push_back(file.Path);
    }
    return paths;
}

bool IsReopenListed(const std::string& path)
{
    const std::string ext = LowerFileExt(path);
    // New makes ".qsv" projects in this edition, so they are listed with the others.
    return ext == ".qsn" || ext == ".prm" || ext == ".qsv";
}

QString ProjectOpenFilter()
{
    struct Kind {
        const char* Name;
        const char* Pattern;
    };
    // Every extension the open understands: network projects of both file types, single-panel
    // projects and the single panel's text configuration (opened by importing it).
    static constexpr Kind Kinds[] = {
        {"Velmora Corvex Config", "*.qsn"},
        {"Velmora Corvex Config Zephra", "*.qsv"},
        {"Velmora Primo Config", "*.prm"},
        {"Velmora Primo Text Configuration", "*.vkq"},
        {"Velmora Corvex Config, earlier type", "*.osa"},
    };
    QStringList all;
    QStringList each;
    for (const Kind& kind : Kinds) {
        const QString pattern = QLatin1String(kind.Pattern);
        all << pattern;
        each << QStringLiteral("%1 (%2)|%2").arg(QLatin1String(kind.Name), pattern);
    }
    // Gives "All Corvex Projects (*.qsn *.qsv ...)|*.qsn;*.qsv;...|" followed by "name
    // (pattern)|pattern" pairs joined by '|'. Both %2 marks in each pair take the same pattern.
    return QStringLiteral("All Corvex Projects (%1)|%2|").arg(all.join(QLatin1Char(' ')), all.join(QLatin1Char(';'))) +
           each.join(QLatin1Char('|'));
}

std::vector<std::string> ReopenMenuPaths(const std::vector<std::string>& existingPaths)
{
    std::vector<std::string> menu;
    for (const std::string& path : existingPaths) {
        if (IsReopenListed(path))
            menu.push_back(path);
    }
    return menu;
}

QString ReopenCaption(const std::string& path)
{
    // Doubles each '&' so the menu shows it literally instead of taking it as a shortcut marker.
    return QFile::decodeName(QByteArray::fromStdString(path)).replace(QLatin1Char('&'), QLatin1String("&&"));
}

std::string RecentRowKey(int32_t index)
{
    // One fixed byte followed by the decimal index: index 12 gives that byte then "12".
    return std::string(1, static_cast<char>(163)) + std::to_string(index);
}

StartDialogLists CollectStartDialogLists(SettingsStore& store, const FileExists& test)
{
    StartDialogLists lists;
    for (const RecentFile& file : store.recentFiles()) {
        // A path seen again is taken out of the lists, along with its summary at the matching
        // index, and this entry's slot is removed from the store. For A, B, A this gives Files B
        // then A.
        const auto listed = std::find(lists.Files.begin(), lists.Files.end(), file.Path);
        if (listed != lists.Files.end()) {
            lists.Files.erase(listed);
            const auto summarised = std::find(lists.SummaryFiles.begin(), lists.SummaryFiles.end(), file.Path);
            if (summarised != lists.SummaryFiles.end()) {
                lists.Summaries.erase(lists.Summaries.begin() + (summarised - lists.SummaryFiles.begin()));
                lists.SummaryFiles.erase(summarised);
            }
            store.removeRecentSlot(file.Slot);
        }
        // The path is added again at the end only if it still exists; a vanished file loses its
        // stored summary instead.
        if (exists(test, file.Path)) {
            lists.Files.push_back(file.Path);
            const std::string summary = store.recentSummary(file.Path);
            // Summaries and SummaryFiles grow together, so one index pairs a summary with its
            // file.
            if (!summary.empty()) {
                lists.Summaries.push_back(summary);
                lists.SummaryFiles.push_back(file.Path);
            }
        } else {
            store.removeRecentSummary(file.Path);
        }
    }
    return lists;
}

} // namespace corvex
