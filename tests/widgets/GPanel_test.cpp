#include <gtest/gtest.h>

#include "widgets/GPanel.h"

#include <QImage>
#include <QPainter>

using namespace corvex;

namespace {

// The panel painted into an image of its own size.
QImage painted(TGPanel& panel)
{
    QImage image(panel.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    panel.Paint(painter);
    return image;
}

int grey(const QImage& image, int x, int y = 5)
{
    return qRed(image.pixel(x, y));
}

} // namespace

TEST(TGPanel, PercentIsClampedAndTheDefaultsAreThePlainPanel)
{
    TGPanel panel;
    EXPECT_TRUE(panel.Active());
    EXPECT_EQ(panel.Percent(), 100);
    EXPECT_TRUE(panel.Horizontal());
    EXPECT_EQ(panel.Color_2(), QColor(Qt::white));
    EXPECT_EQ(panel.Color_3(), QColor(Qt::cyan));
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-40, 1}, {1, 1}, {30, 30}, {100, 100}, {150, 100}};
    for (const auto& [set, expected] : cases) {
        panel.SetPercent(set);
        EXPECT_EQ(panel.Percent(), expected) << set;
    }
}

TEST(TGPanel, A200PixelBlackToWhiteGradientHasOneBandPerPixel)
{
    const std::vector<GradientBand> bands = GradientBands(Qt::black, Qt::white, 200);
    // One band per pixel and a last, empty one.
    ASSERT_EQ(bands.size(), 201u);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(bands[i].Offset, i);
        ASSERT_EQ(bands[i].Size, 1);
        ASSERT_EQ(bands[i].Colour, QColor(127 * i / 100, 127 * i / 100, 127 * i / 100)) << i;
    }
    EXPECT_EQ(bands[200].Size, 0);

    TGPanel panel;
    panel.resize(200, 10);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetColor_1(Qt::black);
    panel.SetColor_2(Qt::white);
    const QImage image = painted(panel);
    EXPECT_EQ(grey(image, 0), 0);
    EXPECT_EQ(grey(image, 100), 127);
    EXPECT_EQ(grey(image, 199), 252);
    EXPECT_EQ(grey(image, 199, 9), 252);
}

TEST(TGPanel, PercentSplitsThePanelIntoTwoStretches)
{
    // 30 % of 200 pixels: black to white over 0..59, then white to black over 60..199.
    TGPanel panel;
    panel.resize(200, 10);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetColor_1(Qt::black);
    panel.SetColor_2(Qt::white);
    panel.SetColor_3(Qt::black);
    panel.SetPercent(30);
    const QImage image = painted(panel);
    EXPECT_EQ(grey(image, 0), 0);
    EXPECT_EQ(grey(image, 59), 25500 / 60 * 59 / 100);
    EXPECT_EQ(grey(image, 60), 255);
    EXPECT_EQ(grey(image, 199), 255 + (-25500 / 140) * 139 / 100);

    // Top to bottom the stretches split the height instead.
    TGPanel vertical;
    vertical.resize(10, 100);
    vertical.SetBevelOuter(TBevelCut::bvNone);
    vertical.SetHorizontal(false);
    vertical.SetColor_1(Qt::black);
    vertical.SetColor_2(Qt::white);
    vertical.SetColor_3(Qt::white);
    vertical.SetPercent(30);
    const QImage column = painted(vertical);
    EXPECT_EQ(qRed(column.pixel(5, 0)), 0);
    EXPECT_EQ(qRed(column.pixel(5, 29)), 25500 / 30 * 29 / 100);
    // Color_2 equals Color_3: the second stretch keeps the panel's own colour.
    EXPECT_EQ(column.pixel(5, 60), vertical.Color().rgb());
}

TEST(TGPanel, ColoursWithoutAStepPaintTheStartColour)
{
    // Two stored values of the same shade: no step, so one band of the start colour (no
    // division by zero).
    const QColor rgbRed(255, 0, 0);
    const QColor hsvRed = QColor::fromHsv(0, 255, 255);
    ASSERT_NE(rgbRed, hsvRed);
    const std::vector<GradientBand> bands = GradientBands(rgbRed, hsvRed, 50);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].Size, 50);
    EXPECT_EQ(bands[0].Colour.rgb(), rgbRed.rgb());

    TGPanel panel;
    panel.resize(50, 8);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetColor_1(rgbRed);
    panel.SetColor_2(hsvRed);
    const QImage image = painted(panel);
    EXPECT_EQ(image.pixel(0, 4), rgbRed.rgb());
    EXPECT_EQ(image.pixel(49, 4), rgbRed.rgb());

    // The same stored colour: nothing is painted over the plain panel.
    panel.SetColor_2(rgbRed);
    EXPECT_EQ(painted(panel).pixel(25, 4), panel.Color().rgb());
}

TEST(TGPanel, TheBevelNarrowsTheGradientAndAPanelOfBevelsOnlyPaintsNone)
{
    TGPanel panel;
    panel.resize(40, 10);
    panel.SetColor_1(Qt::black);
    panel.SetColor_2(Qt::white);
    EXPECT_EQ(panel.BevelSize(), 1);
    const QImage image = painted(panel);
    // The gradient starts inside the raised bevel: black at x 1, the bevel's light at x 0.
    EXPECT_EQ(grey(image, 1), 0);
    EXPECT_EQ(image.pixel(0, 5), panel.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(39, 5), panel.palette().color(QPalette::Dark).rgb());
    panel.SetBevelOuter(TBevelCut::bvLowered);
    EXPECT_EQ(panel.BevelSize(), 1);
    EXPECT_EQ(painted(panel).pixel(0, 5), panel.palette().color(QPalette::Dark).rgb());
    panel.SetBevelOuter(TBevelCut::bvSpace);
    EXPECT_EQ(panel.BevelSize(), 0);
    EXPECT_EQ(grey(painted(panel), 0), 0);

    // Both bevels, two lines each: the gradient starts at x 4, inside a raised outer bevel
    // and a lowered inner one.
    panel.SetBevelWidth(2);
    panel.SetBevelOuter(TBevelCut::bvRaised);
    panel.SetBevelInner(TBevelCut::bvLowered);
    EXPECT_EQ(panel.BevelSize(), 4);
    const QImage both = painted(panel);
    EXPECT_EQ(grey(both, 4), 0);
    EXPECT_EQ(both.pixel(1, 5), panel.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(both.pixel(2, 5), panel.palette().color(QPalette::Dark).rgb());
    panel.SetBevelInner(TBevelCut::bvSpace);
    EXPECT_EQ(panel.BevelSize(), 2);
    panel.SetBevelWidth(0);
    EXPECT_EQ(panel.BevelWidth(), 1);

    EXPECT_TRUE(GradientBands(Qt::black, Qt::white, 0).empty());
    EXPECT_TRUE(GradientBands(Qt::black, Qt::white, -3).empty());
    TGPanel tiny;
    tiny.resize(2, 2);
    tiny.SetColor_1(Qt::black);
    const QImage small = painted(tiny);
    EXPECT_EQ(small.size(), QSize(2, 2));
}
