#pragma once
// The add rules reach the add-device dialog, the host picker and the add-I/O-board dialog
// through these: each shows the real window through the show-modal hook and reads its
// answers back. The caller sets the window's project kind or panel first (SetProjectKind,
// SetPanel), since that decides what the window offers.

#include "app/items/AddItems.h"

namespace corvex {

class TfrmDevice;
class TfrmHost;
class TfrmNAC;

class DeviceDialog final : public DeviceDialogOps {
public:
    explicit DeviceDialog(TfrmDevice& window) : m_window(window) {}
    void SetAddMode(bool add) override;
    void SetProtocol(char letter) override;
    void SetAddressList(const std::vector<std::string>& addresses) override;
    void SetLocationList(const std::vector<std::string>& texts) override;
    void SetQuantityList(const std::vector<std::string>& quantities) override;
    bool Execute() override;
    int32_t GetSelectedDeviceType() override;
    // -1 when the address or quantity box shows no number.
    int32_t GetAddress() override;
    int32_t GetQuantity() override;
    int32_t GetZone() override;
    std::string GetLocationText() override;

private:
    TfrmDevice& m_window;
};

class HostDialog final : public HostDialogOps {
public:
    explicit HostDialog(TfrmHost& window) : m_window(window) {}
    void ClearCandidates() override;
    void AddCandidate(int32_t sounderType, int32_t hostType, int32_t hostRecord, const std::string& text,
                      int32_t zone, const std::string& name, int32_t address) override;
    bool Execute() override;
    std::vector<int32_t> GetCheckedHosts() override;

private:
    TfrmHost& m_window;
};

class IOBoardDialog final : public IOBoardDialogOps {
public:
    explicit IOBoardDialog(TfrmNAC& window) : m_window(window) {}
    void SetDefaults() override;
    void RemoveAvailableAddress(int32_t address, int32_t moduleType) override;
    bool Execute() override;
    std::string GetName() override;
    int32_t GetAddress() override;
    int32_t GetModuleType() override;

private:
    TfrmNAC& m_window;
};

} // namespace corvex
