/*
 * Builds and runs the wizard that edits one group's cause-and-effect entry. The constructor adds a
 * cause page, with an AND/OR/coincidence/NOT operator panel and four tick lists of inputs, and a
 * finish page with a name box and a group-number box. Callers prepare it in order: FillLists
 * stores the network, FillGroupNumbers fills the number box, and LoadGroup ticks a record's inputs
 * and selects its number. LoadGroup and SaveGroup return early while no network is stored.
 * CountSelectedInputs checks the ticked counts against per-list and project limits and sets the
 * Next/Back buttons. cmdNextClick uses that count to turn the page, or on the last page to save
 * through SaveGroup and close.
 */
#include "causeeffect/QrGroup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "causeeffect/EntryKindRules.h"
#include "model/GroupFields.h"
#include "model/MessageKind.h"
#include "model/VGroup.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

bool groupNamed(const TGroup& groups, const std::string& name, int32_t own)
{
    // `own` is passed through unchanged, so the check can treat the group's own record apart from
    // the others.
    return ceNameTaken(groups, name, own);
}

} // namespace

TfrmGroup::TfrmGroup(QWidget* parent) : TfrmCEEntryWizard(QStringLiteral("Group Action"), parent)
{
    m_keepOperator = true;
    lbltotalOutlbl->hide();
    lbltotalout->hide();

    auto* cause = new QWidget(pgcCEWiz);
    cause->setObjectName(QStringLiteral("tabCause"));
    auto* layout = new QVBoxLayout(cause);
    layout->addWidget(makePageHeader(QStringLiteral("Select the Input conditions that will cause the Group Action"),
                                     QStringLiteral("Group Inputs"), cause));
    QHBoxLayout* row = nullptr;
    layout->addWidget(makeOperatorPanel(QStringLiteral("Group Operator"), cause, 0, row));
    // The base class's operator buttons are kept under group names; radNot is added beside them.
    radGroupAnd = radAnd;
    radGroupOr = radOr;
    radGroupConicidence = radConicidence;
    radNot = new QRadioButton(QStringLiteral("NOT"), pnlOperator);
    // Position 3 in the operator row returned by makeOperatorPanel.
    row->insertWidget(3, radNot);
    addOperatorButton(radNot, CEOperatorNot);
    QStackedWidget* stack = nullptr;
    pgcActionInputs = makeTabs(cause, layout, stack);
    lsvLoopInputs = addListTab(pgcActionInputs, stack, QStringLiteral("&Loop Inputs"),
                               {QString::fromLatin1(LoopColumnText), QStringLiteral("Type"), QStringLiteral("Location Text")}, GroupLoop);
    lsvIOInputs = addListTab(pgcActionInputs, stack, QStringLiteral("I/O C&hannel Inputs"),
                             {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                              QStringLiteral("Location Text")},
                             GroupIO);
    lsvZoneInputs = addListTab(pgcActionInputs, stack, QStringLiteral("Fire Zone Inputs"), {QStringLiteral("Zone")}, GroupZone);
    lsvLocalIOInputs = addListTab(pgcActionInputs, stack, QStringLiteral("&Panel Inputs"),
                                  {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")},
                                  GroupPanel);
    addPage(cause);
    setInnerTabs(0, pgcActionInputs);
    addKindFilter(pnlOperator, row, KindFilter{});
    radGroupOr->setChecked(true);

    QWidget* finish = makeEntryFinishPage(QStringLiteral("Enter a name that can be used to identify this Group entry."));
    // Only direct children of the finish page are searched, so a matching label nested deeper
    // keeps its generic text.
    for (QLabel* label : finish->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->text().startsWith(QLatin1String("The name that you choose")))
            label->setText(QStringLiteral("The name that you choose can be up to 40 characters long and should be "
                                          "something that will help you remember what this Group entry does."));
    auto* numbers = new QGroupBox(QStringLiteral("Group Number"), finish);
    cmbGrpNum = new QComboBox(numbers);
    cmbGrpNum->setObjectName(QStringLiteral("cmbGrpNum"));
    auto* numberLayout = new QVBoxLayout(numbers);
    numberLayout->addWidget(new QLabel(QStringLiteral("Select the Group Number of this Group Action."), numbers));
    numberLayout->addWidget(cmbGrpNum);
    // Puts the number box at position 1 of the finish page's layout, ahead of the widgets added
    // after it.
    static_cast<QVBoxLayout*>(finish->layout())->insertWidget(1, numbers);
    addPage(finish);
}

void TfrmGroup::FillLists(TNetwork& network)
{
    Network = &network;
    {
        // The blocker keeps the reset to the first item from emitting change signals; it ends with
        // the inner scope, before the lists refill.
        const QSignalBlocker quiet(cmbGrpNum);
        if (cmbGrpNum->count() > 0)
            cmbGrpNum->setCurrentIndex(0);
    }
    fillEntryLists(network, GroupRowRules(network.LiteProject()), GroupZone);
    fillKindFilter();
    cmbchkbox->setCurrentIndex(0);
}

void TfrmGroup::LoadGroup(int32_t record)
{
    NewEntry = false;
    RecordNo = record;
    if (!Network || !Network->Groups)
        return;
    const std::optional<GroupRecord> group = Network->Groups->at(record);
    if (!group)
        return;
    const CEEntryState state = GroupStateFromRecord(*group);
    loadEntryState(state, group->GetName());
    // Matches on the int data stored by FillGroupNumbers. If the group's number is not offered,
    // the box keeps its current item.
    const int index = cmbGrpNum->findData(state.GroupNumber);
    if (index >= 0)
        cmbGrpNum->setCurrentIndex(index);
    // The inputs this group already has ticked, handed to ProjectTotalWith with the live count
    // when the project total is computed.
    OwnInputCount = tickedCount(0, GroupListCount);
}

void TfrmGroup::FillGroupNumbers(TNetwork& network, int32_t number)
{
    if (!network.Groups || !network.Groups->IsOpen())
        return;
    const GroupNumberChoice choice = GroupNumberChoices(GroupNumbersInUse(*network.Groups), number);
    cmbGrpNum->clear();
    for (int32_t n : choice.Numbers)
        cmbGrpNum->addItem(QString::number(n), n);
    cmbGrpNum->setCurrentIndex(choice.Selected);
}

int32_t TfrmGroup::CountSelectedInputs()
{
    // A hidden window reports 0, which makes cmdNextClick stop.
    if (!WindowShown())
        return 0;
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    const std::vector<CECountStep> steps = {
        {lsvLoopInputs->TickedCount(), CEProjectPointLimit, "Loop inputs allowed per configuration"},
        {lsvIOInputs->TickedCount(), 512, "I/O Channel inputs allowed per configuration"},
        {lsvZoneInputs->TickedCount(), 500, "input Zones allowed"},
        {lsvLocalIOInputs->TickedCount(), 640, "Panel inputs allowed per configuration"}};
    // Sum across all four lists, e.g. 2 loop inputs + 1 zone = 3.
    int32_t count = 0;
    for (const CECountStep& step : steps)
        count += step.Count;
    const bool single = SinglePanel();
    // On a single panel no project-wide total is formed; `project` stays 0, and that is what the
    // total label shows.
    const int32_t project = single ? 0 : ProjectTotalWith(ProjectInputTotal, OwnInputCount, count);
    std::optional<CECountStep> projectStep;
    if (!single)
        projectStep = CECountStep{project, CEProjectPointLimit, "Panel inputs allowed per configuration"};
    // If any list or the project total is over its limit, this returns 0 and leaves the buttons
    // unchanged.
    const CECountResult result = countAgainst(0, steps, projectStep);
    if (!result.Passed)
        return 0;
    lbltotalin->setText(QStringLiteral("%1 / 2000").arg(project));
    const int16_t op = operatorCode();
    // OR and NOT need one input; AND and coincidence need two. For example, AND with 1 ticked
    // gives false, so Next is not enabled here.
    const bool enough = ((op == CEOperatorOr || op == CEOperatorNot) && count >= 1) ||
                        ((op == CEOperatorAnd || op == CEOperatorCoincidence) && count >= 2);
    if (enough) {
        cmdNext->setEnabled(true);
        setPanelHighlight(pnlOperator, false);
    }
    // Back is enabled only on the last page, where Next becomes the Finish caption.
    cmdBack->setEnabled(false);
    if (CurrentPage() == PageCount() - 1) {
        cmdNext->setText(QString::fromLatin1(WizardFinishCaption));
        cmdBack->setEnabled(true);
    }
    return count;
}

void TfrmGroup::cmdNextClick()
{
    const int32_t count = CountSelectedInputs();
    // A zero count covers a hidden window, an exceeded limit or nothing ticked. Coincidence with
    // one input also stops here.
    if (count == 0 || (radGroupConicidence->isChecked() && count < 2))
        return;
    const int page = CurrentPage();
    if (page < PageCount() - 1) {
        turnToPage(page + 1);
    } else if (SaveGroup()) {
        accept();
        return;
    }
    // Recounts after a page turn or a failed save, so the captions and buttons match the new page.
    CountSelectedInputs();
}

bool TfrmGroup::SaveGroup()
{
    if (!Network || !Network->Groups)
        return false;
    TGroup& groups = *Network->Groups;
    std::string typed = typedName();
    // An empty name falls back to "Group" before the uniqueness check.
    if (typed.empty())
        typed = "Group";
    const int32_t own = RecordNo;
    std::string name = typed;
    // If another group holds the name, suffixes are tried in turn, e.g. "Pumps" taken →
    // "Pumps(1)", then "Pumps(2)", up to CEUniqueNameTries. If all are taken, the typed name is
    // kept.
    if (groupNamed(groups, typed, own))
        for (int32_t n = 1; n <= CEUniqueNameTries; ++n) {
            const std::string candidate = typed + "(" + std::to_string(n) + ")";
            if (!groupNamed(groups, candidate, -1)) {
                name = candidate;
                break;
            }
        }
    CEEntryState state = stateFromControls();
    // With no number selected, -1 is stored.
    state.GroupNumber = cmbGrpNum->currentIndex() >= 0 ? cmbGrpNum->currentData().toInt() : -1;
    // Writes only over the record LoadGroup set; if that record cannot be read or written, the
    // error below is shown and the wizard stays open.
    if (std::optional<GroupRecord> group = groups.at(own)) {
        // The name is cut to CENameCapacity characters.
        group->SetName(name.substr(0, std::min(name.size(), CENameCapacity)));
        FillGroupRecord(state, *group);
        if (groups.Write(own, *group))
            return true;
    }
    Prompts().message(MessageKind::Error, QStringLiteral("The group could not be written to the project; nothing was changed."));
    return false;
}

void TfrmGroup::showEvent(QShowEvent* event)
{
    TfrmCEEntryWizard::showEvent(event);
    // FormShow runs before FormActivate, so the resets in FormActivate are the last word on button
    // state and on the total label.
    RunGuarded("TfrmGroup::FormShow", [this] {
        FormShow();
        FormActivate();
    });
}

void TfrmGroup::FormShow()
{
    pgcCEWiz->setCurrentIndex(0);
    CountSelectedInputs();
}

void TfrmGroup::FormActivate()
{
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    cmdNext->setEnabled(true);
    cmdBack->setEnabled(false);
    setPanelHighlight(pnlOperator, false);
    // Shows ProjectInputTotal, replacing the project figure that CountSelectedInputs wrote in
    // FormShow.
    lbltotalin->setText(QStringLiteral("%1 / 2000").arg(ProjectInputTotal));
    grpDuration->hide();
    grpDelay->hide();
}

} // namespace corvex
