#pragma once
// Every byte 0x20 to 0xFF in a simulated panel's texts, the five Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) among them, and the same texts as a project holds them once
// read: the table the entry paths (read-back, Get Loop, a send) are checked with, over any port.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/SubDevView.h"
#include "model/NodeView.h"
#include "model/LIOView.h"
#include "model/VDevice.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/SimConfig.h"

namespace corvex::testing {

// The panel name of the report: 80 81 9D FF.
inline const std::string UndefinedBytesName = "\x80\x81\x9D\xFF";

inline constexpr std::size_t EveryByteTextWidth = 40;

// The bytes 0x20 to 0xFF in texts of 40 characters, none starting or ending with a blank
// (the panels pad their fields with blanks, which the read trims): the blank stands second.
inline std::vector<std::string> EveryByteInTexts()
{
    std::string bytes;
    for (int b = 0x21; b <= 0xFF; ++b)
        bytes.push_back(static_cast<char>(b));
    bytes.insert(1, 1, ' ');
    std::vector<std::string> texts;
    for (std::size_t at = 0; at < bytes.size(); at += EveryByteTextWidth)
        texts.push_back(bytes.substr(at, EveryByteTextWidth));
    return texts;
}

inline std::string PaddedTo(const std::string& text, std::size_t width)
{
    return text + std::string(width - std::min(width, text.size()), ' ');
}

// The addresses of the first loop whose point 0 carries the texts, one text each: the
// readable panel's multi-sensor (1) and base (3), and multi-sensors added after them.
inline const std::vector<int32_t>& EveryByteLoopAddresses()
{
    static const std::vector<int32_t> addresses = {1, 3, 10, 11, 12, 13};
    return addresses;
}

// The panel's name (UndefinedBytesName), its location text and those of its first local
// inputs take the texts, in their order.
inline void PutEveryByteInPanelTexts(sim::SimConfig& config, const std::vector<std::string>& texts)
{
    config.Settings.Name = PaddedTo(UndefinedBytesName, 15);
    config.Settings.LocationText = texts[0];
    for (std::size_t i = 1; i < texts.size(); ++i)
        config.LocalInputs[static_cast<int32_t>(i - 1)].Text = PaddedTo(texts[i], 40);
}

// The points of the first loop at EveryByteLoopAddresses take the texts, in their order.
inline void PutEveryByteInLoopTexts(sim::SimConfig& config, const std::vector<std::string>& texts)
{
    sim::SimConfigLoop& loop = config.Loops[0];
    const sim::SimDevice sensor = loop.Devices.at(1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int32_t address = EveryByteLoopAddresses().at(i);
        if (!loop.Devices.count(address))
            loop.Devices[address] = sensor;
        loop.Devices[address].Points[0].Text = PaddedTo(texts[i], 40);
    }
}

// The panel's location text and those of its first local inputs as the project holds them.
inline std::vector<std::string> StoredPanelTexts(TNetwork& network, int32_t address, std::size_t count)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(address);
    std::vector<std::string> stored;
    if (node < 0 || !nodes.at(node))
        return stored;
    stored.push_back(nodes.at(node)->GetLocationText());
    for (std::size_t i = 1; i < count; ++i) {
        const std::optional<int32_t> point = nodes.LocalIO->PointOf(node, static_cast<int32_t>(i - 1));
        stored.push_back(point ? nodes.LocalIO->at(*point)->GetLioText() : std::string());
    }
    return stored;
}

inline std::string StoredPanelName(TNetwork& network, int32_t address)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t node = nodes.PanelOfAddress(address);
    return node >= 0 && nodes.at(node) ? nodes.at(node)->GetName() : std::string("(no panel)");
}

// The location texts of point 0 at EveryByteLoopAddresses on the panel's first loop.
inline std::vector<std::string> StoredLoopTexts(TNetwork& network, int32_t address, std::size_t count)
{
    TNetNode& nodes = *network.Nodes;
    std::vector<std::string> stored;
    const int32_t node = nodes.PanelOfAddress(address);
    const std::optional<int32_t> loop = node >= 0 ? nodes.Loops->LoopOf(node, 0) : std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<int32_t> device =
            loop ? nodes.Loops->Devices->DeviceAt(*loop, EveryByteLoopAddresses().at(i)) : std::nullopt;
        const std::optional<SubDeviceRef> point =
            device ? nodes.Loops->Devices->SubDevices->point(*device, 0) : std::nullopt;
        stored.push_back(point ? point->GetLocationText() : std::string("(no point)"));
    }
    return stored;
}

// The panel's name, its texts and its first loop's texts are the panel's own, byte for byte.
inline void ExpectEveryByteStored(TNetwork& network, int32_t address, const std::vector<std::string>& texts)
{
    EXPECT_EQ(StoredPanelName(network, address), UndefinedBytesName);
    EXPECT_EQ(StoredPanelTexts(network, address, texts.size()), texts);
    EXPECT_EQ(StoredLoopTexts(network, address, texts.size()), texts);
}

} // namespace corvex::testing
