#pragma once
// The report window: a checklist of the sections of the open project (settings, loops, panel
// I/O and I/O modules of each panel, and the cause-and-effect kinds) beside the page built
// from the ticked ones. The page is written to "Print.htm" in a private folder of the
// program's working folders, shown in a browser that follows no link, printed in landscape
// and saved as copies. The window is created once and reused; its caller prepares it for a
// panel, ticks entries, builds the page and shows it modally.
//
// A page larger than a part is shown a part at a time, so a large site's page shows at once:
// the part that begins with the section of the entry selected in the checklist, or the
// first; Previous Part and Next Part go on. A shown part may end inside a row (an entry's
// lists are one row of the page); the next reopens its tables with their headings. Printing
// goes through parts of whole rows and saving copies the written file, so both give the
// whole page as written.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/DayTime.h"
#include "reports/ReportParts.h"
#include "reports/ReportWriter.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QSplitter;
class QStackedWidget;
class QTextBrowser;
class QToolBar;

namespace corvex {

class TNetwork;

class TfrmPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // Stores the network, resets the panel captions and fills the checklist for a panel
    // record (-1: every panel). Does not build the page.
    void PrepareNodeReport(TNetwork& network, int32_t panel);
    void FillReportOptions(int32_t panel);
    // Writes the report file for the ticked entries and shows it. False (with a message, and
    // the previous page kept) when the file could not be written.
    bool BuildReport();
    void ShowStatus(const QString& text);
    // The report file: "Print.htm" in the report folder.
    std::string ReportFileName() const;

    // Checklist entries, in order; the caller ticks them before building.
    int32_t EntryCount() const;
    const TReportEntry& Entry(int32_t index) const;
    bool EntryChecked(int32_t index) const;
    void SetEntryChecked(int32_t index, bool checked);
    // Ticks the last `count` entries (the print command ticks the cause-and-effect kinds).
    void CheckLastEntries(int32_t count);

    // The lite flag of the open project, read at each build.
    void SetLiteSource(std::function<bool()> lite) { m_lite = std::move(lite); }
    // The folder of the report file (default: "Report" in the program's working folders).
    void SetReportFolder(const std::string& folder) { m_folder = folder; }
    // The clock of the page's date line (default: the local time).
    void SetClock(std::function<CalendarTime()> clock) { m_clock = std::move(clock); }
    // Shows a topic of the program's help; F1 asks for HelpTopic. Without one F1 does nothing.
    void SetHelpHandler(std::function<void(const QString& topic)> show) { m_showHelp = std::move(show); }
    static constexpr const char* HelpTopic = "Print_Preview";
    // The printer the window prints with (kept for the whole run).
    QPrinter& Printer();
    // Builds counted since the window was made (the show skips a build that changes nothing).
    int32_t BuildCount() const { return m_buildCount; }
    // Bytes of rows the browser is given at once; a printed part may hold more. The browser's
    // layout of a part grows faster than its size (a part of 128 KB of a loop's table takes
    // nearly three times one of 64 KB), so a shown part stays small.
    static constexpr std::size_t ShownPartBytes = 64 * 1024;
    static constexpr std::size_t PrintedPartBytes = 4 * 1024 * 1024;
    void SetPartBytes(std::size_t shown, std::size_t printed)
    {
        m_shownPartBytes = shown;
        m_printedPartBytes = printed;
    }
    // The page as written, in parts, and the rows the browser shows [begin, end).
    const TReportParts& Parts() const { return m_parts; }
    std::size_t ShownBegin() const { return m_shownBegin; }
    std::size_t ShownEnd() const { return m_shownEnd; }
    // Where the user is in the page, "Part n of m", beside the part buttons: m counts the
    // parts from the first row on, n the one that holds the first row shown.
    QLabel* lblPart = nullptr;

    // Commands.
    void actPrintExecute();
    void actRefreshExecute();
    void mnuPrintSetupClick();
    void cmdSaveClick();
    void cmbFontSizeChange();
    void mnuCheckAllClick();
    void lsvOptionsChange();
    void actHelpExecute();
    void actPreviousPartExecute();
    void actNextPartExecute();
    void lsvOptionsSelect();

    QListWidget* lsvOptions = nullptr;
    QTextBrowser* WebBrowser = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QLabel* StatusBar = nullptr;
    QLabel* lblWait = nullptr;
    QAction* actBack = nullptr;
    QAction* actPrint = nullptr;
    QAction* actRefresh = nullptr;
    QAction* actPrintSetup = nullptr;
    QAction* actSave = nullptr;
    QAction* actCheckAll = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actCopy = nullptr;
    QAction* actHelp = nullptr;
    QAction* actPreviousPart = nullptr;
    QAction* actNextPart = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct BuildState {
        std::vector<std::string> Keys;
        int32_t Font = 0;
        bool operator==(const BuildState&) const = default;
    };
    void buildUi();
    void createActions();
    QToolBar* buildToolBar();
    QWidget* buildPageFrame(QSplitter* splitter);
    void connectHandlers();
    BuildState currentState() const;
    bool writeReportFile(TReportSettings settings, TReportParts& parts, std::string& error);
    // The end of the part shown from `begin`: it may end inside a row of the page table.
    std::size_t shownPartEnd(std::size_t begin) const;
    // Shows the rows [begin, end) of the page; `follow` selects their entry in the checklist.
    void showPart(std::size_t begin, std::size_t end, bool follow);
    // The section of the entry selected in the checklist, or of the next ticked one.
    std::optional<std::size_t> selectedSection() const;
    bool printParts(QPrinter& printer);
    void setItemCheck(QListWidgetItem* item, bool checked);

    TNetwork* m_network = nullptr;
    TPanelCaptions m_captions = EmptyPanelCaptions();
    std::vector<TReportEntry> m_entries;
    std::function<bool()> m_lite;
    std::function<CalendarTime()> m_clock;
    std::function<void(const QString&)> m_showHelp;
    std::string m_folder;
    std::unique_ptr<QPrinter> m_printer;
    QStackedWidget* m_pages = nullptr;
    BuildState m_built;
    bool m_hasBuilt = false;
    int32_t m_buildCount = 0;
    TReportParts m_parts;
    QAction* m_partPlace = nullptr; // lblPart's place in the tool bar
    std::vector<std::size_t> m_partStarts;
    std::size_t m_shownBegin = 0;
    std::size_t m_shownEnd = 0;
    std::size_t m_shownPartBytes = ShownPartBytes;
    std::size_t m_printedPartBytes = PrintedPartBytes;
};

} // namespace corvex
