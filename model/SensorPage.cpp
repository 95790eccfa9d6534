#include "model/SensorPage.h"

namespace corvex {

namespace {

using PageStyle = SensorPageStyle;

// The limits are those the project's open holds a stored sensitivity to, so a value the page
// takes is never put back by the next open: the RNY-S photo sensor takes 0.5 to 3.8, not the
// 1.0 to 5.0 of the other photo sensors.
constexpr SensorPageRow SensorPageRows[] = {
    {11, PageStyle::Scale, "%m Smoke density", 5.0, 1.0, "5.0", "1.0"},
    {135, PageStyle::Scale, "%m Smoke density", 3.8, 0.5, "3.8", "0.5"},
    {12, PageStyle::Scale, "deg. C. Temp", 88, 0, "88", "0"},
    {80, PageStyle::Scale, "deg. C. Temp", 88, 0, "88", "0"},
    {13, PageStyle::Scale, "Smoke Threshold", 0.45, 0.1, "0.45", "0.1"},
    {17, PageStyle::Scale, "%/ft Smoke density", 2.75, 0.88, "2.75", "0.88"},
    {14, PageStyle::MultiMode, "Level", 0, 0, "", ""},
    {28, PageStyle::ModesOnly, "", 0, 0, "", ""},
    {29, PageStyle::ModesOnly, "", 0, 0, "", ""},
    {30, PageStyle::ModesOnly, "", 0, 0, "", ""},
    {31, PageStyle::ModesOnly, "", 0, 0, "", ""},
    {63, PageStyle::ModesOnly, "", 0, 0, "", ""},
    {125, PageStyle::NoSensitivity, "", 0, 0, "", ""},
};

constexpr SensorPageRow OtherSensorPage{-1, PageStyle::Other, "", 0, 0, "", ""};

} // namespace

const SensorPageRow& SensorPageOf(int32_t catalogType)
{
    for (const SensorPageRow& row : SensorPageRows)
        if (row.CatalogType == catalogType)
            return row;
    return OtherSensorPage;
}

} // namespace corvex
