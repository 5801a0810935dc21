/*
 * Stacks two arrow buttons next to a line edit to step its integer by one within a range. setBuddy
 * attaches the field and filters its key presses, so the Up and Down keys step it too. step reads
 * the field's number and falls back to the last position when the field holds none. It clamps
 * that, adds the delta, clamps again and writes the text back.
 */
#include "app/sheet/spin_buttons.h"

#include "app/sheet/data_exchange.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace quillon {

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent) {
    auto* up = new QToolButton;
    auto* down = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up, down}) {
        button->setAutoRepeat(true);
        // Without focus, a click leaves the caret in the field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        button->setFixedWidth(16);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
}

void SpinButtons::setBuddy(QLineEdit* buddy) {
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    m_buddy->installEventFilter(this);
}

void SpinButtons::setRange(int lowest, int highest) {
    m_lowest = lowest;
    m_highest = highest;
    m_position = std::clamp(m_position, lowest, highest);
}

bool SpinButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinButtons::step(int delta) {
    if (!m_buddy)
        return;
    // With the range 0 to 100, "250" clamps to 100 and 101 back to 100. With "abc" and position 7,
    // Up gives 8.
    const int from = std::clamp(parseFieldInteger(m_buddy->text()).value_or(m_position), m_lowest, m_highest);
    m_position = std::clamp(from + delta, m_lowest, m_highest);
    m_buddy->setText(QString::number(m_position));
}

} // namespace quillon
