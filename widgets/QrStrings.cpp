/*
 * Builds and runs the information list dialog: a white header with an icon and a bold message
 * above a read-only, unwrapped list of red lines, over Delete, Close and Cancel buttons. Callers
 * fill it with Clear, SetMessage and AddLine, set the delete kind, the proceed flag and the
 * actions, then show it. Each show runs the show hook and resets the list's scroll and the focus.
 * Delete runs the removal action, then the prepared deletion only while the proceed flag is 1, and
 * closes as accepted. Dragging the bare background moves the window.
 */
#include "widgets/QrStrings.h"

#include "widgets/SlotGuard.h"
#include "widgets/TextLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace corvex {

TfrmStrings::TfrmStrings(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmStrings::buildUi()
{
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(429, 412);

    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    // At least the designed height; a long message makes the header taller instead of
    // being cut at the top and bottom.
    header->setMinimumHeight(70);
    auto* icon = new QLabel(header);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblMsg = new QLabel(QStringLiteral("Infomation"), header);
    WrapWithinWindow(*lblMsg);
    QFont headerFont(QStringLiteral("Tahoma"));
    headerFont.setPixelSize(13);
    headerFont.setBold(true);
    lblMsg->setFont(headerFont);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(icon);
    headerLayout->addWidget(lblMsg, 1);

    rtfStrings = new QPlainTextEdit(this);
    rtfStrings->setReadOnly(true);
    // Every report line stays on one line and long ones scroll sideways, which is why FormShow
    // resets the horizontal scroll bar.
    rtfStrings->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The list is read-only, so its viewport shows an arrow rather than a text cursor.
    rtfStrings->viewport()->setCursor(Qt::ArrowCursor);
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(11);
    listFont.setBold(true);
    rtfStrings->setFont(listFont);
    rtfStrings->setStyleSheet(QStringLiteral("QPlainTextEdit { color: red; }"));

    cmdRemove = new QPushButton(QStringLiteral("Delete"), this);
    // Hidden until a caller that prepared a deletion shows it.
    cmdRemove->hide();
    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    cmdOK->setDefault(true);
    cmdcancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdcancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(header);
    layout->addWidget(rtfStrings, 1);
    layout->addLayout(buttons);

    connect(cmdRemove, &QPushButton::clicked, this, Guarded("TfrmStrings::cmdRemoveClick", [this] { cmdRemoveClick(); }));
    // Close and Delete both end with Accepted, so a caller cannot tell them apart by the result
    // alone; Cancel rejects.
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmStrings::cmdOKClick", [this] { done(QDialog::Accepted); }));
    connect(cmdcancel, &QPushButton::clicked, this, Guarded("TfrmStrings::cmdcancelClick", [this] { reject(); }));
}

void TfrmStrings::Clear()
{
    rtfStrings->clear();
    lblMsg->setText(QStringLiteral("Information"));
}

void TfrmStrings::SetMessage(const QString& text)
{
    lblMsg->setText(text);
    m_proceed = 1;
}

void TfrmStrings::AddLine(const QString& text)
{
    rtfStrings->appendPlainText(text);
}

QStringList TfrmStrings::Lines() const
{
    const QString text = rtfStrings->toPlainText();
    // Splitting an empty string would give one empty line, so an empty list is returned instead;
    // after AddLine("a") and AddLine("b") the text is "a\nb", giving two lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfrmStrings::cmdRemoveClick()
{
    // The removal runs whatever the proceed flag says; each action runs only when it was set.
    if (m_actions.RemoveDeviceFromAllCE)
        m_actions.RemoveDeviceFromAllCE();
    if (m_proceed == 1) {
        if (m_deleteKind == DeleteIOModule && m_actions.DeleteSelectedIOModule)
            m_actions.DeleteSelectedIOModule();
        else if (m_deleteKind == DeleteDevice && m_actions.DeleteSelectedDevice)
            m_actions.DeleteSelectedDevice();
    }
    done(QDialog::Accepted);
}

void TfrmStrings::FormShow()
{
    if (m_showHook)
        m_showHook();
    // Appending leaves the cursor at the end of the last line, and the view follows it: a
    // long last line would open the list scrolled to the right with the start of every line
    // cut. The list opens at its start instead.
    rtfStrings->moveCursor(QTextCursor::Start);
    rtfStrings->horizontalScrollBar()->setValue(0);
    // When both buttons are visible, Cancel takes the focus because it is set last; Close keeps it
    // only when Cancel is hidden.
    if (!cmdOK->isHidden())
        cmdOK->setFocus();
    if (!cmdcancel->isHidden())
        cmdcancel->setFocus();
}

void TfrmStrings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base handler runs first, so the buttons are already shown when FormShow gives one of
    // them the focus.
    RunGuarded("TfrmStrings::FormShow", [this] { FormShow(); });
}

// A press on the dialog's own background moves it, as its title bar does.
void TfrmStrings::mousePressEvent(QMouseEvent* event)
{
    // Only presses on no child widget (the margins and the gaps between widgets) start a drag. The
    // offset is kept from the frame's corner: a press at (500,300) with the frame at (400,250)
    // gives (100,50), and the cursor then at (520,310) moves the frame to (420,260).
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TfrmStrings::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    // Any move without the left button held ends the drag, so a release is picked up at the next
    // move.
    m_dragging = false;
    QDialog::mouseMoveEvent(event);
}

} // namespace corvex
