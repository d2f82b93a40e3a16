#include "message_queue.h"

#include <algorithm>

#include "message_box.h"

namespace orv::app {

MessageQueue::MessageQueue(QWidget* owner) : QObject(owner), m_owner(owner) {}

bool MessageQueue::post(const QString& text, const QString& caption, QMessageBox::Icon icon,
                        QMessageBox::StandardButtons buttons)
{
    const Message message{text, caption, icon, buttons};
    if ((m_current && m_currentMessage == message) ||
        std::find(m_waiting.begin(), m_waiting.end(), message) != m_waiting.end())
        return false;
    m_waiting.push_back(message);
    if (!m_current) showNext();
    return true;
}

void MessageQueue::showNext()
{
    if (m_current || m_waiting.empty()) return;
    m_currentMessage = m_waiting.front();
    m_waiting.pop_front();
    const Message& m = m_currentMessage;
    m_current = ShowMessage(m_owner, m.text, m.caption, m.icon, m.buttons);
    // The next box opens once this one is gone, from the event loop rather than from
    // inside the closing box.
    connect(m_current, &QObject::destroyed, this, &MessageQueue::showNext, Qt::QueuedConnection);
}

}  // namespace orv::app
