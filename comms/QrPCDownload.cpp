// The connection window's side of sending a panel's configuration: the download runs on
// the window's link and shows its progress in the transfer window.

#include <QProgressBar>

#include "comms/PanelDownload.h"
#include "comms/QRTrans.h"
#include "comms/QrPC.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"

namespace corvex {

namespace {

// Adapts the download's progress calls to the connection window's transfer window. Text arrives as
// stored strings and is converted to QString before it reaches a widget. It holds a reference to
// the window, so it must not outlive it.
class TransferWindowProgress final : public DownloadProgress {
public:
    explicit TransferWindowProgress(TfrmPC& window) : m_window(window) {}
    // frmTrans is read again on every call, so each call reaches the transfer window the
    // connection window holds at that moment.
    TfrmTrans& trans() { return *m_window.frmTrans; }
    void SetCaption(const std::string& caption) override { trans().setWindowTitle(storedToQString(caption)); }
    void SetPanelAddress(int32_t address) override { trans().SetPanelAddress(address); }
    void SetDirection(const std::string& from, const std::string& to) override
    {
        trans().SetDirection(storedToQString(from), storedToQString(to));
    }
    void SetMessage(const std::string& text) override { trans().SetMessage(storedToQString(text)); }
    void ResetProgress(int32_t total) override { trans().ResetProgress(total); }
    void StepProgress() override { trans().StepProgress(); }
    void SetAttempt(int32_t attempt, int32_t attempts) override { trans().SetAttempt(attempt, attempts); }
    // The window is shown first and then raised, so it comes up above the connection window rather
    // than behind it.
    void ShowInFront() override
    {
        trans().show();
        trans().raise();
    }
    // Sets the bar to its maximum and repaints at once, so the full bar is drawn even if no events
    // run before the next step.
    void FillBar() override
    {
        trans().pgbCurrentTrans->setValue(trans().pgbCurrentTrans->maximum());
        trans().pgbCurrentTrans->repaint();
    }
    // Reads the window's flag, which setPhoneShown keeps in step with the phone image shown while
    // a dial-up line is up.
    bool PhoneShown() override { return m_window.PhoneShown; }
    // The refusal is reported to the user as information, not as an error; the download itself
    // decides when to call this.
    void DialUpRefused() override
    {
        Prompts().message(MessageKind::Information, QStringLiteral("Cannot Upload to a Panel when using a Dial-Up Connection"));
    }

private:
    TfrmPC& m_window;
};

} // namespace

// Builds the download on first use. The progress adapter is made first because PanelDownload is
// given a reference to it. Later calls return the same object, so whatever it keeps lasts from one
// download to the next.
PanelDownload& TfrmPC::download()
{
    if (!m_download) {
        m_downloadProgress = std::make_unique<TransferWindowProgress>(*this);
        m_download = std::make_unique<PanelDownload>(Commands, *m_downloadProgress);
    }
    return *m_download;
}

// Each Download method forwards unchanged to the shared PanelDownload, so whichever runs first
// creates it.
void TfrmPC::DownloadNode(int32_t address) { download().DownloadNode(address); }
void TfrmPC::DownloadClass(int32_t first, int32_t last, int32_t value3) { download().DownloadClass(first, last, value3); }
void TfrmPC::GetClassSettings(int32_t address, int32_t& first, int32_t& last, int32_t& value3)
{
    // The qualified name is needed here: unqualified, the call would find this member function
    // itself. This lookup works from Commands alone and never creates the download object.
    corvex::GetClassSettings(Commands, address, first, last, value3);
}
void TfrmPC::DownloadLocalInput(int32_t node, int32_t index) { download().DownloadLocalInput(node, index); }
void TfrmPC::DownloadLocalOutput(int32_t node, int32_t index, double pv) { download().DownloadLocalOutput(node, index, pv); }
void TfrmPC::DownloadIOModule(int32_t node, int32_t module, double pv) { download().DownloadIOModule(node, module, pv); }
void TfrmPC::DownloadLoopAddress(int32_t node, int32_t loop, double pv, int32_t address)
{
    download().DownloadLoopAddress(node, loop, pv, address);
}
void TfrmPC::DownloadLoopDevice(int32_t subDevice, double pv) { download().DownloadLoopDevice(subDevice, pv); }
// Returns the download's conversion of a PC volume in decibels for the given context. Like the
// others, this call creates the download object if none exists yet.
int32_t TfrmPC::PcVolumeToPanel(int32_t decibels, int32_t context) { return download().PcVolumeToPanel(decibels, context); }
void TfrmPC::DownloadAction(int32_t address, int32_t record, double pv) { download().DownloadAction(address, record, pv); }
void TfrmPC::DownloadDisablement(int32_t address, int32_t record, double pv)
{
    download().DownloadDisablement(address, record, pv);
}
void TfrmPC::DownloadTest(int32_t address, int32_t record, double pv) { download().DownloadTest(address, record, pv); }
void TfrmPC::DownloadGroup(int32_t address, int32_t record, double pv) { download().DownloadGroup(address, record, pv); }
void TfrmPC::DownloadModeChange(int32_t address, int32_t record, double pv)
{
    download().DownloadModeChange(address, record, pv);
}
void TfrmPC::DownloadArea(int32_t address, int32_t record, double pv) { download().DownloadArea(address, record, pv); }
void TfrmPC::SendListEntries(int32_t address, int32_t command, const std::string& name, const std::string& entries,
                             int32_t count, int32_t kindCode, int32_t record)
{
    // All seven arguments pass through as given; the count and kind code are not checked here.
    download().SendListEntries(address, command, name, entries, count, kindCode, record);
}
// The Encode methods return the download's encoding of one list entry as a std::string. Calling
// any of them also builds the download object if it is absent.
std::string TfrmPC::EncodePointEntry(int64_t subDevice) { return download().EncodePointEntry(subDevice); }
std::string TfrmPC::EncodeChannelEntry(int32_t channel) { return download().EncodeChannelEntry(channel); }
std::string TfrmPC::EncodePanelIOEntry(int32_t localIO) { return download().EncodePanelIOEntry(localIO); }
std::string TfrmPC::EncodeZoneEntry(int32_t zoneCode, int32_t qualifier) { return download().EncodeZoneEntry(zoneCode, qualifier); }
std::string TfrmPC::EncodeZoneRangeEntry(int32_t start, int32_t end, int32_t qualifier)
{
    return download().EncodeZoneRangeEntry(start, end, qualifier);
}
std::string TfrmPC::EncodeGroupEntry(int32_t group) { return download().EncodeGroupEntry(group); }
std::string TfrmPC::EncodeLoopEntry(int32_t loop) { return download().EncodeLoopEntry(loop); }
std::string TfrmPC::EncodeTimeEntry(int32_t day, int32_t hour, int32_t minute)
{
    return download().EncodeTimeEntry(day, hour, minute);
}
std::string TfrmPC::EncodeModeTimeEntry(int32_t day, int32_t hour, int32_t minute)
{
    return download().EncodeModeTimeEntry(day, hour, minute);
}
std::string TfrmPC::EncodeSensorRangeEntry(int32_t node, int32_t loop, int32_t first, int32_t last, int32_t dayValue,
                                           int32_t nightValue, int32_t dayMode, int32_t nightMode)
{
    return download().EncodeSensorRangeEntry(node, loop, first, last, dayValue, nightValue, dayMode, nightMode);
}

} // namespace corvex
