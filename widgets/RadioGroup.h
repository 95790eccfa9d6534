#pragma once
// A captioned group of exclusive choices laid out in a grid of columns, addressed by index.
// Every change of the chosen index, by the user or by code, is announced once through
// itemIndexChanged; -1 means nothing is chosen.

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace corvex {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;
    int count() const;
    // Removes the item; the items after it move up one index. Removing the chosen item
    // leaves nothing chosen.
    void removeItem(int index);

    // -1 when nothing is chosen.
    int itemIndex() const;
    // An index outside the items chooses nothing.
    void setItemIndex(int index);

    // Items fill the first column from the top, then the next, over this many columns (at least 1).
    void setColumns(int columns);

    // The button of an item, to enable, hide or retitle it; null outside the items.
    QRadioButton* button(int index) const;

signals:
    void itemIndexChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The arrows step through the items in their order, choosing each as they reach it.
    bool stepByArrow(QRadioButton* from, int key);
    void rebuild(const QStringList& items, int chosen);
    void layoutButtons();
    void placeInFocusChain();
    void buttonToggled(int id, bool checked);

    QButtonGroup* m_group = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<QRadioButton*> m_buttons;
    int m_columns = 1;
    int m_index = -1;
};

} // namespace corvex
