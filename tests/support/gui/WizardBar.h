#pragma once
// The bottom bar of a cause-and-effect wizard as the mouse meets it: after each step of the
// user's, Next is where it was in the window (a click where it stood still hits it), and the
// hint over it reads whole in its area.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "causeeffect/QrCEWizard.h"

namespace corvex::testing {

class WizardBarWatch {
public:
    // The wizard shown at its opening size.
    explicit WizardBarWatch(TfrmCEWizard& wizard) : m_wizard(wizard)
    {
        settle();
        m_next = nextRect();
        m_barHeight = m_wizard.pnlWizButtons->height();
    }

    void check(const char* step) const
    {
        settle();
        EXPECT_EQ(nextRect(), m_next) << "Next moved: " << step;
        EXPECT_EQ(m_wizard.pnlWizButtons->height(), m_barHeight) << "the bar changed height: " << step;
        const QLabel& hint = *m_wizard.lblNextNeeds;
        if (hint.isHidden())
            return;
        const QRect area = hint.contentsRect();
        const QRect needed = hint.fontMetrics().boundingRect(QRect(0, 0, area.width(), 100000),
                                                             Qt::TextWordWrap | hint.alignment(), hint.text());
        EXPECT_LE(needed.height(), area.height()) << "hint clipped: " << step << ": " << hint.text().toStdString();
        EXPECT_LE(needed.width(), area.width()) << "hint clipped: " << step << ": " << hint.text().toStdString();
        EXPECT_TRUE(m_wizard.rect().contains(QRect(hint.mapTo(&m_wizard, QPoint()), hint.size())))
            << "hint outside the window: " << step;
    }

private:
    // The layouts settle as they do before the next paint.
    static void settle() { QCoreApplication::sendPostedEvents(); }
    QRect nextRect() const { return {m_wizard.cmdNext->mapTo(&m_wizard, QPoint()), m_wizard.cmdNext->size()}; }

    TfrmCEWizard& m_wizard;
    QRect m_next;
    int m_barHeight = 0;
};

} // namespace corvex::testing
