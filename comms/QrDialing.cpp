/*
 * Runs the modem dialer: it checks the number to dial, starts a dotted "dialling" line and hands
 * the call to the connection window (m_pc), whose HangUp and RequestClose also end the session on
 * Cancel. It has two modes. Over the project's panels, the number is taken from a list of panels.
 * In dial-up-only mode (m_dialUpOnly), the number is typed, and a phone book read and written
 * through m_store fills the list. FormShow resets the window at each showing the program makes.
 * Typed or pasted characters other than digits and blanks turn into blanks.
 */
#include "comms/QrDialing.h"
#include "widgets/StoredTextGuard.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comms/QrLivePictures.h"
#include "comms/QrPC.h"
#include "model/MessageKind.h"
#include "model/QrGlob.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"

namespace corvex {

namespace {

// Timer1Timer adds ".." every 300 ms. From an empty line, nine ticks give 18 dots, and the tenth
// resets the line to ".", so one cycle takes about 3 s.
constexpr int DotIntervalMs = 300;
constexpr int DotTicks = 10;
// The longest number the edit accepts, in characters.
constexpr int NumberLength = 30;
const char* const InvalidNumberText = "Invalid Phone Number";
const char* const PhoneBookFullText = "The phone book is full: delete a number before saving another.";

QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace

TfrmDialer::TfrmDialer(TfrmPC& pc, QWidget* parent) : QDialog(parent), m_pc(pc)
{
    setObjectName(QStringLiteral("frmDialer"));
    setWindowTitle(QStringLiteral("Dialing..."));
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button, so
    // the dialer ends only through Cancel or Escape (reject).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    buildUi();
    ClientAreaDrag::Install(this);
    // Its Cancel ends the dial: never shown off the screen.
    KeepOnScreenWhenShown(*this);
}

// buildCommands runs last because it connects signals of widgets the other builders create; run
// earlier, it would connect null pointers.
void TfrmDialer::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    buildHeader(layout);
    buildNumberGroup(layout);
    buildStatusRows(layout);
    buildButtons(layout);
    buildCommands();
}

// The white title strip with the phone.
void TfrmDialer::buildHeader(QVBoxLayout* layout)
{
    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background: white;"));
    auto* headerRow = new QHBoxLayout(header);
    auto* title = new QLabel(QStringLiteral("Modem Dialer"), header);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    title->setFont(bold);
    headerRow->addWidget(title);
    headerRow->addStretch();
    auto* phone = new QLabel(header);
    phone->setPixmap(PhonePicture());
    headerRow->addWidget(phone);
    layout->addWidget(header);
}

// The number to dial and the panels' numbers.
void TfrmDialer::buildNumberGroup(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("Panel Modem Dialer"), this);
    auto* inGroup = new QVBoxLayout(group);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("Phone Number to Dial:"), group));
    txtNewnum = new QLineEdit(group);
    txtNewnum->setObjectName(QStringLiteral("txtNewnum"));
    txtNewnum->setMaxLength(NumberLength);
    GuardStoredText(txtNewnum, QStringLiteral("Phone Number to Dial"));
    // The number box's key presses reach txtNewnumKeyPress through eventFilter before the box
    // handles them.
    txtNewnum->installEventFilter(this);
    numberRow->addWidget(txtNewnum);
    cmdSave = new QPushButton(QStringLiteral("Save"), group);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // FormShow shows Save only in dial-up-only mode.
    cmdSave->hide();
    numberRow->addWidget(cmdSave);
    inGroup->addLayout(numberRow);
    lstvwModem = new QTreeWidget(group);
    lstvwModem->setObjectName(QStringLiteral("lstvwModem"));
    lstvwModem->setColumnCount(2);
    lstvwModem->setHeaderLabels({QStringLiteral("Panel"), QStringLiteral("Phone Number")});
    lstvwModem->header()->resizeSection(0, 140);
    lstvwModem->header()->resizeSection(1, 130);
    lstvwModem->setRootIsDecorated(false);
    lstvwModem->setAllColumnsShowFocus(true);
    lstvwModem->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries change only through Save and the Delete menu, never by editing in place.
    lstvwModem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inGroup->addWidget(lstvwModem);
    layout->addWidget(group);
}

// The number dialled, the status and the dialling line.
void TfrmDialer::buildStatusRows(QVBoxLayout* layout)
{
    auto* grid = new QHBoxLayout;
    grid->addWidget(new QLabel(QStringLiteral("Phone Number:"), this));
    lblnum = new QLabel(this);
    lblnum->setObjectName(QStringLiteral("lblnum"));
    grid->addWidget(lblnum, 1);
    layout->addLayout(grid);
    // Dial and Cancel stay where the user aims, whatever the status shows: the status has room
    // for two lines of any text without widening the window, and the dialling line keeps its
    // place while it is hidden.
    auto* statusRow = new QHBoxLayout;
    auto* statusCaption = new QLabel(QStringLiteral("Status:"), this);
    statusRow->addWidget(statusCaption, 0, Qt::AlignTop);
    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    lblstatus->setWordWrap(true);
    lblstatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored width lets long status text wrap instead of widening the window, and the fixed
    // height holds exactly two lines.
    lblstatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblstatus->setFixedHeight(2 * lblstatus->fontMetrics().lineSpacing());
    statusRow->addWidget(lblstatus, 1);
    layout->addLayout(statusRow);
    auto* dialingRow = new QHBoxLayout;
    lbldialing = new QLabel(QStringLiteral("Dialing, Please Wait."), this);
    // In the title's bold.
    QFont bold = lbldialing->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    lbldialing->setFont(bold);
    QSizePolicy keptPlace = lbldialing->sizePolicy();
    keptPlace.setRetainSizeWhenHidden(true);
    lbldialing->setSizePolicy(keptPlace);
    lbldialing->hide();
    lbldots = new QLabel(this);
    keptPlace = lbldots->sizePolicy();
    keptPlace.setRetainSizeWhenHidden(true);
    // Ignored width keeps the growing dots from widening the window; the minimum height below
    // matches the bold label, so the row keeps its height while both are hidden.
    keptPlace.setHorizontalPolicy(QSizePolicy::Ignored);
    lbldots->setSizePolicy(keptPlace);
    lbldots->setMinimumHeight(lbldialing->sizeHint().height());
    lbldots->hide();
    dialingRow->addWidget(lbldialing);
    dialingRow->addWidget(lbldots, 1);
    layout->addLayout(dialingRow);
}

// Dial and Cancel.
void TfrmDialer::buildButtons(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdDial = new QPushButton(QStringLiteral("Dial"), this);
    cmdDial->setObjectName(QStringLiteral("cmdDial"));
    // Return dials (from the number box, the list or Dial itself); only Cancel, reached on
    // purpose, ends the session by a key other than Escape.
    cmdDial->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdDial);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
}

// The dots' timer, the list's pop-up menu, and what each control runs.
void TfrmDialer::buildCommands()
{
    Timer1 = new QTimer(this);
    Timer1->setInterval(DotIntervalMs);
    pmnuModem = new QMenu(this);
    mnuDel = pmnuModem->addAction(QStringLiteral("Delete Phone Number"));
    mnuDel->setShortcut(QKeySequence::Delete);
    // With a widget-scoped shortcut, Delete acts only where the action has been added, which
    // FormShow does for the list in dial-up-only mode only.
    mnuDel->setShortcutContext(Qt::WidgetShortcut);

    connect(cmdDial, &QPushButton::clicked, this, Guarded("TfrmDialer::cmdDialClick", [this] { cmdDialClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            Guarded("TfrmDialer::cmdCancelClick", [this] { cmdCancelClick(); }));
    connect(cmdSave, &QPushButton::clicked, this, Guarded("TfrmDialer::cmdSaveClick", [this] { cmdSaveClick(); }));
    connect(mnuDel, &QAction::triggered, this, Guarded("TfrmDialer::mnuDelClick", [this] { mnuDelClick(); }));
    connect(txtNewnum, &QLineEdit::textChanged, this,
            Guarded("TfrmDialer::txtNewnumChange", [this] { txtNewnumChange(); }));
    connect(lstvwModem, &QTreeWidget::itemSelectionChanged, this,
            Guarded("TfrmDialer::lstvwModemSelectItem", [this] { lstvwModemSelectItem(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded("TfrmDialer::Timer1Timer", [this] { Timer1Timer(); }));
    connect(lstvwModem, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // FormShow sets the list's policy to CustomContextMenu only in dial-up-only mode, so the
        // delete menu pops up only over a phone book.
        if (lstvwModem->contextMenuPolicy() == Qt::CustomContextMenu)
            pmnuModem->popup(lstvwModem->viewport()->mapToGlobal(at));
    });
}

void TfrmDialer::SetModemListShown(bool shown)
{
    // FormShow reads this flag to choose between the panels' list and the number box.
    m_listShown = shown;
    lstvwModem->setVisible(shown);
}

void TfrmDialer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows and hides come from the window system, such as restoring from a minimised
    // state; only the program's own showing resets the form.
    if (!event->spontaneous())
        RunGuarded("TfrmDialer::FormShow", [this] { FormShow(); });
}

void TfrmDialer::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        RunGuarded("TfrmDialer::FormClose", [this] { FormClose(); });
}

void TfrmDialer::reject()
{
    // Escape presses Cancel.
    RunGuarded("TfrmDialer::cmdCancelClick", [this] { cmdCancelClick(); });
}

void TfrmDialer::FormShow()
{
    txtNewnum->clear();
    lblnum->clear();
    cmdDial->setEnabled(false);
    Timer1->stop();
    lbldialing->hide();
    lbldots->hide();
    DotCount = 0;
    lblstatus->setText(QStringLiteral("Searching..."));
    // Over the panels, the number shown starts as the list's selected entry, or its current one.
    if (m_listShown && lstvwModem->topLevelItemCount() > 0)
        lblnum->setText(selectedNumber());
    lstvwModem->setContextMenuPolicy(Qt::NoContextMenu);
    lstvwModem->removeAction(mnuDel);
    if (!m_dialUpOnly) {
        // Over the project's panels the list covers the number edit.
        txtNewnum->setVisible(!m_listShown);
        cmdSave->hide();
    } else {
        txtNewnum->show();
        lstvwModem->setContextMenuPolicy(Qt::CustomContextMenu);
        lstvwModem->addAction(mnuDel);
        PhoneBook.clear();
        // Set before the load, since LoadPhoneBook returns without reading while PhoneBookLoaded
        // is false.
        PhoneBookLoaded = true;
        LoadPhoneBook();
        lstvwModem->show();
        cmdSave->show();
    }
    // The keyboard starts where the number is chosen, never on Cancel (Dial is still greyed
    // until the modem answers): the number box, else the list of numbers.
    if (!txtNewnum->isHidden())
        txtNewnum->setFocus();
    else if (!lstvwModem->isHidden())
        lstvwModem->setFocus();
}

void TfrmDialer::FormClose()
{
    // Re-enables the number box, which Dial disabled, so the next showing can take typing.
    Timer1->stop();
    txtNewnum->setEnabled(true);
}

QString TfrmDialer::selectedNumber() const
{
    // The first selected entry, else the current one; column 1 holds the number, and the result is
    // empty when there is neither.
    const QList<QTreeWidgetItem*> selected = lstvwModem->selectedItems();
    const QTreeWidgetItem* item = selected.isEmpty() ? lstvwModem->currentItem() : selected.first();
    return item ? item->text(1) : QString();
}

void TfrmDialer::cmdDialClick()
{
    // lblnum holds what the box or the list gave. Blanks alone fail here too: "   " trims to
    // empty.
    if (lblnum->text().trimmed().isEmpty()) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(InvalidNumberText));
        return;
    }
    // Over the panels, a list entry must also be selected and carry a non-blank number. Only after
    // both checks does the window lock the box and Dial and start the dots.
    if (!lstvwModem->isHidden() && !m_dialUpOnly &&
        (lstvwModem->selectedItems().isEmpty() || selectedNumber().trimmed().isEmpty())) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(InvalidNumberText));
        return;
    }
    txtNewnum->setEnabled(false);
    cmdDial->setEnabled(false);
    Timer1->start();
    lbldialing->show();
    lbldots->show();
    m_pc.DialPanel();
}

void TfrmDialer::cmdCancelClick()
{
    // OnCancelled runs before the hang-up and the close request.
    txtNewnum->setEnabled(true);
    if (OnCancelled)
        OnCancelled();
    m_pc.HangUp();
    m_pc.RequestClose();
}

bool TfrmDialer::eventFilter(QObject* watched, QEvent* event)
{
    // Only the number box's key presses are examined; everything else goes to QDialog.
    if (watched == txtNewnum && event->type() == QEvent::KeyPress) {
        bool taken = false;
        RunGuarded("TfrmDialer::txtNewnumKeyPress",
                   [&] { taken = txtNewnumKeyPress(static_cast<QKeyEvent*>(event)); });
        if (taken)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmDialer::txtNewnumKeyPress(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Dialling may show a message and waits for the modem: not inside the box's own key.
        // A dialer closed meanwhile (Escape right after Enter) dials nothing.
        AfterCurrentEvent(this, "TfrmDialer::cmdDialClick", [this] {
            if (!isHidden())
                cmdDialClick();
        });
        return true;
    }
    const QString text = key->text();
    const bool control = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Modified keys pass through, so Ctrl+V reaches the box and txtNewnumChange cleans the pasted
    // text. Example: "a" or "-" types " ". A space also goes through the insert, with the same
    // result.
    if (!control && text.size() == 1 && text[0].isPrint() && !(text[0] >= u'0' && text[0] <= u'9')) {
        // Only digits and blanks make a number: every other key types a blank.
        txtNewnum->insert(QStringLiteral(" "));
        return true;
    }
    return false;
}

void TfrmDialer::txtNewnumChange()
{
    // Pasted text follows the same rule as typed keys.
    QString text = txtNewnum->text();
    bool changed = false;
    for (QChar& c : text)
        if (!(c >= u'0' && c <= u'9') && c != u' ') {
            c = u' ';
            changed = true;
        }
    if (changed) {
        // The blocker keeps setText from re-entering this slot. The cursor is put back because
        // setText moves it to the end.
        const QSignalBlocker block(txtNewnum);
        const int at = txtNewnum->cursorPosition();
        txtNewnum->setText(text);
        txtNewnum->setCursorPosition(at);
    }
    lblnum->setText(text);
}

void TfrmDialer::lstvwModemSelectItem()
{
    if (lstvwModem->selectedItems().isEmpty())
        return;
    const QString number = selectedNumber();
    // In dial-up-only mode the number goes into the box, whose textChanged then sets lblnum; over
    // the panels it sets lblnum directly, and only while the window is shown.
    if (m_dialUpOnly)
        txtNewnum->setText(number);
    else if (!isHidden())
        lblnum->setText(number);
}

void TfrmDialer::Timer1Timer()
{
    // Both tests run in the same tick: the tenth append reaches DotTicks and is at once replaced
    // by ".", so the longest line shown holds 19 dots.
    if (DotCount < DotTicks) {
        lbldots->setText(lbldots->text() + QStringLiteral(".."));
        ++DotCount;
    }
    if (DotCount >= DotTicks) {
        lbldots->setText(QStringLiteral("."));
        DotCount = 0;
    }
}

// ---- Phone book ---------------------------------------------------------------------------

void TfrmDialer::LoadPhoneBook()
{
    if (!PhoneBookLoaded)
        return;
    // Without a store, the book is empty.
    PhoneBook = m_store ? m_store->readPhoneBook() : std::vector<PhoneBookEntry>{};
    ShowPhoneBook();
}

void TfrmDialer::ShowPhoneBook()
{
    const QSignalBlocker block(lstvwModem);
    lstvwModem->clear();
    for (const PhoneBookEntry& entry : PhoneBook) {
        auto* item = new QTreeWidgetItem(lstvwModem);
        item->setText(0, storedToQString(entry.Name));
        item->setText(1, storedToQString(entry.Number));
    }
}

void TfrmDialer::SavePhoneBook()
{
    // Without a store, nothing is written and no message shows.
    if (m_store && !m_store->writePhoneBook(PhoneBook))
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to save the phone book."));
}

void TfrmDialer::cmdSaveClick()
{
    // Numbers are compared trimmed, so " 555 " and "555" count as one, and a blank box saves
    // nothing.
    const std::string number = qStringToStored(trimmed(txtNewnum->text()));
    if (number.empty())
        return;
    for (const PhoneBookEntry& entry : PhoneBook) {
        // A number already in the book is only listed again: no duplicate is stored.
        if (qStringToStored(trimmed(storedToQString(entry.Number))) == number) {
            ShowPhoneBook();
            return;
        }
    }
    // At SettingsStore::PhoneBookSlots entries, nothing is added and the user is warned instead.
    if (static_cast<int32_t>(PhoneBook.size()) >= SettingsStore::PhoneBookSlots) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(PhoneBookFullText));
        return;
    }
    const std::optional<QString> name =
        InputStoredText(QStringLiteral("Enter Panel Name"), QStringLiteral("Panel Name"), QString());
    // When InputStoredText returns no value, the entry is still saved, with an empty name.
    PhoneBook.push_back({number, qStringToStored(trimmed(name.value_or(QString())))});
    SavePhoneBook();
    ShowPhoneBook();
}

void TfrmDialer::mnuDelClick()
{
    const QList<QTreeWidgetItem*> selected = lstvwModem->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string number = qStringToStored(selected.first()->text(1));
    for (auto it = PhoneBook.begin(); it != PhoneBook.end(); ++it) {
        // The first entry whose stored number equals the list's column-1 text exactly is erased.
        // If none matches, the book is still written and listed again unchanged.
        if (it->Number == number) {
            PhoneBook.erase(it);
            break;
        }
    }
    // Written at once, so the entry does not come back at the next opening.
    SavePhoneBook();
    ShowPhoneBook();
}

} // namespace corvex
