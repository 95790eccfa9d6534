#pragma once
// A panel that paints a linear colour gradient over its inside, in one or two stretches:
// Color_1 to Color_2 over the first Percent of its length, then Color_2 to Color_3. It is
// otherwise a plain panel with an outer bevel. The bands are computed by
// GradientBands(), a plain function, so the arithmetic can be checked without painting.

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace corvex {

// One solid band of a gradient, along its length from the start of the stretch.
struct GradientBand {
    int32_t Offset = 0;
    int32_t Size = 0;
    QColor Colour;
};

// The bands that paint start to end over length pixels. About one band for each unit step
// of the channel that changes most; the last band may be shorter (or empty). When the two
// colours have the same red, green and blue the stretch is one band of the start colour.
// Nothing for a length of 0 or below.
std::vector<GradientBand> GradientBands(const QColor& start, const QColor& end, int32_t length);

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TGPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGPanel(QWidget* parent = nullptr);

    // ---- Gradient ----------------------------------------------------------------------
    bool Active() const { return m_active; }
    QColor Color_1() const { return m_color1; }
    QColor Color_2() const { return m_color2; }
    QColor Color_3() const { return m_color3; }
    bool Horizontal() const { return m_horizontal; }
    int32_t Percent() const { return m_percent; }
    void SetActive(bool active);
    void SetColor_1(const QColor& colour);
    void SetColor_2(const QColor& colour);
    void SetColor_3(const QColor& colour);
    void SetHorizontal(bool horizontal);
    // Clamped to 1..100.
    void SetPercent(int32_t percent);

    // ---- Panel ---------------------------------------------------------------------------
    TBevelCut BevelInner() const { return m_bevelInner; }
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    int32_t BevelWidth() const { return m_bevelWidth; }
    void SetBevelInner(TBevelCut cut);
    void SetBevelOuter(TBevelCut cut);
    // At least 1.
    void SetBevelWidth(int32_t width);
    // The panel's own colour, under the gradient: the window colour of its palette when made.
    QColor Color() const { return m_color; }

    // The width taken by the bevels on each side: BevelWidth for each of the inner and outer
    // bevel that is lowered or raised.
    int32_t BevelSize() const;

    // The panel's painting (bevels, colour, then the gradient when Active) into
    // any painter over the panel's rectangle.
    void Paint(QPainter& painter);
    void DrawGradient(QPainter& painter);
    void FillGradient(QPainter& painter, const QColor& start, const QColor& end, int32_t left, int32_t top,
                      int32_t width, int32_t height);

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_active = true;
    QColor m_color1;
    QColor m_color2 = Qt::white;
    QColor m_color3 = Qt::cyan;
    bool m_horizontal = true;
    int32_t m_percent = 100;
    TBevelCut m_bevelInner = TBevelCut::bvNone;
    TBevelCut m_bevelOuter = TBevelCut::bvRaised;
    int32_t m_bevelWidth = 1;
    QColor m_color;
};

} // namespace corvex
