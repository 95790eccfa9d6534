#include "widgets/StandardIcons.h"

#include <QIconEngine>
#include <QPainter>

#include <map>
#include <optional>
#include <utility>

namespace corvex {

namespace {

// Stands for a standard icon until something first draws it or asks its sizes: most of the
// icons the main window hands its commands at the start sit on pages and menus nobody has
// opened yet, and the style decodes every size of an icon's pictures when it is asked for one.
class StandardIconEngine final : public QIconEngine {
public:
    StandardIconEngine(const QStyle& style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return real().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return real().availableSizes(mode, state);
    }
    bool isNull() override { return real().isNull(); }
    QString iconName() override { return real().name(); }
    QString key() const override { return QStringLiteral("CorvexStandardIcon"); }
    QIconEngine* clone() const override { return new StandardIconEngine(m_style, m_which); }

private:
    const QIcon& real()
    {
        if (!m_real)
            m_real = m_style.standardIcon(m_which);
        return *m_real;
    }

    const QStyle& m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_real;
};

} // namespace

QIcon StandardIcon(const QStyle& style, QStyle::StandardPixmap which)
{
    // By style as well: a window given another style draws that style's icons. Copies of one
    // icon share its engine, so each is decoded at most once a run.
    static std::map<std::pair<const QStyle*, QStyle::StandardPixmap>, QIcon> made;
    const auto key = std::make_pair(&style, which);
    const auto found = made.find(key);
    if (found != made.end())
        return found->second;
    QIcon icon(new StandardIconEngine(style, which));
    made.emplace(key, icon);
    return icon;
}

} // namespace corvex
