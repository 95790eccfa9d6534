#include "widgets/PromptService.h"

#include "model/Edition.h"
#include "model/MessageKind.h"
#include "platform/PseudoFileTrees.h"
#include "platform/StoredText.h"
#include "widgets/ShowModal.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QSettings>
#include <QUrl>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QPointer>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>

#include <algorithm>
#include <vector>

namespace corvex {

namespace {

QtPromptService& realPrompts()
{
    static QtPromptService service;
    return service;
}

PromptService*& currentPrompts()
{
    static PromptService* service = nullptr;
    return service;
}

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

QString applicationTitle()
{
    return storedToQString(ProductTitle());
}

QWidget* g_promptParent = nullptr;

// A window a box may stand over: shown, and no passing window (a please-wait window, a tip,
// a pop-up) that goes away and would take its boxes with it.
bool canCarryBoxes(const QWidget* window)
{
    if (!window || window->isHidden())
        return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Tool && type != Qt::ToolTip && type != Qt::Popup && type != Qt::SplashScreen;
}

// A file dialog closed (by Escape too) leaves the focus where it was, or, when nothing had it,
// on the first control of the window it stood over: the keyboard is never left with nothing.
class FocusKept {
public:
    explicit FocusKept(QWidget* over) : m_before(QApplication::focusWidget()), m_over(over) {}
    ~FocusKept()
    {
        if (QApplication::focusWidget())
            return;
        if (QWidget* target = focusTarget()) {
            // The window the dialog stood over is the active one again, with the focus in it.
            target->window()->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

private:
    QWidget* focusTarget() const
    {
        if (m_before && m_before->isVisible() && m_before->isEnabled())
            return m_before;
        QWidget* window = m_over ? m_over->window() : nullptr;
        if (!window || !window->isVisible())
            return nullptr;
        if (QWidget* last = window->focusWidget(); last && last->isVisible() && last->isEnabled())
            return last;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy())
                return w;
        return nullptr;
    }

    QPointer<QWidget> m_before;
    QPointer<QWidget> m_over;
};

QWidget* dialogParent()
{
    if (g_promptParent)
        return g_promptParent;
    // The active window, while there is one a box can stand over. When a modal window has
    // just closed there may be none (or a hidden one): a box without a parent would open as a
    // window of its own, which the main window can cover and leave the program with nothing
    // to answer in front. The program's main window carries it then.
    if (QWidget* active = QApplication::activeWindow(); canCarryBoxes(active))
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && canCarryBoxes(top))
            return top;
    return nullptr;
}

} // namespace

PromptParent::PromptParent(QWidget* window) : m_previous(g_promptParent)
{
    g_promptParent = window;
}

PromptParent::~PromptParent()
{
    g_promptParent = m_previous;
}

QWidget* PromptParentWindow()
{
    return g_promptParent;
}

QString PromptText(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

std::unique_ptr<QMessageBox> MakePromptBox(MessageKind kind, const QString& text, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(iconOf(kind), applicationTitle(), PromptText(text), QMessageBox::NoButton,
                                             parent);
    // Room for the title and the frame's own buttons beside it.
    const int titleWidth = TitleBarWidth(*box);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        // Qt reads the patterns from the parentheses of the name; give it the stated ones.
        const int open = name.indexOf(QLatin1Char('('));
        if (open >= 0)
            name = name.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt)
{
    if (path.isEmpty() || defaultExt.isEmpty())
        return path;
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultExt;
}

void QtPromptService::message(MessageKind kind, const QString& text)
{
    const ModalScope scope;
    const std::unique_ptr<QMessageBox> box = MakePromptBox(kind, text, dialogParent());
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

PromptAnswer QtPromptService::ask(MessageKind kind, const QString& text, PromptButtons buttons)
{
    const ModalScope scope;
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == PromptButtons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == PromptButtons::YesNoCancel)
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    else if (buttons == PromptButtons::OkCancel)
        standard = QMessageBox::Ok | QMessageBox::Cancel;
    const std::unique_ptr<QMessageBox> box = MakePromptBox(kind, text, dialogParent());
    box->setStandardButtons(standard);
    if (buttons == PromptButtons::YesNo)
        box->setEscapeButton(QMessageBox::No);
    switch (box->exec()) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    default:
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
}

std::optional<QString> QtPromptService::inputText(const QString& title, const QString& label, const QString& text)
{
    const ModalScope scope;
    bool ok = false;
    const QString answer = QInputDialog::getText(dialogParent(), title, label, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

namespace {

// Linux hides a name that starts with a dot, but "..site.qsv" is a project the user made and
// named: the file dialogs list the files their filters name whatever their first character,
// under any filter chosen, while hidden folders and other hidden files stay out of the way.
class DotFilesOfTheFilters : public QSortFilterProxyModel {
public:
    explicit DotFilesOfTheFilters(QFileDialog& dialog) : QSortFilterProxyModel(&dialog)
    {
        for (const QString& nameFilter : dialog.nameFilters()) {
            const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
            const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
            const QString list = open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
            for (const QString& pattern : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (pattern != QLatin1String("*") && pattern != QLatin1String("*.*"))
                    m_patterns.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex at = sourceModel()->index(row, 0, parent);
        const QString name = at.data().toString();
        if (!files || !name.startsWith(QLatin1Char('.')))
            return true;
        if (files->isDir(at))
            return false;
        return std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&name](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
    }

private:
    std::vector<QRegularExpression> m_patterns;
};

void listDotFilesOfTheFilters(QFileDialog& dialog)
{
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setProxyModel(new DotFilesOfTheFilters(dialog));
}

// The list of a file dialog tells a file's type and icon from its name alone: the toolkit's
// own provider reads a file's first bytes to guess them, and a pseudo-file (/proc/kmsg) blocks
// the reader for good.
class NameOnlyFileIcons final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (!info.isFile())
            return icon(info.isDir() ? Folder : File);
        const QIcon themed = QIcon::fromTheme(byName(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }
    QString type(const QFileInfo& info) const override
    {
        // Only a plain file is looked into by the toolkit's own answer.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType byName(const QFileInfo& info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase m_types;
};

bool inPseudoFileTree(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return IsInPseudoFileTree(QFile::encodeName(QDir::cleanPath(real.isEmpty() ? info.absoluteFilePath() : real))
                                  .toStdString());
}

// The folder the last file dialog of this run ended in (never one of the pseudo-file trees).
QString& lastDialogFolder()
{
    static QString folder;
    return folder;
}

// Where a dialog opens: the folder asked for, or with none the last folder a dialog ended in
// (this run's, else the one the toolkit stored from an earlier run); never inside /proc, /sys
// or /dev, where the dialog would list pseudo-files: the home folder stands in for those.
QString startFolder(const QString& asked)
{
    QString folder = asked;
    if (folder.isEmpty())
        folder = lastDialogFolder();
    if (folder.isEmpty()) {
        const QSettings toolkit(QSettings::UserScope, QStringLiteral("QtProject"));
        const QUrl stored(toolkit.value(QStringLiteral("FileDialog/lastVisited")).toString());
        if (stored.isLocalFile() && QFileInfo(stored.toLocalFile()).isDir())
            folder = stored.toLocalFile();
    }
    if (folder.isEmpty() || inPseudoFileTree(folder))
        folder = QDir::homePath();
    return folder;
}

// Every file and folder dialog of the program: the program's own dialog (the desktop's may
// read what it likes), opened in a safe folder, listing by names only, and leaving no pseudo
// folder behind as the folder or history the toolkit stores for the next dialog and start.
class FileDialogRun {
public:
    FileDialogRun(const QString& title, const QString& folder, const QString& filter = {})
        : m_dialog(dialogParent(), title, startFolder(folder), filter)
    {
        m_dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        m_dialog.setIconProvider(&m_icons);
        // No folder's own icon file (.directory) is read either.
        m_dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    }
    ~FileDialogRun()
    {
        if (inPseudoFileTree(m_dialog.directory().absolutePath()))
            m_dialog.setDirectory(startFolder({}));
        QStringList history = m_dialog.history();
        history.erase(std::remove_if(history.begin(), history.end(), inPseudoFileTree), history.end());
        m_dialog.setHistory(history);
        lastDialogFolder() = m_dialog.directory().absolutePath();
    }
    FileDialogRun(const FileDialogRun&) = delete;
    FileDialogRun& operator=(const FileDialogRun&) = delete;
    QFileDialog& dialog() { return m_dialog; }

private:
    const ModalScope m_scope;
    const FocusKept m_focus{dialogParent()};
    NameOnlyFileIcons m_icons; // outlives the dialog that uses it
    QFileDialog m_dialog;
};

} // namespace

std::optional<std::string> QtPromptService::openFileName(const FileDialogRequest& request)
{
    FileDialogRun run(request.Title, request.Folder, QtFileFilter(request.Filter));
    QFileDialog& dialog = run.dialog();
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.DefaultExt);
    listDotFilesOfTheFilters(dialog);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

std::optional<std::string> QtPromptService::saveFileName(const FileDialogRequest& request)
{
    FileDialogRun run(request.Title, request.Folder, QtFileFilter(request.Filter));
    QFileDialog& dialog = run.dialog();
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    listDotFilesOfTheFilters(dialog);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = WithDefaultExtension(dialog.selectedFiles().front(), request.DefaultExt);
    return QFile::encodeName(chosen).toStdString();
}

std::optional<std::string> QtPromptService::folderName(const QString& title, const QString& folder)
{
    FileDialogRun run(title, folder);
    QFileDialog& dialog = run.dialog();
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

PromptService& Prompts()
{
    PromptService* service = currentPrompts();
    return service ? *service : static_cast<PromptService&>(realPrompts());
}

PromptOverride::PromptOverride(PromptService& service) : m_previous(currentPrompts())
{
    currentPrompts() = &service;
}

PromptOverride::~PromptOverride()
{
    currentPrompts() = m_previous;
}

void ShowStoredMessage(MessageKind kind, const std::string& storedText)
{
    Prompts().message(kind, storedToQString(storedText));
}

bool ConfirmStored(const std::string& storedText)
{
    return Prompts().ask(MessageKind::Confirmation, storedToQString(storedText), PromptButtons::YesNo) ==
           PromptAnswer::Yes;
}

} // namespace corvex
