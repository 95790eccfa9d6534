/*
 * Carries out the three dialog adapters. Setup calls are forwarded to the wrapped window, the
 * window is shown modally through ShowModal, and its answers are read back. DeviceDialog fills the
 * quantity box itself and reads the address and quantity as numbers from the combo boxes' text.
 * HostDialog turns the picker's checked rows into a list of host ids.
 */
#include "app/items/AddDialogs.h"

#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIONAC.h"
#include "model/TextHelpers.h"
#include "platform/StoredText.h"
#include "widgets/ShowModal.h"

#include <QComboBox>

namespace corvex {

namespace {

// Converts the box's current text to stored form and parses it. Text that ParseTypedNumber rejects
// gives -1, through value_or.
int32_t numberIn(const QComboBox& box)
{
    return ParseTypedNumber(qStringToStored(box.currentText())).value_or(-1);
}

} // namespace

// ---- Add device ------------------------------------------------------------------------------

void DeviceDialog::SetAddMode(bool add)
{
    m_window.SetAddMode(add);
}

void DeviceDialog::SetProtocol(char letter)
{
    m_window.SetProtocol(letter);
}

void DeviceDialog::SetAddressList(const std::vector<std::string>& addresses)
{
    m_window.SetAddressList(addresses);
}

void DeviceDialog::SetLocationList(const std::vector<std::string>& texts)
{
    m_window.SetLocationList(texts);
}

void DeviceDialog::SetQuantityList(const std::vector<std::string>& quantities)
{
    QComboBox& box = *m_window.cmbQty;
    // Blocks the box's signals while it is cleared and refilled, so its change handlers do not run
    // for each step. The block ends when quiet goes out of scope.
    const QSignalBlocker quiet(&box);
    box.clear();
    for (const std::string& quantity : quantities)
        box.addItem(storedToQString(quantity));
    // Preselects the first quantity. An empty list leaves the box with no current item.
    box.setCurrentIndex(quantities.empty() ? -1 : 0);
}

bool DeviceDialog::Execute()
{
    // Only Accepted counts as a yes. Any other result of the modal run, such as a cancel, returns
    // false.
    return ShowModal(m_window) == QDialog::Accepted;
}

int32_t DeviceDialog::GetSelectedDeviceType()
{
    return m_window.GetSelectedDeviceType();
}

int32_t DeviceDialog::GetAddress()
{
    return numberIn(*m_window.cmbAddress);
}

int32_t DeviceDialog::GetQuantity()
{
    return numberIn(*m_window.cmbQty);
}

int32_t DeviceDialog::GetZone()
{
    return m_window.GetZone();
}

std::string DeviceDialog::GetLocationText()
{
    return m_window.GetLocationText();
}

// ---- Host picker -----------------------------------------------------------------------------

void HostDialog::ClearCandidates()
{
    m_window.ClearCandidates();
}

void HostDialog::AddCandidate(int32_t sounderType, int32_t hostType, int32_t hostRecord, const std::string& text,
                              int32_t zone, const std::string& name, int32_t address)
{
    // The window takes name before zone, so these two arguments are passed in a different order
    // from this method's own parameters.
    m_window.AddCandidate(sounderType, hostType, hostRecord, text, name, zone, address);
}

bool HostDialog::Execute()
{
    return ShowModal(m_window) == QDialog::Accepted;
}

std::vector<int32_t> HostDialog::GetCheckedHosts()
{
    std::vector<int32_t> hosts;
    const int32_t count = m_window.GetCheckedCount();
    // Checked rows are numbered from 1 through count. Negative ids are dropped, so the result can
    // hold fewer than count hosts.
    for (int32_t n = 1; n <= count; ++n)
        if (const int32_t host = m_window.GetCheckedDeviceId(n); host >= 0)
            hosts.push_back(host);
    return hosts;
}

// ---- Add I/O board ---------------------------------------------------------------------------

void IOBoardDialog::SetDefaults()
{
    m_window.SetDefaults();
}

void IOBoardDialog::RemoveAvailableAddress(int32_t address, int32_t moduleType)
{
    m_window.RemoveAvailableAddress(address, moduleType);
}

bool IOBoardDialog::Execute()
{
    return ShowModal(m_window) == QDialog::Accepted;
}

std::string IOBoardDialog::GetName()
{
    return m_window.GetModuleName();
}

int32_t IOBoardDialog::GetAddress()
{
    return m_window.GetAddress();
}

int32_t IOBoardDialog::GetModuleType()
{
    return m_window.GetModuleType();
}

} // namespace corvex
